#pragma once
// A control on the recording toolkit, for the grid tests that check the order
// of widget operations, the point where a member stops, and the values it
// leaves in the widgets.

#include "core/control_interface.h"
#include "platform/qt/qt_locale.h"
#include "support/recording_toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

namespace paperlet::test {

class RecordedGrid : public ::testing::Test {
protected:
    RecordingToolkit toolkit;
    qt::QtLocaleConversions locale{"C"};
    ControlInterface control{toolkit, locale};

    const ControlState& state() const { return control.control().state(); }

    // The value a widget property was last given; the type's zero when never set.
    float num(Widget w, int32_t index, Prop p) const { return get<float>(w, index, p); }
    float num(Widget w, Prop p) const { return get<float>(w, 0, p); }
    int32_t integer(Widget w, Prop p) const { return get<int32_t>(w, 0, p); }
    bool flag(Widget w, int32_t index, Prop p) const { return get<bool>(w, index, p); }
    std::u16string text(Widget w, int32_t index = 0) const { return get<std::u16string>(w, index, Prop::Text); }

    bool logged(const std::string& op) const {
        return std::find(toolkit.log.begin(), toolkit.log.end(), op) != toolkit.log.end();
    }
    bool loggedStartingWith(const std::string& prefix) const {
        return std::any_of(toolkit.log.begin(), toolkit.log.end(),
                           [&](const std::string& op) { return op.rfind(prefix, 0) == 0; });
    }
    std::string lastLogged() const { return toolkit.log.empty() ? std::string() : toolkit.log.back(); }

    // Set the scroll bar's value as the toolkit would report it, and run the
    // change handler the way the toolkit's event would.
    void scrollTo(int32_t value) {
        toolkit.props[{element(InvoiceVScroll), Prop::Value}] = value;
        control.control().InvoiceVScroll_Change();
    }

private:
    template <typename T>
    T get(Widget w, int32_t index, Prop p) const {
        auto it = toolkit.props.find({element(w, index), p});
        return it != toolkit.props.end() && std::holds_alternative<T>(it->second) ? std::get<T>(it->second) : T{};
    }
};

}  // namespace paperlet::test
