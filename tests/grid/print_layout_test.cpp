// What a printed form holds, page by page: the pages of the grid's stored
// lines, each cell's text on a page, the totals on the last page, the placed
// items the host marked, and the colours without the focus. On the recording
// toolkit; the painted pages are in tests/host/print_test.cpp.

#include "core/control_interface.h"
#include "grid/print_layout.h"
#include "support/recording_toolkit.h"
#include "support/test_locale.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::RecordingToolkit;
using test::TestLocale;

std::u16string digits(int v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// A copy of a widget's settings as the toolkit hands it to the printer.
WidgetSettings settingsOf(Widget w, int32_t index = 0, std::u16string text = u"as on screen") {
    WidgetSettings s;
    s.id = w;
    s.index = index;
    s.text = std::move(text);
    return s;
}

// A control of its own for each case.
struct Form {
    RecordingToolkit toolkit;
    TestLocale locale{"C"};
    ControlInterface control{toolkit, locale};

    // A grid form of `rows` rows, the store sized at `count`, `added` lines
    // added: line k is "L<k>", "Line <k>", "ea", quantity k, price 2.5, no
    // discount, subtotal and total 2.5 k, tax 0.
    void grid(int16_t rows, int32_t count, int added, int32_t formType = 1) {
        ASSERT_EQ(control.FormType(formType), Status::Success);
        ASSERT_EQ(control.AddTransaction(), Status::Success);
        if (rows > 0) {
            ASSERT_EQ(control.tDisplayLines(rows), Status::Success);
        }
        if (count > 0) (void)control.TransactionCount(count);  // past 16 bits it fails, with the store sized
        for (int k = 1; k <= added; ++k)
            ASSERT_EQ(control.AddTrans(u"L" + digits(k), u"Line " + digits(k), u"ea", k, 2.5, 0, 2.5 * k, 0, 2.5 * k),
                      Status::Success);
    }
    PrintLayout layout() const { return PrintLayout(control.control()); }
};

TEST(PrintLayout, GivesEveryStoredLineOnceAndInOrderOverAsManyPagesAsItTakes) {
    struct {
        int16_t rows;
        int32_t count;
        int added;
        int32_t pages;
        int32_t lines;
    } const kCases[] = {
        {8, 0, 0, 1, 0},  // no store: one page of empty rows
        {8, 1, 1, 1, 1},
        {8, 8, 8, 1, 8},  // exactly one page
        {8, 9, 9, 2, 9},
        {8, 40, 40, 5, 40},
        {8, 40, 12, 5, 40},  // slots never written print as empty lines
        {1, 3, 3, 3, 3},
        {8, 2000, 2000, 250, 2000},
        {0, 5, 0, 1, 5},             // no rows: the form on one page
        {8, 40000, 0, 4096, 32767},  // no slot past 32767 can ever be reached
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", count " + std::to_string(c.count));
        Form f;
        f.grid(c.rows, c.count, c.added);
        const PrintLayout l = f.layout();
        EXPECT_EQ(l.pageCount(), c.pages);
        EXPECT_EQ(l.lineCount(), c.lines);
        std::vector<int32_t> slots;
        for (int32_t page = 1; page <= l.pageCount(); ++page)
            for (int32_t row = 0; row < c.rows; ++row)
                if (const int32_t slot = l.slotOf(page, row)) {
                    EXPECT_EQ(page, (slot - 1) / c.rows + 1) << "slot " << slot;
                    slots.push_back(slot);
                }
        std::vector<int32_t> expected(size_t(c.rows > 0 ? c.lines : 0));
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = int32_t(i) + 1;
        EXPECT_EQ(slots, expected);
    }
}

TEST(PrintLayout, AFormWithoutAGridPrintsOnOnePageWithoutItsWidgets) {
    Form f;
    f.grid(8, 40, 0, 3);
    const PrintLayout l = f.layout();
    EXPECT_EQ(l.pageCount(), 1);
    for (Widget w : {InventNo, Total, TotalTotal, FinalTotal, LineLeft, LineDiv8}) {
        WidgetSettings s = settingsOf(w);
        EXPECT_FALSE(l.onPage(1, s, false)) << widgetName(w);
    }
}

TEST(PrintLayout, ACellShowsTheTextsAddTransWritesForTheLineOfItsPage) {
    Form f;
    f.grid(4, 10, 10);
    const PrintLayout l = f.layout();
    ASSERT_EQ(l.pageCount(), 3);
    struct {
        Widget column;
        int32_t page, row;
        std::u16string text;
    } const kCases[] = {
        {InventNo, 1, 0, u"L1"},
        {Description, 2, 1, u"Line 6"},
        {Unit, 3, 1, u"ea"},
        {Qty, 2, 0, u"5.00"},  // the "Fixed" form, as the rows first show it
        {UnitPrice, 1, 3, u"2.50"},
        {Discount, 1, 0, u""},  // a zero has no text
        {SubTotal, 3, 0, u"22.50"},
        {Tax, 3, 1, u""},
        {Total, 3, 1, u"25.00"},
        {InventNo, 3, 2, u""},  // past the last line: empty, whatever the row shows
        {Total, 3, 3, u""},
    };
    for (const auto& c : kCases) {
        WidgetSettings cell = settingsOf(c.column, c.row);
        ASSERT_TRUE(l.onPage(c.page, cell, false));
        EXPECT_EQ(cell.text, c.text) << widgetName(c.column) << "[" << c.row << "] on page " << c.page;
    }
}

TEST(PrintLayout, TheTotalBoxesShowTheirTextsOnTheLastPageOnly) {
    Form f;
    f.grid(8, 20, 20);
    const PrintLayout l = f.layout();
    ASSERT_EQ(l.pageCount(), 3);
    for (Widget box : {DiscountTotal, SubTotalTotal, TaxTotal, TotalTotal, Deposit, FinalTotal}) {
        for (int32_t page = 1; page <= 3; ++page) {
            WidgetSettings s = settingsOf(box, 0, u"3253.63");
            ASSERT_TRUE(l.onPage(page, s, false)) << widgetName(box);
            EXPECT_EQ(s.text, page == 3 ? u"3253.63" : u"") << widgetName(box) << " on page " << page;
        }
    }
    for (Widget line : {LineLeft, LineTop, LineBottom2, LineBottom4, LineDiv1, LineDiv8}) {
        WidgetSettings s = settingsOf(line);
        EXPECT_TRUE(l.onPage(1, s, false)) << widgetName(line) << " frames the rows on every page";
    }
    WidgetSettings s = settingsOf(TotalTotal);
    EXPECT_FALSE(l.onPage(4, s, false)) << "no page past the last";
    EXPECT_EQ(l.pageCaption(2), u"Page 2 of 3");
}

// The items of each kind, each with its print flag set (True, or any other
// non-zero value) or not; text and combo boxes with their border flag.
TEST(PrintLayout, PrintsThePlacedItemsWhosePrintFlagIsSet) {
    Form f;
    ControlInterface& c = f.control;
    struct Item {
        Widget array;
        int16_t printIt, printBorder;
    };
    const Item kItems[] = {
        {Texts, -1, -1}, {Texts, 1, 0}, {Texts, 0, -1},   {Combos, -1, 0}, {Combos, 2, -1}, {Combos, 0, 0},
        {Checks, -1, 0}, {Checks, 0, 0}, {Labels, 5, 0}, {Labels, 0, 0},  {Shapes, -1, 0}, {Shapes, 0, 0},
        {Lines, -1, 0},  {Lines, 0, 0},
    };
    for (const Item& it : kItems) {
        switch (it.array) {
        case Texts:
            ASSERT_EQ(c.AddTextBox(), Status::Success);
            ASSERT_EQ(c.tbPrintIt(it.printIt), Status::Success);
            ASSERT_EQ(c.tbPrintBorder(it.printBorder), Status::Success);
            break;
        case Combos:
            ASSERT_EQ(c.AddCombo(), Status::Success);
            ASSERT_EQ(c.cPrintIt(it.printIt), Status::Success);
            ASSERT_EQ(c.cPrintBorder(it.printBorder), Status::Success);
            break;
        case Checks:
            ASSERT_EQ(c.AddCheckBox(), Status::Success);
            ASSERT_EQ(c.cbPrintIt(it.printIt), Status::Success);
            break;
        case Labels:
            ASSERT_EQ(c.AddLabel(), Status::Success);
            ASSERT_EQ(c.llPrintIt(it.printIt), Status::Success);
            break;
        case Shapes:
            ASSERT_EQ(c.AddShape(), Status::Success);
            ASSERT_EQ(c.sPrintIt(it.printIt), Status::Success);
            break;
        default:
            ASSERT_EQ(c.AddLine(), Status::Success);
            ASSERT_EQ(c.lnPrintIt(it.printIt), Status::Success);
            break;
        }
    }
    const PrintLayout l = f.layout();
    std::map<Widget, int32_t> next;
    for (const Item& it : kItems) {
        WidgetSettings s = settingsOf(it.array, next[it.array]++);
        const std::optional<PrintedWidget> printed = l.onPage(1, s, false);
        const std::string name = std::string(widgetName(it.array)) + "[" + std::to_string(s.index) + "]";
        EXPECT_EQ(printed.has_value(), it.printIt != 0) << name;
        if (!printed) continue;
        const bool frame = it.array == Texts || it.array == Combos ? it.printBorder != 0 : true;
        EXPECT_EQ(printed->frame, frame) << name;
        EXPECT_EQ(s.text, u"as on screen") << name;
    }
    // An element the host never added, the loading notice and the scroll bar.
    for (WidgetSettings s : {settingsOf(Texts, 3), settingsOf(Labels, 7), settingsOf(Starting), settingsOf(InvoiceVScroll)})
        EXPECT_FALSE(l.onPage(1, s, false)) << widgetName(s.id) << "[" << s.index << "]";
}

// A focused cell or total box shows the selection colours on screen; on paper
// it shows the colours it takes on losing the focus.
TEST(PrintLayout, ACellThatHoldsTheFocusPrintsWithoutTheSelectionColours) {
    constexpr int32_t kSelectionBack = int32_t(0x8000000D), kSelectionText = int32_t(0x8000000E);
    struct {
        bool hostColours;
        Widget widget;
        int32_t back, fore;
    } const kCases[] = {
        {true, Qty, 0x00FFFFFF, 0x00000000},
        {true, FinalTotal, 0x00FFFFFF, 0x000000FF},  // the amount due in the total colour
        {false, Qty, 0x00ABCDEF, 0x00123456},        // colours not given: those from before the focus
        {false, FinalTotal, 0x00ABCDEF, 0x00123456},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(widgetName(c.widget)) + (c.hostColours ? ", the host's colours" : ""));
        Form f;
        f.grid(4, 4, 4);
        if (c.hostColours) {
            ASSERT_EQ(f.control.tBackColor(0x00FFFFFF), Status::Success);
            ASSERT_EQ(f.control.tForeColor(0x00000000), Status::Success);
            ASSERT_EQ(f.control.tTotalColor(0x000000FF), Status::Success);
        }
        const int32_t row = c.widget == Qty ? 2 : 0;
        const WidgetRef ref = element(c.widget, row);
        ASSERT_EQ(f.toolkit.setInt(ref, Prop::BackColor, 0x00ABCDEF), Status::Success);
        ASSERT_EQ(f.toolkit.setInt(ref, Prop::ForeColor, 0x00123456), Status::Success);
        f.toolkit.sink->gotFocus(ref);

        WidgetSettings s = settingsOf(c.widget, row);
        s.backColor = kSelectionBack;
        s.foreColor = kSelectionText;
        const PrintLayout l = f.layout();
        ASSERT_TRUE(l.onPage(1, s, true));
        EXPECT_EQ(s.backColor, c.back);
        EXPECT_EQ(s.foreColor, c.fore);

        // A cell without the focus keeps the colours it shows.
        WidgetSettings other = settingsOf(Qty, 1);
        other.backColor = 0x00C0C0C0;
        other.foreColor = 0x00101010;
        ASSERT_TRUE(l.onPage(1, other, false));
        EXPECT_EQ(other.backColor, 0x00C0C0C0);
        EXPECT_EQ(other.foreColor, 0x00101010);
    }
}

}  // namespace
}  // namespace paperlet
