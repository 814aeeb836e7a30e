// The grid on the real widgets: rows copied from row 0, the backdrop in the
// drawn form, and scrolling driven through the scroll bar as a user drives it.

#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::ControlFixture;

// Runs the grid on real widgets: a test calls the control as the host does, moves the scroll bar
// or the focus through the toolkit's user actions, then reads texts, places and colours back by
// widget name. With value v on the scroll bar, row r shows stored line v + r + 1, and the bar's
// range is what the store's slots exceed the rows by. Most tests start from a finished invoice
// whose line numbers make the shown lines easy to read off.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string cell(const char* column, int row) { return std::string(column) + "[" + std::to_string(row) + "]"; }

class GridWidgets : public ::testing::Test {
protected:
    ControlFixture f;
    // Refers into f, so f must stay declared above it: members are built in declaration order.
    ControlInterface& c = f.iface();

    // A finished invoice body: `rows` rows, a store of `count` slots and
    // `lines` lines. Line i: "L<i>", quantity i, price 3, total 3 * i.
    void invoice(int16_t rows, int32_t count, int lines) {
        ASSERT_EQ(c.FormType(1), Status::Success);
        // The colours come before tDisplayLines because the rows it loads copy row 0 as it is
        // then; given later, they would miss rows 1 and up.
        ASSERT_EQ(c.tBackColor(0xFFFFFF), Status::Success);
        ASSERT_EQ(c.tForeColor(0), Status::Success);
        ASSERT_EQ(c.tDisplayLines(rows), Status::Success);
        ASSERT_EQ(c.tSetDimensions(13, 124, 598), Status::Success);
        ASSERT_EQ(c.tGridColor(0x808080), Status::Success);
        ASSERT_EQ(c.TransactionCount(count), Status::Success);
        for (int i = 1; i <= lines; ++i)
            ASSERT_EQ(c.AddTrans(u16("L" + std::to_string(i)), u"Item", u"pc", i, 3, 0, 0, 0, 3.0 * i), Status::Success);
        ASSERT_EQ(c.Finish(), Status::Success);
    }
    std::vector<std::u16string> shown(int rows) const {
        // InventNo holds L1, L2 and so on, so its texts tell which stored lines the rows show.
        std::vector<std::u16string> v;
        for (int r = 0; r < rows; ++r) v.push_back(f.widget(cell("InventNo", r)).text);
        return v;
    }
    int32_t scrollValue() const { return f.widget("InvoiceVScroll").value; }
};

TEST_F(GridWidgets, LooksGivenBeforeTheRowCountReachEveryRow) {
    ASSERT_EQ(c.tBackColor(0x00FFFF), Status::Success);
    ASSERT_EQ(c.tFontName(u"DejaVu Sans"), Status::Success);
    ASSERT_EQ(c.tFontBold(-1), Status::Success);
    ASSERT_EQ(c.tDisplayLines(6), Status::Success);
    ASSERT_EQ(c.tBackColor(0xFF0000), Status::Success);
    for (int r = 1; r < 6; ++r) {
        SCOPED_TRACE(r);
        const auto w = f.widget(cell("Tax", r));
        EXPECT_EQ(w.backColor, 0x00FFFF) << "rows keep the colour they were loaded with";
        EXPECT_EQ(w.font.name, u"DejaVu Sans");
        EXPECT_TRUE(w.font.bold);
        // Loading a row does not show it: no layout has been set at this point.
        EXPECT_FALSE(w.visible);
    }
    EXPECT_EQ(f.widget("Tax[0]").backColor, 0xFF0000);
    EXPECT_EQ(f.widget("Deposit").backColor, 0xFF0000);
}

TEST_F(GridWidgets, TheWorkedLayoutOnTheRealWidgets) {
    ASSERT_EQ(c.tDisplayLines(6), Status::Success);
    ASSERT_EQ(c.tSetDimensions(13, 124, 585), Status::Success);
    // Cells sit one pixel inside Left 13 and Top 124, and rows are 17 pixels apart: 16 of cell and
    // 1 of gap, so row 5 starts at 125 + 5 * 17 = 210. The bar stands at 13 + 585 + 1 = 599, and
    // its height is 6 * 17 = 102.
    const auto first = f.widget("InventNo[0]");
    EXPECT_EQ(first.left, 14);
    EXPECT_EQ(first.top, 125);
    EXPECT_EQ(first.width, 67);
    EXPECT_EQ(first.height, 16);
    EXPECT_EQ(f.widget("Total[5]").left, 535);
    EXPECT_EQ(f.widget("Total[5]").top, 210);
    EXPECT_EQ(f.widget("FinalTotal").top, 261);
    const auto bar = f.widget("InvoiceVScroll");
    EXPECT_EQ(bar.left, 599);
    EXPECT_EQ(bar.top, 124);
    EXPECT_EQ(bar.width, 14);
    EXPECT_EQ(bar.height, 102);
    EXPECT_EQ(f.widget("LineRight").y2, 277);
}

TEST_F(GridWidgets, TheBackdropIsPaintedBehindTheCells) {
    invoice(6, 10, 10);
    const auto rects = f.toolkit().backdrop();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x1, 15);
    EXPECT_EQ(rects[0].y1, 126);
    EXPECT_EQ(rects[0].x2, 598);
    EXPECT_EQ(rects[0].y2, 225);
    EXPECT_EQ(rects[0].color, 0x808080);

    // The one-pixel gap below row 0 shows the grid colour; a cell shows its background.
    const QImage image = f.toolkit().render();
    if (const char* out = std::getenv("PAPERLET_GRID_PNG")) image.save(out);
    // Row 0 covers y 125 to 140, which makes 141 the gap; two rows further it is 175. For the
    // cell, 164 falls in row 2, which covers 159 to 174.
    EXPECT_EQ(image.pixelColor(300, 141), QColor(0x80, 0x80, 0x80)) << "the gap between rows 0 and 1";
    EXPECT_EQ(image.pixelColor(300, 141 + 17 * 2), QColor(0x80, 0x80, 0x80)) << "the gap between rows 2 and 3";
    EXPECT_EQ(image.pixelColor(230, 130 + 17 * 2), QColor(Qt::white)) << "inside a cell of the Unit column";
}

TEST_F(GridWidgets, MovingTheScrollBarRefillsTheRows) {
    invoice(6, 10, 10);
    EXPECT_EQ(f.widget("InvoiceVScroll").max, 4);
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 4), Status::Success);
    EXPECT_EQ(shown(6), (std::vector<std::u16string>{u"L5", u"L6", u"L7", u"L8", u"L9", u"L10"}));
    EXPECT_EQ(f.widget("Qty[0]").text, u"5");
    EXPECT_EQ(f.widget("Total[0]").text, u"15.00");
    // A zero discount shows as an empty cell, while the total has two decimals: 3 * 5 is 15.00.
    EXPECT_EQ(f.widget("Discount[0]").text, u"");
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 0), Status::Success);
    EXPECT_EQ(f.widget("Qty[1]").text, u"2") << "the general form after a scroll";
}

TEST_F(GridWidgets, AnArrowMovesOneLineAndTheTrackAPage) {
    invoice(6, 30, 30);
    const auto bar = f.widget("InvoiceVScroll");
    EXPECT_EQ(bar.smallChange, 1);
    EXPECT_EQ(bar.largeChange, 6);
}

TEST_F(GridWidgets, ALowerMaximumPullsTheValueDownAndRefills) {
    invoice(6, 20, 20);
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 10), Status::Success);
    EXPECT_EQ(f.widget("InventNo[0]").text, u"L11");
    ASSERT_EQ(c.TransactionCount(9), Status::Success);
    // The maximum falls from 14 to 9 - 6 = 3 and takes the value 10 down with it, so row 0 goes
    // from L11 to L4. The remaining lines stay in the store.
    EXPECT_EQ(scrollValue(), 3);
    EXPECT_EQ(shown(6), (std::vector<std::u16string>{u"L4", u"L5", u"L6", u"L7", u"L8", u"L9"}));
    // Below the row count: the value drops to 0 and the rows past the store show empty.
    ASSERT_EQ(c.TransactionCount(4), Status::Success);
    EXPECT_EQ(scrollValue(), 0);
    EXPECT_EQ(shown(6), (std::vector<std::u16string>{u"L1", u"L2", u"L3", u"L4", u"", u""}));
    EXPECT_EQ(f.widget("Total[5]").text, u"");
}

TEST_F(GridWidgets, TheRefillLeavesTheFocusWhereItIs) {
    invoice(6, 20, 20);
    ASSERT_EQ(f.toolkit().userFocus("Qty", 3), Status::Success);
    const auto before = f.toolkit().focusName();
    // Without this, two missing names would compare equal below and prove nothing.
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 7), Status::Success);
    EXPECT_EQ(f.toolkit().focusName(), before);
    EXPECT_EQ(f.widget("Qty[3]").text, u"11");
}

TEST_F(GridWidgets, AHugeCountFailsAndTheControlStaysUsable) {
    invoice(6, 10, 3);
    EXPECT_EQ(c.TransactionCount(2147483647), Status::Overflow);
    // The store has its new size even though the call fails, and the three lines in it are kept:
    // L4 goes in after L3, and both show at value 2.
    EXPECT_EQ(f.state().TransactionStore.FormType1->size(), 2147483647);
    EXPECT_EQ(f.widget("InvoiceVScroll").max, 4) << "the range stays";
    EXPECT_EQ(c.AddTrans(u"L4", u"", u"", 1, 0, 0, 0, 0, 0), Status::Success);
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 2), Status::Success);
    EXPECT_EQ(shown(6), (std::vector<std::u16string>{u"L3", u"L4", u"", u"", u"", u""}));
}

// Counts and positions at the edges: each with its status, and the control
// still lays out, fills and scrolls afterwards.
TEST_F(GridWidgets, BadInputLeavesAUsableControl) {
    struct {
        const char* name;
        int16_t rows;
        int32_t left, top;
        Status layout;
    } const kCases[] = {
        {"no rows", 0, 13, 124, Status::Success},
        // The scroll bar cannot take a negative height, the last step of the layout.
        {"a negative row count", -3, 13, 124, Status::InvalidPropertyValue},
        {"Top at the 16-bit edge", 2, 13, 32767, Status::Overflow},
        {"Left at the 16-bit edge", 2, 32767, 124, Status::Overflow},
        {"far negative", 2, -40000, -40000, Status::Overflow},
        {"the last row at the bottom edge", 2, 13, 32767 - 18, Status::Overflow},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        ControlFixture g;
        ControlInterface& ci = g.iface();
        ASSERT_EQ(ci.FormType(1), Status::Success);
        ASSERT_EQ(ci.tDisplayLines(k.rows), Status::Success);
        // In the last case Top is 32749, so row 0 starts at 32750 and row 1 at 32767, and that
        // row's 16 pixels no longer fit in 16 bits. With -3 rows the bar's height would be -51.
        EXPECT_EQ(ci.tSetDimensions(k.left, k.top, 598), k.layout);
        EXPECT_EQ(ci.tGridColor(0x808080), Status::Success);
        EXPECT_EQ(ci.TransactionCount(10), Status::Success);
        EXPECT_EQ(ci.AddTrans(u"x", u"", u"", 1, 0, 0, 0, 0, 0), Status::Success);
        EXPECT_EQ(ci.Finish(), Status::Success);
        EXPECT_EQ(g.toolkit().userScroll("InvoiceVScroll", 1), Status::Success);
        EXPECT_FALSE(g.toolkit().render().isNull());
        if (k.rows > 0) {
            // A valid layout after a failed one must place the grid as usual, so nothing of the
            // failure may linger.
            EXPECT_EQ(ci.tSetDimensions(13, 124, 598), Status::Success);
            EXPECT_EQ(g.widget("InventNo[0]").top, 125);
        }
    }
}

}  // namespace
}  // namespace paperlet
