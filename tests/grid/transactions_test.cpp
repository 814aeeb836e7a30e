// Transaction lines and totals: the store per form type, the rows written by
// AddTrans, the scroll range, and the six total boxes.

#include "recorded_grid.h"
#include "core/transaction_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::RecordedGrid;
using test::RecordingToolkit;

// Checks what TransactionCount, AddTrans and the total box members do to the store, the rows and
// the scroll range. TransactionCount sizes the store of the current form type, 1 or 2, and then
// sets the scroll bar's maximum. AddTrans writes the line into the next row while rows are left,
// stores it in the next slot and only then raises LinesAdded, a counter both stores share. A call
// that fails on the way therefore leaves the counter alone, and the next call targets the same row
// and slot. The total box members format a text into one box each and touch no line.
class Transactions : public RecordedGrid {
protected:
    void SetUp() override {
        // Six rows of a grid form, but no store yet: a test that expects lines to be stored calls
        // TransactionCount itself.
        ASSERT_EQ(control.FormType(1), Status::Success);
        ASSERT_EQ(control.tDisplayLines(6), Status::Success);
    }
    // A line numbered i: "A<i>", "Item <i>", "pc", quantity i, price 10.
    Status add(int i) {
        // Only the last digit of i goes in, as a single character, so 10 would give "A0".
        const std::u16string n = u"A" + std::u16string(1, char16_t(u'0' + i % 10));
        return control.AddTrans(n, u"Item", u"pc", i, 10, 0, 10.0 * i, 0, 10.0 * i);
    }
    // Dereferences the optional unchecked, so form type 1's store must have been sized before this
    // is called.
    const TransactionArray& array1() const { return *state().TransactionStore.FormType1; }
    int32_t scrollMax() const { return integer(InvoiceVScroll, Prop::Max); }
};

TEST_F(Transactions, TheFirstLinesGoIntoTheRowsInTheFixedForm) {
    ASSERT_EQ(control.TransactionCount(10), Status::Success);
    // Sizing the store also sets the scroll range; clearing the log leaves only the writes of
    // AddTrans to compare.
    toolkit.clearLog();
    ASSERT_EQ(control.AddTrans(u"100", u"Screws", u"box", 2, 10, 0, 0, 0, 20), Status::Success);
    const std::vector<std::string> expected = {
        "set InventNo[0].Text=\"100\"", "set Description[0].Text=\"Screws\"", "set Unit[0].Text=\"box\"",
        "set Qty[0].Text=\"2.00\"",     "set UnitPrice[0].Text=\"10.00\"",    "set Total[0].Text=\"20.00\"",
    };
    EXPECT_EQ(toolkit.log, expected) << "zeros leave their cells untouched";
    EXPECT_EQ(state().TransactionStore.LinesAdded, 1);
    // Slots are numbered from 1, rows from 0: the first line is slot 1 and row 0.
    const TransactionLine& stored = array1().line(1);
    EXPECT_EQ(stored.InventoryNumber, u"100");
    EXPECT_EQ(stored.Description, u"Screws");
    EXPECT_EQ(stored.Unit, u"box");
    EXPECT_EQ(stored.Quantity, 2);
    EXPECT_EQ(stored.UnitPrice, 10);
    EXPECT_EQ(stored.Discount, 0);
    EXPECT_EQ(stored.LineTotal, 20);
}

TEST_F(Transactions, AnEmptyLineBlanksTheTextsAndLeavesTheNumbers) {
    ASSERT_EQ(control.TransactionCount(10), Status::Success);
    toolkit.clearLog();
    ASSERT_EQ(control.AddTrans(u"", u"", u"", 0, 0, 0, 0, 0, 0), Status::Success);
    EXPECT_TRUE(logged("set InventNo[0].Text=\"\""));
    EXPECT_TRUE(logged("set Unit[0].Text=\"\""));
    EXPECT_FALSE(loggedStartingWith("set Qty[0]"));
    EXPECT_FALSE(loggedStartingWith("set Total[0]"));
    // A line with nothing in it still takes a slot, so the next line goes to slot 2.
    EXPECT_EQ(array1().written(), 1u);
}

TEST_F(Transactions, LinesPastTheRowsAreOnlyStored) {
    ASSERT_EQ(control.TransactionCount(10), Status::Success);
    for (int i = 1; i <= 6; ++i) ASSERT_EQ(add(i), Status::Success);
    toolkit.clearLog();
    ASSERT_EQ(add(7), Status::Success);
    EXPECT_TRUE(toolkit.log.empty());
    EXPECT_EQ(array1().line(7).Quantity, 7);
    EXPECT_EQ(text(Qty, 5), u"6.00");
}

TEST_F(Transactions, TheScrollRangeCoversTheLinesBelowTheRows) {
    struct {
        int32_t count;
        int32_t max;
    } const kCases[] = {{10, 4}, {6, 0}, {4, 0}, {7, 1}, {0, 0}, {-5, 0}, {32767, 32761}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.count);
        // A value no case expects, so that a case expecting 0 passes only if the call really
        // writes the maximum.
        toolkit.props[{element(InvoiceVScroll), Prop::Max}] = int32_t(-99);
        EXPECT_EQ(control.TransactionCount(c.count), Status::Success);
        EXPECT_EQ(scrollMax(), c.max);
    }
}

TEST_F(Transactions, ACountOfZeroOrLessLeavesTheStore) {
    ASSERT_EQ(control.TransactionCount(0), Status::Success);
    // The call succeeds without creating a store, so the optional stays empty.
    EXPECT_FALSE(state().TransactionStore.FormType1.has_value());
    ASSERT_EQ(control.TransactionCount(12), Status::Success);
    ASSERT_EQ(control.TransactionCount(-3), Status::Success);
    EXPECT_EQ(array1().size(), 12);
}

TEST_F(Transactions, ALowerCountKeepsTheLinesThatFit) {
    ASSERT_EQ(control.TransactionCount(10), Status::Success);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(add(i), Status::Success);
    ASSERT_EQ(control.TransactionCount(5), Status::Success);
    EXPECT_EQ(array1().line(3).Quantity, 3);
    EXPECT_EQ(add(4), Status::Success);
    EXPECT_EQ(add(5), Status::Success);
    EXPECT_EQ(add(6), Status::SubscriptOutOfRange);
    EXPECT_EQ(state().TransactionStore.LinesAdded, 5);
    // A count below the lines already stored drops the ones past it.
    ASSERT_EQ(control.TransactionCount(2), Status::Success);
    EXPECT_EQ(array1().written(), 2u);
    // Reading a slot past the store's size gives an empty line, not an error.
    EXPECT_EQ(array1().line(3).Quantity, 0);
}

TEST_F(Transactions, ACountPastSixteenBitsSizesTheStoreAndThenFails) {
    ASSERT_EQ(control.TransactionCount(10), Status::Success);
    // The store is sized before the count is converted to sixteen bits for the scroll range, so
    // the call fails with its first half done.
    EXPECT_EQ(control.TransactionCount(2147483647), Status::Overflow);
    EXPECT_EQ(array1().size(), 2147483647);
    EXPECT_EQ(array1().written(), 0u) << "an empty slot costs nothing";
    // Still 10 - 6 from the first call.
    EXPECT_EQ(scrollMax(), 4) << "the scroll range is not changed";
    // Later calls see a store of that size.
    for (int i = 1; i <= 8; ++i) ASSERT_EQ(add(i), Status::Success);
    EXPECT_EQ(array1().written(), 8u);
    // Only written slots take up memory, and a slot never written reads as an empty line, so the
    // size can be this large.
    EXPECT_EQ(array1().line(2000000000).Quantity, 0);
    // 32768 and -32769 are the first values outside sixteen bits on either side.
    EXPECT_EQ(control.TransactionCount(32768), Status::Overflow);
    EXPECT_EQ(array1().size(), 32768);
    EXPECT_EQ(control.TransactionCount(-32769), Status::Overflow);
    EXPECT_EQ(array1().size(), 32768) << "a count below 1 sizes nothing, and still fails";
}

TEST_F(Transactions, AddTransWithoutAStoreWritesTheRowAndFails) {
    // The row is written before the store is looked up, so its texts remain although the call
    // fails.
    EXPECT_EQ(control.AddTrans(u"1", u"First", u"", 1, 0, 0, 0, 0, 5), Status::SubscriptOutOfRange);
    EXPECT_EQ(text(Description, 0), u"First") << "the row keeps its new texts";
    EXPECT_EQ(state().TransactionStore.LinesAdded, 0);
    // The next call targets the same row and slot again.
    ASSERT_EQ(control.TransactionCount(3), Status::Success);
    // Had the failed call raised the counter, this line would go to row 1 and slot 2.
    ASSERT_EQ(control.AddTrans(u"1", u"Again", u"", 1, 0, 0, 0, 0, 5), Status::Success);
    EXPECT_EQ(text(Description, 0), u"Again");
    EXPECT_EQ(array1().line(1).Description, u"Again");
}

TEST_F(Transactions, EachGridFormTypeHasItsOwnStoreAndTheCounterIsShared) {
    ASSERT_EQ(control.TransactionCount(3), Status::Success);
    ASSERT_EQ(add(1), Status::Success);
    ASSERT_EQ(control.FormType(2), Status::Success);
    EXPECT_EQ(add(2), Status::SubscriptOutOfRange) << "form type 2 has no store yet";
    ASSERT_EQ(control.TransactionCount(1), Status::Success);
    // One line was added under form type 1, so a store of one slot is already too small for the
    // next line.
    EXPECT_EQ(add(2), Status::SubscriptOutOfRange) << "the next slot is 2 for both form types";
    ASSERT_EQ(control.TransactionCount(2), Status::Success);
    EXPECT_EQ(add(2), Status::Success);
    EXPECT_EQ(state().TransactionStore.FormType2->line(2).Quantity, 2);
    // Slot 1 of this store stays empty, because the shared counter had passed it before the store
    // existed.
    EXPECT_EQ(state().TransactionStore.FormType2->line(1).Quantity, 0);
    EXPECT_EQ(array1().size(), 3);
    EXPECT_EQ(array1().written(), 1u);
}

TEST_F(Transactions, OtherFormTypesWriteTheRowsAndStoreNothing) {
    for (int32_t formType : {0, 3, 5, 7, -1}) {
        SCOPED_TRACE(formType);
        // A new control for each form type, because the counter has to start from 0.
        RecordingToolkit tk;
        ControlInterface ctl(tk, locale);
        ASSERT_EQ(ctl.FormType(formType), Status::Success);
        ASSERT_EQ(ctl.tDisplayLines(2), Status::Success);
        ASSERT_EQ(ctl.TransactionCount(10), Status::Success);
        // The scroll range is set even when no store is sized: 10 lines less 2 rows is 8.
        EXPECT_EQ(std::get<int32_t>(tk.props[{element(InvoiceVScroll), Prop::Max}]), 8);
        // The third line has neither a row nor a slot, yet it succeeds and is counted.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ctl.AddTrans(u"x", u"", u"", 1, 0, 0, 0, 0, 1), Status::Success);
        const TransactionStore& store = ctl.control().state().TransactionStore;
        EXPECT_EQ(store.LinesAdded, 3);
        EXPECT_FALSE(store.FormType1 || store.FormType2);
        EXPECT_EQ(std::get<std::u16string>(tk.props[{element(Total, 1), Prop::Text}]), u"1.00");
    }
}

TEST_F(Transactions, TheCounterAndTheSlotNumberStopAt32767) {
    struct {
        int32_t formType;
        int32_t count;
    } const kCases[] = {{1, 32767}, {1, 2147483647}, {2, 40000}, {3, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "form type " << c.formType << ", count " << c.count);
        RecordingToolkit tk;
        ControlInterface ctl(tk, locale);
        ASSERT_EQ(ctl.FormType(c.formType), Status::Success);
        (void)ctl.TransactionCount(c.count);
        for (int i = 0; i < 32767; ++i) ASSERT_EQ(ctl.AddTrans(u"", u"", u"", 1, 0, 0, 0, 0, 0), Status::Success);
        const TransactionStore& store = ctl.control().state().TransactionStore;
        EXPECT_EQ(store.LinesAdded, 32767);
        // The 32768th line is refused; a counter that wrapped round would turn negative and
        // address slots below 1.
        EXPECT_EQ(ctl.AddTrans(u"", u"", u"", 2, 0, 0, 0, 0, 0), Status::Overflow);
        EXPECT_EQ(store.LinesAdded, 32767);
        // Null for form type 3, which has no array. Otherwise it points to the optional, hence the
        // double dereference below.
        if (const auto* array = store.arrayFor(c.formType)) {
            EXPECT_EQ((*array)->written(), 32767u);
            EXPECT_EQ((*array)->line(32768).Quantity, 0) << "nothing stored past slot 32767";
        }
    }
}

TEST_F(Transactions, TotalsShowTheHostsTextInTheFixedForm) {
    struct {
        // A pointer to member lets one loop run the same texts through all six members.
        Status (ControlInterface::*member)(const String&);
        Widget box;
    } const kBoxes[] = {{&ControlInterface::DiscTotal, DiscountTotal}, {&ControlInterface::SubTTotal, SubTotalTotal},
                        {&ControlInterface::TxTotal, TaxTotal},        {&ControlInterface::TTotal, TotalTotal},
                        {&ControlInterface::Dep, Deposit},             {&ControlInterface::FTotal, FinalTotal}};
    struct {
        const char16_t* given;
        const char16_t* shown;
    } const kTexts[] = {{u"12.5", u"12.50"}, {u"-1234.567", u"-1234.57"}, {u"0", u"0.00"},
                        {u"-", u"-"},        {u"paid", u"paid"},          {u"", u""}};
    for (const auto& b : kBoxes) {
        for (const auto& t : kTexts) {
            SCOPED_TRACE(widgetName(b.box));
            EXPECT_EQ((control.*b.member)(t.given), Status::Success);
            EXPECT_EQ(text(b.box), t.shown);
        }
    }
    // Totals are not rows: nothing else is written.
    toolkit.clearLog();
    ASSERT_EQ(control.FTotal(u"1"), Status::Success);
    EXPECT_EQ(toolkit.log, std::vector<std::string>{"set FinalTotal.Text=\"1.00\""});
}

TEST_F(Transactions, TotalsFollowTheRegionalSettings) {
    RecordingToolkit tk;
    test::TestLocale german("de_DE");
    ControlInterface ctl(tk, german);
    // The comma is read as the decimal separator as well as written as one.
    ASSERT_EQ(ctl.FTotal(u"1234,5"), Status::Success);
    EXPECT_EQ(std::get<std::u16string>(tk.props[{element(FinalTotal), Prop::Text}]), u"1234,50");
    ASSERT_EQ(ctl.tDisplayLines(1), Status::Success);
    // This succeeds with no form type set and no store sized; only the row's text matters here.
    ASSERT_EQ(ctl.AddTrans(u"", u"", u"", 1.5, 0, 0, 0, 0, 0), Status::Success);
    EXPECT_EQ(std::get<std::u16string>(tk.props[{element(Qty), Prop::Text}]), u"1,50");
}

TEST_F(Transactions, AFailingCellStopsTheLineBeforeItIsStored) {
    ASSERT_EQ(control.TransactionCount(5), Status::Success);
    // Qty comes just before UnitPrice in the order of writing, so the failure falls in the middle
    // of the row.
    toolkit.failWhen = [](const std::string& op) {
        return op.rfind("set UnitPrice[0]", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    EXPECT_EQ(add(1), Status::InvalidPropertyValue);
    EXPECT_EQ(text(Qty, 0), u"1.00");
    EXPECT_EQ(array1().written(), 0u);
    // With the counter still at 0, the second attempt writes row 0 and slot 1 again and leaves no
    // gap.
    EXPECT_EQ(state().TransactionStore.LinesAdded, 0);
    toolkit.failWhen = nullptr;
    EXPECT_EQ(add(1), Status::Success);
    EXPECT_EQ(state().TransactionStore.LinesAdded, 1);
}

}  // namespace
}  // namespace paperlet

namespace paperlet {
namespace {

// A line is found by its slot whether the slots were written one after
// another from the first, with gaps, or out of order.
TEST(TransactionArray, EachSlotGivesTheLineWrittenThere) {
    struct {
        const char* what;
        // A slot listed twice is written twice, and the later line must win: in "rewritten", slot
        // 2 gets quantity 2 and then 3, and slot 3 gets 4.
        std::vector<int64_t> written;  // in the order written
    } const kCases[] = {
        {"every slot from the first", {1, 2, 3, 4, 5, 6}},
        {"gaps", {2, 3, 5, 9}},
        {"out of order", {6, 1, 4, 2}},
        {"the first missing, then dense", {2, 3, 4, 5, 6}},
        {"rewritten", {1, 2, 2, 3}},
    };
    for (const auto& c : kCases) {
        TransactionArray array;
        array.resize(10);
        std::map<int64_t, double> expected;
        double n = 0;
        for (int64_t slot : c.written) {
            TransactionLine line;
            // Quantities count up from 1, so each write can be told from the others and from the 0
            // of an empty line.
            line.Quantity = ++n;
            array.write(slot, line);
            expected[slot] = n;
        }
        // Runs from below the first slot to past the size of 10, so slots outside the array are
        // checked to read as empty too.
        for (int64_t slot = -1; slot <= 12; ++slot) {
            const auto it = expected.find(slot);
            EXPECT_EQ(array.line(slot).Quantity, it == expected.end() ? 0 : it->second) << c.what << ", slot " << slot;
        }
    }
}

}  // namespace
}  // namespace paperlet
