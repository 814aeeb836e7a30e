// Start and Finish on the recording toolkit: the order of the widget
// operations they make. Their effect on the real widgets is in
// form_cycle_test.cpp.

#include "core/control_interface.h"
#include "support/recording_toolkit.h"
#include "support/test_locale.h"

#include <gtest/gtest.h>

namespace paperlet {
namespace {

TEST(Start, YieldsAsItsLastStep) {
    test::RecordingToolkit toolkit;
    test::TestLocale locale("C");
    ControlInterface control(toolkit, locale);
    toolkit.clearLog();
    ASSERT_EQ(control.Start(), Status::Success);
    ASSERT_FALSE(toolkit.log.empty());
    EXPECT_EQ(toolkit.log.back(), "yield");
    EXPECT_EQ(toolkit.log.front(), "set Starting.Text=\"Loading Form.  Please wait...\"");
}

}  // namespace
}  // namespace paperlet
