/*
 * Replaces a file by way of a temporary one, with one implementation for Windows and one for POSIX
 * systems. A caller runs open, then write as often as needed, then commit; the first failure is
 * recorded by fail() and makes the later steps refuse, so checking commit alone is enough. handle_
 * is -1 when nothing is open, and temp_ is empty when there is nothing to remove; discard() relies
 * on both, which makes it harmless to repeat.
 */
#include "platform/atomic_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace paperlet {

namespace {

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures, the second converts. Malformed UTF-8 is refused, not replaced,
    // and comes back empty, which open() reports as an invalid name.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string reason(int code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, DWORD(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // The system allocates the text, hence the LocalFree below. A code it has no message for, say
    // 99999, reads "error 99999".
    std::string out = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

HANDLE asHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }
#else
std::string reason(int code) { return std::strerror(code); }

// The permissions a new file gets from the process's umask. The umask can
// only be read by setting it, so it is set back at once.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return 0666 & ~mask;
}
#endif

}  // namespace

// After a successful commit this does nothing, as the handle is closed and temp_ is empty.
AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::fail(int code) {
    // Only the first reason is kept, since later failures tend to follow from it.
    if (!failed_) error_ = reason(code);
    failed_ = true;
}

#ifdef _WIN32

bool AtomicFile::open(const std::string& path) {
    // An object can be used again: a file still open from an earlier call is abandoned first.
    discard();
    failed_ = false;
    error_.clear();
    target_ = path;
    const std::wstring target = wide(path);
    if (target.empty()) {
        fail(ERROR_INVALID_NAME);
        return false;
    }
    // The temporary file's name is the target's with a suffix no other
    // writer picks: the process and a counter.
    static std::atomic<unsigned> counter{0};
    // CREATE_NEW refuses a name already in use, and the counter then supplies another. Other
    // errors end the loop at once, since a new name would not cure them.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(counter.fetch_add(1)) + L".tmp";
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(h);
            temp_ = temp;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    fail(int(GetLastError()));
    return false;
}

bool AtomicFile::write(const void* data, size_t size) {
    if (failed_ || handle_ == -1) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a 32-bit count, so data goes out in pieces of at most 1 GiB; 2.5 GiB
        // takes at least three calls.
        const DWORD chunk = DWORD(size > 0x40000000 ? 0x40000000 : size);
        DWORD written = 0;
        // Success with nothing written counts as a failure too, or the loop would never end.
        if (!WriteFile(asHandle(handle_), p, chunk, &written, nullptr) || written == 0) {
            fail(int(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT));
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

bool AtomicFile::commit() {
    if (handle_ == -1) {
        // After a failed open() the reason is already recorded and must not be replaced by this
        // one.
        if (!failed_) fail(ERROR_INVALID_HANDLE);
        discard();
        return false;
    }
    if (!failed_ && !FlushFileBuffers(asHandle(handle_))) fail(int(GetLastError()));
    // The close runs even after a failure, so the handle is not leaked. It also has to come before
    // the move, because the file was opened without sharing.
    if (!CloseHandle(asHandle(handle_)) && !failed_) fail(int(GetLastError()));
    handle_ = -1;
    if (!failed_ && !MoveFileExW(temp_.c_str(), wide(target_).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(int(GetLastError()));
    if (failed_) {
        DeleteFileW(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    return true;
}

void AtomicFile::discard() {
    if (handle_ != -1) CloseHandle(asHandle(handle_));
    handle_ = -1;
    if (!temp_.empty()) DeleteFileW(temp_.c_str());
    temp_.clear();
}

#else

bool AtomicFile::open(const std::string& path) {
    discard();
    failed_ = false;
    error_.clear();
    target_ = path;
    if (path.empty()) {
        fail(ENOENT);
        return false;
    }
    // A link is followed: the file it names is replaced, and the link stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    // `st` may still describe the link, so the resolved target is looked up afresh; its type and
    // permissions are used below.
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            fail(errno);
            return false;
        }
        // temp_ stays empty here, which is how commit() knows to skip the flush and the rename,
        // and discard() to delete nothing.
        handle_ = fd;
        return true;
    }
    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // The same folder keeps both names on one file system, which rename() needs. "/a/b.txt" gives
    // "/a/.b.txt.XXXXXX", and a path without a slash stays in the working directory.
    std::string temp = dir + "." + base + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return false;
    }
    // Both are set before the permissions are, so that discard() can close and remove the file if
    // that step fails. temp_ is copied only now because mkostemp fills in the X's.
    handle_ = fd;
    temp_ = temp;
    // The new file gets the permissions the target had, or those a file
    // made in its place would get; mkstemp makes it readable by its owner only.
    if (::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode()) != 0) {
        // errno is read before discard(), whose own calls may change it.
        fail(errno);
        discard();
        return false;
    }
    return true;
}

bool AtomicFile::write(const void* data, size_t size) {
    if (failed_ || handle_ == -1) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take only part of the data, so the loop goes on from where it stopped; a
        // signal that interrupts it before any byte is written just means trying again.
        const ssize_t n = ::write(int(handle_), p, size > size_t(SSIZE_MAX) ? size_t(SSIZE_MAX) : size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (handle_ == -1) {
        if (!failed_) fail(EBADF);
        discard();
        return false;
    }
    // A file system that reserves space late (delayed allocation, a network
    // share) may report a full disk only when the data is flushed or closed.
    if (!failed_ && !temp_.empty() && ::fsync(int(handle_)) != 0) fail(errno);
    // Closed whether or not something failed before, and marked closed even if close() reports an
    // error, so discard() does not close the descriptor twice.
    if (::close(int(handle_)) != 0 && !failed_) fail(errno);
    handle_ = -1;
    // Renaming comes last: until then the target's name still leads to the old contents.
    if (!failed_ && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
    if (failed_) {
        discard();
        return false;
    }
    // The temporary name is gone after the rename; clearing it keeps the destructor from trying to
    // unlink it.
    temp_.clear();
    return true;
}

void AtomicFile::discard() {
    if (handle_ != -1) ::close(int(handle_));
    handle_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

#endif

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& why) {
    AtomicFile file;
    // The chain stops at the first step that fails. The reason is copied out while `file` still
    // exists, and its destructor then cleans up whatever was left open.
    const bool ok = file.open(path) && file.write(data, size) && file.commit();
    why = ok ? std::string() : file.error();
    return ok;
}

}  // namespace paperlet
