// Grid layout: column widths, rows, and where tSetDimensions puts every grid
// widget, including where it stops when the 16-bit arithmetic overflows.

#include "recorded_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::RecordedGrid;
using test::RecordingToolkit;

// Drives a grid control over a recording toolkit, then checks the widget properties it wrote and
// the log of operations it made. A test sets the row count first, then any widths or show flags it
// needs, and calls tSetDimensions last, because the layout works from the values stored by then.
// Cells are placed row by row, then the total boxes, then the lines. A step that overflows or
// fails ends the run and leaves the widgets before it in their new places.
constexpr std::array<Widget, 8> kDividers = {LineDiv1, LineDiv2, LineDiv3, LineDiv4,
                                             LineDiv5, LineDiv6, LineDiv7, LineDiv8};

class GridLayout : public RecordedGrid {
protected:
    // Comparison is exact, without a tolerance. The expected coordinates are whole numbers small
    // enough for a float to hold without rounding.
    struct Line {
        float x1, y1, x2, y2;
        friend bool operator==(const Line&, const Line&) = default;
    };
    Line line(Widget w) const { return {num(w, Prop::X1), num(w, Prop::Y1), num(w, Prop::X2), num(w, Prop::Y2)}; }
    // The default index 0 serves both a cell in row 0 and a widget that has no rows, such as
    // TaxTotal.
    float left(Widget w, int32_t i = 0) const { return num(w, i, Prop::Left); }
    float top(Widget w, int32_t i = 0) const { return num(w, i, Prop::Top); }
    float width(Widget w, int32_t i = 0) const { return num(w, i, Prop::Width); }

    // ASSERT_EQ needs a void function and returns only from this helper, so the calling test runs
    // on after a failure here. widths returns its status instead, and the test asserts on it.
    void rows(int16_t n) { ASSERT_EQ(control.tDisplayLines(n), Status::Success); }
    Status widths(std::array<int16_t, 9> w) {
        return control.tSetColumnWidths(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]);
    }
};

// A cell starts one unit past the line on its left and is one unit narrower than its column, which
// leaves room for the divider. With Left 13, InventNo starts at 13 + 1 = 14 and is 68 - 1 = 67
// wide, and Description starts at 14 + 68 = 82.
TEST_F(GridLayout, TheDefaultWidthsWithSixRowsAt13And124) {
    rows(6);
    // Loading the rows also writes to the log, so it is cleared here and the checks below see only
    // what the layout did.
    toolkit.clearLog();
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    EXPECT_EQ(state().Grid.GridLeft, 13);
    EXPECT_EQ(state().Grid.GridTop, 124);
    EXPECT_EQ(state().Grid.GridWidth, 585);

    const float xs[] = {14, 82, 197, 238, 279, 343, 407, 471, 535};
    const float ws[] = {67, 114, 40, 40, 63, 63, 63, 63, 63};
    for (int32_t i = 0; i < 6; ++i) {
        for (size_t k = 0; k < 9; ++k) {
            SCOPED_TRACE(std::string(widgetName(kGridColumns[k])) + "[" + std::to_string(i) + "]");
            EXPECT_EQ(left(kGridColumns[k], i), xs[k]);
            EXPECT_EQ(top(kGridColumns[k], i), 125 + 17 * i);
            EXPECT_EQ(width(kGridColumns[k], i), ws[k]);
        }
    }
    EXPECT_EQ(top(InventNo, 5), 210);
    // Height 16 in a row pitch of 17 leaves one unit for a line: row 5 covers 210 to 225 and the
    // bottom frame lies at 226.
    EXPECT_EQ(num(Qty, 0, Prop::Height), 16) << "cells keep their design height";

    // The four totals share the row below the last cells, at 125 + 17 * 6 = 227, each with the
    // left and width of its column. Deposit and FinalTotal follow at 244 and 261, both under the
    // last column.
    struct {
        Widget box;
        float left, top, width;
    } const kBoxes[] = {{DiscountTotal, 343, 227, 63}, {SubTotalTotal, 407, 227, 63}, {TaxTotal, 471, 227, 63},
                        {TotalTotal, 535, 227, 63},    {Deposit, 535, 244, 63},       {FinalTotal, 535, 261, 63}};
    for (const auto& b : kBoxes) {
        SCOPED_TRACE(widgetName(b.box));
        EXPECT_EQ(left(b.box), b.left);
        EXPECT_EQ(top(b.box), b.top);
        EXPECT_EQ(width(b.box), b.width);
    }

    EXPECT_EQ(line(LineTop), (Line{13, 124, 598, 124}));
    EXPECT_EQ(line(LineLeft), (Line{13, 124, 13, 226}));
    EXPECT_EQ(line(LineBottom), (Line{13, 226, 598, 226}));
    EXPECT_EQ(line(LineRight), (Line{598, 124, 598, 277}));
    // A divider stands one unit left of the next column, as in 82 - 1 = 81. The first four end at
    // the bottom frame, 226. Those beside a total box run 17 further, and the last one runs 51
    // further, past its total, Deposit and FinalTotal.
    const float divX[] = {81, 196, 237, 278, 342, 406, 470, 534};
    const float divEnd[] = {226, 226, 226, 226, 243, 243, 243, 277};
    for (size_t d = 0; d < 8; ++d) {
        SCOPED_TRACE(widgetName(kDividers[d]));
        EXPECT_EQ(line(kDividers[d]), (Line{divX[d], 124, divX[d], divEnd[d]}));
    }
    EXPECT_EQ(line(LineBottom2), (Line{342, 243, 598, 243}));
    EXPECT_EQ(line(LineBottom3), (Line{534, 260, 598, 260}));
    EXPECT_EQ(line(LineBottom4), (Line{534, 277, 598, 277}));

    // The scroll bar sits one unit right of the frame, 598 + 1, and spans only the rows: 17 * 6 =
    // 102. The boxes below do not lengthen it.
    EXPECT_TRUE(logged("move InvoiceVScroll 599,124 w=14 h=102"));
    // The layout shows nothing: Finish does.
    EXPECT_FALSE(loggedStartingWith("set InventNo[0].Visible"));
    EXPECT_FALSE(loggedStartingWith("set LineTop.Visible"));
}

TEST_F(GridLayout, WithoutDepositFinalTotalMovesUpIntoItsPlace) {
    rows(6);
    ASSERT_EQ(control.tShowDeposit(0), Status::Success);
    // Read after the flag is set but before the layout runs, so equality afterwards shows that the
    // layout itself left these values alone.
    const Line bottom3Before = line(LineBottom3);
    const float depositWidthBefore = width(Deposit);
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);

    EXPECT_EQ(top(FinalTotal), 244);
    EXPECT_EQ(top(Deposit), 244) << "Deposit is still moved, only not sized";
    EXPECT_EQ(width(Deposit), depositWidthBefore);
    EXPECT_EQ(line(LineBottom3), bottom3Before) << "LineBottom3 is not placed";
    // Each box in the stack adds 17 below the bottom frame. Without Deposit two are left, so the
    // closing line, the right frame and the last divider end at 226 + 34 = 260 instead of 277.
    EXPECT_EQ(line(LineBottom4), (Line{534, 260, 598, 260}));
    EXPECT_EQ(line(LineRight).y2, 260);
    EXPECT_EQ(line(LineDiv8).y2, 260);
}

TEST_F(GridLayout, ShowFlagsAndMoneyWidthsDecideTheExtensionsOfTheRightFrameAndDividers) {
    // The bottom frame B is 124 + 17 * 6 = 226.
    struct {
        const char* name;
        std::array<int16_t, 9> widths;
        // A flag of 0 takes the box out of the extensions and -1 counts it in.
        int16_t showDeposit, showTotal;
        // The right frame grows by 17 if at least one money column has a width other than 0, and
        // by 17 for each box shown. With no money columns and both boxes that is 226 + 34 = 260.
        float rightEnd;
        // Dividers 5 to 7 depend only on the width of the column to their right. Divider 8 adds 17
        // for the Total column and 17 for each box shown, so with only Tax it stays at 226 while
        // divider 7 reaches 243.
        std::array<float, 4> div5to8End;
    } const kCases[] = {
        {"defaults", {68, 115, 41, 41, 64, 64, 64, 64, 64}, -1, -1, 277, {243, 243, 243, 277}},
        {"no money columns, no boxes", {68, 115, 41, 41, 64, 0, 0, 0, 0}, 0, 0, 226, {226, 226, 226, 226}},
        {"no money columns, both boxes", {68, 115, 41, 41, 64, 0, 0, 0, 0}, -1, -1, 260, {226, 226, 226, 260}},
        {"only Tax", {68, 115, 41, 41, 64, 0, 0, 64, 0}, 0, 0, 243, {226, 226, 243, 226}},
        // A negative width counts as a width other than 0 for the extensions.
        {"negative Discount", {68, 115, 41, 41, 64, -5, 0, 0, 0}, 0, 0, 243, {243, 226, 226, 226}},
        {"only the final total", {68, 115, 41, 41, 64, 64, 64, 64, 64}, 0, -1, 260, {243, 243, 243, 260}},
    };
    // Rows are loaded once, outside the loop, because a second count above 1 on the same control
    // fails. Each case sets the widths and both flags, so nothing carries over from the case
    // before.
    rows(6);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(widths(c.widths), Status::Success);
        ASSERT_EQ(control.tShowDeposit(c.showDeposit), Status::Success);
        ASSERT_EQ(control.tShowTotal(c.showTotal), Status::Success);
        ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
        EXPECT_EQ(line(LineRight).y2, c.rightEnd);
        EXPECT_EQ((std::array<float, 4>{line(LineDiv5).y2, line(LineDiv6).y2, line(LineDiv7).y2, line(LineDiv8).y2}),
                  c.div5to8End);
        EXPECT_EQ(line(LineBottom).y2, 226);
    }
}

// Unit and Qty both start at 14 + 68 + 115 = 197, and the dividers on either side of Unit coincide
// at 196. The cell width is not written, since 0 - 1 would be negative.
TEST_F(GridLayout, AColumnOfWidthZeroTakesNoRoomAndKeepsItsWidth) {
    rows(2);
    ASSERT_EQ(widths({68, 115, 0, 41, 64, 64, 64, 64, 64}), Status::Success);
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(left(Unit, i), left(Qty, i));
        EXPECT_EQ(left(Unit, i), 197);
    }
    EXPECT_EQ(width(Unit), 40) << "the design width stays";
    EXPECT_EQ(line(LineDiv3).x1, line(LineDiv2).x1);
}

// The negative width still enters the running sum: SubTotal starts at 343 - 10 = 333, and the
// divider before it stands at 332. Divider 5 keeps its extension of 17 below the single row,
// because -10 is not 0.
TEST_F(GridLayout, ANegativeWidthShiftsLaterColumnsLeftAndLeavesTheCellsWidth) {
    rows(1);
    ASSERT_EQ(widths({68, 115, 41, 41, 64, -10, 64, 64, 64}), Status::Success);
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    EXPECT_EQ(left(Discount), 343);
    EXPECT_EQ(left(SubTotal), 333);
    EXPECT_EQ(width(Discount), 63) << "the design width stays";
    EXPECT_EQ(width(DiscountTotal), 63);
    EXPECT_EQ(left(DiscountTotal), 343);
    EXPECT_EQ(line(LineDiv6).x1, 13 + 68 + 115 + 41 + 41 + 64 - 10);
    EXPECT_EQ(line(LineDiv5).y2, 124 + 17 + 17);
}

// With a count of 0 the bottom frame falls onto the top one at 124, and the boxes stack from 125.
// A total copies its left from the row 0 cell above it. That cell was not moved, so DiscountTotal
// gets 342 and not the 343 of a normal layout.
TEST_F(GridLayout, WithNoRowsOnlyTheTotalsAndLinesArePlaced) {
    rows(0);
    toolkit.clearLog();
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    EXPECT_FALSE(loggedStartingWith("move InventNo")) << "no cell is moved";
    EXPECT_FALSE(loggedStartingWith("set InventNo"));
    // The totals lie where row 0 would be; their lefts are the cells' design positions.
    EXPECT_EQ(top(DiscountTotal), 125);
    EXPECT_EQ(left(DiscountTotal), 342);
    EXPECT_EQ(top(Deposit), 142);
    EXPECT_EQ(top(FinalTotal), 159);
    EXPECT_EQ(line(LineLeft), (Line{13, 124, 13, 124}));
    EXPECT_EQ(line(LineDiv1).y2, 124);
    EXPECT_EQ(line(LineRight).y2, 124 + 51);
    EXPECT_EQ(line(LineDiv5).y2, 124 + 17);
    EXPECT_EQ(line(LineDiv8).y2, 124 + 51);
    EXPECT_TRUE(logged("move InvoiceVScroll 599,124 w=14 h=0"));
}

// Row 0 exists from the start, so a count of 3 loads only rows 1 and 2, nine cells each. The count
// and the scroll steps are stored after the loads, which is why a failed load leaves the old count
// in place.
TEST_F(GridLayout, RowsAreLoadedRowByRowInColumnOrderAndCountedAtTheEnd) {
    toolkit.clearLog();
    ASSERT_EQ(control.tDisplayLines(3), Status::Success);
    std::vector<std::string> loads;
    for (const std::string& op : toolkit.log)
        if (op.rfind("load ", 0) == 0) loads.push_back(op);
    std::vector<std::string> expected;
    for (int i = 1; i <= 2; ++i)
        for (Widget column : kGridColumns)
            expected.push_back("load " + std::string(widgetName(column)) + "[" + std::to_string(i) + "]");
    EXPECT_EQ(loads, expected);
    EXPECT_EQ(state().Grid.DisplayLines, 3);
    // An arrow click moves one line, a click in the track a page of rows.
    EXPECT_EQ(integer(InvoiceVScroll, Prop::SmallChange), 1);
    EXPECT_EQ(integer(InvoiceVScroll, Prop::LargeChange), 3);
}

// Loading runs from row 1 to n - 1, so a count of 1 or less has nothing to do. Even -32768 is
// accepted and stored here; the layout is what later reports Overflow for it.
TEST_F(GridLayout, RowCountsThatLoadNothing) {
    struct {
        int16_t n;
    } const kCases[] = {{1}, {0}, {-1}, {-32768}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.n);
        toolkit.clearLog();
        EXPECT_EQ(control.tDisplayLines(c.n), Status::Success);
        EXPECT_FALSE(loggedStartingWith("load "));
        EXPECT_EQ(state().Grid.DisplayLines, c.n) << "any count is kept";
    }
}

// Rows are not reused or topped up: going from 6 to 8 starts at row 1 again and stops there, so a
// control takes only one count above 1.
TEST_F(GridLayout, ASecondRowCountFailsAtRowOneAndKeepsTheFirst) {
    rows(6);
    toolkit.clearLog();
    EXPECT_EQ(control.tDisplayLines(8), Status::ElementAlreadyLoaded);
    EXPECT_FALSE(loggedStartingWith("load ")) << "row 1 of InventNo exists, nothing else is tried";
    EXPECT_EQ(state().Grid.DisplayLines, 6);
    EXPECT_EQ(integer(InvoiceVScroll, Prop::LargeChange), 6);
}

// Row 1 and the first three cells of row 2 exist when Qty[2] fails, and they are not unloaded. The
// count stays at its initial 0 because it is stored only after the last load.
TEST_F(GridLayout, AFailedLoadKeepsTheElementsLoadedSoFar) {
    toolkit.failWhen = [](const std::string& op) {
        return op == "load Qty[2]" ? Status::OutOfMemory : Status::Success;
    };
    EXPECT_EQ(control.tDisplayLines(4), Status::OutOfMemory);
    EXPECT_EQ(state().Grid.DisplayLines, 0);
    EXPECT_TRUE(toolkit.loaded.count({Unit, 2}));
    EXPECT_FALSE(toolkit.loaded.count({Qty, 2}));
    toolkit.failWhen = nullptr;
    // The control stays usable: a smaller count that needs no new row works.
    EXPECT_EQ(control.tDisplayLines(1), Status::Success);
}

TEST_F(GridLayout, LayingOutTwiceGivesTheSamePlaces) {
    rows(6);
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    // This has to be a copy, since the second layout writes into the same container.
    const auto props = toolkit.props;
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    EXPECT_TRUE(props == toolkit.props);
}

// Where tSetDimensions stops when a 16-bit step overflows. Every case fails
// with Overflow after storing the three values; the widgets before the step
// keep their new places.
TEST_F(GridLayout, OverflowStopsTheLayoutAtItsStep) {
    // Sums are checked at each step, so lastDone pins the order of the work. Top 32700 puts row 3
    // at 32701 + 51 = 32752, which fits, and row 4 at 32769, which does not. With 1926 rows from
    // Top -1, the totals lie at 32742, Deposit at 32759 and FinalTotal would need 32776. Left
    // -32769 passes Left + 1 but fails when the frame needs x0 - 1.
    struct {
        const char* name;
        int32_t left, top;
        int16_t rows;
        std::array<int16_t, 9> widths;
        const char* lastDone;  // the last operation that happened; "" for none
    } const kCases[] = {
        {"Top + 1 leaves the 16-bit range", 13, 32767, 6, {68, 115, 41, 41, 64, 64, 64, 64, 64}, ""},
        {"Left + 1 leaves the 16-bit range", 32767, 124, 6, {68, 115, 41, 41, 64, 64, 64, 64, 64}, ""},
        {"a far negative Top", 13, -32770, 6, {68, 115, 41, 41, 64, 64, 64, 64, 64}, ""},
        {"the row bound N - 1", 13, 124, -32768, {68, 115, 41, 41, 64, 64, 64, 64, 64}, ""},
        {"the second column's left", 0, 0, 3, {32767, 115, 41, 41, 64, 64, 64, 64, 64}, "move InventNo[0] 1,1"},
        {"row 4 lies below 32767", 13, 32700, 6, {68, 115, 41, 41, 64, 64, 64, 64, 64}, "set Total[3].Width=63"},
        {"1926 rows: FinalTotal is the first to overflow", 13, -1, 1926, {68, 115, 41, 41, 64, 64, 64, 64, 64},
         "move Deposit 535,32759"},
        {"x0 - 1 after the boxes", -32769, 124, 2, {68, 115, 41, 41, 64, 64, 64, 64, 64},
         "set FinalTotal.Width=63"},
        {"the right frame's x", 32200, 124, 2, {68, 115, 41, 41, 64, 64, 64, 64, 64}, "set LineTop.X1=32200"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own toolkit and control, because rows loaded by one case would make
        // the next row count fail.
        RecordingToolkit tk;
        ControlInterface ctl(tk, locale);
        if (c.rows > 1) {
            ASSERT_EQ(ctl.tDisplayLines(c.rows), Status::Success);
        } else {
            (void)ctl.tDisplayLines(c.rows);
        }
        (void)ctl.tSetColumnWidths(c.widths[0], c.widths[1], c.widths[2], c.widths[3], c.widths[4], c.widths[5],
                             c.widths[6], c.widths[7], c.widths[8]);
        tk.clearLog();
        EXPECT_EQ(ctl.tSetDimensions(c.left, c.top, 585), Status::Overflow);
        EXPECT_EQ(ctl.control().state().Grid.GridLeft, c.left);
        EXPECT_EQ(ctl.control().state().Grid.GridTop, c.top);
        EXPECT_EQ(ctl.control().state().Grid.GridWidth, 585);
        // Calling back() on an empty log is undefined, so a case that stops before its first
        // operation is compared as "".
        EXPECT_EQ(tk.log.empty() ? std::string() : tk.log.back(), c.lastDone);
    }
}

// The boxes come before the lines, so when TaxTotal fails, SubTotalTotal already has its new top,
// 125 + 17 * 2 = 159, while LineTop keeps its design end. Calling again after the cause is gone
// completes the layout.
TEST_F(GridLayout, AFailingWidgetStopsTheLayoutWithItsStatus) {
    rows(2);
    toolkit.failWhen = [](const std::string& op) {
        return op.rfind("move TaxTotal", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    EXPECT_EQ(control.tSetDimensions(13, 124, 585), Status::InvalidPropertyValue);
    EXPECT_EQ(top(SubTotalTotal), 159) << "placed before the failure";
    EXPECT_EQ(top(TaxTotal), 228) << "keeps its design place";
    EXPECT_EQ(line(LineTop), (Line{13, 124, 597, 124}));
    toolkit.failWhen = nullptr;
    EXPECT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    EXPECT_EQ(top(TaxTotal), 159);
}

// Widths are stored without a range check, even the 16-bit extremes, and no widget is touched.
// Description stays at 82 from the earlier layout with a first width of 68.
TEST_F(GridLayout, ColumnWidthsAreKeptAsGivenAndChangeNothingUntilTheNextLayout) {
    rows(1);
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    toolkit.clearLog();
    ASSERT_EQ(widths({-1, 0, 32767, -32768, 1, 2, 3, 4, 5}), Status::Success);
    EXPECT_TRUE(toolkit.log.empty());
    EXPECT_EQ(state().Grid.ColumnWidths, (std::array<int16_t, 9>{-1, 0, 32767, -32768, 1, 2, 3, 4, 5}));
    EXPECT_EQ(left(Description), 82);
}

}  // namespace
}  // namespace paperlet
