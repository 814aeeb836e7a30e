// The conversions through the platform's variant parsers, under US English
// and German. The tables pin what the platform reads, including where it reads
// more than the Qt backend does (see win32_locale.h); they were taken under
// Wine, which is where the Windows build's tests run.

#include "platform/win32/win32_locale.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace paperlet {
namespace {

using win32::Win32LocaleConversions;

// The tables pass these LCIDs to the constructor of the conversions. The two locales swap the
// roles of "." and ",", so one text can give a different result in each.
constexpr unsigned long kEnglish = 0x0409, kGerman = 0x0407;

std::string printable(std::u16string_view text) {
    std::string s;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            s += char(c);
        } else {
            // The backslash, the "u", four digits and the terminator take seven chars. A char16_t
            // never needs more than four hex digits, so eight are enough.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
            s += buffer;
        }
    }
    return "\"" + s + "\"";
}

// Whatever is not kGerman is labelled en-US, so a table with a third locale needs a branch here
// first. The separator test, which has other LCIDs, prints the number instead.
const char* localeName(unsigned long lcid) { return lcid == kGerman ? "de-DE" : "en-US"; }

TEST(Win32Numbers, ReadAsThePlatformReadsThem) {
    const double kNone = 0;  // the value of a case that does not read
    struct {
        unsigned long lcid;
        // A view made from a plain literal ends at the first NUL, so the row with an embedded NUL
        // gives its length, 3, itself. Its literal is split because "\02" would be a single octal
        // escape.
        std::u16string_view text;
        Status status;
        double value;
    } const kCases[] = {
        {kEnglish, u"12.5", Status::Success, 12.5},
        {kEnglish, u"  12.5 ", Status::Success, 12.5},
        {kEnglish, u"1,234.5", Status::Success, 1234.5},
        {kEnglish, u"-3", Status::Success, -3},
        {kEnglish, u"+5", Status::Success, 5},
        {kEnglish, u"1e3", Status::Success, 1000},
        {kEnglish, u".5", Status::Success, 0.5},
        {kEnglish, u"$1,234.50", Status::Success, 1234.5},
        {kEnglish, u"-$5", Status::Success, -5},
        {kEnglish, u"1e-999", Status::Success, 0},
        // The platform's own forms: accounting parentheses, a trailing minus,
        // hexadecimal and octal, and group separators anywhere.
        {kEnglish, u"(5)", Status::Success, -5},
        {kEnglish, u"5-", Status::Success, -5},
        {kEnglish, u"&HFF", Status::Success, 255},
        {kEnglish, u"&O17", Status::Success, 15},
        {kEnglish, u"1,2,3", Status::Success, 123},
        {kEnglish, u"1.234,5", Status::Success, 1.2345},
        {kEnglish, u"1e999", Status::Overflow, kNone},
        {kEnglish, u"-1e999", Status::Overflow, kNone},
        {kEnglish, u"", Status::TypeMismatch, kNone},
        {kEnglish, u"  ", Status::TypeMismatch, kNone},
        {kEnglish, u"-", Status::TypeMismatch, kNone},
        {kEnglish, u"twelve", Status::TypeMismatch, kNone},
        {kEnglish, u"12 apples", Status::TypeMismatch, kNone},
        {kEnglish, u"12.50 EUR", Status::TypeMismatch, kNone},
        {kEnglish, u"1 234,5", Status::TypeMismatch, kNone},
        {kEnglish, u"inf", Status::TypeMismatch, kNone},
        {kEnglish, u"nan", Status::TypeMismatch, kNone},
        {kEnglish, u"0x10", Status::TypeMismatch, kNone},
        {kEnglish, u"\u22125", Status::TypeMismatch, kNone},  // the minus sign character
        {kEnglish, u"1|2", Status::TypeMismatch, kNone},
        {kEnglish, std::u16string_view(u"1\0" u"2", 3), Status::TypeMismatch, kNone},
        {kGerman, u"12,5", Status::Success, 12.5},
        {kGerman, u"1.234,5", Status::Success, 1234.5},
        {kGerman, u"-1e3", Status::Success, -1000},
        {kGerman, u"12,50 \u20AC", Status::Success, 12.5},
        {kGerman, u"1.5", Status::Success, 15},  // a group separator, not a decimal point
        {kGerman, u"$5", Status::TypeMismatch, kNone},
        {kGerman, u"12,50 EUR", Status::TypeMismatch, kNone},
        {kGerman, u"1e999", Status::Overflow, kNone},
    };
    for (const auto& c : kCases) {
        // Names the row in any failure below. The EXPECT checks do not stop the loop, so one run
        // reports every row that fails.
        SCOPED_TRACE(std::string(localeName(c.lcid)) + " " + printable(c.text));
        const Win32LocaleConversions locale(c.lcid);
        double out = kNone;
        EXPECT_EQ(locale.toDouble(c.text, out), c.status);
        // The value counts only on success; what a failed conversion leaves in out is not pinned.
        if (c.status == Status::Success) {
            // Allows a difference of a few units in the last place, so a fraction such as 1.2345
            // need not match bit for bit.
            EXPECT_DOUBLE_EQ(out, c.value);
        }
    }
}

// Pins toInt32's rounding and its range together. Ties go to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4. The range applies to the rounded number: 2147483647.5 lies between an odd and an
// even whole number, goes up to the even 2147483648 and overflows. A text too large even for a
// double is Overflow as well, not TypeMismatch.
TEST(Win32WholeNumbers, RoundToTheNearestWithTiesToEvenAndOverflowOutside32Bits) {
    // The range is not symmetric: -2147483648 still fits, while 2147483648 is already one too
    // many.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct {
        unsigned long lcid;
        std::u16string_view text;
        Status status;
        int32_t value;
    } const kCases[] = {
        {kEnglish, u"0.4", Status::Success, 0},
        {kEnglish, u"0.5", Status::Success, 0},
        {kEnglish, u"1.5", Status::Success, 2},
        {kEnglish, u"2.5", Status::Success, 2},
        {kEnglish, u"3.5", Status::Success, 4},
        {kEnglish, u"-2.5", Status::Success, -2},
        {kEnglish, u"-0.5", Status::Success, 0},
        {kEnglish, u" 1,000 ", Status::Success, 1000},
        {kEnglish, u"1e3", Status::Success, 1000},
        {kEnglish, u"2147483647", Status::Success, kMax},
        {kEnglish, u"-2147483648", Status::Success, kMin},
        {kEnglish, u"2147483648", Status::Overflow, 0},
        {kEnglish, u"-2147483649", Status::Overflow, 0},
        {kEnglish, u"2147483647.5", Status::Overflow, 0},  // rounds to 2^31
        {kEnglish, u"1e999", Status::Overflow, 0},
        {kEnglish, u"12 apples", Status::TypeMismatch, 0},
        {kEnglish, u"", Status::TypeMismatch, 0},
        {kGerman, u"2,5", Status::Success, 2},
        {kGerman, u"3,5", Status::Success, 4},
        {kGerman, u"1.000", Status::Success, 1000},
        {kGerman, u"1,000", Status::Success, 1},
        {kGerman, u"2147483648", Status::Overflow, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(localeName(c.lcid)) + " " + printable(c.text));
        const Win32LocaleConversions locale(c.lcid);
        // No row expects -7, so a Success that never wrote out fails even in the rows whose value
        // is 0.
        int32_t out = -7;
        EXPECT_EQ(locale.toInt32(c.text, out), c.status);
        if (c.status == Status::Success) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST(Win32TruthValues, AreTheEnglishWordsOrAnyNumber) {
    struct {
        unsigned long lcid;
        std::u16string_view text;
        Status status;
        bool value;
    } const kCases[] = {
        {kEnglish, u"true", Status::Success, true},
        {kEnglish, u"True", Status::Success, true},
        {kEnglish, u"FALSE", Status::Success, false},
        {kEnglish, u"#TRUE#", Status::Success, true},
        {kEnglish, u"#FALSE#", Status::Success, false},
        {kEnglish, u"1", Status::Success, true},
        {kEnglish, u"-1", Status::Success, true},
        {kEnglish, u"0.5", Status::Success, true},
        {kEnglish, u" 0.0 ", Status::Success, false},
        {kEnglish, u"1e-999", Status::Success, false},
        {kEnglish, u"1e999", Status::Overflow, false},
        {kEnglish, u"", Status::TypeMismatch, false},
        {kEnglish, u"yes", Status::TypeMismatch, false},
        {kEnglish, u"truex", Status::TypeMismatch, false},
        {kEnglish, u" true", Status::TypeMismatch, false},
        {kEnglish, u"1|0", Status::TypeMismatch, false},
        {kGerman, u"true", Status::Success, true},
        {kGerman, u"False", Status::Success, false},
        {kGerman, u"0,5", Status::Success, true},
        {kGerman, u"0,0", Status::Success, false},
        {kGerman, u"Wahr", Status::TypeMismatch, false},
        {kGerman, u"Falsch", Status::TypeMismatch, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(localeName(c.lcid)) + " " + printable(c.text));
        const Win32LocaleConversions locale(c.lcid);
        // Starts as the opposite of the expected value, so a Success that leaves out unwritten
        // fails for true and false alike.
        bool out = !c.value;
        EXPECT_EQ(locale.toBool(c.text, out), c.status);
        if (c.status == Status::Success) {
            EXPECT_EQ(out, c.value);
        }
    }
}

// Pins only whether a text reads as a date, since toDate is given nothing but the text and returns
// a status; which day it stands for is not checked here. Impossible days are refused, with leap
// years respected: 29 February reads for 2024 but not for 2023. Month names belong to the locale:
// "15 Mar 2024" reads in English only and "15. März 2024" in German only, while "2024-03-15" reads
// in both.
TEST(Win32Dates, ReadInTheLocalesFormsAndLeniently) {
    struct {
        unsigned long lcid;
        // The row with a NUL inside gives its length: ten units of date, the NUL and the "x" make
        // 12. Without it the view would end at the NUL and hold a valid date.
        std::u16string_view text;
        Status status;
    } const kCases[] = {
        {kEnglish, u"2024-03-15", Status::Success},
        {kEnglish, u"2024-03-15 10:30", Status::Success},
        {kEnglish, u"2024/03/15", Status::Success},
        {kEnglish, u"3/15/24", Status::Success},
        {kEnglish, u"03/15/2024", Status::Success},
        {kEnglish, u"15/03/2024", Status::Success},  // day and month swapped when only that reads
        {kEnglish, u"15-03-2024", Status::Success},
        {kEnglish, u"15 Mar 2024", Status::Success},
        {kEnglish, u"March 15, 2024", Status::Success},
        {kEnglish, u"Friday, 15 March 2024", Status::Success},
        {kEnglish, u"2024-02-29", Status::Success},
        // Less than a date reads too: a time alone, a month and day alone.
        {kEnglish, u"10:30", Status::Success},
        {kEnglish, u"1 2", Status::Success},
        {kEnglish, u"Mar 15", Status::Success},
        {kEnglish, u"15.3.24", Status::Success},  // the time 15:03:24
        {kEnglish, u"2024-02-30", Status::TypeMismatch},
        {kEnglish, u"2023-02-29", Status::TypeMismatch},
        {kEnglish, u"13/13/2024", Status::TypeMismatch},
        {kEnglish, u"1/1/10000", Status::TypeMismatch},
        {kEnglish, u"2024-03-15T10:30:00", Status::TypeMismatch},
        {kEnglish, u"2024-03-15 10:30+01:00", Status::TypeMismatch},
        {kEnglish, u"15. M\u00E4rz 2024", Status::TypeMismatch},
        {kEnglish, u"15", Status::TypeMismatch},
        {kEnglish, u"Mar", Status::TypeMismatch},
        {kEnglish, u"soon", Status::TypeMismatch},
        {kEnglish, u"", Status::TypeMismatch},
        {kEnglish, u"2024-03-15|", Status::TypeMismatch},
        {kEnglish, std::u16string_view(u"2024-03-15\0x", 12), Status::TypeMismatch},
        {kGerman, u"15.3.2024", Status::Success},
        {kGerman, u"15.03.24", Status::Success},
        {kGerman, u"15. M\u00E4rz 2024", Status::Success},
        {kGerman, u"Freitag, 15. M\u00E4rz 2024", Status::Success},
        {kGerman, u"2024-03-15", Status::Success},
        {kGerman, u"15 Mar 2024", Status::TypeMismatch},
        {kGerman, u"March 15, 2024", Status::TypeMismatch},
        {kGerman, u"30.2.2024", Status::TypeMismatch},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(localeName(c.lcid)) + " " + printable(c.text));
        EXPECT_EQ(Win32LocaleConversions(c.lcid).toDate(c.text), c.status);
    }
}

// The separator is asked for directly here, not inferred from how a number reads, and for two more
// LCIDs than the tables above use.
TEST(Win32Locale, TheDecimalSeparatorIsTheLocales) {
    struct {
        unsigned long lcid;
        char16_t separator;
    } const kCases[] = {{kEnglish, u'.'}, {kGerman, u','}, {0x040C, u','}, {0x007F, u'.'}};
    for (const auto& c : kCases) {
        // The LCID is printed in hexadecimal, as the table writes it, because localeName knows
        // only two locales.
        EXPECT_EQ(Win32LocaleConversions(c.lcid).decimalSeparator(), c.separator) << std::hex << c.lcid;
    }
}

// Compares the default constructor with one given the user's LCID, and expects no fixed results,
// so the test does not depend on which locale the user has set.
TEST(Win32Locale, TheDefaultFollowsTheUsersSettings) {
    const Win32LocaleConversions byDefault;
    const Win32LocaleConversions user(GetUserDefaultLCID());
    EXPECT_EQ(byDefault.decimalSeparator(), user.decimalSeparator());
    // Texts that read differently in the two locales of the tables above.
    for (std::u16string_view text : {u"1.5", u"1,5", u"1.234,5", u"15.3.2024", u"15 Mar 2024"}) {
        SCOPED_TRACE(printable(text));
        // Both start at the same value because they are compared below whatever the status was: a
        // text that neither object reads must not differ through leftover contents.
        double a = 0, b = 0;
        EXPECT_EQ(byDefault.toDouble(text, a), user.toDouble(text, b));
        // Compared exactly, unlike in the table of numbers: both sides should come from the same
        // conversion, so no rounding difference is expected.
        EXPECT_EQ(a, b);
        EXPECT_EQ(byDefault.toDate(text), user.toDate(text));
    }
}

}  // namespace
}  // namespace paperlet
