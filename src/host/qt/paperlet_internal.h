#pragma once
// What the tests, the command and the embedding reach behind the public
// Paperlet widget: its toolkit and its control.

#include "core/control_interface.h"
#include "platform/qt/qt_toolkit.h"

#include <paperlet/PaperletWidget.h>

#include <functional>

namespace paperlet {

struct PaperletAccess {
    static qt::QtToolkit& toolkit(Paperlet& p);
    static const qt::QtToolkit& toolkit(const Paperlet& p);
    static ControlInterface& control(Paperlet& p);

    // Run `f` once no member call of `p` is in progress any more: now when
    // none is, else when the outermost call returns. `f` may delete `p`.
    static void whenIdle(Paperlet& p, std::function<void()> f);
    // The signal of an event.
    static void emitEvent(Paperlet& p, const ControlEvent& e);
};

}  // namespace paperlet
