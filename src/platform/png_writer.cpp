#include "platform/png_writer.h"

#include "platform/atomic_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <limits>

namespace paperlet {

namespace {

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i) c = crcTable()[(c ^ out[i]) & 0xFF] ^ (c >> 8);
    put32(out, c ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> out;
    if (image.null() || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) return out;
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(std::begin(kSignature), std::end(kSignature));

    std::vector<uint8_t> header;
    put32(header, uint32_t(image.width));
    put32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, a filter type a row, no interlace
    chunk(out, "IHDR", header);

    // 96 dots an inch, what the files have always said.
    std::vector<uint8_t> density;
    put32(density, 3780);  // dots a metre
    put32(density, 3780);
    density.push_back(1);  // the unit is the metre
    chunk(out, "pHYs", density);

    // The rows, each after its filter byte 0 (none), deflated by zlib at level
    // 3, its fast setting, as they are in the image: beside it only the
    // compressed data is held. A form is mostly flat paper with anti-aliased
    // text and rules, which deflates best unfiltered; the invoice is written in
    // under 4 ms, where trying every filter on every row at zlib's default
    // level, as image libraries do, took four times as long for a larger file.
    z_stream zs{};
    if (deflateInit(&zs, 3) != Z_OK) return {};
    const size_t stride = size_t(image.width) * 4;
    std::vector<uint8_t> z(std::max<size_t>(4096, stride));
    // Deflates `n` bytes, making room as the output grows; with `finish`, to
    // the end of the stream.
    const auto feed = [&](const uint8_t* data, size_t n, bool finish) {
        zs.next_in = const_cast<uint8_t*>(data);
        zs.avail_in = uInt(n);
        for (;;) {
            if (zs.total_out == z.size()) z.resize(z.size() * 2);
            zs.next_out = z.data() + zs.total_out;
            zs.avail_out = uInt(std::min<size_t>(z.size() - zs.total_out, std::numeric_limits<uInt>::max()));
            const int r = deflate(&zs, finish ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_END) return true;
            if (r != Z_OK && r != Z_BUF_ERROR) return false;
            if (!finish && zs.avail_in == 0 && zs.avail_out != 0) return true;
        }
    };
    static const uint8_t kNoFilter = 0;
    bool ok = true;
    for (size_t y = 0; ok && y < size_t(image.height); ++y)
        ok = feed(&kNoFilter, 1, false) && feed(image.rgba.data() + y * stride, stride, false);
    ok = ok && feed(nullptr, 0, true);
    z.resize(zs.total_out);
    deflateEnd(&zs);
    if (!ok) return {};
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const Image& image, const std::string& path, std::string& why) {
    const std::vector<uint8_t> data = encodePng(image);
    if (data.empty()) {
        why = image.null() ? "the image is empty" : "the image cannot be encoded";
        return false;
    }
    return writeWholeFile(path, data.data(), data.size(), why);
}

}  // namespace paperlet
