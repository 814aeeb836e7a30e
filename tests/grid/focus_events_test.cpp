// The focus colours of a grid cell straight from the toolkit's events, on the
// recording toolkit. The keys and the mouse on the real widgets are in
// keyboard_test.cpp.

#include "support/recorded_control.h"

#include <gtest/gtest.h>

namespace paperlet {
namespace {

// Straight from the toolkit's events: a widget told twice that it has the
// focus, with no loss between, still gets back the colours it had first.
class FocusEvents : public test::RecordedControl {};

TEST_F(FocusEvents, ASecondGainWithoutALossKeepsTheColoursFromBeforeTheFirst) {
    const WidgetRef cell = element(Qty, 0);
    ASSERT_EQ(toolkit.setInt(cell, Prop::BackColor, 0x00ABCDEF), Status::Success);
    ASSERT_EQ(toolkit.setInt(cell, Prop::ForeColor, 0x00123456), Status::Success);
    ASSERT_NE(toolkit.sink, nullptr);
    toolkit.sink->gotFocus(cell);
    toolkit.sink->gotFocus(cell);
    EXPECT_EQ(prop<int32_t>(Qty, 0, Prop::BackColor), int32_t(0x8000000D));
    toolkit.sink->lostFocus(cell);
    EXPECT_EQ(prop<int32_t>(Qty, 0, Prop::BackColor), 0x00ABCDEF);
    EXPECT_EQ(prop<int32_t>(Qty, 0, Prop::ForeColor), 0x00123456);
}

}  // namespace
}  // namespace paperlet
