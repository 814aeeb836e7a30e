// The PNG files the command and the C interface write: read back by another
// decoder pixel for pixel, alpha as given, at the resolution they have always
// declared; and a file that cannot be written whole is reported.

#include "host/embedding.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace paperlet::host {
namespace {

namespace fs = std::filesystem;

Image pattern(int32_t width, int32_t height, bool opaque) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(i * 7 + i / 13);
    if (opaque)
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

fs::path scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("paperlet-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

TEST(PngFile, ADecoderReadsBackEveryPixel) {
    // One file written over and over, each image smaller than the one before
    // it: what is read back is the last image alone.
    const fs::path file = scratch("pixels.png");
    const struct {
        int32_t width, height;
        bool opaque;
    } kCases[] = {
        {641, 393, true},  {641, 393, false},  // straight alpha, colour kept where alpha is 0
        {200, 100, true},  {3, 2, false},      {1, 1, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.opaque ? " opaque" : " alpha"));
        const Image img = pattern(c.width, c.height, c.opaque);
        ASSERT_TRUE(savePng(img, file.string()));
        QImage read;
        ASSERT_TRUE(read.load(QString::fromStdString(file.string()), "PNG"));
        ASSERT_EQ(read.width(), c.width);
        ASSERT_EQ(read.height(), c.height);
        EXPECT_EQ(read.dotsPerMeterX(), 3780);  // 96 dots an inch
        EXPECT_EQ(read.dotsPerMeterY(), 3780);
        const QImage rgba = read.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(std::memcmp(rgba.constScanLine(y), img.rgba.data() + size_t(y) * size_t(c.width) * 4,
                                  size_t(c.width) * 4),
                      0)
                << "row " << y;
    }
    fs::remove_all(file.parent_path());
}

TEST(PngFile, ReportsWhatItCannotWrite) {
    const fs::path kept = scratch("kept.png");
    ASSERT_TRUE(savePng(pattern(4, 4, true), kept.string()));
    const auto keptSize = fs::file_size(kept);
    Image torn = pattern(4, 4, true);
    torn.rgba.pop_back();

    const struct {
        const char* what;
        Image image;
        std::string path;
    } kCases[] = {
        {"no pixels", Image{}, kept.string()},
        {"fewer bytes than pixels", torn, kept.string()},
        {"a folder that does not exist", pattern(4, 4, true), (kept.parent_path() / "no" / "such.png").string()},
        // Opens, and then every write fails: the error shows only once the
        // buffered bytes are flushed.
        {"a full disk", pattern(64, 64, false), "/dev/full"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.path == "/dev/full" && !fs::exists("/dev/full")) continue;
        EXPECT_FALSE(savePng(c.image, c.path));
    }
    // An image refused before writing leaves the file that was there.
    EXPECT_EQ(fs::file_size(kept), keptSize);
    fs::remove_all(kept.parent_path());
}

}  // namespace
}  // namespace paperlet::host
