#include "core/control_interface.h"

#include <new>

namespace paperlet {

ControlInterface::ControlInterface(WidgetToolkit& toolkit, const LocaleConversions& locale)
    : control_(toolkit, locale) {
    control_.onEventsRaised([this] { eventsRaised(); });
}

void ControlInterface::eventsRaised() {
    // In a call the call's end tells them. From the message loop they wait
    // for the widget event to be handled: the backend is still in it, and a
    // listener may destroy the control.
    if (callDepth_ > 0 || posted_) return;
    posted_ = true;
    control_.toolkit().post([self = std::weak_ptr<ControlInterface*>(self_)] {
        // No strong reference is held while it settles: settle() watches the
        // reference expire to learn that a listener destroyed this object.
        ControlInterface* me = nullptr;
        if (const std::shared_ptr<ControlInterface*> p = self.lock()) me = *p;
        if (!me) return;
        me->posted_ = false;
        if (me->callDepth_ == 0) me->settle();
    });
}

void ControlInterface::settle() {
    // A listener runs as a call does, so that what it calls and a
    // destruction it asks for wait for it; what it raises is told next.
    // A listener may also delete this object outright (a Qt slot deleting
    // the widget): `alive` then expires, and nothing of ours is touched.
    const std::weak_ptr<ControlInterface*> alive = self_;
    while (!idle_ && control_.hasEvents()) {
        const std::vector<ControlEvent> batch = control_.takeEvents();
        ++callDepth_;
        for (const ControlEvent& e : batch) {
            if (idle_ || !listener_) break;
            // A copy: the listener may replace itself.
            const EventListener listener = listener_;
            try {
                listener(e);
            } catch (...) {
                // A listener's failure is its binding's to report.
            }
            if (alive.expired()) return;
        }
        --callDepth_;
    }
    if (idle_) {
        // It may destroy this object: take it out first and touch nothing of
        // ours after it ran.
        std::function<void()> g = std::exchange(idle_, nullptr);
        g();
    }
}

void ControlInterface::whenIdle(std::function<void()> f) {
    if (callDepth_ == 0) {
        f();
        return;
    }
    idle_ = std::move(f);
}

Status statusOfCurrentException() noexcept {
    try {
        throw;
    } catch (const StatusError& e) {
        return e.status();
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    } catch (...) {
        return Status::Unexpected;
    }
}

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                  \
    Status ControlInterface::name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) {      \
        return guarded([&] { control_.name(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__)); }); \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

}  // namespace paperlet
