// ReplaceAll against the plain algorithm it must agree with: find the first
// match, splice, search again from position 1, with 16-bit positions.

#include "items/text_markers.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace paperlet {
namespace {

struct Outcome {
    std::u16string text;
    Status status = Status::Success;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string show(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c == u'\r') out += "\\r";
        else if (c == u'\n') out += "\\n";
        else if (c < 128) out += char(c);
        else out += "?";
    }
    return out;
}

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "\"" << (o.text.size() > 80 ? show(o.text.substr(0, 80)) + "..." : show(o.text)) << "\" (" << o.text.size()
        << " chars) status " << std::hex << uint32_t(o.status);
}

// The plain algorithm, step by step: bound and position held in 16 bits
// (or below `last`, the largest position), a fresh scan from position 1 after
// every replacement. Only for arguments with which it ends: the replacement
// differs from the searched text.
Outcome reference(std::u16string text, std::u16string_view replacement, std::u16string_view searched,
                  int64_t last = 32767) {
    for (;;) {
        if (searched.empty() && replacement.empty()) return {text, Status::Success};
        const int64_t bound = int64_t(text.size()) - int64_t(searched.size()) + 1;
        if (bound > last) return {text, Status::Overflow};
        std::optional<int64_t> match;
        for (int64_t p = 1; p <= bound; ++p) {
            if (text.compare(size_t(p - 1), searched.size(), searched) == 0) {
                match = p;
                break;
            }
            if (p == last) return {text, Status::Overflow};  // the counter steps past the largest position
        }
        if (!match) return {text, Status::Success};
        text = text.substr(0, size_t(*match - 1)) + std::u16string(replacement) +
               text.substr(size_t(*match - 1) + searched.size());
    }
}

Outcome linear(std::u16string text, std::u16string_view replacement, std::u16string_view searched,
               std::optional<int64_t> last = std::nullopt) {
    try {
        if (last)
            ReplaceAllWithin(text, replacement, searched, *last);
        else
            ReplaceAll(text, replacement, searched);
        return {text, Status::Success};
    } catch (const StatusError& e) {
        return {text, e.status()};
    }
}

TEST(ReplaceAll, TheCallersExamples) {
    struct {
        std::u16string_view text, expected;
    } const kCases[] = {
        {u"one|two|three", u"one\r\ntwo\r\nthree"},
        {u"|", u"\r\n"},
        {u"||", u"\r\n\r\n"},
        {u"no marker", u"no marker"},
        {u"", u""},
        {u"|a|", u"\r\na\r\n"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(linear(std::u16string(c.text), kLineBreak, kLineMarker), (Outcome{std::u16string(c.expected)}))
            << show(std::u16string(c.text));
    }
}

TEST(ReplaceAll, SearchesAgainWhatAReplacementBringsTogether) {
    struct {
        std::u16string_view text, replacement, searched, expected;
    } const kCases[] = {
        {u"aabb", u"", u"ab", u""},          // the first deletion leaves ab, which goes too
        {u"aaabbb", u"", u"ab", u""},
        {u"abab", u"", u"ab", u""},
        {u"aXbb", u"", u"ab", u"aXbb"},
        {u"aab", u"b", u"ab", u"b"},         // ab -> b, then ab again
        {u"xaab", u"ba", u"ab", u"xbaa"},    // ab -> ba rewinds and swaps again
        {u"abc", u"", u"abcd", u"abc"},      // searched longer than the text
        {u"", u"x", u"a", u""},
        {u"aaaa", u"b", u"aa", u"bb"},
        {u"1100", u"01", u"10", u"0011"},    // a sort by swapping neighbours
        {u"abc", u"", u"", u"abc"},          // nothing to do at all
    };
    for (const auto& c : kCases) {
        const Outcome got = linear(std::u16string(c.text), c.replacement, c.searched);
        EXPECT_EQ(got, (Outcome{std::u16string(c.expected)})) << show(std::u16string(c.text));
        EXPECT_EQ(got, reference(std::u16string(c.text), c.replacement, c.searched));
    }
}

// Random small texts over a small alphabet, so that matches, overlaps and
// matches formed across a replacement are frequent. The positions end at 40
// in place of 32,767, so that texts that only grow reach their overflow in
// a few steps and the plain algorithm can follow every case to its end.
TEST(ReplaceAll, AgreesWithThePlainAlgorithmOnRandomArguments) {
    std::mt19937 rng(20240315);
    const std::u16string alphabet = u"ab|";
    const auto randomText = [&](int maxLength) {
        std::u16string s(std::uniform_int_distribution<int>(0, maxLength)(rng), u'a');
        for (char16_t& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
        return s;
    };
    int overflows = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::u16string text = randomText(14);
        const std::u16string searched = randomText(3);
        const std::u16string replacement = randomText(4);
        if (replacement == searched && !searched.empty()) continue;
        if (searched.empty() && replacement.empty()) continue;
        const int64_t last = std::uniform_int_distribution<int64_t>(8, 40)(rng);
        const Outcome want = reference(text, replacement, searched, last);
        ASSERT_EQ(linear(text, replacement, searched, last), want)
            << "text \"" << show(text) << "\" replacement \"" << show(replacement) << "\" searched \""
            << show(searched) << "\" last position " << last;
        overflows += want.status == Status::Overflow;
    }
    // Both endings are well represented.
    EXPECT_GT(overflows, 5000);
    EXPECT_LT(overflows, 75000);
}

// Near the 16-bit bound the plain algorithm is still quick with few markers.
TEST(ReplaceAll, AgreesWithThePlainAlgorithmAtTheSixteenBitBound) {
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        const size_t length = 32760 + std::uniform_int_distribution<size_t>(0, 12)(rng);
        std::u16string text(length, u'x');
        const int markers = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int m = 0; m < markers; ++m) text[std::uniform_int_distribution<size_t>(0, length - 1)(rng)] = u'|';
        SCOPED_TRACE("length " + std::to_string(length) + ", markers " + std::to_string(markers));
        EXPECT_EQ(linear(text, kLineBreak, kLineMarker), reference(text, kLineBreak, kLineMarker));
    }
    // Searched texts longer than one character, and deleting replacements.
    for (const std::u16string_view searched : {u"ab", u"abc"}) {
        for (size_t length : {32766u, 32767u, 32768u, 32769u, 32770u}) {
            std::u16string text(length, u'y');
            text.replace(100, searched.size(), searched);
            for (std::u16string_view replacement : {u"", u"Z", u"ZZZZ"}) {
                SCOPED_TRACE(std::to_string(length) + " " + show(std::u16string(searched)) + " -> " +
                             show(std::u16string(replacement)));
                EXPECT_EQ(linear(text, replacement, searched), reference(text, replacement, searched));
            }
        }
    }
}

TEST(ReplaceAll, TheCallersOverflowWhenTheTextWithBreaksReaches32767) {
    struct {
        size_t others;
        size_t markers;
        Status status;
    } const kCases[] = {
        {32765, 1, Status::Overflow},  // 32,766 characters, one marker
        {32764, 1, Status::Success},
        {0, 16383, Status::Success},   // 32,766 with the breaks
        {0, 16384, Status::Overflow},
        {32767, 0, Status::Overflow},  // a final scan over 32,767 positions
        {32766, 0, Status::Success},
        {40000, 1, Status::Overflow},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.others) + " + " + std::to_string(c.markers) + " markers");
        std::u16string text(c.others, u'x');
        text.insert(text.size() / 2, c.markers, u'|');
        const Outcome got = linear(text, kLineBreak, kLineMarker);
        EXPECT_EQ(got.status, c.status);
        if (c.status == Status::Success) {
            EXPECT_EQ(got.text.size(), c.others + 2 * c.markers);
        }
        // On overflow the text holds the replacements made so far. (The plain
        // algorithm takes long with thousands of markers.)
        if (c.markers < 10) {
            EXPECT_EQ(got, reference(text, kLineBreak, kLineMarker));
        }
    }
}

TEST(ReplaceAll, WithLineBreaksRaisesTheOverflowAndLeavesTheCallersTextAlone) {
    const std::u16string text = std::u16string(32765, u'x') + u"|";
    EXPECT_THROW(withLineBreaks(text), StatusError);
    EXPECT_EQ(withLineBreaks(u"a|b"), u"a\r\nb");
    // Without a marker nothing is searched, so there is no bound at all.
    EXPECT_EQ(withLineBreaks(std::u16string(50000, u'x')).size(), 50000u);
}

TEST(ReplaceAll, ArgumentsWithoutAnEnd) {
    // An empty searched text matches at position 1 for ever: the text grows
    // until it is too long to search.
    Outcome grown = linear(u"abc", u"xy", u"");
    EXPECT_EQ(grown.status, Status::Overflow);
    EXPECT_GE(grown.text.size(), 32767u);
    EXPECT_LE(grown.text.size(), 32768u);
    EXPECT_EQ(grown.text.substr(grown.text.size() - 5), u"xyabc");
    // A replacement that contains what it replaces grows the same way.
    const std::u16string growing = u"a" + std::u16string(99, u'b');
    Outcome doubling = linear(u"a", growing, u"a");
    EXPECT_EQ(doubling, reference(u"a", growing, u"a"));
    EXPECT_EQ(doubling.status, Status::Overflow);
    // A replacement equal to the searched text would be put back for ever;
    // the text stays as it is.
    EXPECT_EQ(linear(u"a|b", u"|", u"|"), (Outcome{u"a|b"}));
    EXPECT_EQ(linear(std::u16string(32767, u'x'), u"|", u"|").status, Status::Overflow);
    EXPECT_EQ(linear(std::u16string(32766, u'x'), u"|", u"|").status, Status::Success);
}

TEST(ReplaceAll, ThirtyThousandCharactersWithTenThousandMarkersJustRun) {
    std::u16string text;
    for (int i = 0; i < 10000; ++i) text += u"ab|";
    const Outcome got = linear(text, kLineBreak, kLineMarker);
    // 40,000 characters with the breaks: too long, stopped with the
    // replacements made up to the bound.
    EXPECT_EQ(got.status, Status::Overflow);
    EXPECT_EQ(got.text.size(), 32768u);
    EXPECT_EQ(got, reference(text, kLineBreak, kLineMarker));

    std::u16string fits;
    for (int i = 0; i < 10000; ++i) fits += u"a|";
    const Outcome broken = linear(fits, kLineBreak, kLineMarker);
    EXPECT_EQ(broken.status, Status::Success);
    EXPECT_EQ(broken.text.size(), 30000u);
    // Deleting every marker of a 30,000-character text, which the 16-bit
    // bound leaves alone since the text only shrinks.
    std::u16string shrinking = std::u16string(20000, u'x') + std::u16string(10000, u'|');
    const Outcome deleted = linear(shrinking, u"", kLineMarker);
    EXPECT_EQ(deleted.status, Status::Success);
    EXPECT_EQ(deleted.text, std::u16string(20000, u'x'));
}

}  // namespace
}  // namespace paperlet
