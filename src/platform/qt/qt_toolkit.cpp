// The Qt backend of the widget toolkit: Qt widgets for the shared model.
//
// [SECTION] Helpers: focus reasons, polish requests
// [SECTION] Impl: what the widgets report
// [SECTION] Native widgets
// [SECTION] Focus and user actions
// [SECTION] Rendering
// [SECTION] Measuring
// [SECTION] Printing

#include "platform/qt/qt_toolkit.h"

#include "platform/look.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_glyphs.h"
#include "platform/qt/qt_grid_scroll.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_paint.h"
#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace paperlet::qt {

// [SECTION] Helpers ----------------------------------------------------------------

namespace {


FocusReason fromQt(Qt::FocusReason r) {
    switch (r) {
    case Qt::MouseFocusReason: return FocusReason::Mouse;
    case Qt::TabFocusReason: return FocusReason::Tab;
    case Qt::BacktabFocusReason: return FocusReason::Backtab;
    case Qt::ActiveWindowFocusReason: return FocusReason::ActiveWindow;
    case Qt::PopupFocusReason: return FocusReason::Popup;
    default: return FocusReason::Other;
    }
}

Qt::FocusReason toQt(FocusReason r) {
    switch (r) {
    case FocusReason::Mouse: return Qt::MouseFocusReason;
    case FocusReason::Tab: return Qt::TabFocusReason;
    case FocusReason::Backtab: return Qt::BacktabFocusReason;
    case FocusReason::ActiveWindow: return Qt::ActiveWindowFocusReason;
    case FocusReason::Popup: return Qt::PopupFocusReason;
    case FocusReason::Other: break;
    }
    return Qt::OtherFocusReason;
}

// Qt posts every new widget a polish request, which waits in the event queue
// until the event loop runs. A widget deleted with an event waiting has the
// whole queue searched for it: tens of thousands of widgets built without the
// event loop running in between would take seconds to go. Showing or
// rendering a widget polishes it anyway.
void dropPolishRequest(QWidget* w) { QCoreApplication::removePostedEvents(w, QEvent::PolishRequest); }

QWidget* nativeOf(const WidgetSettings& w) { return static_cast<QWidget*>(w.native); }

}  // namespace

// [SECTION] Impl -------------------------------------------------------------------

struct QtToolkit::Impl final : WidgetOwner {
    explicit Impl(QtToolkit& owner) : tk(owner) {}

    QtToolkit& tk;
    QPointer<SurfaceWidget> surface;
    QPointer<CellGridWidget> grid;  // the one holding the cells, once there are any
    std::function<void()> resized;
    // Set while the focus passes from the surface, which Qt's Tab chain
    // reached, to the form's first or last stop.
    bool entering = false;

    // Give a widget the focus. Entering the form, the move is made without
    // a report of its own: Qt reports the one from the host's widget once
    // the surface's focus-in returns, with the form's widget as the new
    // focus, so that the host sees a single change and never the surface.
    // The widget still hears of its gain.
    void focus(QWidget* q, Qt::FocusReason reason) {
        if (!entering) {
            q->setFocus(reason);
            return;
        }
        q->setFocus(Qt::NoFocusReason);
        if (q->hasFocus()) {
            QFocusEvent in(QEvent::FocusIn, reason);
            QApplication::sendEvent(q, &in);
        }
    }

    void widgetFocusIn(WidgetSettings& w, Qt::FocusReason reason) override { tk.reportFocusIn(w, fromQt(reason)); }
    void widgetFocusOut(WidgetSettings& w, Qt::FocusReason reason) override { tk.reportFocusOut(w, fromQt(reason)); }
    void widgetKeyPress(WidgetSettings& w, const QKeyEvent& key) override {
        tk.reportKey(w, virtualKey(key.key(), key.modifiers()), shiftState(key.modifiers()));
    }
    void widgetScrolled(WidgetSettings& bar, int value) override {
        if (&bar != tk.cellsScrollBar() || !grid || !surface || deferring) {
            tk.reportScroll(bar, value);
            return;
        }
        linesScrolledByUser(bar, value);
    }
    void gridFocusIn(Qt::FocusReason reason) override { tk.reportGridFocusIn(fromQt(reason)); }
    void gridFocusOut(Qt::FocusReason reason) override { tk.reportGridFocusOut(fromQt(reason)); }
    void cellClicked(WidgetSettings& cell) override { tk.focusCell(cell, FocusReason::Mouse); }
    void cellDoubleClicked(WidgetSettings& cell) override { tk.reportDoubleClick(cell); }
    void surfaceTab(TabDirection direction, const std::function<bool(TabDirection)>& leave) override {
        tk.tabKey(direction, leave);
    }
    bool surfaceEntered(bool next) override {
        entering = true;
        const bool moved = tk.tabMove(next, false);
        entering = false;
        return moved;
    }
    QWidget* cellsScrollBar() override {
        const WidgetSettings* bar = tk.cellsScrollBar();
        return bar ? nativeOf(*bar) : nullptr;
    }
    int32_t surfaceColor() const override { return tk.backColor(); }
    const std::vector<BackdropRect>& surfaceRects() const override { return tk.backdropRects(); }
    void surfaceDestroyed() override { tk.surfaceGone(); }
    GridTable gridTable() const override { return tk.table(); }
    QString accessibleNameOf(const WidgetSettings& w) const override {
        return QString::fromStdU16String(tk.accessibleNameOf(w));
    }
    QString accessibleValueOf(const WidgetSettings& w) const override {
        return QString::fromStdU16String(tk.accessibleValueOf(w));
    }
    std::vector<const WidgetSettings*> tableTotals() const override { return tk.tableTotals(); }
    QWidget* nativeWidgetOf(const WidgetSettings& w) const override { return nativeOf(w); }

    // The surface at the form's size. Qt takes a window of no width or no
    // height away from the screen, and with it the window's activation and
    // focus, which come back on the next activation as if the window had
    // just opened: a surface that is its own window keeps a pixel each way.
    // What it renders is the form's size all the same.
    void resizeSurface() {
        int w = tk.surfacePixelWidth(), h = tk.surfacePixelHeight();
        if (surface->isWindow()) w = std::max(w, 1), h = std::max(h, 1);
        surface->resize(w, h);
    }

    // A step of the cells' bar the user made. The rows in sight are moved as
    // pixels where that gives what painting them would (GridScrollStep): the
    // marks of the refill are held back meanwhile, and handed to Qt when the
    // step cannot be moved.
    GridScrollStep step;
    bool deferring = false;
    bool othersChanged = false;  // something but the cells changed meanwhile
    PixelRect heldBack;          // the cells' marks held back

    void linesScrolledByUser(WidgetSettings& bar, int value) {
        const int32_t before = bar.value;
        const bool moving = step.begin(*surface, *grid);
        deferring = moving;
        othersChanged = false;
        heldBack = {};
        tk.reportScroll(bar, value);
        deferring = false;
        if (!moving || !tk.alive() || !grid || !surface) return;  // or a handler destroyed the form
        const int dy = -int(int64_t(bar.value) - before) * rowPitch(tk.grid());
        if (!othersChanged && step.finish(*surface, *grid, tk.backdropRects(), dy)) return;
        if (!heldBack.empty()) grid->update(toQRect(heldBack));
    }

    // A key pressed in `target` and released where the focus is then, as from
    // a keyboard; the release goes to `target` when nothing has the focus.
    void pressAndRelease(QWidget* target, const QtKeyStroke& stroke) {
        QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
        QApplication::sendEvent(target, &press);
        if (!tk.alive()) return;  // a handler destroyed the form
        QWidget* now = QApplication::focusWidget();
        QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
        QApplication::sendEvent(now ? now : target, &release);
    }
};

QtToolkit::QtToolkit(QWidget* parent) : impl_(std::make_unique<Impl>(*this)) {
    installAccessibility();
    initialize();
    impl_->surface = new SurfaceWidget(parent, impl_.get());
    impl_->resizeSurface();
}

QtToolkit::~QtToolkit() {
    setEventSink(nullptr);
    surfaceGone();
    if (impl_->surface) delete impl_->surface.data();
}

QWidget* QtToolkit::surface() const { return impl_->surface.data(); }

void QtToolkit::onSurfaceResized(std::function<void()> f) { impl_->resized = std::move(f); }

// [SECTION] Native widgets -----------------------------------------------------------

FontRef QtToolkit::makeFont(const FontSettings& settings) {
    auto f = std::make_shared<QtFont>();
    f->settings = settings;
    QFont font;
    if (!settings.name.empty()) font.setFamily(QString::fromStdU16String(settings.name));
    // Points to pixels at 96 dots per inch whatever the screen says, so that a
    // form lays out the same everywhere.
    font.setPixelSize(fontPixels(settings.size));
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    font.setStrikeOut(settings.strikethrough);
    font.setUnderline(settings.underline);
    f->font = font;
    f->lineHeight = QFontMetrics(font).height();
    return f;
}

void QtToolkit::nativeCreate(WidgetSettings& w, const WidgetSettings* model) {
    Impl& d = *impl_;
    QWidget* sheet = d.surface->sheetForNewWidget();
    QWidget* q = nullptr;
    if (w.kind == WidgetKind::VScrollBar)
        q = new ScrollBarWidget(sheet, &d, &w);
    else
        q = new PaintedWidget(sheet, &d, &w);
    w.native = q;
    dropPolishRequest(q);
    const QString name = QString::fromStdString(nameOf(w));
    q->setObjectName(name);
    q->setAccessibleName(name);
    q->hide();
    if (!w.enabled) q->setEnabled(false);
    if (model && !model->toolTip().empty() && model->native)
        q->setToolTip(nativeOf(*model)->toolTip());  // shares the converted text
    else if (!w.toolTip().empty())
        q->setToolTip(plainToolTip(w.toolTip()));
    q->setGeometry(toQRect(w.bounds));
    if (auto* bar = qobject_cast<ScrollBarWidget*>(q)) bar->sync();
}

void QtToolkit::nativeDestroy(WidgetSettings& w) {
    QWidget* q = nativeOf(w);
    if (!q) return;
    // It reports nothing while it goes: the cell takes its place.
    if (auto* p = qobject_cast<PaintedWidget*>(q)) p->e = nullptr;
    if (auto* b = qobject_cast<ScrollBarWidget*>(q)) b->e = nullptr;
    delete q;
}

void QtToolkit::nativeCreateGrid(WidgetSettings& anchor) {
    Impl& d = *impl_;
    QWidget* a = nativeOf(anchor);
    auto* g = new CellGridWidget(a->parentWidget(), &d, &grid());
    dropPolishRequest(g);
    g->setObjectName(QStringLiteral("Cells"));
    g->stackUnder(a);
    g->show();
    d.grid = g;
    d.surface->grid = g;
}

void QtToolkit::nativeChanged(WidgetSettings& w, Change c) {
    QWidget* q = nativeOf(w);
    if (!q) return;
    // The bar's own sync changes nothing on screen that a step does not cover.
    if (impl_->deferring && c != Change::Scroll && c != Change::ToolTip) impl_->othersChanged = true;
    switch (c) {
    case Change::Geometry: {
        const QRect g = toQRect(w.bounds);
        if (g != q->geometry())
            q->setGeometry(g);
        else
            q->update();
        return;
    }
    case Change::Look: q->update(); return;
    case Change::Visible: q->setVisible(w.visible); return;
    case Change::Enabled:
        q->setEnabled(w.enabled);
        q->update();
        return;
    case Change::ToolTip:
        // Tool tips are rich text to Qt whenever they look like it; the host's
        // text goes in escaped so that it shows as it stands.
        if (!w.toolTip().empty() || !q->toolTip().isEmpty()) q->setToolTip(plainToolTip(w.toolTip()));
        return;
    case Change::Scroll:
        if (auto* bar = qobject_cast<ScrollBarWidget*>(q)) bar->sync();
        return;
    }
}

void QtToolkit::cellsDirty(const PixelRect& r) {
    if (!impl_->grid || r.empty()) return;
    if (impl_->deferring)
        impl_->heldBack = impl_->heldBack.united(r);
    else
        impl_->grid->update(toQRect(r));
}

void QtToolkit::surfaceChanged(SurfaceChange c, const PixelRect& r) {
    SurfaceWidget* s = impl_->surface;
    if (!s) return;
    if (impl_->deferring) impl_->othersChanged = true;
    switch (c) {
    case SurfaceChange::Size:
        impl_->resizeSurface();
        if (impl_->resized) impl_->resized();
        return;
    case SurfaceChange::BackColor: s->update(); return;
    case SurfaceChange::Backdrop: s->update(toQRect(r)); return;
    }
}

// [SECTION] Focus and user actions -------------------------------------------------

void QtToolkit::nativeFocus(WidgetSettings& w, FocusReason reason) {
    if (QWidget* q = nativeOf(w)) impl_->focus(q, toQt(reason));
}

void QtToolkit::nativeFocusGrid(FocusReason reason) {
    if (impl_->grid) impl_->focus(impl_->grid, toQt(reason));
}

void QtToolkit::nativeClearFocus(WidgetSettings* w) {
    if (w) {
        if (QWidget* q = nativeOf(*w)) q->clearFocus();
    } else if (impl_->grid) {
        impl_->grid->clearFocus();
    }
}

WidgetSettings* QtToolkit::focusedWidget() const {
    QWidget* fw = QApplication::focusWidget();
    if (!fw) return nullptr;
    if (impl_->grid && fw == impl_->grid.data()) return grid().current();
    return ownerOf(fw) == impl_.get() ? settingsOf(fw) : nullptr;
}

bool QtToolkit::gridHasFocus() const { return impl_->grid && impl_->grid->hasFocus(); }

void QtToolkit::cellFocusMoved(WidgetSettings& cell) { announceCellFocus(impl_->grid, &cell); }

void QtToolkit::linesScrolled() { announceLinesScrolled(impl_->grid); }

bool QtToolkit::surfaceShown() const { return impl_->surface && impl_->surface->isVisible(); }

bool QtToolkit::formEnabled() const { return impl_->surface && impl_->surface->isEnabled(); }

// The window the surface lives in, shown and active, as a user needs it.
void QtToolkit::activateWindow() {
    QWidget* win = impl_->surface->window();
    if (!win->isVisible()) win->show();
    if (!win->isActiveWindow()) {
        win->activateWindow();
        QCoreApplication::processEvents();
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (alive() && !win->isActiveWindow()) QApplication::setActiveWindow(win);
#endif
}

void QtToolkit::pressKey(WidgetSettings& target, int vk, bool shift) {
    const std::optional<QtKeyStroke> stroke = keyStroke(vk, shift);
    if (!stroke) return;
    QWidget* q = target.cell ? static_cast<QWidget*>(impl_->grid.data()) : nativeOf(target);
    if (q) impl_->pressAndRelease(q, *stroke);
}

void QtToolkit::pressTab(bool shift) {
    QWidget* window = impl_->surface->window();
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window;
    if (const std::optional<QtKeyStroke> stroke = keyStroke(9, shift)) impl_->pressAndRelease(target, *stroke);
}

void QtToolkit::dragScroll(WidgetSettings& bar, int32_t value) {
    // Dragging the thumb: the bar reports the value it reaches.
    if (auto* b = qobject_cast<ScrollBarWidget*>(nativeOf(bar))) b->setSliderPosition(value);
}

void QtToolkit::wakeForTasks() {
    // Through the application, not the surface: a task may destroy the
    // surface, which must not be the object whose event runs it. The surface
    // goes with this toolkit, so while it lives so does the toolkit.
    if (impl_->surface && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, surface = QPointer<SurfaceWidget>(impl_->surface)] {
                if (surface) runPostedTasks();
            },
            Qt::QueuedConnection);
}

void QtToolkit::processMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// [SECTION] Rendering --------------------------------------------------------------

QImage QtToolkit::render(double scale) const {
    if (!alive()) return {};
    const QSize logical(surfacePixelWidth(), surfacePixelHeight());
    const std::optional<RenderSize> size = renderSize(scale, logical.width(), logical.height());
    if (!size) return {};
    QImage image(size->width, size->height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    impl_->surface->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

Image QtToolkit::nativeRender(double scale, RenderSize) const {
    QImage drawn = render(scale);
    Image out;
    if (drawn.isNull()) return out;
    // Converted where it lies: a large image costs two copies of its pixels,
    // this one and the one handed out, not three.
    drawn.convertTo(QImage::Format_RGBA8888);
    out.width = drawn.width();
    out.height = drawn.height();
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(drawn.constScanLine(y), size_t(out.width) * 4, out.rgba.data() + size_t(y) * size_t(out.width) * 4);
    return out;
}

// [SECTION] Measuring --------------------------------------------------------------

std::optional<std::u16string> QtToolkit::missingGlyphs(const WidgetSettings& w) const {
    if (!w.font) return std::nullopt;
    return qt::missingGlyphs(qt::qfont(w), w.text);
}

// A widget's text as its Qt widget lays it out on screen; a cell's as the
// grid's widget does.
std::optional<TextFit> QtToolkit::measureText(const WidgetSettings& w) const {
    QWidget* native = w.cell ? static_cast<QWidget*>(impl_->grid.data()) : nativeOf(w);
    if (!native) return std::nullopt;
    return qt::measureText(w, *native, native, Look{});
}

std::vector<DrawOp> QtToolkit::drawListOf(const WidgetSettings& w, const LookState& state) const {
    QWidget* native = w.cell ? static_cast<QWidget*>(impl_->grid.data()) : nativeOf(w);
    return qt::drawListOf(w, state, native);
}

uint32_t QtToolkit::roleColor(SystemColor role) const {
    const QPalette palette = impl_->surface ? impl_->surface->palette() : QPalette();
    return resolveColor(LookColor::of(role), palette).rgb() & 0xFFFFFFu;
}

namespace {

// Any font measured as Qt lays it out on the screen, made as makeFont makes
// a widget's.
class FontMeasurer final : public TextMeasurer {
public:
    double advance(const DrawnFont& f, std::u16string_view row) const override {
        const QString t = QString::fromRawData(reinterpret_cast<const QChar*>(row.data()), qsizetype(row.size()));
        return metrics(f).horizontalAdvance(t);
    }
    double lineHeight(const DrawnFont& f) const override { return metrics(f).lineSpacing(); }
    double ascent(const DrawnFont& f) const override { return metrics(f).ascent(); }

private:
    const QFontMetricsF& metrics(const DrawnFont& f) const {
        if (!last_ || !(lastFont_ == f)) {
            QFont font;
            if (!f.name.empty()) font.setFamily(QString::fromStdU16String(f.name));
            font.setPixelSize(f.pixels);
            font.setBold(f.bold);
            font.setItalic(f.italic);
            font.setStrikeOut(f.strikeOut);
            font.setUnderline(f.underline);
            last_.emplace(font);
            lastFont_ = f;
        }
        return *last_;
    }
    mutable std::optional<QFontMetricsF> last_;
    mutable DrawnFont lastFont_;
};

}  // namespace

std::unique_ptr<TextMeasurer> QtToolkit::fontMeasurer() const { return std::make_unique<FontMeasurer>(); }

std::optional<TextFit> QtToolkit::measureOnPaper(const WidgetSettings& w, QPaintDevice& device) const {
    QWidget* native = w.cell ? static_cast<QWidget*>(impl_->grid.data()) : nativeOf(w);
    if (!native) return std::nullopt;
    return qt::measureText(w, *native, &device, Look{.focused = false, .frame = true, .paper = true});
}

// [SECTION] Printing ---------------------------------------------------------------

void QtToolkit::paintPage(QPainter& p, const PrintSource& source, int32_t page) const {
    SurfaceWidget* s = impl_->surface;
    if (!alive() || !s) return;
    const QPalette& palette = s->palette();
    const QRect form(0, 0, surfacePixelWidth(), surfacePixelHeight());
    p.save();
    // A hatching keeps its spacing in surface pixels, as the screen shows it,
    // rather than in the printer's dots.
    p.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    p.setClipRect(form);
    p.fillRect(form, resolveColor(backColor(), palette));
    for (const BackdropRect& r : backdropRects()) p.fillRect(toQRect(pixelRect(r)), resolveColor(r.color, palette));

    const WidgetSettings* focused = focusedWidget();
    WidgetSettings copy;
    const auto paint = [&](const WidgetSettings& e, const QWidget& native) {
        if (!e.visible) return;
        copy = e;
        const std::optional<PrintedWidget> printed = source.onPage(page, copy, &e == focused);
        if (!printed) return;
        // paintWidget leaves the painter as it found it; only the origin
        // moves here, and a restore() would cost a PDF its whole state.
        const QTransform origin = p.transform();
        p.translate(copy.bounds.x, copy.bounds.y);
        paintWidget(p, copy, native, Look{.focused = false, .frame = printed->frame, .paper = true});
        p.setTransform(origin);
    };
    // The sheets and their widgets in the order Qt stacks them on screen.
    for (const QObject* o : s->children()) {
        const auto* sheet = qobject_cast<const SheetWidget*>(o);
        if (!sheet || sheet->isHidden()) continue;
        for (QObject* c : sheet->children()) {
            if (const auto* w = qobject_cast<const PaintedWidget*>(c)) {
                if (w->e) paint(*w->e, *w);
            } else if (const auto* g = qobject_cast<const CellGridWidget*>(c)) {
                for (const std::vector<WidgetSettings*>* column : g->cells().columns())
                    for (const WidgetSettings* cell : *column)
                        if (cell) paint(*cell, *g);
            }
        }
    }
    p.restore();
}

}  // namespace paperlet::qt
