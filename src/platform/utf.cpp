/*
 * Converts between UTF-8 and UTF-16 one code point at a time, without ever failing: input that
 * does not decode turns into U+FFFD and reading goes on after it. Each direction decodes and
 * checks a code point itself, then leaves the encoding to an append helper, which does no checking
 * of its own.
 */
#include "platform/utf.h"

#include <cstdint>

namespace paperlet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        // U+1F600 leaves 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200, give
        // 0xDE00.
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

void append8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = uint8_t(s[i]);
        if (b < 0x80) {
            out.push_back(char16_t(b));
            ++i;
            continue;
        }
        size_t need = 0;
        char32_t c = 0;
        char32_t least = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall to the last branch with
        // stray continuation bytes and anything above 0xF4.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1, c = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, c = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, c = b & 0x07, least = 0x10000;
        } else {
            out.push_back(char16_t(kReplacement));
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= need && i + k < s.size(); ++k) {
            const auto t = uint8_t(s[i + k]);
            if ((t & 0xC0) != 0x80) break;
            c = (c << 6) | (t & 0x3F);
        }
        // k <= need means the sequence was cut short. `least` rejects overlong forms: E0 80 80
        // decodes to 0, below 0x800. The byte that broke a sequence is not skipped, so E2 82 41
        // gives U+FFFD and then "A".
        if (k <= need || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // The bytes read so far are one bad sequence.
            out.push_back(char16_t(kReplacement));
            i += k;
            continue;
        }
        append16(out, c);
        i += need + 1;
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        append8(out, c);
    }
    return out;
}

}  // namespace paperlet
