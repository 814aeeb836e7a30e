#include "platform/qt/qt_widgets.h"

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_paint.h"
#include "platform/qt/qt_keys.h"
#include "platform/shown_text.h"
#include "platform/text_box_keys.h"

#include <QPointer>
#include <QWindow>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QImage>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextDocument>

#include <algorithm>
#include <unordered_map>
#include <vector>
#include <cmath>
#include <utility>

namespace paperlet::qt {

// -- Conversions ----------------------------------------------------------------

const QFont& qfont(const WidgetSettings& w) { return static_cast<const QtFont&>(*w.font).font; }


QRect toQRect(const PixelRect& r) { return QRect(r.x, r.y, r.w, r.h); }

QString qtext(const std::u16string& text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

QString withLineFeeds(const QString& text) {
    if (!text.contains(u'\r')) return text;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString plainToolTip(const std::u16string& text) {
    return text.empty() ? QString() : Qt::convertFromPlainText(withLineFeeds(qtext(text)), Qt::WhiteSpaceNormal);
}

WidgetSettings* settingsOf(QObject* o) {
    if (auto* w = qobject_cast<PaintedWidget*>(o)) return w->e;
    if (auto* w = qobject_cast<ScrollBarWidget*>(o)) return w->e;
    return nullptr;
}

WidgetOwner* ownerOf(QObject* o) {
    if (auto* w = qobject_cast<PaintedWidget*>(o)) return w->owner;
    if (auto* w = qobject_cast<ScrollBarWidget*>(o)) return w->owner;
    return nullptr;
}

namespace {

uint64_t paints = 0;

void reportFocusIn(WidgetSettings* e, WidgetOwner* owner, QFocusEvent* ev) {
    if (e && owner) owner->widgetFocusIn(*e, ev->reason());
}

void reportFocusOut(WidgetSettings* e, WidgetOwner* owner, QFocusEvent* ev) {
    if (e && owner) owner->widgetFocusOut(*e, ev->reason());
}

void reportKey(WidgetSettings* e, WidgetOwner* owner, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress && e && owner) owner->widgetKeyPress(*e, *static_cast<QKeyEvent*>(ev));
}

}  // namespace

uint64_t formPaints() { return paints; }

// -- Painted widgets ------------------------------------------------------------

PaintedWidget::PaintedWidget(QWidget* parent, WidgetOwner* owner_, WidgetSettings* settings)
    : QWidget(parent), e(settings), owner(owner_) {
    switch (settings->kind) {
    case WidgetKind::TextBox:
    case WidgetKind::ComboBox:
    case WidgetKind::CheckBox:
        // The toolkit runs the Tab key itself, so Qt's own focus chain must
        // not pick these widgets (for instance when the window is activated).
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        break;
    case WidgetKind::Label:
        break;
    case WidgetKind::Shape:
    case WidgetKind::Line:
        setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    case WidgetKind::VScrollBar:
        break;
    }
    setAttribute(Qt::WA_NoSystemBackground);
}

bool PaintedWidget::event(QEvent* ev) {
    reportKey(e, owner, ev);
    return QWidget::event(ev);
}

void PaintedWidget::focusInEvent(QFocusEvent* ev) {
    update();
    reportFocusIn(e, owner, ev);
}

void PaintedWidget::focusOutEvent(QFocusEvent* ev) {
    update();
    reportFocusOut(e, owner, ev);
}

// The widgets show data and never edit it: keys are reported, and a text
// box's reading keys move through its text or copy it.
void PaintedWidget::keyPressEvent(QKeyEvent* ev) {
    ev->accept();
    // The report may have moved the focus (the totals' arrows) or taken the
    // widget away.
    if (!e || !hasFocus()) return;
    const TextBoxKey key = textBoxKeyOf(virtualKey(ev->key(), ev->modifiers()), shiftState(ev->modifiers()), false);
    if (key == TextBoxKey::Copy) {
        const std::u16string text = copiedText(*e);
        if (!text.empty()) QGuiApplication::clipboard()->setText(withLineFeeds(QString::fromStdU16String(text)));
        return;
    }
    if (key == TextBoxKey::None || e->kind != WidgetKind::TextBox) return;
    const std::optional<TextFit> fit = measureText(*e, *this, this, Look{});
    const int32_t rows = rowCount(e->text);
    const int32_t shown = fit ? std::max(1, fit->shown) : 1;
    const int32_t to = scrolledRow(key, firstRow, rows, shown);
    if (to == firstRow) return;
    firstRow = to;
    update();
    announceTextScrolled(this);
}

size_t PaintedWidget::shownFrom() const {
    if (!e || e->kind != WidgetKind::TextBox || firstRow <= 0) return 0;
    // The host may since have set a text of fewer rows: its last one shows.
    return rowStart(e->text, std::min(firstRow, rowCount(e->text) - 1));
}

// Clicks give the focus (Qt does that before delivering them) and nothing else:
// a check box does not toggle and a combo box opens no list.
void PaintedWidget::mousePressEvent(QMouseEvent* ev) { ev->accept(); }
void PaintedWidget::mouseReleaseEvent(QMouseEvent* ev) { ev->accept(); }
void PaintedWidget::mouseDoubleClickEvent(QMouseEvent* ev) { ev->accept(); }

void PaintedWidget::paintEvent(QPaintEvent* ev) {
    ++paints;
    if (!e) return;
    QPainter p(this);
    const QRegion& region = ev->region();
    if (e->kind == WidgetKind::Line && region.rectCount() > 1) {
        // A rule line down a grid is painted where a scroll step exposes a
        // row, at its top and its bottom: a line drawn once for each is
        // drawn only there, not all the way between.
        for (const QRect& r : region) {
            p.setClipRect(r);
            paintWidget(p, *e, *this, Look{});
        }
        return;
    }
    // The pixels being painted, which a long text is cut to (shownText).
    p.setClipRect(ev->rect());
    if (const size_t from = shownFrom(); from > 0) {
        // Scrolled: the same box with the text from its first row shown.
        WidgetSettings scrolled = *e;
        scrolled.text.erase(0, from);
        paintWidget(p, scrolled, *this, Look{.focused = hasFocus()});
        return;
    }
    paintWidget(p, *e, *this, Look{.focused = hasFocus()});
}

// -- Grid of cells --------------------------------------------------------------

CellGridWidget::CellGridWidget(QWidget* sheet, WidgetOwner* owner, CellGrid* cells)
    : QWidget(sheet), owner_(owner), cells_(cells) {
    // As for the text boxes: the toolkit runs the Tab key, not Qt's chain.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(sheet->rect());
}

bool CellGridWidget::event(QEvent* ev) {
    if (ev->type() == QEvent::KeyPress && cells_->current()) reportKey(cells_->current(), owner_, ev);
    if (ev->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(ev);
        const WidgetSettings* c = cellAt(he->pos());
        const QString tip = c ? plainToolTip(c->toolTip()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, this, toQRect(c->bounds));
        return true;
    }
    return QWidget::event(ev);
}

void CellGridWidget::paintEvent(QPaintEvent* ev) {
    ++paints;
    cells_->painted();
    QPainter p(this);
    const WidgetSettings* current = hasFocus() ? cells_->current() : nullptr;
    const QPalette& colours = palette();
    looks_.beginPaint(p, colours);
    const auto paintIn = [&](const QRect& bounds) {
        p.setClipRect(bounds);
        const PixelRect area{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
        cells_->forEachVisibleIn(area, [&](const WidgetSettings& c) {
            looks_.paint(p, c, toQRect(c.bounds), colours, &c == current);
        });
    };
    // A scroll step paints a row at the top and one at the bottom: each part
    // on its own, rather than every cell between them.
    const QRegion& dirty = ev->region();
    if (dirty.rectCount() <= 1)
        paintIn(ev->rect());
    else
        for (const QRect& r : dirty) paintIn(r);
    looks_.endPaint();
}

void CellGridWidget::focusInEvent(QFocusEvent* ev) {
    if (owner_) owner_->gridFocusIn(ev->reason());
    announceFocusLater(this);
}

void CellGridWidget::focusOutEvent(QFocusEvent* ev) {
    if (owner_) owner_->gridFocusOut(ev->reason());
}

// The cells keep the interface's keys; Ctrl+C copies the focused cell's text.
void CellGridWidget::keyPressEvent(QKeyEvent* ev) {
    ev->accept();
    const WidgetSettings* c = cells_->current();
    if (!c || !hasFocus()) return;
    if (textBoxKeyOf(virtualKey(ev->key(), ev->modifiers()), shiftState(ev->modifiers()), true) == TextBoxKey::Copy)
        QGuiApplication::clipboard()->setText(withLineFeeds(QString::fromStdU16String(copiedText(*c))));
}
void CellGridWidget::mousePressEvent(QMouseEvent* ev) { ev->accept(); }
void CellGridWidget::mouseReleaseEvent(QMouseEvent* ev) { ev->accept(); }
void CellGridWidget::mouseDoubleClickEvent(QMouseEvent* ev) { ev->accept(); }

// -- Scroll bar -----------------------------------------------------------------

ScrollBarWidget::ScrollBarWidget(QWidget* parent, WidgetOwner* owner_, WidgetSettings* settings)
    : QScrollBar(Qt::Vertical, parent), e(settings), owner(owner_) {
    setFocusPolicy(Qt::ClickFocus);
}

void ScrollBarWidget::sync() {
    if (!e) return;
    quiet = true;
    setInvertedAppearance(e->min > e->max);
    setRange(std::min(e->min, e->max), std::max(e->min, e->max));
    setSingleStep(e->smallChange);
    setPageStep(e->largeChange);
    setValue(e->value);
    quiet = false;
}

QRect ScrollBarWidget::thumbAt(int v) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.sliderPosition = v;
    opt.sliderValue = v;
    return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
}

bool ScrollBarWidget::event(QEvent* ev) {
    reportKey(e, owner, ev);
    return QScrollBar::event(ev);
}

void ScrollBarWidget::focusInEvent(QFocusEvent* ev) {
    QScrollBar::focusInEvent(ev);
    reportFocusIn(e, owner, ev);
}

void ScrollBarWidget::focusOutEvent(QFocusEvent* ev) {
    QScrollBar::focusOutEvent(ev);
    reportFocusOut(e, owner, ev);
}

// The bar's keys and the wheel's turns step it as on every backend, not by
// the style's own steps.
void ScrollBarWidget::keyPressEvent(QKeyEvent* ev) {
    ev->accept();
    const KeyAction action =
        keyAction(WidgetKind::VScrollBar, virtualKey(ev->key(), ev->modifiers()), shiftState(ev->modifiers()));
    if (action.scroll && e) step(*action.scroll);
}

void ScrollBarWidget::wheelEvent(QWheelEvent* ev) {
    ev->accept();
    const int delta = ev->inverted() ? -ev->angleDelta().y() : ev->angleDelta().y();
    const int lines = wheel_.lines(delta);
    QPointer<ScrollBarWidget> self = this;
    for (int i = 0; i < std::abs(lines) && self && e; ++i) step(lines < 0 ? ScrollStep::LineUp : ScrollStep::LineDown);
}

void ScrollBarWidget::step(ScrollStep s) {
    switch (s) {
    case ScrollStep::LineUp: triggerAction(SliderSingleStepSub); break;
    case ScrollStep::LineDown: triggerAction(SliderSingleStepAdd); break;
    case ScrollStep::PageUp: triggerAction(SliderPageStepSub); break;
    case ScrollStep::PageDown: triggerAction(SliderPageStepAdd); break;
    case ScrollStep::Top: triggerAction(SliderToMinimum); break;
    case ScrollStep::Bottom: triggerAction(SliderToMaximum); break;
    }
}

// The user's changes of the value pass here; the toolkit's own come with
// `quiet` set, since the model reports those itself.
void ScrollBarWidget::sliderChange(SliderChange change) {
    const int before = shownValue_;
    shownValue_ = value();
    if (change == SliderValueChange && before != value() &&
        !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        // A step moves the thumb and nothing else, but for the arrow at an
        // end the value reaches or leaves. The grid's bar runs the length of
        // the grid, and a whole repaint costs its whole length; so may its
        // thumb. Styles draw a thumb the same all along but for its ends and
        // a grip in its middle: where the old and new thumbs overlap, those
        // parts change, with a margin of the bar's breadth.
        const QRect was = thumbAt(before), now = thumbAt(value());
        QRegion changed;
        const int margin = std::max(8, width());
        if (orientation() != Qt::Vertical) {
            changed = QRegion(rect());
        } else if (!was.intersects(now)) {
            // A style may draw a thumb's edge a pixel or two beyond it.
            for (const QRect& r : {was, now}) changed += QRect(0, r.top() - margin, width(), r.height() + 2 * margin);
        } else {
            // From each old end to the new one, and round both middles.
            const auto span = [&](int a, int b) {
                changed += QRect(0, std::min(a, b) - margin, width(), std::abs(a - b) + 2 * margin);
            };
            span(was.top(), now.top());
            span(was.bottom(), now.bottom());
            span(was.center().y(), was.center().y());
            span(now.center().y(), now.center().y());
        }
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const auto arrow = [&](bool atEnd, bool wasAtEnd, QStyle::SubControl sc) {
            if (atEnd != wasAtEnd) changed += style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this);
        };
        arrow(value() == minimum(), before == minimum(), QStyle::SC_ScrollBarSubLine);
        arrow(value() == maximum(), before == maximum(), QStyle::SC_ScrollBarAddLine);
        update(changed);
    } else {
        QScrollBar::sliderChange(change);
    }
    if (change != SliderValueChange || quiet || !e || value() == e->value) return;
    if (owner) owner->widgetScrolled(*e, value());
}

// -- Sheets ---------------------------------------------------------------------

namespace {
constexpr int kWidgetsPerSheet = 256;
}

SheetWidget::SheetWidget(QWidget* surface) : QWidget(surface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(surface->rect());
    show();
}

// -- Surface --------------------------------------------------------------------

SurfaceWidget::SurfaceWidget(QWidget* parent, WidgetOwner* owner) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);  // see focusInEvent
}

QWidget* SurfaceWidget::sheetForNewWidget() {
    if (!newest_ || newest_->widgets >= kWidgetsPerSheet) {
        newest_ = new SheetWidget(this);
        // Its polish request would make deleting it search the event queue.
        QCoreApplication::removePostedEvents(newest_, QEvent::PolishRequest);
    }
    ++newest_->widgets;
    return newest_;
}

QWidget* SurfaceWidget::widgetAt(QPoint p) const {
    const QObjectList& sheets = children();
    for (auto s = sheets.crbegin(); s != sheets.crend(); ++s) {
        auto* sheet = qobject_cast<SheetWidget*>(*s);
        if (!sheet || sheet->isHidden()) continue;
        const QObjectList& widgets = sheet->children();
        for (auto c = widgets.crbegin(); c != widgets.crend(); ++c) {
            auto* w = qobject_cast<QWidget*>(*c);
            if (!w || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
            if (!w->geometry().contains(p)) continue;
            // The grid takes the mouse only where it has a cell.
            if (auto* g = qobject_cast<CellGridWidget*>(w); g && !g->cellAt(p - g->pos())) continue;
            return w;
        }
    }
    return nullptr;
}

bool SurfaceWidget::forward(QWidget* target, QEvent& copy) {
    // A widget that ignores an event hands it to its parent; the sheet stops
    // it there, and this keeps anything else from coming back round.
    if (forwarding_) return false;
    forwarding_ = true;
    copy.setAccepted(false);
    QApplication::sendEvent(target, &copy);
    forwarding_ = false;
    return copy.isAccepted();
}

bool SurfaceWidget::forwardMouse(QWidget* target, QMouseEvent* ev) {
    const QPointF local = target->mapFrom(this, ev->position());
    QMouseEvent copy(ev->type(), local, ev->scenePosition(), ev->globalPosition(), ev->button(), ev->buttons(),
                     ev->modifiers(), ev->pointingDevice());
    return forward(target, copy);
}

bool SurfaceWidget::event(QEvent* ev) {
    if (forwarding_) return QWidget::event(ev);
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(ev);
        QWidget* target = widgetAt(me->position().toPoint());
        mouseTarget_ = target;
        if (!target) break;
        // What Qt does for a click on a widget of its own finding.
        if (auto* g = qobject_cast<CellGridWidget*>(target)) {
            WidgetSettings* cell = g->cellAt(g->mapFrom(this, me->position().toPoint()));
            if (cell && cell->enabled && g->isEnabled() && owner_) {
                owner_->cellClicked(*cell);
                if (ev->type() == QEvent::MouseButtonDblClick && owner_) owner_->cellDoubleClicked(*cell);
            }
        } else if (target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus)) {
            target->setFocus(Qt::MouseFocusReason);
        }
        if (mouseTarget_ && forwardMouse(mouseTarget_, me)) return true;
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(ev);
        QPointer<QWidget> target = mouseTarget_;
        if (ev->type() == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton) mouseTarget_ = nullptr;
        if (target && forwardMouse(target, me)) return true;
        break;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(ev);
        QWidget* target = widgetAt(we->position().toPoint());
        if (!target) break;
        // Over the cells the wheel scrolls the lines, as over any list.
        if (qobject_cast<CellGridWidget*>(target) && owner_)
            if (QWidget* bar = owner_->cellsScrollBar()) target = bar;
        QWheelEvent copy(target->mapFrom(this, we->position()), we->globalPosition(), we->pixelDelta(),
                         we->angleDelta(), we->buttons(), we->modifiers(), we->phase(), we->inverted(),
                         we->source(), we->pointingDevice());
        if (forward(target, copy)) return true;
        break;
    }
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(ev);
        QWidget* target = widgetAt(he->pos());
        // The grid finds its cell's tip itself.
        if (!target || (target->toolTip().isEmpty() && !qobject_cast<CellGridWidget*>(target))) {
            QToolTip::hideText();
            return true;
        }
        QHelpEvent copy(QEvent::ToolTip, target->mapFrom(this, he->pos()), he->globalPos());
        forward(target, copy);
        return true;
    }
    default:
        break;
    }
    return QWidget::event(ev);
}

void SurfaceWidget::resizeEvent(QResizeEvent* ev) {
    for (QObject* o : children())
        if (auto* sheet = qobject_cast<SheetWidget*>(o)) sheet->setGeometry(rect());
    if (grid) grid->setGeometry(rect());
    QWidget::resizeEvent(ev);
}

SurfaceWidget::~SurfaceWidget() {
    if (owner_) owner_->surfaceDestroyed();
}

void SurfaceWidget::paintEvent(QPaintEvent* ev) {
    ++paints;
    QPainter p(this);
    if (!owner_) return;
    // A scroll step exposes a row at the top and one at the bottom: each is
    // filled on its own, rather than everything between them.
    const QRegion& region = ev->region();
    if (region.rectCount() <= 1) {
        paintBackdrop(p, ev->rect());
        return;
    }
    for (const QRect& r : region) {
        p.setClipRect(r);
        paintBackdrop(p, r);
    }
}

void SurfaceWidget::paintBackdrop(QPainter& p, const QRect& dirty) {
    // The rectangles are opaque and painted in order: what lies under the
    // last one that covers all that is painted never shows. A scroll step
    // repaints the grid, which mostly lies on one.
    const std::vector<BackdropRect>& rects = owner_->surfaceRects();
    size_t first = 0;
    for (size_t i = rects.size(); i-- > 0;) {
        if (toQRect(pixelRect(rects[i])).contains(dirty)) {
            first = i + 1;
            p.fillRect(dirty, resolveColor(rects[i].color, palette()));
            break;
        }
    }
    if (first == 0) p.fillRect(dirty, resolveColor(owner_->surfaceColor(), palette()));
    for (size_t i = first; i < rects.size(); ++i) {
        const QRect px = toQRect(pixelRect(rects[i]));
        if (px.intersects(dirty)) p.fillRect(px & dirty, resolveColor(rects[i].color, palette()));
    }
}

// The Tab key within the form follows the form's own tab order. Past its
// last stop (before its first, for Shift+Tab) it goes on to the host's
// widgets when the window has any, and round to the other end of the form
// when it has none.
bool SurfaceWidget::focusNextPrevChild(bool next) {
    if (!owner_) return false;
    // Only a Tab past the form's last stop needs the window's chain, which
    // runs through every widget of the form: the common Tab costs none of it.
    owner_->surfaceTab(next ? TabDirection::Forward : TabDirection::Back, [&](TabDirection) {
        QPointer<QWidget> outside = tabStopOutside(next);
        if (!outside) return false;
        outside->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    });
    return true;
}

// The surface itself is in the window's Tab chain so that the host's Tab
// enters the form: at its first stop with Tab, at its last with Shift+Tab.
// A window that is activated with nothing focused gives the focus to the
// first widget of its chain; when that is the form, its first stop takes it,
// as the first control of a dialog does.
void SurfaceWidget::focusInEvent(QFocusEvent* ev) {
    QWidget::focusInEvent(ev);
    const Qt::FocusReason reason = ev->reason();
    const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    if (!owner_ || (!tab && reason != Qt::ActiveWindowFocusReason)) return;
    const bool next = reason != Qt::BacktabFocusReason;
    if (owner_->surfaceEntered(next)) {
        announceFocusLater(this);
        return;
    }
    if (!tab) return;
    // A form without a stop passes the focus on as one with stops takes it:
    // without a change of its own, so that the host sees one change, from
    // its widget to the next, and never the surface. The widget still
    // hears of its gain.
    if (QWidget* outside = tabStopOutside(next)) {
        outside->setFocus(Qt::NoFocusReason);
        if (outside->hasFocus()) {
            QFocusEvent in(QEvent::FocusIn, reason);
            QApplication::sendEvent(outside, &in);
        }
    }
}

// The walk starts at the surface's own place in the window's chain, which is
// where the host put the control; the form's widgets, wherever Qt keeps them
// in the chain, are skipped.
namespace {

// Whether `w` or a widget inside it may take the Tab key; true as well when
// there are more than `budget` widgets to look at, which the caller then
// leaves to the focus chain.
bool mayTakeTab(const QWidget* w, int& budget) {
    if (--budget < 0 || (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) return true;
    for (const QObject* o : w->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (c && !c->isWindow() && mayTakeTab(c, budget)) return true;
    }
    return false;
}

}  // namespace

// The window's chain holds the window and every widget inside it that is no
// window itself: besides the form's own, those are the surface's ancestors
// and what hangs off them (the view's scroll bars, a host's widgets).
bool SurfaceWidget::windowHoldsOnlyTheForm() const {
    const QWidget* win = window();
    int budget = 64;
    if ((win->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) return false;
    for (const QWidget* a = this; a != win; a = a->parentWidget()) {
        const QWidget* p = a->parentWidget();
        if (!p) return false;
        if (p != win && (p->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) return false;
        for (const QObject* o : p->children()) {
            const auto* c = qobject_cast<const QWidget*>(o);
            if (c && c != a && !c->isWindow() && mayTakeTab(c, budget)) return false;
        }
    }
    return true;
}

QWidget* SurfaceWidget::tabStopOutside(bool next) const {
    QWidget* win = window();
    if (win == this || windowHoldsOnlyTheForm()) return nullptr;
    QWidget* w = const_cast<SurfaceWidget*>(this);
    // The chain is a ring through every widget of the window.
    // The form's widgets are most of a large form's window: the cheap test of
    // the focus policy comes first, and rules out those that take no focus.
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this) return nullptr;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        if (isAncestorOf(w)) continue;
        if (w->isVisibleTo(win) && w->isEnabled()) return w;
    }
}

}  // namespace paperlet::qt
