// What a box draws of a long text: the rows found once, and the parts of rows
// and spans that are kept, whole characters only.

#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet {
namespace {

std::u16string repeated(std::u16string_view piece, size_t times) {
    std::u16string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

// A row reaches as far as the box shows with `enough` characters or more.
CoversBox reachedWith(size_t enough) {
    return [enough](std::u16string_view piece) { return piece.size() >= enough; };
}

TEST(ShownText, RowsAreFoundOnceForALongTextOnly) {
    EXPECT_EQ(findLines(std::u16string(kWholeText, u'x')), nullptr);
    struct {
        const char* name;
        std::u16string text;
        size_t rows;
        size_t secondStart, secondEnd;
    } const kCases[] = {
        {"LF", std::u16string(kWholeText, u'x') + u"\nab", 2, kWholeText + 1, kWholeText + 3},
        {"CR LF", std::u16string(kWholeText, u'x') + u"\r\nab", 2, kWholeText + 2, kWholeText + 4},
        {"CR", std::u16string(kWholeText, u'x') + u"\rab", 2, kWholeText + 1, kWholeText + 3},
        {"line separator", std::u16string(kWholeText, u'x') + u"\u2028ab", 2, kWholeText + 1, kWholeText + 3},
        {"LF CR", std::u16string(kWholeText, u'x') + u"\n\rab", 3, kWholeText + 1, kWholeText + 1},
        {"a break at the end", std::u16string(kWholeText, u'x') + u"\n", 2, kWholeText + 1, kWholeText + 1},
    };
    for (const auto& c : kCases) {
        const auto lines = findLines(c.text);
        ASSERT_NE(lines, nullptr) << c.name;
        ASSERT_EQ(lines->starts.size(), c.rows) << c.name;
        EXPECT_EQ(lines->starts[0], 0u) << c.name;
        EXPECT_EQ(lines->ends[0], kWholeText) << c.name;
        EXPECT_EQ(lines->starts[1], c.secondStart) << c.name;
        EXPECT_EQ(lines->ends[1], c.secondEnd) << c.name;
    }
    // No more rows are found than any box can show.
    EXPECT_EQ(findLines(repeated(u"\n", 100000))->starts.size(), kMaxTextRows);
}

TEST(ShownText, RowsFoundInAnotherTextAreNotTaken) {
    WidgetSettings w;
    w.text = repeated(u"line\n", 1000);
    w.lines = findLines(w.text);
    EXPECT_EQ(linesOf(w), w.lines.get());
    const WidgetSettings copy = w;  // the text copied, the rows found in the original
    EXPECT_EQ(linesOf(copy), nullptr);
    w.text += u"more";
    EXPECT_EQ(linesOf(w), nullptr);
}

TEST(ShownText, RowsAreCutToWhatTheBoxShows) {
    const std::u16string head = std::u16string(100, u'a'), middle = std::u16string(5000, u'm'),
                         tail = std::u16string(100, u'z');
    const std::u16string row = head + middle + tail;
    const std::u16string text = row + u"\n" + u"short\n" + row + u"\nlast";
    const auto lines = findLines(text);
    ASSERT_NE(lines, nullptr);
    struct {
        const char* name;
        size_t first, last;
        TextAnchor anchor;
        size_t chars, enough;
        std::u16string expected;
    } const kCases[] = {
        {"both ends", 0, 0, TextAnchor::Start, 100, 0, head + tail},
        {"both ends, aligned right", 0, 0, TextAnchor::End, 100, 0, head + tail},
        {"rows before the first left empty", 1, 2, TextAnchor::Start, 100, 0, u"\nshort\n" + head + tail},
        {"past the last row", 3, 10, TextAnchor::Start, 100, 0, u"\n\n\nlast"},
        {"a row no longer than twice the characters stays whole", 1, 1, TextAnchor::Start, 2600, 0,
         u"\nshort"},
        {"the middle", 0, 0, TextAnchor::Centre, 100, 0, std::u16string(100, u'm')},
        // Pieces that do not reach the box's far edge grow.
        {"grown", 0, 0, TextAnchor::Start, 100, 300, head + std::u16string(300, u'm') + std::u16string(300, u'm') +
                                                        tail},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(shownRows(text, *lines, c.first, c.last, c.anchor, c.chars, reachedWith(c.enough)), c.expected)
            << c.name;
    EXPECT_EQ(shownRows(text, *lines, 0, 0, TextAnchor::Start, 100, reachedWith(100)), head + tail);
}

TEST(ShownText, PiecesKeepWholeCharacters) {
    // Pairs of surrogates, with the cuts falling between the two halves.
    const std::u16string pairs = repeated(u"\U0001F4C4", 3000);
    const auto lines = findLines(pairs);
    ASSERT_NE(lines, nullptr);
    for (TextAnchor anchor : {TextAnchor::Start, TextAnchor::End, TextAnchor::Centre}) {
        for (size_t chars : {99, 100, 101}) {
            const std::u16string row = shownRows(pairs, *lines, 0, 0, anchor, chars, reachedWith(0));
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row.size() % 2, 0u) << int(anchor) << " " << chars;
            EXPECT_TRUE(row.front() >= 0xD800 && row.front() <= 0xDBFF) << int(anchor) << " " << chars;
            const std::u16string span = shownSpan(pairs, anchor, chars);
            EXPECT_EQ(span.size() % 2, 0u) << int(anchor) << " " << chars;
            EXPECT_TRUE(span.front() >= 0xD800 && span.front() <= 0xDBFF) << int(anchor) << " " << chars;
        }
    }
}

TEST(ShownText, SpansAreTakenAtTheirAnchorWithLineFeeds) {
    const std::u16string text = u"ab\r\ncd\ref" + std::u16string(10000, u'-') + u"gh\r\nij";
    EXPECT_EQ(shownSpan(text, TextAnchor::Start, 9), u"ab\ncd\nef");
    EXPECT_EQ(shownSpan(text, TextAnchor::End, 6), u"gh\nij");
    EXPECT_EQ(shownSpan(text, TextAnchor::Centre, 4), u"----");
    EXPECT_EQ(shownSpan(u"a\r\nb", TextAnchor::Start, 100), u"a\nb");
}

// A run without a break longer than a box's rows can hold is cut to its ends
// (its middle where the rows are centred); the text around it, and shorter
// runs, stay as they are, so that the rows after a long word wrap as before.
TEST(ShownText, LongRunsWithoutABreakAreCutToTheirEnds) {
    const std::u16string word = u"<" + std::u16string(1000, u'x') + u"|" + std::u16string(1000, u'y') + u">";
    struct {
        const char* name;
        std::u16string text;
        size_t span;
        TextAnchor spanAt, row;
        std::u16string shown;
    } const kCases[] = {
        {"one word", word, 1u << 20, TextAnchor::Start, TextAnchor::Start, u"<xxyy>"},
        {"one word, anchored at the end", word, 1u << 20, TextAnchor::Start, TextAnchor::End, u"<xxyy>"},
        {"one word, centred", word, 1u << 20, TextAnchor::Start, TextAnchor::Centre, u"xxx|yyy"},
        {"words around it", u"ab " + word + u" cd\r\nef", 1u << 20, TextAnchor::Start, TextAnchor::Start,
         u"ab <xxyy> cd\nef"},
        {"runs as long as the rows hold", u"abcdef ghijkl\tmn", 1u << 20, TextAnchor::Start, TextAnchor::Start,
         u"abcdef ghijkl\tmn"},
        {"the span first", u"ab " + word, 6, TextAnchor::Start, TextAnchor::Start, u"ab <xx"},
        {"a pair of surrogates kept whole", u"\U0001F4C4\U0001F4C4\U0001F4C4\U0001F4C4", 1u << 20,
         TextAnchor::Start, TextAnchor::Start, u"\U0001F4C4\U0001F4C4"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownSpan(c.text, c.spanAt, c.span, c.row, 3), c.shown);
    }
    // Megabytes of one word give what the rows hold, not megabytes.
    const std::u16string huge(16u << 20, u'w');
    EXPECT_EQ(shownSpan(huge, TextAnchor::Start, huge.size(), TextAnchor::Start, 2000).size(), 4000u);
}

}  // namespace
}  // namespace paperlet
