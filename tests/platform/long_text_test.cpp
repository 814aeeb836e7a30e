// Long host texts: each kind draws a text of any length as the part of it its
// box shows, at the cost of that part; a text past the length that is drawn
// whole gives the same pixels as a short text that holds what shows.

#include "platform/qt/qt_toolkit.h"
#include "platform/shown_text.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace paperlet::qt {
namespace {

using namespace paperlet::test;

std::u16string repeated(std::u16string_view piece, size_t times) {
    std::u16string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

constexpr char16_t kAlef = u'\u0627', kBeh = u'\u0628';

struct Case {
    const char* name;
    WidgetId id;
    int16_t alignment;
    std::u16string longText;   // past kWholeText
    std::u16string shortText;  // what the box shows of it
};

class LongText : public ToolkitTest {
protected:
    QImage drawn(const Case& c, const std::u16string& text) {
        const WidgetRef w{c.id, 0};
        EXPECT_EQ(tk.setText(w, Prop::Text, text), Status::Success);
        return tk.render(1.0).copy(QRect(0, 0, 260, 80));
    }

    void expectSamePixels(const Case& c) {
        ASSERT_GT(c.longText.size(), kWholeText) << c.name;
        ASSERT_LE(c.shortText.size(), kWholeText) << c.name;
        const WidgetRef w{c.id, 0};
        // A combo box takes the height of its font, and has no alignment.
        if (c.id == kCombo) {
            ASSERT_EQ(tk.move(w, 10, 10, 200), Status::Success);
            ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        } else {
            show(w, 10, 10, 200, 50);
        }
        if (c.id != kCombo) {
            ASSERT_EQ(tk.setInt(w, Prop::Alignment, c.alignment), Status::Success) << c.name;
        }
        const QImage whole = drawn(c, c.shortText);
        const QImage cut = drawn(c, c.longText);
        EXPECT_EQ(cut, whole) << c.name;
        // Something shows: the case is no comparison of two empty boxes.
        EXPECT_NE(whole, drawn(c, u"")) << c.name;
        ASSERT_EQ(tk.setBool(w, Prop::Visible, false), Status::Success);
    }
};

TEST_F(LongText, DrawsWhatItsBoxShowsOfIt) {
    const Case kCases[] = {
        // Rows from the top, each cut at the edge it is aligned to.
        {"text box rows", kText, 0, repeated(u"line\r\n", 1000), repeated(u"line\n", 5)},
        {"text box, one long row", kText, 0, repeated(u"ab", 3000), repeated(u"ab", 150)},
        {"text box, right", kText, 1, repeated(u"ab", 3000), repeated(u"ab", 150)},
        {"text box, centred", kText, 2, std::u16string(6001, u'x'), std::u16string(401, u'x')},
        {"text box, rows of long rows", kText, 0, repeated(repeated(u"cd", 600) + u"\n", 10),
         repeated(repeated(u"cd", 150) + u"\n", 4)},
        // A right-to-left row in a left-aligned box shows its end.
        {"text box, right to left", kText, 0, std::u16string(3000, kAlef) + std::u16string(3000, kBeh),
         std::u16string(300, kAlef) + std::u16string(300, kBeh)},
        {"text box, right to left, right", kText, 1, std::u16string(3000, kAlef) + std::u16string(3000, kBeh),
         std::u16string(300, kAlef) + std::u16string(300, kBeh)},
        {"text box, line separators", kText, 0, repeated(u"line\u2028", 1000), repeated(u"line\n", 5)},
        // The first row only.
        {"combo box rows", kCombo, 0, repeated(u"line\n", 1000), u"line"},
        {"combo box, one long row", kCombo, 0, repeated(u"ab", 3000), repeated(u"ab", 150)},
        // Wrapped from the top.
        {"label words", kLabel, 0, repeated(u"word ", 1000), repeated(u"word ", 100)},
        {"label words, right", kLabel, 1, repeated(u"word ", 1000), repeated(u"word ", 100)},
        {"label words, centred", kLabel, 2, repeated(u"word ", 1000), repeated(u"word ", 100)},
        {"label rows", kLabel, 0, repeated(u"line\r", 1000), repeated(u"line\n", 5)},
        // Narrower than the part first taken holds: it grows until its rows are enough.
        {"label, narrow characters", kLabel, 0, repeated(u"i ", 3000), repeated(u"i ", 400)},
        {"label, a row of narrow characters", kLabel, 0, repeated(u".", 6000), repeated(u".", 1000)},
        // Centred in the height: one long word is one row.
        {"check box, one long word", kCheck, 0, std::u16string(6000, u'x'), std::u16string(400, u'x')},
    };
    for (const Case& c : kCases) expectSamePixels(c);
}

TEST_F(LongText, InTheCellsOfTheGrid) {
    ASSERT_EQ(tk.groupCells(std::vector<WidgetId>{kText}), Status::Success);
    expectSamePixels({"cell rows", kText, 0, repeated(u"line\n", 1000), repeated(u"line\n", 5)});
    expectSamePixels({"cell, one long row", kText, 1, repeated(u"ab", 3000), repeated(u"ab", 150)});
}

TEST_F(LongText, ReadsBackWhole) {
    const std::u16string text = repeated(u"line\r\n", 100000);
    ASSERT_EQ(tk.setText({kText, 0}, Prop::Text, text), Status::Success);
    show({kText, 0}, 10, 10, 200, 50);
    tk.render(1.0);
    EXPECT_EQ(state("Texts[0]").text, text);
}

}  // namespace
}  // namespace paperlet::qt
