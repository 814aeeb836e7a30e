// The locale conversions of the Qt backend: numbers, whole numbers, truth
// values and dates, in the "C" rules the tests run under and in named
// locales.

#include "platform/qt/qt_locale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Checks how QtLocaleConversions turns UTF-16 text into numbers, whole numbers, truth values and
// dates. Most tests walk a table of texts, each with the status it must give, and compare the
// converted value just for the rows that succeed. One test feeds random text through the four
// conversions, and another starts the test program again under a German environment. That restart
// copies the parent's variables from environ, which POSIX leaves to the program to declare.
extern char** environ;

namespace paperlet {
namespace {

using qt::QtLocaleConversions;

// Used for trace messages, so it may lose information: each UTF-16 unit outside ASCII becomes one
// '?'. A U+2212 minus before "12,5" prints as "?12,5", and a surrogate pair would print as two
// question marks.
std::string narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c < 128 ? char(c) : '?';
    return out;
}

TEST(LocaleNumbers, ReadTheCForms) {
    const QtLocaleConversions c("C");
    struct {
        std::u16string_view text;
        Status status;
        double value;
    } const kCases[] = {
        {u"12", Status::Success, 12},
        {u"  12.5  ", Status::Success, 12.5},
        {u"\t-0.25\n", Status::Success, -0.25},
        {u"+3", Status::Success, 3},
        {u".5", Status::Success, 0.5},
        {u"1,234.5", Status::Success, 1234.5},
        {u"1,234,567", Status::Success, 1234567},
        {u"1e3", Status::Success, 1000},
        {u"1E-2", Status::Success, 0.01},
        {u"1e-999", Status::Success, 0},  // too small for a double: zero
        {u"infe-999", Status::TypeMismatch, 0},
        {u"-0", Status::Success, 0},
        {u"1e999", Status::Overflow, 0},
        {u"-1e999", Status::Overflow, 0},
        {u"", Status::TypeMismatch, 0},
        {u"   ", Status::TypeMismatch, 0},
        {u"1,5", Status::TypeMismatch, 0},  // not a group of three
        {u"1.2.3", Status::TypeMismatch, 0},
        {u"12 apples", Status::TypeMismatch, 0},
        {u"1 2", Status::TypeMismatch, 0},
        {u"--1", Status::TypeMismatch, 0},
        {u"0x10", Status::TypeMismatch, 0},
        {u"inf", Status::TypeMismatch, 0},
        {u"-inf", Status::TypeMismatch, 0},
        {u"nan", Status::TypeMismatch, 0},
        {u"1|2", Status::TypeMismatch, 0},
        {u"$5", Status::TypeMismatch, 0},  // the "C" rules have no currency
    };
    // The value is compared after a success alone, so the 0 in the failing rows is a filler. The
    // start value -99 is expected by no row, so a conversion that reports success without writing
    // its result is caught. The comparison is by ==, under which -0.0 equals 0, so the "-0" row
    // says nothing about the sign of the zero.
    for (const auto& k : kCases) {
        SCOPED_TRACE(narrow(k.text));
        double v = -99;
        EXPECT_EQ(c.toDouble(k.text, v), k.status);
        if (k.status == Status::Success) {
            EXPECT_EQ(v, k.value);
        }
    }
}

// The same characters change their role with the locale. In "1.234,5" German takes the full stop
// as the group separator and the comma as the decimal one, giving 1234.5, while "1,234.5" is
// refused there. Rows with several spellings of one sign, such as the plain space, U+00A0 and
// U+202F in French or the two minus signs in Swedish, must all give the same value.
TEST(LocaleNumbers, FollowTheNamedLocale) {
    struct {
        const char* locale;
        std::u16string_view text;
        Status status;
        double value;
    } const kCases[] = {
        {"de_DE", u"1,5", Status::Success, 1.5},
        {"de_DE", u"1.234,5", Status::Success, 1234.5},
        {"de_DE", u"-12,50", Status::Success, -12.5},
        {"de_DE", u"12,50 €", Status::Success, 12.5},
        {"de_DE", u"12,50 EUR", Status::Success, 12.5},
        {"de_DE", u"\u221212,5", Status::Success, -12.5},
        {"de_DE", u"1.5", Status::TypeMismatch, 0},  // a group separator in the wrong place
        {"de_DE", u"1,234.5", Status::TypeMismatch, 0},
        {"en_US", u"$1,234.50", Status::Success, 1234.5},
        {"en_US", u"-$5", Status::Success, -5},
        {"en_US", u"$-5", Status::Success, -5},
        {"en_US", u"$", Status::TypeMismatch, 0},
        {"fr_FR", u"1 234,5", Status::Success, 1234.5},
        {"fr_FR", u"1\u00a0234,5", Status::Success, 1234.5},
        {"fr_FR", u"1\u202f234,5", Status::Success, 1234.5},
        {"de_CH", u"1'234.5", Status::Success, 1234.5},
        {"de_CH", u"1\u2019234.5", Status::Success, 1234.5},
        {"sv_SE", u"-5", Status::Success, -5},
        {"sv_SE", u"\u22125", Status::Success, -5},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(std::string(k.locale) + " " + narrow(k.text));
        const QtLocaleConversions l(k.locale);
        double v = -99;
        EXPECT_EQ(l.toDouble(k.text, v), k.status);
        if (k.status == Status::Success) {
            EXPECT_EQ(v, k.value);
        }
    }
}

// Shows that whole numbers and truth values follow the locale's separator as well: "2,5" is read
// as 2.5 and the tie goes to the even 2, and "0,0" is zero and so false. Each ASSERT on a status
// stops the test before a value that was not converted is looked at.
TEST(LocaleNumbers, AGermanLocaleReadsACommaAsTheDecimalSeparator) {
    const QtLocaleConversions de("de_DE");
    double v = 0;
    ASSERT_EQ(de.toDouble(u"1,5", v), Status::Success);
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(de.decimalSeparator(), u',');
    int32_t n = 0;
    ASSERT_EQ(de.toInt32(u"2,5", n), Status::Success);
    EXPECT_EQ(n, 2);
    bool b = false;
    ASSERT_EQ(de.toBool(u"0,0", b), Status::Success);
    EXPECT_FALSE(b);
    EXPECT_EQ(QtLocaleConversions("C").decimalSeparator(), u'.');
}

// The range is judged after rounding, not before. 2147483647.4 lies above the largest int32_t yet
// rounds down into range, while 2147483647.5 is a tie whose even neighbour is 2147483648, an
// overflow. At the other end -2147483648.5 ties to the even -2147483648 and still fits.
TEST(LocaleWholeNumbers, RoundToTheNearestWithTiesToEven) {
    const QtLocaleConversions c("C");
    struct {
        std::u16string_view text;
        Status status;
        int32_t value;
    } const kCases[] = {
        {u"0.4", Status::Success, 0},
        {u"0.5", Status::Success, 0},
        {u"0.6", Status::Success, 1},
        {u"1.5", Status::Success, 2},
        {u"2.5", Status::Success, 2},
        {u"3.5", Status::Success, 4},
        {u"-0.5", Status::Success, 0},
        {u"-1.5", Status::Success, -2},
        {u"-2.5", Status::Success, -2},
        {u"-2.51", Status::Success, -3},
        {u"2147483647", Status::Success, 2147483647},
        {u"2147483647.4", Status::Success, 2147483647},
        {u"2147483647.5", Status::Overflow, 0},  // rounds to 2^31
        {u"-2147483648", Status::Success, std::numeric_limits<int32_t>::min()},
        {u"-2147483648.5", Status::Success, std::numeric_limits<int32_t>::min()},  // the tie goes to the even one
        {u"-2147483649", Status::Overflow, 0},
        {u"1e10", Status::Overflow, 0},
        {u"1e999", Status::Overflow, 0},
        {u"ten", Status::TypeMismatch, 0},
        {u"", Status::TypeMismatch, 0},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(narrow(k.text));
        int32_t v = -99;
        EXPECT_EQ(c.toInt32(k.text, v), k.status);
        if (k.status == Status::Success) {
            EXPECT_EQ(v, k.value);
        }
    }
}

TEST(LocaleTruthValues, AreTheWordsOrAnyNumber) {
    const QtLocaleConversions c("C");
    struct {
        std::u16string_view text;
        Status status;
        bool value;
    } const kCases[] = {
        {u"true", Status::Success, true},    {u"TRUE", Status::Success, true},  {u" True ", Status::Success, true},
        {u"false", Status::Success, false},  {u"fAlSe", Status::Success, false}, {u"1", Status::Success, true},
        {u"-1", Status::Success, true},      {u"0", Status::Success, false},   {u"0.0", Status::Success, false},
        {u"0.001", Status::Success, true},   {u"1e999", Status::Success, true}, {u"", Status::TypeMismatch, false},
        {u"yes", Status::TypeMismatch, false}, {u"t", Status::TypeMismatch, false},
        {u"true false", Status::TypeMismatch, false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(narrow(k.text));
        // Starting from the opposite of the expected value makes a success that leaves the output
        // unwritten fail the comparison below.
        bool v = !k.value;
        EXPECT_EQ(c.toBool(k.text, v), k.status);
        if (k.status == Status::Success) {
            EXPECT_EQ(v, k.value);
        }
    }
}

// toDate gives back a status and no date, so the table can show just whether a text is accepted.
// The order of day and month is therefore tested with a day above 12: "15/03/2024" passes under
// "C" and fails under en_US, and "3/15/2024" does the reverse, since there is no month 15.
TEST(LocaleDates, AcceptIsoAndTheLocalesForms) {
    struct {
        const char* locale;
        std::u16string_view text;
        bool isDate;
    } const kCases[] = {
        // ISO 8601, in every locale.
        {"C", u"2024-03-15", true},
        {"de_DE", u"2024-03-15", true},
        {"C", u" 2024-03-15T10:30:00 ", true},
        {"C", u"2024-03-15 10:30", true},
        {"C", u"2024-03-15T10:30:00Z", true},
        {"C", u"2024-02-29", true},
        {"C", u"2023-02-29", false},
        {"C", u"2024-13-01", false},
        {"C", u"2024-03-15T25:00", false},
        {"C", u"2024-03-15xyz", false},
        {"C", u"2024/03/15", true},  // a four-digit year first: year, month, day
        // The "C" rules: day month year.
        {"C", u"15 Mar 2024", true},
        {"C", u"15 March 2024", true},
        {"C", u"Friday, 15 March 2024", true},
        {"C", u"Monday, 15 March 2024", false},  // 15 March 2024 was a Friday
        {"C", u"15/03/2024", true},
        {"C", u"3/15/2024", false},
        // English (US): month day year.
        {"en_US", u"3/15/24", true},
        {"en_US", u"3/15/2024", true},
        {"en_US", u"03/15/2024", true},
        {"en_US", u"15/03/2024", false},
        {"en_US", u"March 15, 2024", true},
        {"en_US", u"Mar 15, 2024", true},
        {"en_US", u"Friday, March 15, 2024", true},
        {"en_US", u"2/29/00", true},  // 2000 was a leap year
        // German: day month year with full stops.
        {"de_DE", u"15.03.24", true},
        {"de_DE", u"15.03.2024", true},
        {"de_DE", u"15.3.2024", true},
        {"de_DE", u"15. März 2024", true},
        {"de_DE", u"Freitag, 15. März 2024", true},
        {"de_DE", u"31.04.2024", false},
        {"hu_HU", u"2024. 03. 15.", true},
        // Not dates anywhere.
        {"C", u"", false},
        {"C", u"soon", false},
        {"C", u"12", false},
        {"C", u"15/03", false},
        {"C", u"15/03/2024/1", false},
        {"C", u"15//03/2024", false},
        {"C", u"2024-03-15|", false},
        {"C", u"1.5", false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(std::string(k.locale) + " " + narrow(k.text));
        EXPECT_EQ(QtLocaleConversions(k.locale).toDate(k.text), k.isDate ? Status::Success : Status::TypeMismatch);
    }
}

// The generator has a fixed seed, so a failing text comes up again on the next run with the same
// standard library.
TEST(LocaleConversions, NeverFailOnAnyText) {
    // Random texts of digits, signs, separators, letters, spaces, surrogate
    // halves and control characters: every conversion returns a status.
    std::mt19937 rng(99);
    const std::u16string pieces = u"0123456789+-.,' eE$\u20ac\u00a0\u202f\u2212/:T|aZ\xd800\xdc00\0\t";
    // Built once, outside the loop, and shared by all rounds. The index i modulo 5 takes them in
    // turn, so each locale gets 4000 of the 20000 texts.
    const QtLocaleConversions locales[] = {QtLocaleConversions("C"), QtLocaleConversions("de_DE"),
                                           QtLocaleConversions("en_US"), QtLocaleConversions("fr_FR"),
                                           QtLocaleConversions("ar_EG")};
    for (int i = 0; i < 20000; ++i) {
        // Both bounds of the distribution are inclusive: lengths run from 0 to 24, so the empty
        // text is among them. For the same reason the index below stops at size() - 1.
        std::u16string s(std::uniform_int_distribution<size_t>(0, 24)(rng), u' ');
        // Each unit is drawn on its own, so surrogate halves can turn up alone or in the wrong
        // order, which makes the text invalid UTF-16.
        for (char16_t& c : s) c = pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
        const QtLocaleConversions& l = locales[size_t(i) % std::size(locales)];
        double d = 0;
        int32_t n = 0;
        bool b = false;
        const Status ds = l.toDouble(s, d);
        EXPECT_TRUE(ds == Status::Success || ds == Status::TypeMismatch || ds == Status::Overflow);
        // Infinity or NaN must not come out as a success; a number beyond the range of a double
        // has Overflow for that.
        if (ds == Status::Success) {
            EXPECT_TRUE(std::isfinite(d));
        }
        const Status ns = l.toInt32(s, n);
        EXPECT_TRUE(ns == Status::Success || ns == Status::TypeMismatch || ns == Status::Overflow);
        const Status bs = l.toBool(s, b);
        // Overflow is left out on purpose: toBool takes a number that is too large as true.
        EXPECT_TRUE(bs == Status::Success || bs == Status::TypeMismatch);
        const Status dt = l.toDate(s);
        EXPECT_TRUE(dt == Status::Success || dt == Status::TypeMismatch);
    }
    // A very long number.
    double d = 0;
    // Length alone must not decide the result. 100000 nines exceed the largest double, about
    // 1.8e308, but as many digits after "0." merely add precision that rounding drops.
    EXPECT_EQ(QtLocaleConversions("C").toDouble(std::u16string(100000, u'9'), d), Status::Overflow);
    EXPECT_EQ(QtLocaleConversions("C").toDouble(u"0." + std::u16string(100000, u'1'), d), Status::Success);
}

// The regional settings are read from the environment once per process, so
// the test runs itself again in a child process with a German environment.
TEST(LocaleConversions, TheDefaultFollowsTheEnvironment) {
    // The child's half of the test. The variable is set in the environment built further down, and
    // the return keeps the child from starting a child of its own, and so on without end.
    if (std::getenv("PAPERLET_LOCALE_CHILD")) {
        // Constructed without a name, the conversions take their locale from the environment, here
        // LC_ALL. The encoding suffix is not part of the reported name: "de_DE.UTF-8" gives
        // "de_DE".
        const QtLocaleConversions env;
        EXPECT_EQ(env.localeName(), "de_DE");
        double v = 0;
        EXPECT_EQ(env.toDouble(u"1,5", v), Status::Success);
        EXPECT_EQ(v, 1.5);
        EXPECT_EQ(env.decimalSeparator(), u',');
        EXPECT_EQ(env.toDate(u"15.03.2024"), Status::Success);
        return;
    }

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        // rfind with position 0 can match just at the start, so this is a prefix test. Dropping
        // LC_* and LANG*, which includes LANGUAGE, leaves the values added below as the sole
        // regional settings; the other variables are passed on unchanged.
        if (var.rfind("LC_", 0) != 0 && var.rfind("LANG", 0) != 0) vars.emplace_back(var);
    }
    vars.push_back("LC_ALL=de_DE.UTF-8");
    vars.push_back("PAPERLET_LOCALE_CHILD=1");
    // These pointers lead into the strings of vars, so vars must be complete before the loop and
    // stay unchanged until the spawn: another push_back could move the strings and leave the
    // pointers dangling. The list ends with a null pointer, as posix_spawn expects.
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    // On Linux this link names the running program, so the child is this same test binary wherever
    // it was built. The filter limits it to this one test.
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=LocaleConversions.TheDefaultFollowsTheEnvironment";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is the child's standard output. Sending it to /dev/null keeps a second test
    // report out of the parent's, so the result comes back through the exit code.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno, hence the comparison
    // with 0.
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS has a meaning only for a process that exited normally, so a child killed by a
    // signal must stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the conversions did not follow LC_ALL=de_DE.UTF-8";
}

// The text "1.5" tells the fallback apart from a locale with a decimal comma: de_DE refuses it, as
// the table of named locales above shows.
TEST(LocaleConversions, AnUnknownLocaleNameGivesTheCRules) {
    const QtLocaleConversions unknown("xx_YY");
    double v = 0;
    EXPECT_EQ(unknown.toDouble(u"1.5", v), Status::Success);
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(unknown.decimalSeparator(), u'.');
}

}  // namespace
}  // namespace paperlet
