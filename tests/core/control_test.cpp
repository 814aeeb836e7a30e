// The control object on the recording toolkit: Add*, the container setters,
// and the status boundary. The designer surface on the real widgets is in
// control_widgets_test.cpp.

#include "support/recorded_control.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet {
namespace {

using test::RecordedControl;

// Three checks here expect -1 rather than 0 or 1, because the grid's show flags are kept as
// automation Booleans, whose true value is -1. Deposit, total and grid therefore count as shown
// until a setter says otherwise.
TEST_F(RecordedControl, StartsWithEverythingEmptyAndTheGridDefaults) {
    EXPECT_EQ(state().ItemCounts.labels + state().ItemCounts.textBoxes + state().ItemCounts.shapes +
                  state().ItemCounts.lines + state().ItemCounts.grid + state().ItemCounts.combos +
                  state().ItemCounts.checkBoxes,
              0);
    EXPECT_EQ(state().HighestTabIndex, 0);
    EXPECT_EQ(state().FormType, 0);
    EXPECT_TRUE(state().Texts.empty());
    EXPECT_EQ(state().Grid.ColumnWidths, (std::array<int16_t, 9>{68, 115, 41, 41, 64, 64, 64, 64, 64}));
    EXPECT_EQ(state().Grid.tShowDeposit, -1);
    EXPECT_EQ(state().Grid.tShowTotal, -1);
    EXPECT_EQ(state().Grid.tShowGrid, -1);
    EXPECT_EQ(state().Grid.DisplayLines, 0);
    EXPECT_EQ(state().TransactionStore.LinesAdded, 0);
    // An empty optional means no form type has been stored with the transactions yet, which a
    // plain 0 could not tell apart from a stored 0.
    EXPECT_FALSE(state().TransactionStore.FormType1.has_value());
}

// Element zero of each array exists from the start, so the first Add* only raises the counter and
// grows the table. From the second item on, a widget has to be loaded, with the index count - 1.
TEST_F(RecordedControl, TheFirstItemOfAKindIsElementZeroAndTheSecondLoadsElementOne) {
    struct {
        const char* add;
        const char* array;
    } const kKinds[] = {{"AddCombo", "Combos"},   {"AddTextBox", "Texts"}, {"AddCheckBox", "Checks"},
                        {"AddLabel", "Labels"},   {"AddShape", "Shapes"},  {"AddLine", "Lines"}};
    for (const auto& k : kKinds) {
        // The log must be emptied for each kind, or the load made by the previous kind would still
        // be in it and both log checks would fail.
        toolkit.clearLog();
        ASSERT_EQ(invoke(control, k.add, {}), Status::Success);
        EXPECT_TRUE(toolkit.log.empty()) << k.add << " loaded something for the first item";
        ASSERT_EQ(invoke(control, k.add, {}), Status::Success);
        EXPECT_EQ(toolkit.log, std::vector<std::string>{std::string("load ") + k.array + "[1]"});
    }
    EXPECT_EQ(state().ItemCounts.combos, 2);
    EXPECT_EQ(state().Combos.size(), 2u);
    EXPECT_EQ(state().ItemCounts.lines, 2);
    EXPECT_EQ(state().Lines.size(), 2u);
}

// The counter stops at 32767, the largest signed 16-bit value. The refusal has to come before any
// change, so that counter, table and widgets still agree afterwards.
TEST_F(RecordedControl, The32768thItemOfAKindOverflowsAndChangesNothing) {
    for (int i = 0; i < 32767; ++i) ASSERT_EQ(control.AddLabel(), Status::Success) << i;
    EXPECT_EQ(state().ItemCounts.labels, 32767);
    // The loop has logged 32766 loads, one for each label after the first; they are dropped so
    // that the log shows only what the refused call does.
    toolkit.clearLog();
    EXPECT_EQ(control.AddLabel(), Status::Overflow);
    EXPECT_EQ(state().ItemCounts.labels, 32767);
    EXPECT_EQ(state().Labels.size(), 32767u);
    EXPECT_TRUE(toolkit.log.empty());
    // Other kinds are unaffected, and the control stays usable.
    EXPECT_EQ(control.AddCombo(), Status::Success);
}

TEST_F(RecordedControl, AFailedLoadLeavesCounterAndTableGrown) {
    ASSERT_EQ(control.AddTextBox(), Status::Success);
    // The hook is set after the first AddTextBox and matches one exact operation, so only the load
    // of element 1 fails.
    toolkit.failWhen = [](const std::string& op) {
        return op == "load Texts[1]" ? Status::OutOfMemory : Status::Success;
    };
    EXPECT_EQ(control.AddTextBox(), Status::OutOfMemory);
    // Counter and table grow before the load and are not taken back when it fails, so both say 2
    // although the load of element 1 was refused.
    EXPECT_EQ(state().ItemCounts.textBoxes, 2);
    EXPECT_EQ(state().Texts.size(), 2u);
}

TEST_F(RecordedControl, AddTransactionOnlySetsTheGridFlag) {
    toolkit.clearLog();
    EXPECT_EQ(control.AddTransaction(), Status::Success);
    EXPECT_EQ(control.AddTransaction(), Status::Success);
    // Two calls still give 1: for the grid this field is a flag, not a count.
    EXPECT_EQ(state().ItemCounts.grid, 1);
    EXPECT_TRUE(toolkit.log.empty());
}

TEST_F(RecordedControl, ContainerSettersKeepTheValueAndSizeTheSurface) {
    toolkit.clearLog();
    EXPECT_EQ(control.Width(640), Status::Success);
    EXPECT_EQ(control.Height(480), Status::Success);
    EXPECT_EQ(control.BackColor(0x00FFEEDD), Status::Success);
    EXPECT_EQ(control.Zoom(150), Status::Success);
    EXPECT_EQ(control.FormType(7), Status::Success);
    // Zoom and FormType reach no widget, so five successful setters leave three log entries, in
    // call order. The colour is logged in decimal, 16772829.
    EXPECT_EQ(toolkit.log, (std::vector<std::string>{"surface.Width=640", "surface.Height=480",
                                                     "surface.BackColor=" + std::to_string(0x00FFEEDD)}));
    EXPECT_EQ(state().Width, 640);
    EXPECT_EQ(state().Height, 480);
    EXPECT_EQ(state().BackColor, 0x00FFEEDD);
    EXPECT_EQ(state().Zoom, 150.0f);  // kept, read by nothing
    EXPECT_EQ(state().FormType, 7);   // any value is accepted
}

TEST_F(RecordedControl, AFailingCallIsFollowedByANormalOne) {
    toolkit.failWhen = [](const std::string& op) {
        // rfind with start 0 is a prefix test, so the hook refuses a width assignment whatever
        // value follows the equals sign.
        return op.rfind("surface.Width", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    EXPECT_EQ(control.Width(-5), Status::InvalidPropertyValue);
    EXPECT_EQ(state().Width, -5);  // stored before the widget refused it; nothing is rolled back
    toolkit.failWhen = nullptr;
    EXPECT_EQ(control.Width(10), Status::Success);
    EXPECT_EQ(state().Width, 10);
}

}  // namespace
}  // namespace paperlet
