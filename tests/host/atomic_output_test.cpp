// Every file the library writes is written whole or not at all: a full disk,
// a device that refuses every write and a folder that cannot be written each
// fail with the reason, and the file at the target keeps what it held.

#include "host/embedding.h"
#include "host/form_player.h"

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace paperlet::host {
namespace {

namespace fs = std::filesystem;

using paperlet::test::slurp;

void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// An image that compresses badly, so that its file is larger than what a
// nearly full file system has left.
Image noise(int32_t side) {
    Image img;
    img.width = img.height = side;
    img.rgba.resize(size_t(side) * size_t(side) * 4);
    uint32_t x = 2463534242u;
    for (uint8_t& b : img.rgba) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// A small file system of its own, mounted where the process may mount one
// (as root, in a container or under sudo); nothing elsewhere.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills what is left with a file of its own.
    void fill() {
        std::ofstream f(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && f; ++i) f.write(block.data(), std::streamsize(block.size())), f.flush();
    }
    bool makeReadOnly() {
        return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

class AtomicOutput : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("paperlet-atomic-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // A control that shows the invoice, for the PDF.
    std::unique_ptr<EmbeddedControl> form() {
        Status status = Status::Success;
        std::string why;
        std::unique_ptr<EmbeddedControl> c = embedControl(nullptr, status, why);
        if (!c) return c;
        const LoadedForm quote = readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
        EXPECT_TRUE(quote.ok) << quote.error;
        const PlayResult r = play(quote.calls, c->iface(), &c->access());
        EXPECT_FALSE(r.anyFailed());
        return c;
    }

    fs::path dir;
};

// Each writer the command and the C interface use, with the reason it gives.
struct Writer {
    const char* name;
    std::function<bool(const std::string& path, std::string& why)> write;
};

std::vector<Writer> writers(EmbeddedControl& control) {
    const Image image = noise(160);
    std::vector<Writer> out = {{"png", [image](const std::string& p, std::string& why) {
                                    return savePng(image, p, why);
                                }}};
    for (const auto& [name, format] : {std::pair{"jpg", ImageFormat::Jpeg}, std::pair{"bmp", ImageFormat::Bmp},
                                       std::pair{"tif", ImageFormat::Tiff}})
        if (canWriteImage(format))
            out.push_back({name, [image, format](const std::string& p, std::string& why) {
                               return saveImage(image, p, format, why);
                           }});
    out.push_back({"pdf", [&control](const std::string& p, std::string& why) {
                       return succeeded(control.printPdf(p, PageSize::A4, why));
                   }});
    return out;
}

TEST_F(AtomicOutput, ReplacesTheFileWholeAndKeepsItsPermissions) {
    std::unique_ptr<EmbeddedControl> control = form();
    ASSERT_TRUE(control);
    for (const Writer& w : writers(*control)) {
        SCOPED_TRACE(w.name);
        const fs::path target = dir / (std::string("out.") + w.name);
        spit(target, "the previous file");
        ::chmod(target.c_str(), 0640);
        std::string why;
        ASSERT_TRUE(w.write(target.string(), why)) << why;
        EXPECT_TRUE(why.empty()) << why;
        EXPECT_GT(fs::file_size(target), 100u);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // A link is followed: the file it names is replaced, the link stays.
        const fs::path link = dir / (std::string("link.") + w.name);
        fs::create_symlink(target, link);
        ASSERT_TRUE(w.write(link.string(), why)) << why;
        EXPECT_TRUE(fs::is_symlink(link));
        fs::remove(target);
        fs::remove(link);
    }
    EXPECT_TRUE(listing(dir).empty()) << "a temporary file was left";
}

TEST_F(AtomicOutput, AFailedWriteLeavesTheTargetAsItWasAndSaysWhy) {
    std::unique_ptr<EmbeddedControl> control = form();
    ASSERT_TRUE(control);
    const std::string kOld = "the previous file, which must survive";
    const std::vector<Writer> all = writers(*control);

    // A device that takes nothing, named and through a link.
    if (fs::exists("/dev/full")) {
        const fs::path link = dir / "full";
        fs::create_symlink("/dev/full", link);
        for (const Writer& w : all) {
            SCOPED_TRACE(w.name);
            for (const std::string& path : {std::string("/dev/full"), link.string()}) {
                std::string why;
                EXPECT_FALSE(w.write(path, why)) << path;
                EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
            }
            EXPECT_TRUE(fs::is_symlink(link));
        }
        fs::remove(link);
    }

    // A full file system, an existing file on it each time.
    {
        SmallFileSystem small(dir / "small");
        if (!small.mounted()) {
            std::cout << "[ note ] cannot mount a file system here: the full-disk case is left out\n";
        } else {
            for (const Writer& w : all) spit(dir / "small" / (std::string("out.") + w.name), kOld);
            small.fill();
            const std::set<std::string> before = listing(dir / "small");
            for (const Writer& w : all) {
                SCOPED_TRACE(w.name);
                const fs::path target = dir / "small" / (std::string("out.") + w.name);
                std::string why;
                EXPECT_FALSE(w.write(target.string(), why));
                EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
                EXPECT_EQ(slurp(target), kOld);
            }
            EXPECT_EQ(listing(dir / "small"), before) << "a temporary file was left";

            // The same file system made read-only: a folder that cannot be
            // written even by root.
            if (small.makeReadOnly()) {
                for (const Writer& w : all) {
                    SCOPED_TRACE(std::string(w.name) + " on a read-only folder");
                    const fs::path target = dir / "small" / (std::string("out.") + w.name);
                    std::string why;
                    EXPECT_FALSE(w.write(target.string(), why));
                    EXPECT_NE(why.find("Read-only file system"), std::string::npos) << why;
                    EXPECT_EQ(slurp(target), kOld);
                }
                EXPECT_EQ(listing(dir / "small"), before);
            }
        }
    }

    // A folder its owner may not write to, where permissions apply (they do
    // not hold root back).
    if (::geteuid() != 0) {
        const fs::path locked = dir / "locked";
        fs::create_directories(locked);
        for (const Writer& w : all) spit(locked / (std::string("out.") + w.name), kOld);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        for (const Writer& w : all) {
            SCOPED_TRACE(std::string(w.name) + " in a locked folder");
            const fs::path target = locked / (std::string("out.") + w.name);
            std::string why;
            EXPECT_FALSE(w.write(target.string(), why));
            EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
            EXPECT_EQ(slurp(target), kOld);
        }
        fs::permissions(locked, fs::perms::owner_all);
    }

    // A folder in the target's place: the rename fails, and nothing is left.
    for (const Writer& w : all) {
        SCOPED_TRACE(std::string(w.name) + " over a folder");
        const fs::path target = dir / (std::string("folder.") + w.name);
        fs::create_directories(target / "inside");
        std::string why;
        EXPECT_FALSE(w.write(target.string(), why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(fs::is_directory(target / "inside"));
        fs::remove_all(target);
    }
    EXPECT_TRUE(listing(dir).empty() || listing(dir) == std::set<std::string>{"small"}) << "a temporary file was left";
}

}  // namespace
}  // namespace paperlet::host
