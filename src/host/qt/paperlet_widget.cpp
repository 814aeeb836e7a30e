// The Qt widget: a thin shell over the toolkit's surface and the control. It
// forwards every member to the control, tells its layout the surface's size,
// however the control was called, and scrolls the surface where the host
// gives it less room than that.

#include "host/qt/paperlet_internal.h"
#include "grid/print_layout.h"
#include "host/form_player.h"
#include "host/host_session.h"
#include "host/widget_dump.h"
#include "platform/qt/qt_print.h"
#include "platform/qt/qt_locale.h"

#include <paperlet/members.h>

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <sstream>

#include <utility>

namespace paperlet {

namespace {

// The view the surface scrolls in. Moving the surface moves its pixels
// already drawn: a scroll repaints only what comes into sight. Neither the
// view nor its bars take the focus, so that the Tab key goes from the host's
// widgets straight to the form's, and the view paints no background of its
// own: around a surface smaller than the widget the window shows.
QScrollArea* makeView(QWidget* owner, QWidget* surface) {
    auto* view = new QScrollArea(owner);
    view->setObjectName(QStringLiteral("PaperletView"));
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setWidgetResizable(false);
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    view->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    view->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    view->setWidget(surface);
    // The surface paints every pixel of itself.
    surface->setAutoFillBackground(false);
    view->setGeometry(owner->rect());
    return view;
}

// Qt's widgets are the thread's that made them: a call from another one is
// refused before anything runs, with the platform's wrong-thread status, as
// the C interface refuses it.
bool onWidgetThread(const QObject& o) { return QThread::currentThread() == o.thread(); }

}  // namespace

struct Paperlet::Impl {
    explicit Impl(QWidget* owner) : session(std::make_tuple(owner), std::tuple<>()) {}

    // The environment's regional settings.
    host::HostSession<qt::QtToolkit, qt::QtLocaleConversions> session;
    qt::QtToolkit& toolkit = session.toolkit;
    ControlInterface& iface = session.iface;
    QScrollArea* view = nullptr;  // a child of the widget, which deletes it
    QMetaObject::Connection focusWatch;
};

Paperlet::Paperlet(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(this)) {
    QWidget* surface = impl_->toolkit.surface();
    surface->move(0, 0);
    surface->show();
    impl_->view = makeView(this, surface);
    followSurface();
    impl_->toolkit.onSurfaceResized([this] { followSurface(); });
    // The widget the focus goes to is scrolled into sight, as in any scroll
    // area; a cell by its own bounds, since the grid covers the surface.
    impl_->focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now) return;
        QWidget* surface = impl_->toolkit.surface();
        if (!surface || !surface->isAncestorOf(now)) return;
        const std::optional<std::string> name = impl_->toolkit.focusName();
        const WidgetSettings* w = name ? impl_->toolkit.findWidget(*name) : nullptr;
        if (!w) return;
        const PixelRect& b = w->bounds;
        impl_->view->ensureVisible(b.x + b.w / 2, b.y + b.h / 2, b.w / 2 + 8, b.h / 2 + 8);
    });
    impl_->session.onEvent([this](const ControlEvent& e) { PaperletAccess::emitEvent(*this, e); });
    impl_->toolkit.setRightToLeft(layoutDirection() == Qt::RightToLeft);
}

// The surface's widgets give up the focus as they go; the widget hears no
// more of it by then.
Paperlet::~Paperlet() { disconnect(impl_->focusWatch); }

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                        \
    Status Paperlet::name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) {                    \
        if (!onWidgetThread(*this)) return Status::WrongThread;                               \
        return impl_->iface.name(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__));              \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

// Calls reach the control through this widget, the dispatch or the C
// interface alike; the surface's own resizing is what the widget follows.
//
// A child widget leaves its size to the host's layout, which asks sizeHint()
// again. A widget that is a window of its own (the command's, the C
// interface's) takes the surface's size, no larger than the screen: the
// pixels of a shown window cost memory and time by its size, and a surface
// may be as large as the interface allows. What does not fit scrolls. Qt
// takes a window of no width or no height off the screen, and with it the
// window's activation and focus: a window keeps a pixel each way.
void Paperlet::followSurface() {
    updateGeometry();
    if (!isWindow()) return;
    const QSize want = sizeHint().expandedTo(QSize(1, 1));
    if (size() != want) resize(want);
}

void Paperlet::resizeEvent(QResizeEvent* ev) {
    impl_->view->setGeometry(rect());
    QWidget::resizeEvent(ev);
}

void Paperlet::changeEvent(QEvent* ev) {
    if (ev->type() == QEvent::LayoutDirectionChange)
        impl_->toolkit.setRightToLeft(layoutDirection() == Qt::RightToLeft);
    QWidget::changeEvent(ev);
}

Status Paperlet::invoke(std::string_view name, std::span<const Variant> args) {
    if (!onWidgetThread(*this)) return Status::WrongThread;
    return paperlet::invoke(impl_->iface, name, args);
}

Status Paperlet::invokeDispId(uint32_t dispid, std::span<const Variant> args) {
    if (!onWidgetThread(*this)) return Status::WrongThread;
    return paperlet::invokeDispId(impl_->iface, dispid, args);
}

Status Paperlet::invokeSlot(int slot, std::span<const Variant> args) {
    if (!onWidgetThread(*this)) return Status::WrongThread;
    return paperlet::invokeSlot(impl_->iface, slot, args);
}

Status Paperlet::playJson(std::string_view json, std::vector<std::string>* failures) {
    if (failures) failures->clear();
    if (!onWidgetThread(*this)) return Status::WrongThread;
    host::PlayedText played;
    // The whole form is one call: its events are emitted when it ends, and
    // a slot may then delete this widget; nothing of it is touched after.
    const Status raised = impl_->iface.guarded(
        [&] { played = host::playFormText(json, impl_->iface, &impl_->toolkit, "playJson"); });
    if (failed(raised)) return raised;
    if (failures) *failures = std::move(played.failures);
    return played.status;
}

QImage Paperlet::renderImage(double scale) const {
    if (!onWidgetThread(*this)) return {};
    return impl_->toolkit.render(scale);
}

Status Paperlet::print(QPagedPaintDevice& device) const {
    if (!onWidgetThread(*this)) return Status::WrongThread;
    const PrintLayout layout(impl_->iface.control());
    return qt::printPages(impl_->toolkit, layout, device);
}

Status Paperlet::setColumnHeader(int column, const QString& header) {
    if (!onWidgetThread(*this)) return Status::WrongThread;
    return impl_->toolkit.setColumnHeader(column, header.toStdU16String());
}

std::string Paperlet::dumpJson() const {
    std::ostringstream written;
    host::writeDump(written, impl_->toolkit, {});
    return std::move(written).str();
}

QSize Paperlet::sizeHint() const {
    QSize want = impl_->toolkit.surface()->size();
    if (const QScreen* s = screen()) want = want.boundedTo(s->availableGeometry().size());
    return want;
}

// Room for the two scroll bars and a little of the form between them.
QSize Paperlet::minimumSizeHint() const { return impl_->view->minimumSizeHint().boundedTo(sizeHint()); }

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
