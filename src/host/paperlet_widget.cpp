// The Qt widget: a thin shell over the toolkit's surface and the control. It
// forwards every member to the control and keeps its own size equal to the
// surface's.

#include "host/paperlet_internal.h"
#include "host/widget_dump.h"
#include "platform/qt/qt_locale.h"

#include <paperlet/members.h>

#include <QImage>

#include <utility>

namespace paperlet {

// Runs every member call through the control and then brings the widget back in line with the
// surface. A generated member calls its namesake on iface, then finishCall puts the surface back
// at the origin and resizes the widget to it. When that call was the outermost one, finishCall
// also runs the callback that PaperletAccess::whenIdle left waiting.
struct Paperlet::Impl {
    // iface is built from toolkit and locale, so both stay declared before it: members are
    // initialised in the order of declaration and destroyed in reverse.
    explicit Impl(QWidget* owner) : toolkit(owner), iface(toolkit, locale) {}

    qt::QtToolkit toolkit;
    qt::QtLocaleConversions locale;  // the environment's regional settings
    ControlInterface iface;
    // A single slot, empty when nothing waits: a second callback set during the same call replaces
    // the first.
    std::function<void()> whenIdle;
};

Paperlet::Paperlet(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(this)) {
    impl_->toolkit.surface()->move(0, 0);
    impl_->toolkit.surface()->show();
    resize(impl_->toolkit.surface()->size());
}

Paperlet::~Paperlet() = default;

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                        \
    Status Paperlet::name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) {                    \
        const Status s = impl_->iface.name(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__));    \
        finishCall();                                                                         \
        return s;                                                                             \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

void Paperlet::finishCall() {
    QWidget* surface = impl_->toolkit.surface();
    if (surface->pos() != QPoint(0, 0)) surface->move(0, 0);
    if (size() != surface->size()) {
        resize(surface->size());
        updateGeometry();
    }
    // A member called from within another one finds the depth above zero and leaves the callback
    // to the outer call.
    if (impl_->iface.callDepth() == 0 && impl_->whenIdle) {
        // The callback may delete this widget: take it out first and touch
        // nothing of ours after it ran.
        std::function<void()> f = std::exchange(impl_->whenIdle, nullptr);
        f();
    }
}

// The dispatch gets this widget, not iface, so that the member it reaches ends in finishCall too.
Status Paperlet::invoke(std::string_view name, std::span<const Variant> args) {
    return paperlet::invoke(static_cast<Interface&>(*this), name, args);
}

Status Paperlet::invokeDispId(uint32_t dispid, std::span<const Variant> args) {
    return paperlet::invokeDispId(static_cast<Interface&>(*this), dispid, args);
}

Status Paperlet::invokeSlot(int slot, std::span<const Variant> args) {
    return paperlet::invokeSlot(static_cast<Interface&>(*this), slot, args);
}

QImage Paperlet::renderImage(double scale) const { return impl_->toolkit.render(scale); }

std::string Paperlet::dumpJson() const { return host::dumpText(host::dumpWidgets(impl_->toolkit, {})); }

QSize Paperlet::sizeHint() const { return impl_->toolkit.surface()->size(); }

QSize Paperlet::minimumSizeHint() const { return sizeHint(); }

// -- Internal access -----------------------------------------------------------

qt::QtToolkit& PaperletAccess::toolkit(Paperlet& p) { return p.impl_->toolkit; }
const qt::QtToolkit& PaperletAccess::toolkit(const Paperlet& p) { return p.impl_->toolkit; }
ControlInterface& PaperletAccess::control(Paperlet& p) { return p.impl_->iface; }

// With no call in progress `f` runs at once, and `p` may be gone when it returns, so nothing of
// `p` is touched after it.
void PaperletAccess::whenIdle(Paperlet& p, std::function<void()> f) {
    if (p.impl_->iface.callDepth() == 0) {
        f();
        return;
    }
    p.impl_->whenIdle = std::move(f);
}

}  // namespace paperlet
