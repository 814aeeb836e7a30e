// The plain PNG encoder: what it writes is a PNG another decoder reads back
// pixel for pixel, small or large, noisy or flat, and a flat one is small.

#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>

namespace paperlet::test {
namespace {

// Sends images through encodePng and reads them back with Qt's PNG reader, so that the encoder is
// judged by a decoder that shares no code with it. pattern() supplies the noisy input: its colour
// bytes are i * 7 + i / 13 cut to 8 bits, so byte 13 is 91 + 1 = 92. Rows are compared as RGBA
// bytes, the layout of Image::rgba, and an image that cannot be encoded must give an empty result.
Image pattern(int32_t width, int32_t height) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(i * 7 + i / 13);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // opaque, as the backends draw
    return img;
}

TEST(PngWriter, ADecoderReadsBackEveryPixel) {
    // The last size holds 12,000,000 bytes of pixels, far beyond the 65,535 that one stored
    // deflate block can carry.
    const struct {
        int32_t width, height;
    } kSizes[] = {{1, 1}, {3, 2}, {1, 300}, {200, 100}, {641, 393}, {2000, 1500}};
    for (const auto& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Image img = pattern(size.width, size.height);
        const std::vector<uint8_t> png = encodePng(img);
        QImage read;
        ASSERT_TRUE(read.loadFromData(png.data(), int(png.size()), "PNG"));
        ASSERT_EQ(read.width(), size.width);
        ASSERT_EQ(read.height(), size.height);
        // The reader chooses its own pixel format. RGBA8888 fixes the byte order in memory on any
        // machine, which memcmp relies on.
        const QImage rgba = read.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < size.height; ++y)
            ASSERT_EQ(std::memcmp(rgba.constScanLine(y), img.rgba.data() + size_t(y) * size_t(size.width) * 4,
                                  size_t(size.width) * 4),
                      0)
                << "row " << y;
    }
}

TEST(PngWriter, AFormsFlatAreasTakeLittleRoom) {
    Image img;
    img.width = 1024;
    img.height = 768;
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 255);  // white
    for (int32_t x = 100; x < 900; ++x)  // and a line across it
        std::memcpy(img.rgba.data() + (size_t(300) * size_t(img.width) + size_t(x)) * 4, "\x40\x40\x80\xFF", 4);
    const std::vector<uint8_t> png = encodePng(img);
    // The pixels take 1024 * 768 * 4 = 3,145,728 bytes, so the limit is under one percent of them
    // and an encoder that merely stored them would fail.
    EXPECT_LT(png.size(), 20000u) << "3 MB of pixels";
    QImage read;
    ASSERT_TRUE(read.loadFromData(png.data(), int(png.size()), "PNG"));
    const QImage rgba = read.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < img.height; ++y)
        ASSERT_EQ(std::memcmp(rgba.constScanLine(y), img.rgba.data() + size_t(y) * size_t(img.width) * 4,
                              size_t(img.width) * 4),
                  0)
            << "row " << y;
}

TEST(PngWriter, RefusesAnImageWithoutPixels) {
    EXPECT_TRUE(encodePng(Image{}).empty());
    Image torn = pattern(4, 4);
    // Leaves 63 bytes where 4 * 4 * 4 = 64 are due. The size has to be checked against the
    // dimensions, or encoding would read past the end.
    torn.rgba.pop_back();
    EXPECT_TRUE(encodePng(torn).empty());
    EXPECT_FALSE(writePng(Image{}, "/tmp/never-written.png"));
}

}  // namespace
}  // namespace paperlet::test
