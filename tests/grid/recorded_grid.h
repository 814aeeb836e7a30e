#pragma once
// A control on the recording toolkit, for the grid tests that check the order
// of widget operations, the point where a member stops, and the values it
// leaves in the widgets.

#include "support/recorded_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

namespace paperlet::test {

class RecordedGrid : public RecordedControl {
protected:
    float num(Widget w, int32_t index, Prop p) const { return prop<float>(w, index, p); }
    float num(Widget w, Prop p) const { return prop<float>(w, 0, p); }
    int32_t integer(Widget w, Prop p) const { return prop<int32_t>(w, 0, p); }
    bool flag(Widget w, int32_t index, Prop p) const { return prop<bool>(w, index, p); }
    std::u16string text(Widget w, int32_t index = 0) const { return prop<std::u16string>(w, index, Prop::Text); }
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
};

}  // namespace paperlet::test
