// Grid scrolling: the refill of every row from the store when the scroll
// bar's value changes.

#include "recorded_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet {
namespace {

using test::RecordedGrid;
using test::RecordingToolkit;

// Drives the scroll bar's change handler and checks which stored line each grid row shows
// afterwards. A test sizes the store with TransactionCount, adds lines with AddTrans, then sets
// the bar's value and runs the handler; row r then shows slot value + r + 1. Results are read from
// the properties the recording toolkit keeps or from its log of operations. Tests that need a
// clean store, no rows or another locale build their own toolkit and control beside the fixture's.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class Scrolling : public RecordedGrid {
protected:
    void SetUp() override {
        ASSERT_EQ(control.FormType(1), Status::Success);
        ASSERT_EQ(control.tDisplayLines(6), Status::Success);
    }
    // Store `count` slots and add `lines` lines: line i has the inventory
    // number "L<i>", quantity i, price 3 and a total of 3 * i.
    void fill(int32_t count, int lines) {
        // The store has to be sized first: under form type 1, AddTrans without a slot to write to
        // returns SubscriptOutOfRange.
        ASSERT_EQ(control.TransactionCount(count), Status::Success);
        for (int i = 1; i <= lines; ++i)
            ASSERT_EQ(control.AddTrans(u16("L" + std::to_string(i)), u"Desc", u"pc", i, 3, 0, 0, 0, 3.0 * i),
                      Status::Success);
    }
    // The inventory numbers the rows show, top to bottom.
    std::vector<std::u16string> shown() const {
        std::vector<std::u16string> v;
        for (int32_t r = 0; r < state().Grid.DisplayLines; ++r) v.push_back(text(InventNo, r));
        return v;
    }
};

TEST_F(Scrolling, TheValueIsTheNumberOfLinesAboveTheFirstRow) {
    fill(10, 10);
    // With ten lines and six rows, 4 is the last value that fills every row: row 0 shows slot 4 +
    // 0 + 1 = 5 and row 5 shows slot 10.
    scrollTo(4);
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"L5", u"L6", u"L7", u"L8", u"L9", u"L10"}));
    scrollTo(0);
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"L1", u"L2", u"L3", u"L4", u"L5", u"L6"}));
}

TEST_F(Scrolling, TheRefillShowsQuantitiesInTheGeneralFormAndZerosEmpty) {
    ASSERT_EQ(control.TransactionCount(8), Status::Success);
    ASSERT_EQ(control.AddTrans(u"A", u"Bolts", u"kg", 1.5, 3, 0, 0, 0, 4.5), Status::Success);
    ASSERT_EQ(control.AddTrans(u"B", u"Nuts", u"", 2, 10, 0, 0, 0, 20), Status::Success);
    // The same quantity reads "2.00" here and "2" after the refill below, so the scroll to 0 must
    // rewrite the cell even though the row keeps its line.
    EXPECT_EQ(text(Qty, 1), u"2.00") << "AddTrans shows the Fixed form";
    scrollTo(0);
    struct {
        Widget column;
        int32_t row;
        const char16_t* shown;
    } const kCells[] = {
        {Qty, 0, u"1.5"},  {UnitPrice, 0, u"3.00"}, {Discount, 0, u""}, {SubTotal, 0, u""},
        {Tax, 0, u""},     {Total, 0, u"4.50"},     {Qty, 1, u"2"},     {Total, 1, u"20.00"},
        {Unit, 1, u""},    {InventNo, 2, u""},      {Qty, 2, u""},      {Total, 5, u""},
    };
    for (const auto& c : kCells) EXPECT_EQ(text(c.column, c.row), c.shown) << widgetName(c.column) << c.row;
}

TEST_F(Scrolling, EveryCellOfEveryRowIsWrittenInOrder) {
    fill(8, 8);
    toolkit.clearLog();
    scrollTo(1);
    ASSERT_EQ(toolkit.log.size(), 6u * 9u);
    EXPECT_EQ(toolkit.log[0], "set InventNo[0].Text=\"L2\"");
    EXPECT_EQ(toolkit.log[3], "set Qty[0].Text=\"2\"");
    // Unlike AddTrans, the refill writes zero amounts too, as empty text; otherwise the cell would
    // keep the amount of the line shown there before.
    EXPECT_EQ(toolkit.log[5], "set Discount[0].Text=\"\"");
    EXPECT_EQ(toolkit.log[8], "set Total[0].Text=\"6.00\"");
    EXPECT_EQ(toolkit.log[9], "set InventNo[1].Text=\"L3\"");
    EXPECT_FALSE(loggedStartingWith("focus")) << "the refill leaves the focus where it is";
}

TEST_F(Scrolling, EmptySlotsShowAsEmptyRows) {
    fill(12, 8);
    // Rows 0 and 1 take slots 7 and 8; the other rows take slots 9 to 12, which are sized but were
    // never written.
    scrollTo(6);
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"L7", u"L8", u"", u"", u"", u""}));
    EXPECT_EQ(text(Total, 2), u"");
    EXPECT_EQ(text(Qty, 5), u"");
}

// The store and the scroll range can disagree; the refill then shows the rows
// past the store's end as empty and reads nothing outside it.
TEST_F(Scrolling, RowsPastTheEndOfTheStoreShowEmpty) {
    struct {
        const char* name;
        // A loweredTo equal to count leaves the store as it was. With value -3, row 0 asks for
        // slot -2 and row 3 for slot 1, so the first three rows are empty.
        int32_t count, lines, loweredTo, value;
        std::vector<std::u16string> shown;
    } const kCases[] = {
        {"count lowered below the rows", 10, 10, 3, 0, {u"L1", u"L2", u"L3", u"", u"", u""}},
        {"a value past the range", 10, 10, 10, 8, {u"L9", u"L10", u"", u"", u"", u""}},
        {"a value far past the store", 10, 10, 10, 32767, {u"", u"", u"", u"", u"", u""}},
        {"a negative value", 10, 10, 10, -3, {u"", u"", u"", u"L1", u"L2", u"L3"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingToolkit tk;
        ControlInterface ctl(tk, locale);
        // Form type 2 is used here, so the refill from the second grid store is covered as well.
        ASSERT_EQ(ctl.FormType(2), Status::Success);
        ASSERT_EQ(ctl.tDisplayLines(6), Status::Success);
        ASSERT_EQ(ctl.TransactionCount(c.count), Status::Success);
        for (int i = 1; i <= c.lines; ++i)
            ASSERT_EQ(ctl.AddTrans(u16("L" + std::to_string(i)), u"", u"", 1, 0, 0, 0, 0, 0), Status::Success);
        ASSERT_EQ(ctl.TransactionCount(c.loweredTo), Status::Success);
        tk.props[{element(InvoiceVScroll), Prop::Value}] = c.value;
        // The handler reports a failure by throwing, not by a Status. At value 32767 row 0 asks
        // for slot 32768, past sixteen bits, which must give an empty row and no overflow error.
        ASSERT_NO_THROW(ctl.control().InvoiceVScroll_Change());
        for (int32_t r = 0; r < 6; ++r)
            EXPECT_EQ(std::get<std::u16string>(tk.props[{element(InventNo, r), Prop::Text}]), c.shown[r]) << r;
    }
}

TEST_F(Scrolling, AStoreSizedUnderAnotherFormTypeGivesEmptyRows) {
    fill(10, 3);
    // The lines stay in form type 1's store. Form type 2 has none, so every row is blanked;
    // switching back brings the lines into view again.
    ASSERT_EQ(control.FormType(2), Status::Success);
    scrollTo(0);
    EXPECT_EQ(shown(), (std::vector<std::u16string>(6, u"")));
    ASSERT_EQ(control.FormType(1), Status::Success);
    scrollTo(0);
    EXPECT_EQ(text(InventNo, 2), u"L3");
}

TEST_F(Scrolling, OtherFormTypesLeaveTheRowsAsTheyAre) {
    for (int32_t formType : {0, 3, 4, 5, 7}) {
        SCOPED_TRACE(formType);
        ASSERT_EQ(control.FormType(formType), Status::Success);
        // scrollTo puts the value straight into the toolkit's properties, so after this the log
        // can only hold what the handler itself does.
        toolkit.clearLog();
        scrollTo(1);
        EXPECT_TRUE(toolkit.log.empty());
    }
}

TEST_F(Scrolling, WithoutRowsAChangeDoesNothing) {
    RecordingToolkit tk;
    ControlInterface ctl(tk, locale);
    ASSERT_EQ(ctl.FormType(1), Status::Success);
    ASSERT_EQ(ctl.TransactionCount(5), Status::Success);
    // tDisplayLines accepts zero and negative counts, so the handler has to treat both as no rows.
    // The store is sized, so a missing store is not the reason for the empty log.
    for (int16_t n : {0, -4}) {
        ASSERT_EQ(ctl.tDisplayLines(n), Status::Success);
        tk.clearLog();
        tk.props[{element(InvoiceVScroll), Prop::Value}] = int32_t(2);
        ctl.control().InvoiceVScroll_Change();
        EXPECT_TRUE(tk.log.empty());
    }
}

TEST_F(Scrolling, AFailingCellEndsTheRefillAndKeepsTheRowsDoneSoFar) {
    fill(10, 10);
    // Qty is the fourth cell of a row, so row 2 already has its new inventory number when the
    // write fails.
    toolkit.failWhen = [](const std::string& op) {
        return op.rfind("set Qty[2]", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    EXPECT_THROW(scrollTo(4), StatusError);
    EXPECT_EQ(text(InventNo, 1), u"L6");
    EXPECT_EQ(text(InventNo, 2), u"L7");
    EXPECT_EQ(text(InventNo, 3), u"L4") << "not reached";
    toolkit.failWhen = nullptr;
    scrollTo(4);
    EXPECT_EQ(text(InventNo, 3), u"L8");
}

TEST_F(Scrolling, UsesTheRegionalDecimalSeparator) {
    RecordingToolkit tk;
    test::TestLocale german("de_DE");
    ControlInterface ctl(tk, german);
    ASSERT_EQ(ctl.FormType(1), Status::Success);
    ASSERT_EQ(ctl.tDisplayLines(1), Status::Success);
    ASSERT_EQ(ctl.TransactionCount(1), Status::Success);
    ASSERT_EQ(ctl.AddTrans(u"", u"", u"", 1.25, 1234.5, 0, 0, 0, 0), Status::Success);
    tk.props[{element(InvoiceVScroll), Prop::Value}] = int32_t(0);
    ctl.control().InvoiceVScroll_Change();
    EXPECT_EQ(std::get<std::u16string>(tk.props[{element(Qty), Prop::Text}]), u"1,25");
    // The decimal comma is used, but no thousands separator is put in.
    EXPECT_EQ(std::get<std::u16string>(tk.props[{element(UnitPrice), Prop::Text}]), u"1234,50");
}

}  // namespace
}  // namespace paperlet
