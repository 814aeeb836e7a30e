// Moving through a finished grid with the keyboard: the focused cell's
// colours, arrow keys between cells and total boxes, and scrolling at the
// edge rows. Keys are played on the real widgets, as a user presses them.

#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::ControlFixture;

// The codes userKey takes for the arrows, the same numbers that encodeForm in fuzz_stream.h writes
// for Left, Up, Right and Down.
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// The cast picks the Int16 form of Variant, where a plain int would make an Int32. It does not
// check the range, so callers keep to values that fit 16 bits.
Variant i16(int v) { return Variant(int16_t(v)); }

// Widens the text one char at a time, which is right only because "L" and the digits are ASCII: 7
// gives u"L7".
std::u16string lineNumber(int i) {
    const std::string s = "L" + std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

// What a test may vary in the grid that buildGrid makes. Widths run in the order InventNo,
// Description, Unit, Qty, UnitPrice, Discount, SubTotal, Tax, Total, and a width of 0 hides its
// column. With the default 10 lines over 6 rows the scroll bar runs from 0 to 10 - 6 = 4, which
// the expected values of the scrolling tests rest on.
struct GridOptions {
    std::array<int, 9> widths = {68, 115, 41, 41, 64, 64, 64, 64, 64};
    int rows = 6;
    int lines = 10;
    // Without the deposit, Up and Down go straight between TotalTotal and FinalTotal.
    bool deposit = true;
    bool looks = true;  // give the grid its colours
};

// A finished invoice body: `lines` stored lines "L1".."Ln" over `rows` rows.
void buildGrid(ControlFixture& f, const GridOptions& o = {}) {
    // The ASSERT macros need a function that returns void, and a failure leaves only buildGrid:
    // the calling test is marked as failed but still runs on with the grid as far as it got.
    ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
    ASSERT_EQ(f.call("AddTransaction"), Status::Success);
    // Tests of the colours a widget has before the host gives any turn this off and make the
    // colour calls themselves.
    if (o.looks) {
        ASSERT_EQ(f.call("tBackColor", {Variant(0x00FFFFFF)}), Status::Success);
        ASSERT_EQ(f.call("tForeColor", {Variant(0x00202020)}), Status::Success);
        ASSERT_EQ(f.call("tTotalColor", {Variant(0x00FF0000)}), Status::Success);
    }
    std::vector<Variant> widths;
    for (int w : o.widths) widths.push_back(i16(w));
    ASSERT_EQ(f.call("tSetColumnWidths", widths), Status::Success);
    ASSERT_EQ(f.call("tShowDeposit", {Variant::fromBool(o.deposit)}), Status::Success);
    ASSERT_EQ(f.call("tDisplayLines", {i16(o.rows)}), Status::Success);
    // 585 is the sum of the default widths: 68 + 115 + 41 + 41 + 5 * 64. A test that passes other
    // widths still gets this number.
    ASSERT_EQ(f.call("tSetDimensions", {Variant(13), Variant(124), Variant(585)}), Status::Success);
    // Sizes the store to exactly the lines added below, so no slot stays unwritten and each row
    // has a line to show at every scroll value, provided there are at least as many lines as rows.
    ASSERT_EQ(f.call("TransactionCount", {Variant(o.lines)}), Status::Success);
    // Counts from 1 so that the text of a stored line is its number. At scroll value v, row r then
    // shows "L" followed by v + r + 1, and a test can tell from one cell which line a row holds.
    for (int i = 1; i <= o.lines; ++i) {
        // The fourth argument is the quantity. It is 1.0 in every line, so the Qty cells read "1"
        // whichever line they show.
        ASSERT_EQ(f.call("AddTrans", {Variant(lineNumber(i)), Variant(u"Item"), Variant(u"pcs"), Variant(1.0), Variant(2.0),
                                      Variant(0.0), Variant(2.0), Variant(0.0), Variant(2.0)}),
                  Status::Success);
    }
    // The members that fill the total boxes have names of their own, unlike the widget names the
    // tests focus, such as DiscountTotal or FinalTotal.
    for (const char* total : {"DiscTotal", "SubTTotal", "TxTotal", "TTotal", "Dep", "FTotal"})
        ASSERT_EQ(f.call(total, {Variant(u"1")}), Status::Success);
    // Comes last: the tests play their keys on a grid that is finished.
    ASSERT_EQ(f.call("Finish"), Status::Success);
}

// The scroll value counts the lines above the top row, so 0 means that the top row shows L1.
int scrollValue(ControlFixture& f) { return f.widget("InvoiceVScroll").value; }

std::string focus(ControlFixture& f) { return f.toolkit().focusName().value_or("(none)"); }

TEST(GridKeys, UpAndDownMoveInTheColumnAndScrollAtTheEdgeRows) {
    // One key press per entry: the scroll value and focused row before it, the focus and scroll
    // value after it. For {3, 0, kUp} the focus is in the top row showing L4; the key lowers the
    // value to 2, so the same row then shows L3.
    struct {
        int startValue;
        int row;
        int key;
        bool shift;
        const char* focusAfter;
        int valueAfter;
    } const kCases[] = {
        {0, 5, kDown, false, "Qty[5]", 1},  // bottom row: the lines move, the focus stays
        {0, 5, kDown, true, "Qty[5]", 1},   // Shift changes nothing
        {4, 5, kDown, false, "Qty[5]", 4},  // at the maximum nothing happens
        {0, 2, kDown, false, "Qty[3]", 0},  // inside the rows: no scrolling
        {0, 0, kUp, false, "Qty[0]", 0},    // top row at value 0: nothing
        {3, 0, kUp, false, "Qty[0]", 2},
        {3, 4, kUp, false, "Qty[3]", 3},
    };
    // A new control for each case, so neither focus nor scroll value carries over.
    for (const auto& c : kCases) {
        ControlFixture f;
        buildGrid(f);
        // A new grid already stands at 0, so only the other starting values need a scroll.
        if (c.startValue) {
            ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", c.startValue), Status::Success);
        }
        ASSERT_EQ(f.toolkit().userFocus("Qty", c.row), Status::Success);
        ASSERT_EQ(f.toolkit().userKey("Qty", c.row, c.key, c.shift), Status::Success);
        // The case number is the distance of c from the start of the array, which works only while
        // c is a reference into it.
        SCOPED_TRACE("case " + std::to_string(&c - kCases));
        EXPECT_EQ(focus(f), c.focusAfter);
        EXPECT_EQ(scrollValue(f), c.valueAfter);
        // The rows show the lines from value + 1 on.
        EXPECT_EQ(f.widget("InventNo[0]").text, lineNumber(c.valueAfter + 1));
    }
}

TEST(GridKeys, ScrollingFromTheBottomRowShowsTheNextLineInTheFocusedRow) {
    ControlFixture f;
    buildGrid(f);
    ASSERT_EQ(f.toolkit().userFocus("Qty", 5), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("Qty", 5, kDown, false), Status::Success);
    EXPECT_EQ(f.widget("InventNo[5]").text, u"L7");
    EXPECT_EQ(f.widget("Qty[5]").text, u"1");  // the refill's general form
    // The literal is too large for int32_t and so is unsigned; the cast gives the negative number
    // with the same bits, as the widget's signed colour holds it. The refill of the row must not
    // take the highlight away.
    EXPECT_EQ(f.widget("Qty[5]").backColor, int32_t(0x8000000D));  // still highlighted
}

// The only row is both top and bottom, so each key scrolls and the focus has nowhere to go. Ten
// lines over one row leave a maximum of 9, so neither Down is stopped by the end: 0, 1, 2, then Up
// back to 1.
TEST(GridKeys, WithOneRowUpAndDownOnlyScroll) {
    ControlFixture f;
    GridOptions o;
    o.rows = 1;
    buildGrid(f, o);
    ASSERT_EQ(f.toolkit().userFocus("Tax", 0), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("Tax", 0, kDown, false), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("Tax", 0, kDown, false), Status::Success);
    EXPECT_EQ(scrollValue(f), 2);
    ASSERT_EQ(f.toolkit().userKey("Tax", 0, kUp, false), Status::Success);
    EXPECT_EQ(scrollValue(f), 1);
    EXPECT_EQ(focus(f), "Tax[0]");
}

TEST(GridKeys, LeftAndRightGoToTheNextShownColumnAndWrap) {
    // Each case starts in row 2, which is neither the top nor the bottom of the 6 rows. The
    // expected name keeps that row, as a wrap from Total leads to InventNo of the same row and not
    // of the next one.
    struct {
        std::array<int, 9> widths;
        const char* from;
        int key;
        const char* to;
    } const kCases[] = {
        {{68, 115, 41, 41, 64, 64, 64, 64, 64}, "Qty", kRight, "UnitPrice[2]"},
        {{68, 115, 41, 41, 64, 64, 64, 64, 64}, "Total", kRight, "InventNo[2]"},
        {{68, 115, 41, 41, 64, 64, 64, 64, 64}, "InventNo", kLeft, "Total[2]"},
        // Only InventNo, Description and Total shown.
        {{68, 115, 0, 0, 0, 0, 0, 0, 64}, "Description", kRight, "Total[2]"},
        {{68, 115, 0, 0, 0, 0, 0, 0, 64}, "Total", kRight, "InventNo[2]"},
        {{68, 115, 0, 0, 0, 0, 0, 0, 64}, "InventNo", kLeft, "Total[2]"},
        // Total and InventNo to UnitPrice hidden: from Tax to Discount, else SubTotal.
        {{0, 0, 0, 0, 0, 64, 64, 64, 0}, "Tax", kRight, "Discount[2]"},
        {{0, 0, 0, 0, 0, 0, 64, 64, 0}, "Tax", kRight, "SubTotal[2]"},
        // Every other column hidden: nothing happens.
        {{0, 0, 0, 64, 0, 0, 0, 0, 0}, "Qty", kRight, "Qty[2]"},
        {{0, 0, 0, 64, 0, 0, 0, 0, 0}, "Qty", kLeft, "Qty[2]"},
    };
    for (const auto& c : kCases) {
        ControlFixture f;
        GridOptions o;
        o.widths = c.widths;
        buildGrid(f, o);
        SCOPED_TRACE("case " + std::to_string(&c - kCases));
        ASSERT_EQ(f.toolkit().userFocus(c.from, 2), Status::Success);
        ASSERT_EQ(f.toolkit().userKey(c.from, 2, c.key, false), Status::Success);
        EXPECT_EQ(focus(f), c.to);
        // Left and Right never scroll in these cases, even when they wrap.
        EXPECT_EQ(scrollValue(f), 0);
    }
}

// The columns each handler tries for Right and for Left, in order. For every
// candidate k, only the focused column and the candidates from k on are
// shown: the focus must go to candidate k.
TEST(GridKeys, EachColumnTriesTheOthersInItsOrderForRightAndLeft) {
    // The right list holds the columns that follow the focused one on the form, going round from
    // Total to InventNo. The left list is the same one reversed. Both are written out in full so
    // that the expected order does not come from a formula.
    struct {
        const char* column;
        std::array<const char*, 8> right;
        std::array<const char*, 8> left;
    } const kOrders[] = {
        {"InventNo",
         {"Description", "Unit", "Qty", "UnitPrice", "Discount", "SubTotal", "Tax", "Total"},
         {"Total", "Tax", "SubTotal", "Discount", "UnitPrice", "Qty", "Unit", "Description"}},
        {"Description",
         {"Unit", "Qty", "UnitPrice", "Discount", "SubTotal", "Tax", "Total", "InventNo"},
         {"InventNo", "Total", "Tax", "SubTotal", "Discount", "UnitPrice", "Qty", "Unit"}},
        {"Unit",
         {"Qty", "UnitPrice", "Discount", "SubTotal", "Tax", "Total", "InventNo", "Description"},
         {"Description", "InventNo", "Total", "Tax", "SubTotal", "Discount", "UnitPrice", "Qty"}},
        {"Qty",
         {"UnitPrice", "Discount", "SubTotal", "Tax", "Total", "InventNo", "Description", "Unit"},
         {"Unit", "Description", "InventNo", "Total", "Tax", "SubTotal", "Discount", "UnitPrice"}},
        {"UnitPrice",
         {"Discount", "SubTotal", "Tax", "Total", "InventNo", "Description", "Unit", "Qty"},
         {"Qty", "Unit", "Description", "InventNo", "Total", "Tax", "SubTotal", "Discount"}},
        {"Discount",
         {"SubTotal", "Tax", "Total", "InventNo", "Description", "Unit", "Qty", "UnitPrice"},
         {"UnitPrice", "Qty", "Unit", "Description", "InventNo", "Total", "Tax", "SubTotal"}},
        {"SubTotal",
         {"Tax", "Total", "InventNo", "Description", "Unit", "Qty", "UnitPrice", "Discount"},
         {"Discount", "UnitPrice", "Qty", "Unit", "Description", "InventNo", "Total", "Tax"}},
        {"Tax",
         {"Total", "InventNo", "Description", "Unit", "Qty", "UnitPrice", "Discount", "SubTotal"},
         {"SubTotal", "Discount", "UnitPrice", "Qty", "Unit", "Description", "InventNo", "Total"}},
        {"Total",
         {"InventNo", "Description", "Unit", "Qty", "UnitPrice", "Discount", "SubTotal", "Tax"},
         {"Tax", "SubTotal", "Discount", "UnitPrice", "Qty", "Unit", "Description", "InventNo"}},
    };
    // Must keep the order in which tSetColumnWidths takes its arguments, since widthsShowing finds
    // the place of a width by the index of the name here.
    const std::array<std::string, 9> columns = {"InventNo", "Description", "Unit",     "Qty",  "UnitPrice",
                                                "Discount", "SubTotal",    "Tax",      "Total"};
    // Starts from nine zeros, so a column not named stays hidden; 50 is simply a width above zero.
    // For {"Tax", "Total"} the result is seven zeros and then 50, 50.
    const auto widthsShowing = [&](const std::vector<std::string>& shown) {
        std::array<int, 9> widths{};
        for (size_t k = 0; k < columns.size(); ++k)
            if (std::find(shown.begin(), shown.end(), columns[k]) != shown.end()) widths[k] = 50;
        return widths;
    };
    for (const auto& o : kOrders) {
        for (const int key : {kRight, kLeft}) {
            const auto& order = key == kRight ? o.right : o.left;
            for (size_t k = 0; k < order.size(); ++k) {
                std::vector<std::string> shown = {o.column};
                // Drops the candidates before k, which are thereby hidden. For Qty, Right and k =
                // 6, only Qty, Description and Unit are shown, so the focus must pass over five
                // hidden columns and the wrap to reach Description. At k = 7 a single candidate is
                // left.
                shown.insert(shown.end(), order.begin() + k, order.end());
                ControlFixture f;
                GridOptions g;
                g.widths = widthsShowing(shown);
                // Two rows are the fewest that have a row 1 to focus, and this loop builds 9 * 2 *
                // 8 = 144 grids.
                g.rows = 2;
                buildGrid(f, g);
                SCOPED_TRACE(std::string(o.column) + (key == kRight ? " Right" : " Left") + ", from candidate " +
                             std::to_string(k));
                ASSERT_EQ(f.toolkit().userFocus(o.column, 1), Status::Success);
                ASSERT_EQ(f.toolkit().userKey(o.column, 1, key, false), Status::Success);
                EXPECT_EQ(focus(f), std::string(order[k]) + "[1]");
            }
        }
    }
}

// Left and Right go round the ring DiscountTotal, SubTotalTotal, TaxTotal, TotalTotal. Up and Down
// use a separate chain from TotalTotal through Deposit to FinalTotal, which does not wrap. A key
// without a target leaves the focus where it is.
TEST(GridKeys, TotalBoxesHaveTheirOwnMap) {
    constexpr std::array<int, 9> kAll = {68, 115, 41, 41, 64, 64, 64, 64, 64};
    // A width of 0 for the seventh column, SubTotal, hides its total box as well; the next array
    // does the same for Tax too.
    constexpr std::array<int, 9> kNoSubTotal = {68, 115, 41, 41, 64, 64, 0, 64, 64};
    constexpr std::array<int, 9> kNoSubTotalOrTax = {68, 115, 41, 41, 64, 64, 0, 0, 64};
    struct {
        bool deposit;
        const char* from;
        int key;
        const char* to;
        // A case that leaves the widths out takes these, so every column and its total box is
        // shown.
        std::array<int, 9> widths = {68, 115, 41, 41, 64, 64, 64, 64, 64};
    } const kCases[] = {
        {true, "DiscountTotal", kRight, "SubTotalTotal"}, {true, "DiscountTotal", kLeft, "TotalTotal"},
        {true, "TotalTotal", kRight, "DiscountTotal"},    {true, "TaxTotal", kLeft, "SubTotalTotal"},
        {true, "TotalTotal", kDown, "Deposit"},           {false, "TotalTotal", kDown, "FinalTotal"},
        {true, "FinalTotal", kUp, "Deposit"},             {false, "FinalTotal", kUp, "TotalTotal"},
        {true, "Deposit", kDown, "FinalTotal"},           {true, "Deposit", kUp, "TotalTotal"},
        {true, "DiscountTotal", kDown, "DiscountTotal"},  // no key leads back into the cells
        {true, "Deposit", kLeft, "Deposit"},
        {true, "SubTotalTotal", kRight, "TaxTotal"},      {true, "SubTotalTotal", kLeft, "DiscountTotal"},
        {true, "TaxTotal", kRight, "TotalTotal"},         {true, "TotalTotal", kLeft, "TaxTotal"},
        {true, "TotalTotal", kUp, "TotalTotal"},          {true, "FinalTotal", kDown, "FinalTotal"},
        {true, "DiscountTotal", kUp, "DiscountTotal"},    {true, "Deposit", kRight, "Deposit"},
        // Hidden boxes are skipped round the ring.
        {true, "DiscountTotal", kRight, "TaxTotal", kNoSubTotal},
        {true, "TaxTotal", kLeft, "DiscountTotal", kNoSubTotal},
        {true, "DiscountTotal", kRight, "TotalTotal", kNoSubTotalOrTax},
        {true, "TotalTotal", kLeft, "DiscountTotal", kNoSubTotalOrTax},
        {true, "TotalTotal", kRight, "DiscountTotal", kNoSubTotalOrTax},
        {true, "DiscountTotal", kLeft, "TotalTotal", kAll},
    };
    for (const auto& c : kCases) {
        ControlFixture f;
        GridOptions o;
        o.deposit = c.deposit;
        o.widths = c.widths;
        buildGrid(f, o);
        SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key));
        // A total box is a single widget without rows, so it is named without an index, both here
        // and in the focus name expected below.
        ASSERT_EQ(f.toolkit().userFocus(c.from, std::nullopt), Status::Success);
        ASSERT_EQ(f.toolkit().userKey(c.from, std::nullopt, c.key, false), Status::Success);
        EXPECT_EQ(focus(f), c.to);
    }
}

// F6, a key the form's arrows leave free, leads from the lines to the first
// shown total and back to the cell it left: the amount due by keyboard alone.
TEST(GridKeys, F6GoesBetweenTheLinesAndTheTotals) {
    constexpr int kF6 = 117;
    ControlFixture f;
    buildGrid(f);
    // The test starts in the totals, before any cell has had the focus, to see where F6 leads when
    // there is no cell to return to.
    ASSERT_EQ(f.toolkit().userFocus("FinalTotal", std::nullopt), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("FinalTotal", std::nullopt, kF6, false), Status::Success);
    EXPECT_EQ(focus(f), "InventNo[0]");  // no cell left yet: the top row's first
    // Row 2 of Qty differs from the fallback InventNo[0], so the last check can tell a remembered
    // cell from the default.
    ASSERT_EQ(f.toolkit().userFocus("Qty", 2), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("Qty", 2, kF6, false), Status::Success);
    EXPECT_EQ(focus(f), "DiscountTotal");
    // Walks on from DiscountTotal: Left round the ring to TotalTotal, then Down twice. Each call
    // names the box that the key before it led to. The cell that F6 left has to stay remembered
    // through these moves, and F6 has to work from a box other than the one it entered by.
    ASSERT_EQ(f.toolkit().userKey("DiscountTotal", std::nullopt, kLeft, false), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("TotalTotal", std::nullopt, kDown, false), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("Deposit", std::nullopt, kDown, false), Status::Success);
    EXPECT_EQ(focus(f), "FinalTotal");
    ASSERT_EQ(f.toolkit().userKey("FinalTotal", std::nullopt, kF6, false), Status::Success);
    EXPECT_EQ(focus(f), "Qty[2]");
}

TEST(GridKeys, TheFocusedCellShowsTheSelectionColoursAndLosesThemAfter) {
    ControlFixture f;
    buildGrid(f);
    ASSERT_EQ(f.toolkit().userFocus("Unit", 1), Status::Success);
    EXPECT_EQ(f.widget("Unit[1]").backColor, int32_t(0x8000000D));
    EXPECT_EQ(f.widget("Unit[1]").foreColor, int32_t(0x8000000E));
    // One key shows both sides of a move: Unit[1] gets back the colours buildGrid gave, and
    // Unit[2] takes the highlight.
    ASSERT_EQ(f.toolkit().userKey("Unit", 1, kDown, false), Status::Success);
    EXPECT_EQ(f.widget("Unit[1]").backColor, 0x00FFFFFF);
    EXPECT_EQ(f.widget("Unit[1]").foreColor, 0x00202020);
    EXPECT_EQ(f.widget("Unit[2]").backColor, int32_t(0x8000000D));

    // The final total takes the total colour back, the others the text colour.
    ASSERT_EQ(f.toolkit().userFocus("FinalTotal", std::nullopt), Status::Success);
    // The deposit is shown by default, so Up from FinalTotal lands on Deposit, which must then be
    // the highlighted box.
    ASSERT_EQ(f.toolkit().userKey("FinalTotal", std::nullopt, kUp, false), Status::Success);
    EXPECT_EQ(f.widget("FinalTotal").foreColor, 0x00FF0000);
    EXPECT_EQ(f.widget("Deposit").backColor, int32_t(0x8000000D));
}

// Until the host gives a grid colour, a widget that loses the focus gets back
// the colour it had before (black would hide the text on its background);
// a colour the host gave, black included, is the one it takes.
TEST(GridKeys, ColoursTheHostHasNotGivenComeBackAsTheyWereBeforeTheFocus) {
    // A colour member and the value it is called with; a case may hold none, one or two of them.
    struct Given {
        const char* member;
        int32_t color;
    };
    struct {
        const char* name;
        std::vector<Given> given;
        const char* widget;
        std::optional<int32_t> row;
        int key;  // moves the focus away
    } const kCases[] = {
        {"no colour given", {}, "Qty", 0, kRight},
        {"background only", {{"tBackColor", 0x00E0FFFF}}, "Qty", 0, kRight},
        {"text only", {{"tForeColor", 0x00800000}}, "Unit", 2, kDown},
        {"both, black on black", {{"tBackColor", 0}, {"tForeColor", 0}}, "Qty", 0, kRight},
        {"a total box, none given", {}, "TaxTotal", std::nullopt, kLeft},
        {"final total with the text colour only", {{"tForeColor", 0x00800000}}, "FinalTotal", std::nullopt, kUp},
        {"final total with the total colour", {{"tTotalColor", 0x000000FF}}, "FinalTotal", std::nullopt, kUp},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ControlFixture f;
        GridOptions o;
        // Leaves buildGrid's own colours out, so the host has given only those the case lists.
        o.looks = false;
        buildGrid(f, o);
        // An empty optional means that the host gave no such colour. Zero could not serve for
        // that, because black is 0 and is one of the colours given.
        std::optional<int32_t> back, fore;
        for (const Given& g : c.given) {
            ASSERT_EQ(f.call(g.member, {Variant(g.color)}), Status::Success);
            // The background comes from tBackColor for every widget, but the text colour depends
            // on the widget: FinalTotal follows tTotalColor and the others tForeColor. So in the
            // case of the final total with only tForeColor given, fore stays empty and the earlier
            // colour is expected back.
            if (std::string(g.member) == "tBackColor") back = g.color;
            if (std::string(g.member) == (std::string(c.widget) == "FinalTotal" ? "tTotalColor" : "tForeColor"))
                fore = g.color;
        }
        const std::string name = std::string(c.widget) + (c.row ? "[" + std::to_string(*c.row) + "]" : "");
        // Read after the host's colours are given but before the focus, which replaces both
        // colours with those of the selection.
        const auto before = f.widget(name);
        ASSERT_EQ(f.toolkit().userFocus(c.widget, c.row), Status::Success);
        ASSERT_EQ(f.widget(name).backColor, int32_t(0x8000000D));
        ASSERT_EQ(f.toolkit().userKey(c.widget, c.row, c.key, false), Status::Success);
        // Makes sure the key really moved the focus away; otherwise the colours below would be
        // those of a widget that still has it.
        ASSERT_NE(focus(f), name);
        // With black given, back holds 0 and value_or yields that 0; only an empty optional falls
        // back to the colour from before the focus.
        EXPECT_EQ(f.widget(name).backColor, back.value_or(before.backColor));
        EXPECT_EQ(f.widget(name).foreColor, fore.value_or(before.foreColor));
    }
}

TEST(GridKeys, AColourGivenWhileACellHasTheFocusIsTheOneItTakesOnLosingIt) {
    ControlFixture f;
    GridOptions o;
    o.looks = false;
    buildGrid(f, o);
    const auto before = f.widget("Qty[1]");
    ASSERT_EQ(f.toolkit().userFocus("Qty", 1), Status::Success);
    // Given after the cell was highlighted, so the colour kept from before the focus is out of
    // date and must give way to this one. No text colour is given, so that one still comes back
    // from before.
    ASSERT_EQ(f.call("tBackColor", {Variant(0x00C0C0C0)}), Status::Success);
    ASSERT_EQ(f.toolkit().userKey("Qty", 1, kUp, false), Status::Success);
    EXPECT_EQ(f.widget("Qty[1]").backColor, 0x00C0C0C0);
    EXPECT_EQ(f.widget("Qty[1]").foreColor, before.foreColor);
    EXPECT_NE(before.foreColor, 0);  // the designer's text colour, not black
}

// The mouse wheel over the cells turns the grid's scroll bar, as over a list:
// down scrolls the lines on, up back, and the ends hold.
TEST(GridWheel, OverTheCellsScrollsTheLines) {
    ControlFixture f;
    buildGrid(f);
    QWidget* surface = f.toolkit().surface();
    // In Qt, windowHandle is null until a widget has its native window, so the window is shown and
    // its events are run before the first wheel event is sent.
    surface->window()->show();
    QCoreApplication::processEvents();
    // Turns the wheel at a point of the surface, with positive notches scrolling down: Qt counts
    // 120 to a notch and makes it negative towards the user. The event goes to the window and not
    // to a widget, so that it takes the path of a real one.
    const auto wheel = [&](QPoint at, int notches) {
        QWheelEvent e(at, surface->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface->windowHandle(), &e);
    };
    const auto qty = f.widget("Qty[2]");
    // Five units in from the corner, so the point lies inside the cell and not on its edge.
    const QPoint cell(int(qty.left) + 5, int(qty.top) + 5);
    wheel(cell, 1);
    // How many lines one notch moves is left open: the test asks only for some movement, and then
    // that the top row agrees with the value reached.
    const int afterOne = scrollValue(f);
    EXPECT_GT(afterOne, 0);
    EXPECT_EQ(f.widget("InventNo[0]").text, lineNumber(afterOne + 1));
    wheel(cell, 10);
    EXPECT_EQ(scrollValue(f), 4);  // the maximum: 10 lines over 6 rows
    // More notches than there are lines to go back, so the value has to stop at 0.
    wheel(cell, -20);
    EXPECT_EQ(scrollValue(f), 0);
    EXPECT_EQ(f.widget("InventNo[0]").text, u"L1");

    // Outside the cells the wheel does nothing to the grid.
    wheel(QPoint(2, 2), 1);
    // The grid stands at 0 and the wheel was turned down, a direction in which it could still
    // scroll, so an unchanged value shows that the grid did not take the event.
    EXPECT_EQ(scrollValue(f), 0);
}

TEST(GridKeys, OtherKeysDoNothing) {
    ControlFixture f;
    buildGrid(f);
    // In the bottom row a key mistaken for Down would change the scroll value, and one mistaken
    // for another arrow would move the focus, so the two checks at the end notice either.
    ASSERT_EQ(f.toolkit().userFocus("Qty", 5), Status::Success);
    for (int key : {13, 32, 33, 34, 35, 36, 65})
        ASSERT_EQ(f.toolkit().userKey("Qty", 5, key, false), Status::Success) << key;
    EXPECT_EQ(focus(f), "Qty[5]");
    EXPECT_EQ(scrollValue(f), 0);
}

}  // namespace
}  // namespace paperlet
