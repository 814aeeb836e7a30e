#include "grid/number_format.h"

#include "core/float_chars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace paperlet {

namespace {

void writeNonFinite(double value, std::u16string& out) {
    if (std::isnan(value)) out = u"NaN";
    else out = value < 0 ? u"-Infinity" : u"Infinity";
}

// The shortest decimal digits of a finite, non-negative value, and the power
// of ten of the first of them.
struct Digits {
    char digit[24];
    int count = 0;
    int exponent = 0;

    char at(int power) const {
        const int i = exponent - power;
        return i >= 0 && i < count ? digit[i] : '0';
    }
};

Digits shortestDigits(double magnitude) {
    char text[48];
    const char* end = floatchars::toCharsScientific(text, text + sizeof text, magnitude).ptr;
    Digits d;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') d.digit[d.count++] = *p;
    // The exponent is "e+dd" or "e-ddd".
    const bool negative = p + 1 < end && p[1] == '-';
    int e = 0;
    for (p += 2; p < end; ++p) e = e * 10 + (*p - '0');
    d.exponent = negative ? -e : e;
    return d;
}

// Writes the decimal digits of n to end just before `end`; where they begin.
char16_t* digitsBefore(char16_t* end, uint64_t n) {
    do {
        *--end = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

// The amount in hundredths is floor(|s| * 100 + 0.5), s the value's shortest
// decimal text: the digit below the hundredths decides, those below it
// cannot carry past it. For an amount under 10^9, |value| * 100 + 0.5 in
// double arithmetic lies within 2^-14 of that, so unless it falls next to a
// whole number (an amount ending in exactly 5 thousandths), its floor is the
// answer, with no decimal text made at all. A refill formats thousands of
// amounts; the rest take the exact way below.
bool fixedInHundredths(double value, char16_t decimalSeparator, std::u16string& out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e9)) return false;
    const double scaled = magnitude * 100 + 0.5;
    const auto hundredths = uint64_t(scaled);  // under 2^37: exact, and the floor
    const double fraction = scaled - double(hundredths);
    if (fraction < 1.0 / 256 || fraction > 1 - 1.0 / 256) return false;
    char16_t text[24];
    char16_t* const end = text + sizeof text / sizeof text[0];
    end[-1] = char16_t(u'0' + hundredths % 10);
    end[-2] = char16_t(u'0' + hundredths / 10 % 10);
    end[-3] = decimalSeparator;
    char16_t* first = digitsBefore(end - 3, hundredths / 100);
    if (value < 0 && hundredths != 0) *--first = u'-';
    out.append(first, size_t(end - first));
    return true;
}

}  // namespace

void FormatFixed(double value, char16_t decimalSeparator, std::u16string& out) {
    out.clear();
    if (fixedInHundredths(value, decimalSeparator, out)) return;
    if (!std::isfinite(value)) {
        writeNonFinite(value, out);
        return;
    }
    const Digits d = shortestDigits(std::fabs(value));
    const int top = std::max(d.exponent, 0);

    // The digits from 10^top down to 10^-2, behind one spare digit for a carry.
    // A double stays below 10^309, so 312 places always suffice.
    char place[320];
    int n = 0;
    place[n++] = '0';
    for (int power = top; power >= -2; --power) place[n++] = d.at(power);
    if (d.at(-3) >= '5') {
        int i = n - 1;
        while (place[i] == '9') place[i--] = '0';
        ++place[i];
    }

    const int first = place[0] == '0' ? 1 : 0;
    const bool zero = std::all_of(place + first, place + n, [](char c) { return c == '0'; });
    if (value < 0 && !zero) out.push_back(u'-');
    for (int i = first; i < n - 2; ++i) out.push_back(char16_t(place[i]));
    out.push_back(decimalSeparator);
    out.push_back(char16_t(place[n - 2]));
    out.push_back(char16_t(place[n - 1]));
}

void FormatGeneral(double value, char16_t decimalSeparator, std::u16string& out) {
    out.clear();
    if (!std::isfinite(value)) {
        writeNonFinite(value, out);
        return;
    }
    if (value == 0) {
        out.push_back(u'0');  // also for -0
        return;
    }
    // A whole number of at most fifteen digits is its digits.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char16_t text[24];
        char16_t* const end = text + sizeof text / sizeof text[0];
        char16_t* first = digitsBefore(end, uint64_t(std::fabs(value)));
        if (value < 0) *--first = u'-';
        out.append(first, size_t(end - first));
        return;
    }
    // Fifteen significant digits in the %g manner: trailing zeros dropped, an
    // exponent below 1e-4 and from 1e15 on. Any decimal of at most fifteen
    // digits reads back as the nearest double, so a value whose shortest text
    // is that short comes out as exactly that text.
    char text[48];
    const char* end = floatchars::toCharsGeneral(text, text + sizeof text, value, 15).ptr;
    for (const char* p = text; p < end; ++p) {
        if (*p == '.') out.push_back(decimalSeparator);
        else if (*p == 'e') out.push_back(u'E');
        else out.push_back(char16_t(*p));
    }
}

std::u16string FormatFixed(double value, const LocaleConversions& locale) {
    std::u16string out;
    FormatFixed(value, locale.decimalSeparator(), out);
    return out;
}

std::u16string FormatGeneral(double value, const LocaleConversions& locale) {
    std::u16string out;
    FormatGeneral(value, locale.decimalSeparator(), out);
    return out;
}

std::u16string FormatFixed(std::u16string_view text, const LocaleConversions& locale) {
    double value = 0;
    // A text that reads as infinity or NaN is no amount either: it is shown as given.
    if (failed(locale.toDouble(text, value)) || !std::isfinite(value)) return std::u16string(text);
    return FormatFixed(value, locale);
}

}  // namespace paperlet
