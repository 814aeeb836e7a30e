// The Qt widget: a thin shell over the toolkit's surface and the control. It
// forwards every member to the control and keeps its own size equal to the
// surface's, however the control was called.

#include "host/qt/paperlet_internal.h"
#include "grid/print_layout.h"
#include "host/widget_dump.h"
#include "platform/qt/qt_print.h"
#include "platform/qt/qt_locale.h"

#include <paperlet/members.h>

#include <QImage>
#include <QScreen>

#include <sstream>

#include <utility>

namespace paperlet {

struct Paperlet::Impl {
    explicit Impl(QWidget* owner) : toolkit(owner), iface(toolkit, locale) {}

    qt::QtToolkit toolkit;
    qt::QtLocaleConversions locale;  // the environment's regional settings
    ControlInterface iface;
};

Paperlet::Paperlet(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(this)) {
    QWidget* surface = impl_->toolkit.surface();
    surface->move(0, 0);
    surface->show();
    followSurface();
    impl_->toolkit.onSurfaceResized([this] { followSurface(); });
    impl_->iface.setEventListener([this](const ControlEvent& e) { PaperletAccess::emitEvent(*this, e); });
}

Paperlet::~Paperlet() = default;

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                        \
    Status Paperlet::name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) {                    \
        return impl_->iface.name(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__));              \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

// Calls reach the control through this widget, the dispatch or the C
// interface alike; the surface's own resizing is what the widget follows.
//
// A widget that is a window of its own (the command's, the C interface's) is
// no larger than the screen: the pixels of a shown window cost memory and
// time by its size, and a surface may be as large as the interface allows. A
// larger surface is clipped by the window; a child widget is clipped by the
// host's window, which is all its pixels cost.
void Paperlet::followSurface() {
    QWidget* surface = impl_->toolkit.surface();
    if (surface->pos() != QPoint(0, 0)) surface->move(0, 0);
    QSize want = surface->size();
    if (isWindow())
        if (const QScreen* s = screen()) want = want.boundedTo(s->availableGeometry().size());
    if (size() != want) {
        resize(want);
        updateGeometry();
    }
}

Status Paperlet::invoke(std::string_view name, std::span<const Variant> args) {
    return paperlet::invoke(impl_->iface, name, args);
}

Status Paperlet::invokeDispId(uint32_t dispid, std::span<const Variant> args) {
    return paperlet::invokeDispId(impl_->iface, dispid, args);
}

Status Paperlet::invokeSlot(int slot, std::span<const Variant> args) {
    return paperlet::invokeSlot(impl_->iface, slot, args);
}

QImage Paperlet::renderImage(double scale) const { return impl_->toolkit.render(scale); }

Status Paperlet::print(QPagedPaintDevice& device) const {
    const PrintLayout layout(impl_->iface.control());
    return qt::printPages(impl_->toolkit, layout, device);
}

Status Paperlet::setColumnHeader(int column, const QString& header) {
    return impl_->toolkit.setColumnHeader(column, header.toStdU16String());
}

std::string Paperlet::dumpJson() const {
    std::ostringstream written;
    host::writeDump(written, impl_->toolkit, {});
    return std::move(written).str();
}

QSize Paperlet::sizeHint() const { return impl_->toolkit.surface()->size(); }

QSize Paperlet::minimumSizeHint() const { return sizeHint(); }

// -- Events ------------------------------------------------------------------

// A signal for every event of events.def.
#define PAPERLET_EVENT(number, Name, key, dispid, ...) +1
static_assert(0
#include <paperlet/events.def>
                  == 4,
              "PaperletWidget.h: a signal for every event of events.def");
#undef PAPERLET_EVENT

void PaperletAccess::emitEvent(Paperlet& p, const ControlEvent& e) {
    switch (e.kind) {
    case EventKind::FocusMoved:
        emit p.focusMoved(QString::fromStdString(e.text), e.numbers[0], e.numbers[1]);
        break;
    case EventKind::FocusLeft: emit p.focusLeft(); break;
    case EventKind::LineActivated:
        emit p.lineActivated(QString::fromStdString(e.text), e.numbers[0], e.numbers[1]);
        break;
    case EventKind::Scrolled: emit p.scrolled(e.numbers[0], e.numbers[1]); break;
    }
}

// -- Internal access -----------------------------------------------------------

qt::QtToolkit& PaperletAccess::toolkit(Paperlet& p) { return p.impl_->toolkit; }
const qt::QtToolkit& PaperletAccess::toolkit(const Paperlet& p) { return p.impl_->toolkit; }
ControlInterface& PaperletAccess::control(Paperlet& p) { return p.impl_->iface; }

void PaperletAccess::whenIdle(Paperlet& p, std::function<void()> f) { p.impl_->iface.whenIdle(std::move(f)); }

}  // namespace paperlet
