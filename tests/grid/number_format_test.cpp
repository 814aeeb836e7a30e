// The "Fixed" and general number forms, with the regional decimal separator.

#include "grid/number_format.h"
#include "support/test_locale.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace paperlet {
namespace {

// Checks the fixed and general number forms against tables of expected texts and, for a large
// sweep of amounts, against a second implementation built on std::to_chars. One set of overloads
// writes into a caller's buffer with a given separator, and the other takes a locale and returns
// the text. The text overload reads a number first and hands back what it cannot read. This helper
// narrows the UTF-16 output unit by unit for comparison, which holds only while the text is ASCII.
std::string ascii(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Only the third decimal decides, and it is read from the shortest text of the value: 2.674999 has
// a 4 there and becomes 2.67, with no earlier rounding to 2.675. A carry can lengthen the whole
// part, as in 9.995 to 10.00.
TEST(FormatFixed, TwoDecimalsRoundedHalfAwayFromZero) {
    struct {
        double value;
        const char* shown;
    } const kCases[] = {
        {12, "12.00"},
        {-0.5, "-0.50"},
        {12.3456, "12.35"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {0.5, "0.50"},
        {1234567.891, "1234567.89"},  // no grouping
        // Halves as they print round away from zero, though the doubles lie
        // just below them.
        {2.675, "2.68"},
        {-2.675, "-2.68"},
        {1.005, "1.01"},
        {0.125, "0.13"},
        {0.005, "0.01"},
        {9.995, "10.00"},
        {-9.995, "-10.00"},
        {99.999, "100.00"},
        {2.674999, "2.67"},
        // Tiny amounts show as zero, without a sign.
        {-0.001, "0.00"},
        {-0.004999, "0.00"},
        {-0.005, "-0.01"},
        {0.0001, "0.00"},
        {1e-300, "0.00"},
        // Large amounts keep their shortest digits.
        {1e20, "100000000000000000000.00"},
        {123456789012345.67, "123456789012345.67"},
        {0.1 + 0.2, "0.30"},
    };
    for (const auto& c : kCases) {
        std::u16string out;
        FormatFixed(c.value, u'.', out);
        EXPECT_EQ(ascii(out), c.shown) << c.value;
    }
}

// The rule read off the value's shortest text, digit by digit: what every
// amount must show, however the formatting gets there.
std::string fixedByItsText(double value) {
    // Large enough for any double in fixed form: the largest has 309 digits, and the smallest need
    // a little over 320 characters. The sign is left off here and added at the end.
    char text[400];
    const char* end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed).ptr;
    // to_chars writes no terminating null, so the text is bounded by the returned pointer. The
    // cast gives both arguments the same type, which the range constructor needs.
    std::string digits(static_cast<const char*>(text), end);
    const size_t dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : digits.substr(dot + 1);
    // Pads or cuts to three decimals, so "5" becomes "500" and later digits cannot affect the
    // rounding.
    fraction.resize(3, '0');
    // The leading 0 gives a carry somewhere to go. 9.995 gives "0999" with a third decimal of 5;
    // the nines turn to 0, the front digit becomes 1, and "1000" is shown as 10.00.
    std::string kept = "0" + whole + fraction.substr(0, 2);
    // Rounding up the digits without their sign is rounding away from zero for negative values
    // too.
    if (fraction[2] >= '5') {
        size_t i = kept.size() - 1;
        while (kept[i] == '9') kept[i--] = '0';
        ++kept[i];
    }
    while (kept.size() > 3 && kept[0] == '0') kept.erase(0, 1);
    // The sign depends on the rounded digits, not the value alone: -0.001 leaves only zeros and
    // shows 0.00, while -0.005 rounds to -0.01.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return std::string(value < 0 && !zero ? "-" : "") + kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
}

TEST(FormatFixed, EveryKindOfAmountFollowsItsShortestText) {
    // The fixed seed repeats the same generator sequence on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (int64_t cents = -200000; cents <= 200000; cents += 7) values.push_back(double(cents) / 100);
    // Thousandths: the halves between two amounts, as printed.
    for (int64_t k = -100000; k <= 100000; ++k) values.push_back(double(k) / 1000);
    for (int i = 0; i < 100000; ++i) {
        // Drawing the exponent evenly, not the value, gives small amounts as much weight as large
        // ones. A plain draw up to 1e12 would hardly ever fall below 1.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-4, 12)(random));
        values.push_back(random() & 1 ? magnitude : -magnitude);
        // Prices times quantities, as a line's amounts are made.
        values.push_back(double(random() % 100000) / 100 * double(random() % 1000) / 8);
    }
    // Each edge is tried with its nearest doubles on both sides. The one just below 0.005 prints
    // as 0.00499... and must show 0.00, while 0.005 itself shows 0.01.
    for (double edge : {1e9, 999999999.995, 999999999.994999, 99999999.995, 0.005, 0.015, 0.025})
        for (double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300), -edge}) values.push_back(v);
    // Mismatches are all counted, but only the first ten are printed, so a broad failure does not
    // flood the output.
    int wrong = 0;
    std::u16string out;
    for (double v : values) {
        FormatFixed(v, u'.', out);
        if (ascii(out) != fixedByItsText(v) && ++wrong <= 10)
            ADD_FAILURE() << std::setprecision(17) << v << " shows " << ascii(out) << ", its text says "
                          << fixedByItsText(v);
    }
    EXPECT_EQ(wrong, 0);
}

// 999999999999999 is the longest run of nines still written as plain digits, since the exponent
// form begins at 1e15. Whole numbers print no decimal point, so the snprintf text does not depend
// on the C locale's separator.
TEST(FormatGeneral, WholeNumbersAreTheirDigits) {
    std::u16string out;
    for (double v : {1.0, -1.0, 7.0, 10.0, 999999999999999.0, -999999999999999.0, 4294967296.0, 100.0}) {
        FormatGeneral(v, u'.', out);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15g", v);
        EXPECT_EQ(ascii(out), expected);
    }
}

// 309 digits plus ".00" make 312 characters. The exact integer ends in 8, so the final 0 shows
// that the places after the significant digits are filled with zeros.
TEST(FormatFixed, TheLargestDoubleHasAllItsDigits) {
    std::u16string out;
    FormatFixed(std::numeric_limits<double>::max(), u'.', out);
    EXPECT_EQ(out.size(), 309u + 3u);
    EXPECT_EQ(ascii(out).substr(0, 17), "17976931348623157");
    EXPECT_EQ(ascii(out).substr(out.size() - 4), "0.00");
}

// Trailing zeros are dropped, and an exponent carries a sign and at least two digits, as in
// 1.2E-05 and 1E+300. Negative zero loses its sign.
TEST(FormatGeneral, ShortestTextAtMostFifteenDigits) {
    struct {
        double value;
        const char* shown;
    } const kCases[] = {
        {2, "2"},
        {2.5, "2.5"},
        {0.125, "0.125"},
        {-3, "-3"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {1000000, "1000000"},
        {0.1 + 0.2, "0.3"},  // 17 digits would be needed to give it back exactly
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {0.0001, "0.0001"},
        // Exponent form from 1e15 on and below 1e-4.
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {0.000012, "1.2E-05"},
        {-2.5e-7, "-2.5E-07"},
        {1e300, "1E+300"},
    };
    for (const auto& c : kCases) {
        std::u16string out;
        FormatGeneral(c.value, u'.', out);
        EXPECT_EQ(ascii(out), c.shown) << c.value;
    }
}

// Both forms give the same words, without decimals. Only infinity carries a sign.
TEST(NumberForms, ValuesThatAreNotFiniteGetAWord) {
    struct {
        double value;
        const char* shown;
    } const kCases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : kCases) {
        std::u16string fixed, general;
        FormatFixed(c.value, u'.', fixed);
        FormatGeneral(c.value, u'.', general);
        EXPECT_EQ(ascii(fixed), c.shown);
        EXPECT_EQ(ascii(general), c.shown);
    }
}

// The locale changes the separator alone: no thousands mark appears, and the exponent part stays
// E+20.
TEST(NumberForms, UseTheRegionalDecimalSeparator) {
    const test::TestLocale german("de_DE");
    EXPECT_EQ(FormatFixed(12.3456, german), u"12,35");
    EXPECT_EQ(FormatFixed(-1234567.5, german), u"-1234567,50") << "no grouping";
    EXPECT_EQ(FormatGeneral(2.5, german), u"2,5");
    EXPECT_EQ(FormatGeneral(1.5e20, german), u"1,5E+20");
    const test::TestLocale english("en_US");
    EXPECT_EQ(FormatFixed(12.3456, english), u"12.35");
}

// Old content is replaced, not appended to, so one buffer can serve many calls, as the sweep above
// does.
TEST(NumberForms, TheBufferIsOverwritten) {
    std::u16string out = u"something long that was here before";
    FormatFixed(1, u'.', out);
    EXPECT_EQ(out, u"1.00");
    FormatGeneral(7, u'.', out);
    EXPECT_EQ(out, u"7");
}

TEST(FormatFixedText, ReadsTheTextAsANumberUnderTheRegionalSettings) {
    const test::TestLocale c("C");
    const test::TestLocale german("de_DE");
    struct {
        const test::TestLocale& locale;
        const char16_t* text;
        const char16_t* shown;
    } const kCases[] = {
        {c, u"12.5", u"12.50"},
        {c, u"  12.5 ", u"12.50"},
        {c, u"-3", u"-3.00"},
        {c, u"1e3", u"1000.00"},
        {german, u"12,5", u"12,50"},
        {german, u"1234,567", u"1234,57"},
        // Texts that are no number come back as they are.
        {c, u"", u""},
        {c, u"-", u"-"},
        {c, u"n/a", u"n/a"},
        {c, u"twelve", u"twelve"},
        {c, u"12.50 EUR", u"12.50 EUR"},
        {c, u"<b>5</b>", u"<b>5</b>"},
        {c, u"inf", u"inf"},
        {c, u"nan", u"nan"},
        {c, u"1e999", u"1e999"},
    };
    for (const auto& k : kCases) {
        EXPECT_EQ(FormatFixed(std::u16string_view(k.text), k.locale), k.shown)
            << ascii(std::u16string(k.text));
    }
}

}  // namespace
}  // namespace paperlet
