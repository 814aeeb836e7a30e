#pragma once
// Files written whole or not at all. What is written goes to a temporary file
// in the target's folder; only when every write, the flush to the disk and
// the close succeeded is it renamed over the target. On any failure the
// target keeps what it held (or stays absent) and the temporary file is
// removed, so a full disk or a vanished folder never leaves half a file.
//
// A target that is not a regular file (a device such as /dev/null or
// /dev/stdout, a pipe) cannot be replaced by renaming; it is written in
// place, with every write and the close checked as well. A symbolic link is
// followed, so the file it names is replaced and the link stays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace paperlet {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // A file neither committed nor failed is abandoned: the temporary file
    // goes, the target stays as it was.
    ~AtomicFile();

    // Opens the temporary file beside `path` (UTF-8). False on failure, with
    // the reason in error().
    bool open(const std::string& path);
    // False once any write failed; later writes do nothing.
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // Flushes, closes and renames over the target. False, the target
    // untouched and the temporary file removed, when any step failed.
    bool commit();

    // Why the file could not be written ("No space left on device"); empty
    // while nothing failed.
    const std::string& error() const { return error_; }

private:
    void fail(int code);
    void discard();

    std::string target_;
#ifdef _WIN32
    std::wstring temp_;  // the system's own form of the name
#else
    std::string temp_;  // empty when writing the target in place
#endif
    intptr_t handle_ = -1;
    bool failed_ = false;
    std::string error_;
};

// Writes `data` as the whole of the file at `path`; false, with the reason in
// `why`, when it could not be written.
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& why);

}  // namespace paperlet
