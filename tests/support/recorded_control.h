#pragma once
// A control on the recording toolkit: the base of the tests that check the
// order of widget operations, where a member stops, and the values it leaves
// in the widgets.

#include "core/control_interface.h"
#include "support/recording_toolkit.h"
#include "support/test_locale.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace paperlet::test {

class RecordedControl : public ::testing::Test {
protected:
    RecordingToolkit toolkit;
    TestLocale locale{"C"};
    ControlInterface control{toolkit, locale};

    const ControlState& state() const { return control.control().state(); }

    Status call(std::string_view member, const std::vector<Variant>& args = {}) {
        return invoke(control, member, args);
    }

    bool logged(const std::string& op) const {
        return std::find(toolkit.log.begin(), toolkit.log.end(), op) != toolkit.log.end();
    }

    // The value a widget property was last given; the type's zero when never set.
    template <typename T>
    T prop(Widget w, int32_t index, Prop p) const {
        auto it = toolkit.props.find({element(w, index), p});
        return it != toolkit.props.end() && std::holds_alternative<T>(it->second) ? std::get<T>(it->second) : T{};
    }
};

}  // namespace paperlet::test
