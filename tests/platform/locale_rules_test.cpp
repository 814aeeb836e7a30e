// One table of texts read under a locale on every backend: the locale
// grammar under Qt's rules (this program on Linux), under the browser's rules
// (under node), and the platform's own parsers on Windows (under Wine). Where
// the platform reads a text otherwise, the case says so.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include "platform/web/web_locale.h"
#elif defined(_WIN32)
#include "platform/win32/win32_locale.h"

#include <windows.h>
#else
#include "platform/qt/qt_locale.h"
#endif

namespace paperlet {
namespace {

enum class Backend { Qt, Web, Win32 };

#if defined(__EMSCRIPTEN__)
constexpr Backend kBackend = Backend::Web;
std::unique_ptr<LocaleConversions> localeOf(const char* tag) { return std::make_unique<web::WebLocaleConversions>(tag); }
#elif defined(_WIN32)
constexpr Backend kBackend = Backend::Win32;
std::unique_ptr<LocaleConversions> localeOf(const char* tag) {
    const std::string name(tag);
    const std::wstring wide(name.begin(), name.end());
    const LCID lcid = LocaleNameToLCID(wide.c_str(), 0);
    EXPECT_NE(lcid, 0u) << tag;
    return std::make_unique<win32::Win32LocaleConversions>(lcid);
}
#else
constexpr Backend kBackend = Backend::Qt;
std::unique_ptr<LocaleConversions> localeOf(const char* tag) { return std::make_unique<qt::QtLocaleConversions>(tag); }
#endif

enum class Read { Number, Whole, Truth, Date };

struct Answer {
    Status status;
    double value;
    bool operator==(const Answer&) const = default;
};

constexpr Answer is(double v) { return {Status::Success, v}; }
constexpr Answer kMismatch{Status::TypeMismatch, 0};
constexpr Answer kOverflow{Status::Overflow, 0};
constexpr Answer kDate{Status::Success, 0};
constexpr Answer kYes = is(1), kNo = is(0);
// "As the grammar reads it", in the columns of the other backends.
constexpr Answer kSame{Status::Unexpected, -1};

struct Case {
    const char* locale;
    Read read;
    std::u16string_view text;
    Answer grammar;        // Qt's rules and the browser's
    Answer win32 = kSame;  // the platform's own parsers
    Answer web = kSame;    // where the browser's rules differ from Qt's
};

constexpr Read N = Read::Number, W = Read::Whole, T = Read::Truth, D = Read::Date;

const Case kCases[] = {
    // English and German, the regional rules the forms are mostly read under.
    {"en-US", N, u"1,234.5", is(1234.5)},
    {"en-US", N, u" -12.25 ", is(-12.25)},
    {"en-US", N, u"1e3", is(1000)},
    {"en-US", N, u".5", is(0.5)},
    {"en-US", N, u"1.234,5", kMismatch, is(1.2345)},  // Windows skips group separators anywhere
    {"en-US", N, u"12,34", kMismatch, is(1234)},      // a group of two is no group
    {"en-US", N, u"1e400", kOverflow},
    {"en-US", N, u"1e-400", is(0)},
    {"en-US", N, u"Infinity", kMismatch},
    {"en-US", N, u"", kMismatch},
    {"en-US", N, u"12 apples", kMismatch},
    {"en-US", N, u"$1,234.50", is(1234.5), kSame, kMismatch},  // Intl names no currency of a locale
    {"en-US", N, u"\u22125", is(-5), kMismatch},
    {"de-DE", N, u"1.234,5", is(1234.5)},
    {"de-DE", N, u"1,5", is(1.5)},
    {"de-DE", N, u"1.5", kMismatch, is(15)},
    {"de-DE", N, u"12,50 \u20ac", is(12.5), kSame, kMismatch},
    {"fr-FR", N, u"1 234,5", is(1234.5)},
    {"fr-FR", N, u"1\u202f234,5", is(1234.5), kMismatch},
    {"en-US", W, u"2.5", is(2)},
    {"en-US", W, u"3.5", is(4)},
    {"en-US", W, u"-2.5", is(-2)},
    {"en-US", W, u"2147483648", kOverflow},
    {"de-DE", W, u"2,5", is(2)},
    {"en-US", T, u"TRUE", kYes},
    {"en-US", T, u"false", kNo},
    {"en-US", T, u"2", kYes},
    {"en-US", T, u"yes", kMismatch},
    {"de-DE", T, u"0,0", kNo},
    {"en-US", D, u"2024-03-14", kDate},
    {"en-US", D, u"2024-03-14T10:30:00", kDate, kMismatch},
    {"en-US", D, u"03/14/2024", kDate},
    {"en-US", D, u"14/03/2024", kMismatch, kDate},  // Windows tries the other order
    {"en-US", D, u"March 15, 2024", kDate},
    {"en-US", D, u"tomorrow", kMismatch},
    {"de-DE", D, u"14.03.2024", kDate},
    {"de-DE", D, u"14.3.24", kDate},
    {"de-DE", D, u"15. M\u00e4rz 2024", kDate},
    {"de-DE", D, u"31.02.2024", kMismatch},
    {"de-DE", D, u"29.02.2024", kDate},

    // Arabic (Egypt): Arabic-Indic digits, U+066B before the decimals and
    // U+066C between groups; the minus behind an Arabic letter mark. Wine's
    // rules for the locale are Western digits and ".", and its parsers read
    // no other digits.
    {"ar-EG", N, u"\u0661\u0662\u0663\u066b\u0665", is(123.5), kMismatch},
    {"ar-EG", N, u"\u0661\u066c\u0662\u0663\u0664\u066b\u0665", is(1234.5), kMismatch},
    {"ar-EG", N, u"-\u0661\u0662", is(-12), kMismatch},
    {"ar-EG", N, u"\u061c-\u0661\u0662", is(-12), kMismatch},
    {"ar-EG", N, u"\u0661\u0662\u0663.\u0665", kMismatch},
    {"ar-EG", N, u"123.5", kMismatch, is(123.5)},
    {"ar-EG", N, u"\u0661\u0662\u0663", is(123), kMismatch},
    {"ar-EG", N, u"\u0661\u0662" u"3", kMismatch},  // one set of digits in a number
    {"ar-EG", W, u"\u0662\u066b\u0665", is(2), kMismatch},
    {"ar-EG", T, u"\u0661", kYes, kMismatch},
    {"ar-EG", T, u"\u0660", kNo, kMismatch},
    {"ar-EG", D, u"\u0661\u0665/\u0663/\u0662\u0660\u0662\u0664", kDate, kMismatch},
    {"ar-EG", D, u"\u0661\u0665\u200f/\u0663\u200f/\u0662\u0660\u0662\u0664", kDate, kMismatch},
    {"ar-EG", D, u"15/3/2024", kDate},
    {"ar-EG", D, u"15 \u0645\u0627\u0631\u0633 2024", kDate},
    {"ar-SA", N, u"\u0661\u066c\u0662\u0663\u0664\u066b\u0665", is(1234.5), kMismatch},
    {"ar-SA", D, u"15/3/2024", kDate},
    {"ar-SA", D, u"30/2/2024", kMismatch},
    {"ar-EG", D, u"\u0663\u0661/\u0663/\u0662\u0660\u0662\u0664", kDate, kMismatch},
    {"ar-EG", D, u"\u0663\u0662/\u0663/\u0662\u0660\u0662\u0664", kMismatch},
    {"ar-EG", D, u"\u0661\u0665 \u0645\u0627\u0631\u0633 \u0662\u0660\u0662\u0664", kDate, kMismatch},
    // Friday, 15 March 2024; and a Monday that it was not.
    {"ar-EG", D, u"\u0627\u0644\u062c\u0645\u0639\u0629\u060c \u0661\u0665 \u0645\u0627\u0631\u0633 \u0662\u0660\u0662\u0664",
     kDate, kMismatch},
    {"ar-EG", D,
     u"\u0627\u0644\u0627\u062b\u0646\u064a\u0646\u060c \u0661\u0665 \u0645\u0627\u0631\u0633 \u0662\u0660\u0662\u0664",
     kMismatch},

    // Hebrew: Western digits, the minus behind a left-to-right mark, the
    // month with its prefix ("in March").
    {"he-IL", N, u"1,234.5", is(1234.5)},
    {"he-IL", N, u"\u200e-5", is(-5), kMismatch},
    {"he-IL", D, u"15.3.2024", kDate},
    {"he-IL", D, u"15 \u05d1\u05de\u05e8\u05e5 2024", kDate, kMismatch},
    {"he-IL", D, u"31.4.2024", kMismatch},

    // Japanese and Chinese: the Gregorian year written out, with or without
    // the marks for year, month and day; no era. Wine reads only the
    // numbers with "/" between them.
    {"ja-JP", N, u"1,234.5", is(1234.5)},
    {"ja-JP", D, u"2024/03/15", kDate},
    {"ja-JP", D, u"2024\u5e743\u670815\u65e5", kDate, kMismatch},
    {"ja-JP", D, u"2024\u5e743\u670815\u65e5\u91d1\u66dc\u65e5", kDate, kMismatch},
    {"ja-JP", D, u"2024\u5e742\u670830\u65e5", kMismatch},
    {"ja-JP", D, u"\u4ee4\u548c6\u5e743\u670815\u65e5", kMismatch},  // Reiwa 6: an era's year
    {"zh-CN", N, u"-1,234.5", is(-1234.5)},
    {"zh-CN", D, u"2024/3/15", kDate},
    {"zh-CN", D, u"2024\u5e743\u670815\u65e5", kDate, kMismatch},
    {"zh-TW", D, u"2024/3/15", kDate},
    {"zh-TW", D, u"15/3/2024", kMismatch, kDate},
    {"ko-KR", D, u"2024. 3. 15.", kDate, kMismatch},
    {"ko-KR", D, u"2024\ub144 3\uc6d4 15\uc77c", kDate, kMismatch},

    // The words and case forms of a long date: Spanish "de", the Russian
    // genitive month and year mark. Wine reads none of these long forms.
    {"es-ES", D, u"15 de marzo de 2024", kDate, kMismatch},
    {"ru-RU", D, u"15 \u043c\u0430\u0440\u0442\u0430 2024 \u0433.", kDate, kMismatch},
    {"ru-RU", D, u"15.03.2024", kDate},
};

std::string printable(std::u16string_view text) {
    std::string s;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            s += char(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
            s += buffer;
        }
    }
    return "\"" + s + "\"";
}

Answer readUnder(const LocaleConversions& l, Read read, std::u16string_view text) {
    double d = 0;
    int32_t n = 0;
    bool b = false;
    switch (read) {
    case Read::Number: {
        const Status s = l.toDouble(text, d);
        return {s, succeeded(s) ? d : 0};
    }
    case Read::Whole: {
        const Status s = l.toInt32(text, n);
        return {s, succeeded(s) ? double(n) : 0};
    }
    case Read::Truth: {
        const Status s = l.toBool(text, b);
        return {s, succeeded(s) && b ? 1.0 : 0.0};
    }
    case Read::Date: return {l.toDate(text), 0};
    }
    return kSame;
}

std::string describe(const Answer& a) {
    return std::string(statusMessage(a.status)) + (succeeded(a.status) ? " " + std::to_string(a.value) : "");
}

TEST(LocaleRules, EachBackendReadsTheTableOfCases) {
    for (const Case& c : kCases) {
        Answer want = c.grammar;
        if (kBackend == Backend::Win32 && c.win32 != kSame) want = c.win32;
        if (kBackend == Backend::Web && c.web != kSame) want = c.web;
        const Answer got = readUnder(*localeOf(c.locale), c.read, c.text);
        EXPECT_TRUE(got == want) << c.locale << " " << printable(c.text) << ": " << describe(got) << ", expected "
                                 << describe(want);
    }
}

TEST(LocaleRules, TheDecimalSeparatorIsTheLocales) {
    EXPECT_EQ(localeOf("en-US")->decimalSeparator(), u'.');
    EXPECT_EQ(localeOf("de-DE")->decimalSeparator(), u',');
    // Wine's rules for Egyptian Arabic have the Western full stop.
    EXPECT_EQ(localeOf("ar-EG")->decimalSeparator(), kBackend == Backend::Win32 ? u'.' : u'\u066b');
}

}  // namespace
}  // namespace paperlet
