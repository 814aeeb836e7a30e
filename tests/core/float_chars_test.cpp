// The WebAssembly build formats and parses doubles with {fmt} and fast_float
// in place of the standard library's; here both are held against it.

#define PAPERLET_PORTABLE_FLOAT_CHARS
#include "core/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace paperlet::floatchars {
namespace {

// The number in how picks the format: 0 is the shortest text that reads back as the same double, 1
// is scientific, and 2 is general with 15 significant digits. portableText must use the same
// numbering, since the two results are compared format by format.
std::string standard(double v, int how) {
    char buf[400];
    std::to_chars_result r{};
    if (how == 0) r = std::to_chars(buf, buf + sizeof buf, v);
    else if (how == 1) r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    else r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    // to_chars writes no terminating zero, so the length has to come from the returned end
    // pointer.
    return std::string(buf, r.ptr);
}

std::string portableText(double v, int how) {
    char buf[400];
    std::to_chars_result r{};
    if (how == 0) r = portable::toChars(buf, buf + sizeof buf, v);
    else if (how == 1) r = portable::toCharsScientific(buf, buf + sizeof buf, v);
    else r = portable::toCharsGeneral(buf, buf + sizeof buf, v, 15);
    return std::string(buf, r.ptr);
}

void expectSameText(double v) {
    for (int how = 0; how < 3; ++how)
        EXPECT_EQ(portableText(v, how), standard(v, how)) << "format " << how << " of " << standard(v, 1);
}

TEST(FloatChars, FormatsAsTheStandardLibrary) {
    // Besides everyday values these are the limits: both zeros, the smallest subnormal and the
    // smallest normal double, the largest finite one and both infinities. The literal
    // 9007199254740993 has no exact double and is stored as 9007199254740992.
    const double kCases[] = {0.0, -0.0, 1, -1, 0.1, 0.5, 100, 1e10, 1e15, 1e16, 1e21, 1e22, 123456789012345678.0,
                             1.5e-7, 0.0001, 0.00012, 1e-5, 2.5, 1234.5678, 19.99, 1.19, 0.19,
                             5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : kCases) expectSameText(v);
    // Doubles of every magnitude, by their bits.
    std::mt19937_64 random(24);
    // The seed is fixed and the generator's sequence is set by the C++ standard, so each run tries
    // the same 20000 bit patterns.
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(random());
        // Random bits can form a NaN, which is left out of the comparison.
        if (!std::isnan(v)) expectSameText(v);
    }
}

TEST(FloatChars, ParsesAsTheStandardLibrary) {
    const std::string_view kCases[] = {"0", "1", "0.1", "1e3", "1E-3", ".5", "5.", "1e400", "1e-400", "4e-320",
                                       "0e999", "0.000e-999", "123abc", "1e", "1e+", "inf", "nan", "-1", "abc",
                                       "", "179769313486231580793728971405303415079934132710037826936173778980444"
                                       "968292764750946649017977587207096330286416692887910946555547851940402630"
                                       "657488671505820681908902000708383676273854845817711531764475730270069855"
                                       "571366959622842914819860834936475292719074168444365510704342711559699508"
                                       "09302400000000000000000"};
    for (std::string_view t : kCases) {
        // Both results start at 7 because from_chars leaves its output alone when nothing could be
        // parsed. For "abc" both must still be 7, so a parser that wrote 0 there would be caught.
        double a = 7, b = 7;
        const auto ra = std::from_chars(t.data(), t.data() + t.size(), a, std::chars_format::general);
        const auto rb = portable::fromChars(t.data(), t.data() + t.size(), b);
        EXPECT_EQ(rb.ec, ra.ec) << t;
        // The end position counts as much as the value: "123abc" must stop after three characters,
        // and "1e" after one, because an exponent without digits is not part of the number.
        EXPECT_EQ(rb.ptr - t.data(), ra.ptr - t.data()) << t;
        if (!std::isnan(a)) {
            // Comparing bits also tells 0.0 from -0.0, which == would call equal. NaN is skipped
            // above, as its bits may differ between two correct parsers.
            EXPECT_EQ(std::bit_cast<uint64_t>(b), std::bit_cast<uint64_t>(a)) << t;
        }
    }
}

}  // namespace
}  // namespace paperlet::floatchars
