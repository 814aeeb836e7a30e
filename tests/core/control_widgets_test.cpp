// The designer surface on the real widgets: every widget's design position,
// its initial settings, and what a loaded element copies from element zero.

#include "support/fixture.h"

#include <gtest/gtest.h>

namespace paperlet {
namespace {

// The tables give the position each widget has before any call. Boxes are compared by left, top
// and size, lines by their two end points.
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
        // The trace adds the widget's name to each failure inside the loop, since the expectations
        // themselves show only numbers.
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
    // This sweep also covers the widgets that have no row in the two tables above.
    for (const auto& w : f.toolkit().widgetStates()) EXPECT_FALSE(w.visible) << w.name;
}

TEST(DesignerSurface, HasTheInitialSettingsOfTheDesign) {
    test::ControlFixture f;
    // These boxes start read-only and outside the tab order; a box becomes a tab stop only through
    // a later call.
    for (const char* name : {"Texts[0]", "InventNo[0]", "Total[0]", "DiscountTotal", "FinalTotal"}) {
        const auto w = f.widget(name);
        EXPECT_TRUE(w.locked) << name;
        EXPECT_FALSE(w.tabStop) << name;
    }
    EXPECT_FALSE(f.widget("Checks[0]").enabled);
    EXPECT_EQ(f.widget("Checks[0]").text, u"Check1");
    EXPECT_EQ(f.widget("Labels[0]").text, u"Label1");
    // 0x80000005 does not fit a positive int32_t. The cast keeps its 32 bits as a negative number,
    // which is how the signed colour field holds it; without the cast the comparison would mix
    // signed and unsigned.
    EXPECT_EQ(f.widget("Labels[0]").backColor, int32_t(0x80000005));
    EXPECT_EQ(f.widget("Labels[0]").foreColor, int32_t(0x80000008));
    EXPECT_EQ(f.widget("FinalTotal").foreColor, 0x00FF0000);
    EXPECT_EQ(f.widget("LineLeft").borderColor, 0);
    EXPECT_EQ(f.widget("LineRight").borderColor, 0);
}

// Each kind is added twice because the first item uses element zero itself, and only the second
// loads an element 1 that can be compared with it.
TEST(DesignerSurface, LoadedElementsCopyElementZero) {
    test::ControlFixture f;
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    const auto t1 = f.widget("Texts[1]");
    EXPECT_FALSE(t1.visible);
    EXPECT_TRUE(t1.locked);
    // The copy includes the position, so a new text box lies exactly over element zero, at 4, 41,
    // until it is moved.
    EXPECT_EQ(t1.left, 4);
    EXPECT_EQ(t1.top, 41);
    EXPECT_FALSE(f.widget("Checks[1]").enabled);
    EXPECT_EQ(f.widget("Checks[1]").text, u"Check1");
}

}  // namespace
}  // namespace paperlet
