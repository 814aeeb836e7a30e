#include "platform/png_writer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdio>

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
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(out, "IHDR", header);

    // The rows, each after its filter byte 0, in stored deflate blocks of at
    // most 65535 bytes inside a zlib stream.
    const size_t rowBytes = size_t(image.width) * 4 + 1;
    const size_t total = rowBytes * size_t(image.height);
    std::vector<uint8_t> z;
    z.reserve(total + total / 65535 * 5 + 16);
    z.push_back(0x78);
    z.push_back(0x01);
    uint32_t a = 1, b = 0;
    size_t done = 0;
    auto byteAt = [&](size_t i) -> uint8_t {
        const size_t row = i / rowBytes, col = i % rowBytes;
        return col == 0 ? 0 : image.rgba[row * (rowBytes - 1) + col - 1];
    };
    while (done < total) {
        const size_t n = std::min<size_t>(65535, total - done);
        z.push_back(done + n == total ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        for (size_t i = 0; i < n; ++i) {
            const uint8_t v = byteAt(done + i);
            z.push_back(v);
            a = (a + v) % 65521;
            b = (b + a) % 65521;
        }
        done += n;
    }
    put32(z, (b << 16) | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const Image& image, const std::string& path) {
    const std::vector<uint8_t> data = encodePng(image);
    if (data.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace paperlet
