// The page sizes a user chooses from, and the paper of the regional settings.

#include "platform/printing.h"
#include "platform/qt/qt_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace paperlet {
namespace {

// Only letter case is forgiven: the whole name must match, so a trailing blank ("Letter ") or an
// extra word ("US Letter") gives nullopt.
TEST(PageSizes, AreChosenByNameInAnyLetterCase) {
    struct {
        const char* name;
        std::optional<PageSize> size;
    } const kCases[] = {
        {"A4", PageSize::A4},   {"a4", PageSize::A4},       {"Letter", PageSize::Letter}, {"LETTER", PageSize::Letter},
        {"legal", PageSize::Legal}, {"A5", PageSize::A5},   {"", std::nullopt},           {"A3", std::nullopt},
        {"Letter ", std::nullopt},  {"US Letter", std::nullopt},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(pageSizeByName(c.name), c.size) << "'" << c.name << "'";
        // A refused name has no size to turn back into a name, and dereferencing it would be
        // undefined.
        if (!c.size) continue;
        EXPECT_EQ(pageSizeByName(pageSizeName(*c.size)), c.size);
    }
}

// The environment's regional settings, put back as they were.
class Environment {
public:
    // Copies each value into a string, since later setenv calls may invalidate what getenv
    // returned. A variable that was unset stays nullopt, and so is unset again at the end.
    Environment() {
        for (const char* n : kNames)
            if (const char* v = std::getenv(n)) saved_[index(n)] = v;
    }
    ~Environment() {
        for (const char* n : kNames) set(n, saved_[index(n)]);
    }
    // An empty string still sets the variable; only nullopt removes it. The last case of the
    // regional test depends on that difference.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_PAPER", "LANG"};
    // Compares the text, not the pointers. The callers pass entries of kNames, so the loop finds a
    // match.
    static size_t index(const char* n) {
        for (size_t i = 0; i < 3; ++i)
            if (std::string(kNames[i]) == n) return i;
        return 0;
    }
    std::optional<std::string> saved_[3];
};

TEST(PageSizes, TheRegionalPaperIsLetterWhereThatIsTheCustomAndA4Elsewhere) {
    // Must stand before the first set(): it saves the settings here and restores them when the
    // test ends.
    const Environment keep;
    using V = std::optional<std::string>;
    struct {
        V all, paper, lang;
        PageSize expected;
    } const kCases[] = {
        {{}, {}, "en_US.UTF-8", PageSize::Letter},
        {{}, {}, "fr_CA.UTF-8", PageSize::Letter},
        {{}, {}, "es_MX", PageSize::Letter},
        {{}, {}, "en_GB.UTF-8", PageSize::A4},
        {{}, {}, "de_DE.UTF-8", PageSize::A4},
        {{}, {}, "C", PageSize::A4},
        {{}, "en_US.UTF-8", "de_DE.UTF-8", PageSize::Letter},  // the paper's own setting over the language
        {"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", PageSize::A4},  // LC_ALL over everything
        {"", "en_CA.UTF-8", "de_DE.UTF-8", PageSize::Letter},          // an empty one counts as unset
    };
    // All three variables are written for each case, so neither the machine's own settings nor the
    // previous case can decide the result.
    for (const auto& c : kCases) {
        Environment::set("LC_ALL", c.all);
        Environment::set("LC_PAPER", c.paper);
        Environment::set("LANG", c.lang);
        EXPECT_EQ(qt::regionalPageSize(), c.expected)
            << "LC_ALL=" << c.all.value_or("-") << " LC_PAPER=" << c.paper.value_or("-")
            << " LANG=" << c.lang.value_or("-");
    }
    EXPECT_EQ(customPageSize("us"), PageSize::Letter);
    EXPECT_EQ(customPageSize("ZZ"), PageSize::A4);
}

// The smallest of 1, the width ratio and the height ratio wins, with the band taken off the page
// height first: 320 / 640 gives 0.5, and (200 + band - band) / 400 gives 0.5 too. A page lower
// than the band counts as one pixel high, hence 1 / 400.
TEST(PrintScale, ShrinksAFormToThePageAboveItsNumberAndNeverEnlargesIt) {
    const double band = kPageNumberBand;
    struct {
        double width, height, formWidth, formHeight, scale;
    } kCases[] = {
        {700, 1000, 640, 400, 1},                        // fits: its own size
        {320, 1000, 640, 400, 0.5},                      // too wide
        {700, 200 + band, 640, 400, 0.5},                // too tall above the band
        {700, 1000, 0, 0, 1},                            // no area: as if one pixel
        {700, band / 2, 640, 400, 1.0 / 400},            // a page all band
    };
    for (const auto& c : kCases)
        EXPECT_DOUBLE_EQ(printScale(c.width, c.height, c.formWidth, c.formHeight), c.scale)
            << c.width << " x " << c.height << " for " << c.formWidth << " x " << c.formHeight;
}

}  // namespace
}  // namespace paperlet
