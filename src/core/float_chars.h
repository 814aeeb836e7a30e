#pragma once
// Shortest round-trip formatting and exact parsing of doubles, as
// std::to_chars and std::from_chars do them.
//
// Native builds use the standard library's own. The WebAssembly build's
// libc++ has no floating-point to_chars or from_chars, so there the same
// results come from {fmt} (shortest digits) and fast_float (parsing), laid
// out and reported as the standard functions do. `portable` is compiled
// wherever both libraries are found, so that the native tests can hold it
// against the standard library.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#if defined(__EMSCRIPTEN__) || defined(PAPERLET_PORTABLE_FLOAT_CHARS)
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#endif

namespace paperlet::floatchars {

#if defined(__EMSCRIPTEN__) || defined(PAPERLET_PORTABLE_FLOAT_CHARS)
namespace portable {

// The shortest digits that read back as `v` (finite, not negative), and the
// power of ten of the first.
struct Shortest {
    char digit[20] = {};
    int count = 0;
    int exponent = 0;
};

inline Shortest shortestOf(double v) {
    // {fmt} gives the shortest digits in a layout of its own, fixed or
    // scientific: read them back out of it.
    char text[40];
    const auto r = fmt::format_to_n(text, sizeof text - 1, "{}", v);
    const char* p = text;
    const char* end = r.out;
    Shortest s;
    int pointAt = -1;  // digits before the point
    int leadingZeros = 0;
    int seen = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            pointAt = seen;
            continue;
        }
        ++seen;
        if (s.count == 0 && *p == '0') {
            ++leadingZeros;
            continue;
        }
        s.digit[s.count++] = *p;
    }
    if (pointAt < 0) pointAt = seen;
    int e = 0;
    if (p < end) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        for (; p < end; ++p) e = e * 10 + (*p - '0');
        if (negative) e = -e;
    }
    // Trailing zeros of an integer written out in full are no digits.
    while (s.count > 1 && s.digit[s.count - 1] == '0') --s.count;
    if (s.count == 0) {
        s.digit[0] = '0';
        s.count = 1;
        s.exponent = 0;
        return s;
    }
    s.exponent = pointAt - leadingZeros - 1 + e;
    return s;
}

inline char* scientific(char* out, const Shortest& s) {
    *out++ = s.digit[0];
    if (s.count > 1) {
        *out++ = '.';
        for (int i = 1; i < s.count; ++i) *out++ = s.digit[i];
    }
    *out++ = 'e';
    int e = s.exponent;
    *out++ = e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    char tmp[4];
    int n = 0;
    do {
        tmp[n++] = char('0' + e % 10);
        e /= 10;
    } while (e);
    if (n < 2) tmp[n++] = '0';
    while (n) *out++ = tmp[--n];
    return out;
}

// `v` is the value itself: an integer is written with all its digits, exact,
// as the standard library writes it, not padded with zeros after the
// shortest ones (the same length either way).
inline char* fixed(char* out, const Shortest& s, double v) {
    const int e = s.exponent;
    if (e >= s.count - 1) {
        char tmp[400];
        const int n = std::snprintf(tmp, sizeof tmp, "%.0f", v);
        for (int i = 0; i < n; ++i) *out++ = tmp[i];
        return out;
    }
    if (e < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > e; --i) *out++ = '0';
        for (int i = 0; i < s.count; ++i) *out++ = s.digit[i];
        return out;
    }
    for (int i = 0; i <= e; ++i) *out++ = i < s.count ? s.digit[i] : '0';
    if (s.count > e + 1) {
        *out++ = '.';
        for (int i = e + 1; i < s.count; ++i) *out++ = s.digit[i];
    }
    return out;
}

inline int scientificLength(const Shortest& s) {
    const int e = s.exponent < 0 ? -s.exponent : s.exponent;
    return s.count + (s.count > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2);
}

inline int fixedLength(const Shortest& s) {
    if (s.exponent < 0) return 1 - s.exponent + s.count;
    return std::max(s.count, s.exponent + 1) + (s.count > s.exponent + 1 ? 1 : 0);
}

inline char* special(char* out, double v) {
    if (std::isnan(v)) {
        if (std::signbit(v)) *out++ = '-';
        for (const char* t = "nan"; *t; ++t) *out++ = *t;
        return out;
    }
    if (std::signbit(v)) *out++ = '-';
    for (const char* t = "inf"; *t; ++t) *out++ = *t;
    return out;
}

// The buffers of the callers are large enough for any double (at most 24
// characters scientific, 326 fixed for the plain form's choice); a plain
// form is only fixed where that is not longer than scientific.
inline std::to_chars_result toChars(char* first, char* last, double v) {
    char tmp[48];
    char* out = tmp;
    if (!std::isfinite(v)) out = special(out, v);
    else {
        if (std::signbit(v)) *out++ = '-';
        const Shortest s = shortestOf(std::fabs(v));
        out = fixedLength(s) <= scientificLength(s) ? fixed(out, s, std::fabs(v)) : scientific(out, s);
    }
    const auto n = out - tmp;
    if (n > last - first) return {last, std::errc::value_too_large};
    for (char* p = tmp; p < out; ++p) *first++ = *p;
    return {first, std::errc()};
}

inline std::to_chars_result toCharsScientific(char* first, char* last, double v) {
    char tmp[48];
    char* out = tmp;
    if (!std::isfinite(v)) out = special(out, v);
    else {
        if (std::signbit(v)) *out++ = '-';
        out = scientific(out, shortestOf(std::fabs(v)));
    }
    const auto n = out - tmp;
    if (n > last - first) return {last, std::errc::value_too_large};
    for (char* p = tmp; p < out; ++p) *first++ = *p;
    return {first, std::errc()};
}

// As printf's %.*g: the C library's own, which rounds correctly.
inline std::to_chars_result toCharsGeneral(char* first, char* last, double v, int precision) {
    char tmp[48];
    const int n = std::snprintf(tmp, sizeof tmp, "%.*g", precision, v);
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) *first++ = tmp[i];
    return {first, std::errc()};
}

// As std::from_chars with chars_format::general: a number too large for a
// double, or one that is not zero but too small for any, is out of range and
// leaves `value` as it was.
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    double v = 0;
    const auto r = fast_float::from_chars(first, last, v, fast_float::chars_format::general);
    if (r.ec != std::errc()) return {r.ptr, r.ec};
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const bool literal = p < last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    if (!literal) {
        bool nonZero = false;
        for (const char* q = p; q < r.ptr && *q != 'e' && *q != 'E'; ++q)
            if (*q >= '1' && *q <= '9') nonZero = true;
        if (std::isinf(v) || (v == 0 && nonZero)) return {r.ptr, std::errc::result_out_of_range};
    }
    value = v;
    return {r.ptr, std::errc()};
}

}  // namespace portable
#endif

#if defined(__EMSCRIPTEN__)
inline std::to_chars_result toChars(char* first, char* last, double v) { return portable::toChars(first, last, v); }
inline std::to_chars_result toCharsScientific(char* first, char* last, double v) {
    return portable::toCharsScientific(first, last, v);
}
inline std::to_chars_result toCharsGeneral(char* first, char* last, double v, int precision) {
    return portable::toCharsGeneral(first, last, v, precision);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return portable::fromChars(first, last, value);
}
#else
inline std::to_chars_result toChars(char* first, char* last, double v) { return std::to_chars(first, last, v); }
inline std::to_chars_result toCharsScientific(char* first, char* last, double v) {
    return std::to_chars(first, last, v, std::chars_format::scientific);
}
inline std::to_chars_result toCharsGeneral(char* first, char* last, double v, int precision) {
    return std::to_chars(first, last, v, std::chars_format::general, precision);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
#endif

}  // namespace paperlet::floatchars
