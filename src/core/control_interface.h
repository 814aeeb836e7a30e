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

    // Who hears the control's events: each one in turn, never during a
    // member call. Events raised in a call are told when the outermost call
    // returns; those of a widget event outside any call from the message
    // loop, once the event is handled. A listener may make member calls, and
    // a destruction it asks for through whenIdle waits until it returns; the
    // events still waiting are then dropped. Without a listener they are
    // dropped as they come.
    using EventListener = std::function<void(const ControlEvent&)>;
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }
    const EventListener& eventListener() const { return listener_; }

    // Run f as a member call: the status of what it raised, or Success.
    template <typename F>
    Status guarded(F&& f);

private:
    // After the outermost call: the events are told, then what waited for
    // the calls to end runs. It may destroy this object.
    void settle();
    // The control raised events in a widget event.
    void eventsRaised();

    Control control_;
    int callDepth_ = 0;
    std::function<void()> idle_;
    EventListener listener_;
    bool posted_ = false;  // a delivery waits in the message loop
    // Lets a posted delivery find that this object is gone.
    std::shared_ptr<ControlInterface*> self_ = std::make_shared<ControlInterface*>(this);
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
    // It may destroy this object: touch nothing of ours after it.
    if (callDepth_ == 0 && (idle_ || control_.hasEvents())) settle();
    return s;
}

}  // namespace paperlet
