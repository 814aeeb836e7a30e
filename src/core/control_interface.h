#pragma once
// The host interface over a Control: each member runs the control's member
// function of the same name and turns whatever it raised into the status.
// This is the only place where errors of the logic are caught.

#include "core/control.h"

#include <paperlet/interface.h>

#include <functional>
#include <utility>
#include <memory>

namespace paperlet {

class ControlInterface final : public Interface {
public:
    ControlInterface(WidgetToolkit& toolkit, const LocaleConversions& locale);

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    Status name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) override;
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

    Control& control() { return control_; }
    const Control& control() const { return control_; }

    // Calls in progress (a member can let other calls run while it yields).
    int callDepth() const { return callDepth_; }

    // Run `f` once no member call is in progress any more: now when none is,
    // else when the outermost call returns. `f` may destroy this object.
    void whenIdle(std::function<void()> f);

    // Run f as a member call: the status of what it raised, or Success.
    template <typename F>
    Status guarded(F&& f);

private:
    Control control_;
    int callDepth_ = 0;
    std::function<void()> idle_;
};

Status statusOfCurrentException() noexcept;

template <typename F>
Status ControlInterface::guarded(F&& f) {
    Status s = Status::Success;
    {
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } depth(callDepth_);
        try {
            f();
        } catch (...) {
            s = statusOfCurrentException();
        }
    }
    if (callDepth_ == 0 && idle_) {
        // It may destroy this object: take it out first and touch nothing of
        // ours after it ran.
        std::function<void()> g = std::exchange(idle_, nullptr);
        g();
    }
    return s;
}

}  // namespace paperlet
