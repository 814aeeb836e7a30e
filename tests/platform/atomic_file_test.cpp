// The writer every output goes through, on Linux and on Windows: a file is
// replaced whole, and a write that fails anywhere leaves the target as it was
// and no temporary file beside it.

#include "platform/atomic_file.h"

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace paperlet {
namespace {

namespace fs = std::filesystem;

using paperlet::test::slurp;

size_t entries(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("paperlet-atomic-file-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(AtomicFileTest, WritesInPiecesAndReplacesTheOldFile) {
    const fs::path target = dir / "out.bin";
    std::ofstream(target, std::ios::binary) << "old and longer than what replaces it";
    AtomicFile file;
    ASSERT_TRUE(file.open(target.string())) << file.error();
    // Nothing shows at the target until the commit.
    EXPECT_TRUE(file.write("new "));
    EXPECT_TRUE(file.write(std::string(70000, 'x')));
    EXPECT_EQ(slurp(target), "old and longer than what replaces it");
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(slurp(target), "new " + std::string(70000, 'x'));
    EXPECT_EQ(entries(dir), 1u);

    std::string why;
    ASSERT_TRUE(writeWholeFile(target.string(), "", 0, why)) << why;
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(AtomicFileTest, AnAbandonedFileLeavesTheTargetAlone) {
    const fs::path target = dir / "out.bin";
    std::ofstream(target, std::ios::binary) << "kept";
    {
        AtomicFile file;
        ASSERT_TRUE(file.open(target.string()));
        file.write("never committed");
    }
    EXPECT_EQ(slurp(target), "kept");
    EXPECT_EQ(entries(dir), 1u);
}

TEST_F(AtomicFileTest, FailsWithTheReasonAndLeavesNothingBehind) {
    fs::create_directories(dir / "a folder" / "inside");
    const struct {
        const char* what;
        fs::path path;
    } kCases[] = {
        {"a folder that does not exist", dir / "missing" / "out.bin"},
        // Everything is written, and the rename over the folder fails.
        {"a folder at the target", dir / "a folder"},
        {"no name", fs::path()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(writeWholeFile(c.path.string(), "bytes", 5, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(entries(dir), 1u);
        EXPECT_TRUE(fs::is_directory(dir / "a folder" / "inside"));
    }
}

}  // namespace
}  // namespace paperlet
