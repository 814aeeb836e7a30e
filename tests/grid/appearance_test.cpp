// Grid appearance: which widgets each look reaches and in which order, the
// kept settings, and the backdrop behind the rows.

#include "recorded_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::RecordedGrid;
using test::RecordingToolkit;

// Calls the control's appearance members on a toolkit that writes each operation it carries out to
// a text log, then compares that log and the kept grid settings with what is expected. The look
// tests read from the log which widgets were written and in which order, row 0's nine cells ahead
// of the total boxes. The backdrop tests look at the painted rectangle, its colour and the yield
// after it. Set-up calls can write to the same log, so a test clears it before the call it
// measures.
const std::vector<std::string> kRowZero = {"InventNo[0]", "Description[0]", "Unit[0]",  "Qty[0]",  "UnitPrice[0]",
                                           "Discount[0]", "SubTotal[0]",    "Tax[0]",   "Total[0]"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Appearance : public RecordedGrid {
protected:
    // The widgets the logged operations went to, in order.
    std::vector<std::string> targets() const {
        std::vector<std::string> v;
        for (const std::string& op : toolkit.log) {
            // An operation reads like "set Qty[0].BackColor=12648430": the name starts after the
            // first space and runs to the next dot, here Qty[0]. Without a dot the rest of the
            // text is taken, since substr stops at the end.
            const size_t from = op.find(' ') + 1;
            v.push_back(op.substr(from, op.find('.', from) - from));
        }
        return v;
    }
};

TEST_F(Appearance, EachLookReachesItsWidgetsInOrder) {
    // The order most looks use for the total boxes. The background colour goes through them in
    // another order, so its case spells out its own list.
    const std::vector<std::string> boxes = {"DiscountTotal", "SubTotalTotal", "TaxTotal",
                                            "TotalTotal",    "Deposit",       "FinalTotal"};
    const std::vector<std::string> cellsAndBoxes = concat(kRowZero, boxes);
    struct {
        const char* name;
        std::function<Status(ControlInterface&)> call;
        const char* property;  // what every logged operation sets, "=value" included
        std::vector<std::string> widgets;
    } const kCases[] = {
        {"tBackColor", [](ControlInterface& c) { return c.tBackColor(0xC0FFEE); }, "BackColor=12648430",
         concat(kRowZero, {"TotalTotal", "TaxTotal", "DiscountTotal", "SubTotalTotal", "Deposit", "FinalTotal"})},
        {"tForeColor", [](ControlInterface& c) { return c.tForeColor(255); }, "ForeColor=255", cellsAndBoxes},
        {"tFontName", [](ControlInterface& c) { return c.tFontName(u"DejaVu Sans"); }, "FontName=\"DejaVu Sans\"",
         cellsAndBoxes},
        {"tFontSize", [](ControlInterface& c) { return c.tFontSize(9); }, "FontSize=9", cellsAndBoxes},
        {"tFontBold", [](ControlInterface& c) { return c.tFontBold(-1); }, "FontBold=true", cellsAndBoxes},
        {"tFontItalic", [](ControlInterface& c) { return c.tFontItalic(-1); }, "FontItalic=true", cellsAndBoxes},
        {"tFontStrikeThrough", [](ControlInterface& c) { return c.tFontStrikeThrough(-1); }, "FontStrikethru=true",
         cellsAndBoxes},
        {"tFontUnderline", [](ControlInterface& c) { return c.tFontUnderline(0); }, "FontUnderline=false",
         cellsAndBoxes},
        {"tTotalColor", [](ControlInterface& c) { return c.tTotalColor(7); }, "ForeColor=7", {"FinalTotal"}},
        {"tBorderColor", [](ControlInterface& c) { return c.tBorderColor(42); }, "BorderColor=42",
         {"LineLeft", "LineRight", "LineTop", "LineBottom", "LineBottom2", "LineBottom3", "LineBottom4", "LineDiv1",
          "LineDiv2", "LineDiv3", "LineDiv4", "LineDiv5", "LineDiv6", "LineDiv7", "LineDiv8"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        toolkit.clearLog();
        ASSERT_EQ(c.call(control), Status::Success);
        EXPECT_EQ(targets(), c.widgets);
        for (const std::string& op : toolkit.log) EXPECT_NE(op.find(std::string(".") + c.property), std::string::npos) << op;
    }
}

TEST_F(Appearance, LooksAfterTheRowsReachRowZeroOnly) {
    ASSERT_EQ(control.tDisplayLines(6), Status::Success);
    toolkit.clearLog();
    ASSERT_EQ(control.tForeColor(255), Status::Success);
    EXPECT_FALSE(loggedStartingWith("set InventNo[1]"));
    // Nine cells of row 0 and six total boxes make 15; with the five loaded rows written too it
    // would be 60.
    EXPECT_EQ(toolkit.log.size(), 15u);
}

// The control writes the widgets first and stores the colour last. A refusal at Deposit comes
// after thirteen successful writes for tBackColor, one at Qty[0] after three for tForeColor.
TEST_F(Appearance, ColoursAreKeptOnlyOnceEveryWidgetHasThem) {
    struct {
        const char* name;
        std::function<Status(ControlInterface&, int32_t)> call;
        const char* failing;
        std::function<int32_t(const GridSettings&)> kept;
    } const kCases[] = {
        {"tBackColor", [](ControlInterface& c, int32_t v) { return c.tBackColor(v); }, "set Deposit.",
         [](const GridSettings& g) { return g.GridBackColor; }},
        {"tForeColor", [](ControlInterface& c, int32_t v) { return c.tForeColor(v); }, "set Qty[0].",
         [](const GridSettings& g) { return g.GridForeColor; }},
        {"tTotalColor", [](ControlInterface& c, int32_t v) { return c.tTotalColor(v); }, "set FinalTotal.",
         [](const GridSettings& g) { return g.GridTotalColor; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string failing = c.failing;
        // Refuses operations that begin with the given text: rfind with position 0 tries the match
        // at the start alone. The lambda holds a reference to this pass's string, so it must be
        // cleared before the pass ends.
        toolkit.failWhen = [&](const std::string& op) {
            return op.rfind(failing, 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
        };
        toolkit.clearLog();
        EXPECT_EQ(c.call(control, 0x123456), Status::InvalidPropertyValue);
        // The settings start at 0, so a 0 after the failed call shows that the new colour was not
        // stored.
        EXPECT_EQ(c.kept(state().Grid), 0);
        toolkit.failWhen = nullptr;
        EXPECT_EQ(c.call(control, 0x123456), Status::Success);
        EXPECT_EQ(c.kept(state().Grid), 0x123456);
    }
    // The widgets before the failing one kept the new value.
    toolkit.failWhen = [](const std::string& op) {
        return op.rfind("set Unit[0]", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    EXPECT_EQ(control.tFontSize(14), Status::InvalidPropertyValue);
    EXPECT_EQ(num(Description, 0, Prop::FontSize), 14);
    // Unit[0] refused the size and still reads 0, while Description[0], written before it, has 14:
    // nothing is rolled back.
    EXPECT_EQ(num(Unit, 0, Prop::FontSize), 0);
}

// tForeColor writes FinalTotal along with the other boxes and tTotalColor writes it alone, so the
// later call wins on the widget. The kept total colour is separate: it stays 2 while FinalTotal
// shows 3.
TEST_F(Appearance, TheLastOfTextColourAndTotalColourDecidesTheFinalTotal) {
    ASSERT_EQ(control.tForeColor(1), Status::Success);
    ASSERT_EQ(control.tTotalColor(2), Status::Success);
    EXPECT_EQ(integer(FinalTotal, Prop::ForeColor), 2);
    EXPECT_EQ(integer(Deposit, Prop::ForeColor), 1);
    ASSERT_EQ(control.tForeColor(3), Status::Success);
    EXPECT_EQ(integer(FinalTotal, Prop::ForeColor), 3);
    EXPECT_EQ(state().Grid.GridTotalColor, 2);
}

TEST_F(Appearance, FlagsTabIndexAndPrintLinesAreOnlyKept) {
    toolkit.clearLog();
    ASSERT_EQ(control.tShowDeposit(0), Status::Success);
    ASSERT_EQ(control.tShowTotal(1), Status::Success);
    ASSERT_EQ(control.tShowGrid(0), Status::Success);
    ASSERT_EQ(control.tPrintLines(-7), Status::Success);
    // None of the four calls may reach a widget; -7 print lines are accepted as well.
    EXPECT_TRUE(toolkit.log.empty());
    EXPECT_EQ(state().Grid.tShowDeposit, 0);
    EXPECT_EQ(state().Grid.tShowTotal, 1) << "kept as received";
    EXPECT_EQ(state().Grid.tShowGrid, 0);

    ASSERT_EQ(control.tTabIndex(12), Status::Success);
    EXPECT_EQ(state().HighestTabIndex, 12);
    ASSERT_EQ(control.tTabIndex(40), Status::Success);
    EXPECT_EQ(state().HighestTabIndex, 40);
    ASSERT_EQ(control.tTabIndex(5), Status::Success);
    // HighestTabIndex is a running maximum: 12, 40, 5 and -3 leave it at 40, while GridTabIndex
    // follows the last value given, negative ones included.
    EXPECT_EQ(state().HighestTabIndex, 40);
    EXPECT_EQ(state().Grid.GridTabIndex, 5);
    ASSERT_EQ(control.tTabIndex(-3), Status::Success);
    EXPECT_EQ(state().Grid.GridTabIndex, -3);
    EXPECT_EQ(state().HighestTabIndex, 40);
}

class Backdrop : public RecordedGrid {
protected:
    std::vector<std::string> painted() const {
        std::vector<std::string> v;
        for (const std::string& op : toolkit.log)
            if (op.rfind("paint", 0) == 0 || op == "yield") v.push_back(op);
        return v;
    }
};

TEST_F(Backdrop, CoversTheGapsBetweenTheRowsAndThenYields) {
    ASSERT_EQ(control.tDisplayLines(6), Status::Success);
    ASSERT_EQ(control.tSetDimensions(13, 124, 585), Status::Success);
    toolkit.clearLog();
    ASSERT_EQ(control.tGridColor(0x808080), Status::Success);
    // Left 13 + 2 and Top 124 + 2 give the first corner, the width 585 is the right edge, and the
    // bottom is 123 + 17 * 6 = 225. The log has the colour in decimal: 0x808080 is 8421504.
    EXPECT_EQ(toolkit.log, (std::vector<std::string>{"paint 15,126-585,225 #8421504", "yield"}));
}

TEST_F(Backdrop, FollowsTheSettingsAsTheyStandWhenItIsPainted) {
    struct {
        const char* name;
        int16_t rows;
        bool layout;
        int16_t showGrid;
        int32_t backColor;  // -1: tBackColor not called
        std::vector<std::string> expected;
    } const kCases[] = {
        // The design places of InventNo and Total, and GridWidth 0.
        {"before the layout", 6, false, -1, -1, {"paint 15,126-0,225 #99", "yield"}},
        {"grid lines off: the cells' background", 6, true, 0, 0xFFFFFF, {"paint 15,126-585,225 #16777215", "yield"}},
        {"grid lines off, no background given: black", 6, true, 0, -1, {"paint 15,126-585,225 #0", "yield"}},
        {"no rows", 0, true, -1, -1, {"paint 15,126-585,123 #99", "yield"}},
        {"one row", 1, true, -1, -1, {"paint 15,126-585,140 #99", "yield"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingToolkit tk;
        ControlInterface ctl(tk, locale);
        ASSERT_EQ(ctl.tDisplayLines(c.rows), Status::Success);
        if (c.layout) {
            ASSERT_EQ(ctl.tSetDimensions(13, 124, 585), Status::Success);
        }
        if (c.backColor >= 0) {
            ASSERT_EQ(ctl.tBackColor(c.backColor), Status::Success);
        }
        ASSERT_EQ(ctl.tShowGrid(c.showGrid), Status::Success);
        tk.clearLog();
        ASSERT_EQ(ctl.tGridColor(99), Status::Success);
        // The bottom edge follows the row count: 123 for none, 140 for one and 225 for six, 17
        // pixels a row. With grid lines off the paint takes the kept background instead of the 99
        // passed in.
        EXPECT_EQ(tk.log, c.expected);
    }
}

TEST_F(Backdrop, TooManyRowsOverflowBeforeAnythingIsPainted) {
    // At 17 pixels a row, 1928 rows come to 32776 and -1929 to -32793, both outside the 16-bit
    // range of -32768 to 32767. tDisplayLines still accepts the counts; the overflow shows when
    // the backdrop is worked out.
    for (int16_t n : {1928, -1929}) {
        SCOPED_TRACE(n);
        RecordingToolkit tk;
        ControlInterface ctl(tk, locale);
        ASSERT_EQ(ctl.tDisplayLines(n), Status::Success);
        tk.clearLog();
        EXPECT_EQ(ctl.tGridColor(1), Status::Overflow);
        EXPECT_TRUE(tk.log.empty());
    }
}

TEST_F(Backdrop, AFailedPaintFailsWithoutYielding) {
    toolkit.failWhen = [](const std::string& op) {
        return op.rfind("paint", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    toolkit.clearLog();
    EXPECT_EQ(control.tGridColor(5), Status::InvalidPropertyValue);
    // The refused paint is not in the log, and neither is a yield: the control returns the paint's
    // status at once.
    EXPECT_TRUE(painted().empty());
}

}  // namespace
}  // namespace paperlet
