#pragma once
// A control on the real Qt backend (offscreen), driven through the dispatch
// interface as a host would drive it, with its widgets read back.

#include "core/control_interface.h"
#include "platform/qt/qt_locale.h"
#include "platform/qt/qt_toolkit.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet::test {

inline Variant True() { return Variant::fromBool(true); }
inline Variant False() { return Variant::fromBool(false); }

class ControlFixture {
public:
    explicit ControlFixture(const std::string& localeName = "C")
        : locale_(localeName), iface_(toolkit_, locale_) {}

    Status call(std::string_view member, std::initializer_list<Variant> args = {}) {
        std::vector<Variant> v(args);
        return invoke(iface_, member, v);
    }
    Status call(std::string_view member, const std::vector<Variant>& args) { return invoke(iface_, member, args); }

    ControlInterface& iface() { return iface_; }
    Control& control() { return iface_.control(); }
    const ControlState& state() const { return iface_.control().state(); }
    qt::QtToolkit& toolkit() { return toolkit_; }

    // A widget by name ("Texts[1]", "Starting"); a test failure when absent.
    WidgetState widget(std::string_view name) const {
        auto w = toolkit_.widgetState(name);
        if (!w) {
            ADD_FAILURE() << "no widget " << name;
            return {};
        }
        return *w;
    }

private:
    qt::QtToolkit toolkit_;
    qt::QtLocaleConversions locale_;
    ControlInterface iface_;
};

}  // namespace paperlet::test
