// The control object: designer surface, Add*, the container setters, and the
// status boundary.

#include "support/fixture.h"
#include "support/recorded_control.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet {
namespace {

using test::RecordedControl;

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
    EXPECT_FALSE(state().TransactionStore.FormType1.has_value());
}

TEST_F(RecordedControl, TheFirstItemOfAKindIsElementZeroAndTheSecondLoadsElementOne) {
    struct {
        const char* add;
        const char* array;
    } const kKinds[] = {{"AddCombo", "Combos"},   {"AddTextBox", "Texts"}, {"AddCheckBox", "Checks"},
                        {"AddLabel", "Labels"},   {"AddShape", "Shapes"},  {"AddLine", "Lines"}};
    for (const auto& k : kKinds) {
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

TEST_F(RecordedControl, The32768thItemOfAKindOverflowsAndChangesNothing) {
    for (int i = 0; i < 32767; ++i) ASSERT_EQ(control.AddLabel(), Status::Success) << i;
    EXPECT_EQ(state().ItemCounts.labels, 32767);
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
    toolkit.failWhen = [](const std::string& op) {
        return op == "load Texts[1]" ? Status::OutOfMemory : Status::Success;
    };
    EXPECT_EQ(control.AddTextBox(), Status::OutOfMemory);
    EXPECT_EQ(state().ItemCounts.textBoxes, 2);
    EXPECT_EQ(state().Texts.size(), 2u);
}

TEST_F(RecordedControl, AddTransactionOnlySetsTheGridFlag) {
    toolkit.clearLog();
    EXPECT_EQ(control.AddTransaction(), Status::Success);
    EXPECT_EQ(control.AddTransaction(), Status::Success);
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
        return op.rfind("surface.Width", 0) == 0 ? Status::InvalidPropertyValue : Status::Success;
    };
    EXPECT_EQ(control.Width(-5), Status::InvalidPropertyValue);
    EXPECT_EQ(state().Width, -5);  // stored before the widget refused it; nothing is rolled back
    toolkit.failWhen = nullptr;
    EXPECT_EQ(control.Width(10), Status::Success);
    EXPECT_EQ(state().Width, 10);
}

// -- The designer surface on the real widgets ---------------------------------

TEST(DesignerSurface, HoldsEveryWidgetHiddenAtItsDesignPosition) {
    test::ControlFixture f;
    struct {
        const char* name;
        int left, top, width, height;
    } const kBoxes[] = {
        {"Combos[0]", 496, 40, 81, -1}, {"Texts[0]", 4, 41, 81, 33},        {"Checks[0]", 316, 60, 81, 33},
        {"Labels[0]", 155, 1, 81, 33},  {"Shapes[0]", 168, 39, 81, 33},     {"Starting", 229, 2, 207, 33},
        {"InventNo[0]", 14, 125, 66, 16}, {"Total[0]", 534, 125, 63, 16},   {"InvoiceVScroll", 599, 125, 14, 101},
        {"SubTotalTotal", 408, 228, 63, 16}, {"Deposit", 407, 275, 63, 16}, {"FinalTotal", 431, 317, 63, 16},
    };
    for (const auto& b : kBoxes) {
        const auto w = f.widget(b.name);
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(w.visible);
        EXPECT_EQ(w.left, b.left);
        EXPECT_EQ(w.top, b.top);
        EXPECT_EQ(w.width, b.width);
        if (b.height >= 0) {
            EXPECT_EQ(w.height, b.height);
        }
    }
    struct {
        const char* name;
        int x1, y1, x2, y2;
    } const kLines[] = {{"Lines[0]", 170, 39, 250, 71},     {"LineLeft", 13, 124, 13, 226},
                        {"LineRight", 598, 124, 598, 279},  {"LineBottom4", 542, 338, 606, 338},
                        {"LineDiv8", 533, 124, 533, 244}};
    for (const auto& l : kLines) {
        const auto w = f.widget(l.name);
        SCOPED_TRACE(l.name);
        EXPECT_FALSE(w.visible);
        EXPECT_EQ(w.x1, l.x1);
        EXPECT_EQ(w.y1, l.y1);
        EXPECT_EQ(w.x2, l.x2);
        EXPECT_EQ(w.y2, l.y2);
    }
    for (const auto& w : f.toolkit().widgetStates()) EXPECT_FALSE(w.visible) << w.name;
}

TEST(DesignerSurface, HasTheInitialSettingsOfTheDesign) {
    test::ControlFixture f;
    for (const char* name : {"Texts[0]", "InventNo[0]", "Total[0]", "DiscountTotal", "FinalTotal"}) {
        const auto w = f.widget(name);
        EXPECT_TRUE(w.locked) << name;
        EXPECT_FALSE(w.tabStop) << name;
    }
    EXPECT_FALSE(f.widget("Checks[0]").enabled);
    EXPECT_EQ(f.widget("Checks[0]").text, u"Check1");
    EXPECT_EQ(f.widget("Labels[0]").text, u"Label1");
    EXPECT_EQ(f.widget("Labels[0]").backColor, int32_t(0x80000005));
    EXPECT_EQ(f.widget("Labels[0]").foreColor, int32_t(0x80000008));
    EXPECT_EQ(f.widget("FinalTotal").foreColor, 0x00FF0000);
    EXPECT_EQ(f.widget("LineLeft").borderColor, 0);
    EXPECT_EQ(f.widget("LineRight").borderColor, 0);
}

TEST(DesignerSurface, LoadedElementsCopyElementZero) {
    test::ControlFixture f;
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    const auto t1 = f.widget("Texts[1]");
    EXPECT_FALSE(t1.visible);
    EXPECT_TRUE(t1.locked);
    EXPECT_EQ(t1.left, 4);
    EXPECT_EQ(t1.top, 41);
    EXPECT_FALSE(f.widget("Checks[1]").enabled);
    EXPECT_EQ(f.widget("Checks[1]").text, u"Check1");
}

}  // namespace
}  // namespace paperlet
