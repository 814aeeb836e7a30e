#include "platform/qt/qt_widgets.h"

#include "platform/qt/qt_colors.h"
#include "platform/shown_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <algorithm>
#include <unordered_map>
#include <vector>
#include <cmath>
#include <utility>

namespace paperlet::qt {

namespace {

// Space between a text and the edge of its box.
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;

Qt::Alignment horizontal(int16_t alignment) {
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// The thin frame of BorderStyle 1.
void drawFrame(QPainter& p, const QRect& all, const QPalette& palette) {
    p.save();
    p.setPen(palette.color(QPalette::Active, QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0, 0, -1, -1));
    p.restore();
}

Qt::PenStyle penStyle(int16_t borderStyle) {
    switch (borderStyle) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle fillPattern(int16_t fillStyle) {
    switch (fillStyle) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;  // upward diagonal
    case 5: return Qt::FDiagPattern;  // downward diagonal
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

}  // namespace

// -- Conversions ----------------------------------------------------------------

const QFont& qfont(const WidgetSettings& w) { return static_cast<const QtFont&>(*w.font).font; }

namespace {

// The widget's font as drawn. On paper, Latin text goes without ligatures:
// a printed "ffi" must read back, and be found, as the three letters it is.
QFont fontFor(const WidgetSettings& e, Look look) {
    if (!look.paper) return qfont(e);
    QFont f = qfont(e);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// How a kind lays out its text.
enum class Flow : uint8_t {
    Rows,            // a row for each line, from the top, none wrapped (text box)
    FirstRow,        // the first line only (combo box)
    Wrapped,         // wrapped to the width, from the top (label)
    WrappedCentred,  // wrapped to the width, centred in the height (check box)
};

TextAnchor anchorOf(Qt::Alignment a) {
    if (a & Qt::AlignRight) return TextAnchor::End;
    if (a & Qt::AlignHCenter) return TextAnchor::Centre;
    return TextAnchor::Start;
}

// The text a widget draws in `box` with the painter's font and `flags`: the
// whole text when it is short, else the part the box can show within the
// painter's clip (see platform/shown_text.h), so that a text of megabytes is
// laid out at the cost of the few rows that show.
QString shownText(const QPainter& p, const WidgetSettings& e, const QRect& box, Flow flow, int flags) {
    if (e.text.size() <= kWholeText) {
        const QString text = withLineFeeds(qtext(e.text));
        return flow == Flow::FirstRow ? text.section(u'\n', 0, 0) : text;
    }
    const QRect visible = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() & box : box;
    const QFontMetricsF metrics(p.font());
    const int64_t rowHeight = std::max<int64_t>(1, int64_t(std::floor(metrics.height())));
    const int64_t rowSpacing = std::max<int64_t>(1, int64_t(std::ceil(metrics.lineSpacing())));
    const auto bounded = [](int64_t v, size_t most) { return size_t(std::clamp<int64_t>(v, 0, int64_t(most))); };
    const auto shown = [](const std::u16string& t) { return QString::fromStdU16String(t); };
    // The rows that may show, from the first under the clip's top to the
    // last above its bottom.
    const size_t firstRow = bounded((int64_t(visible.top()) - box.top()) / rowSpacing - 1, kMaxTextRows);
    const size_t lastRow = bounded((int64_t(visible.bottom()) - box.top()) / rowHeight + 1, kMaxTextRows);

    if (flow == Flow::Rows || flow == Flow::FirstRow) {
        // How far a row reaches from the edge it is aligned to, to the far
        // edge of what shows.
        const TextAnchor anchor = anchorOf(Qt::Alignment(flags));
        int64_t reach = 0;
        switch (anchor) {
        case TextAnchor::Start: reach = int64_t(visible.right()) - box.left() + 1; break;
        case TextAnchor::End: reach = int64_t(box.right()) - visible.left() + 1; break;
        case TextAnchor::Centre: {
            const int64_t centre = box.center().x();
            reach = 2 * std::max(std::abs(visible.left() - centre), std::abs(visible.right() - centre)) + 2;
            break;
        }
        }
        const CoversBox covers = [&](std::u16string_view piece) {
            const QString t = QString::fromRawData(reinterpret_cast<const QChar*>(piece.data()), qsizetype(piece.size()));
            return metrics.horizontalAdvance(t) >= double(reach) + 1;
        };
        std::shared_ptr<const TextLines> found;
        const TextLines* lines = linesOf(e);
        if (!lines) {
            // A copy of the settings with a text of its own (a printed page's).
            found = findLines(e.text);
            lines = found.get();
        }
        const size_t last = flow == Flow::FirstRow ? 0 : lastRow;
        // A piece starts at four pixels a character and grows where they are narrower.
        const size_t chars = bounded(reach / 4 + 16, kMaxRowChars);
        return shown(shownRows(e.text, *lines, std::min(firstRow, last), last, anchor, chars, covers));
    }

    // A wrapped text: as much of it as fills the rows down to one past the
    // last that shows, or about the middle of a centred one as fills its
    // rows up and down to one past what shows. A row holds a character for
    // four pixels to begin with, and the part doubles until its rows are
    // enough.
    const bool centred = flow == Flow::WrappedCentred;
    int64_t needed = int64_t(visible.bottom()) - box.top() + 1 + rowHeight;
    if (centred) {
        const int64_t middle = box.center().y();
        needed = 2 * (std::max(std::abs(visible.top() - middle), std::abs(visible.bottom() - middle)) + rowHeight);
    }
    const size_t perRow = bounded(int64_t(box.width()) / 4 + 16, kMaxRowChars);
    size_t span = std::min(e.text.size(), (size_t(std::max<int64_t>(needed, 0)) / size_t(rowHeight) + 2) * perRow);
    for (;;) {
        const QString t = shown(shownSpan(e.text, centred ? TextAnchor::Centre : TextAnchor::Start, span));
        if (span >= e.text.size() || metrics.boundingRect(QRectF(box), flags, t).height() >= double(needed)) return t;
        span = std::min(e.text.size(), 2 * span);
    }
}

}  // namespace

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

// -- Accessibility --------------------------------------------------------------

namespace {

class ElementAccessible final : public QAccessibleWidget {
public:
    explicit ElementAccessible(PaintedWidget* w) : QAccessibleWidget(w, roleOf(w->e ? w->e->kind : WidgetKind::Label)) {}

    QString text(QAccessible::Text t) const override {
        if (!settings()) return QAccessibleWidget::text(t);
        const WidgetSettings& e = *settings();
        switch (t) {
        case QAccessible::Name:
            // What a screen reader says first: a caption, else the tool tip,
            // else the widget's name.
            if ((e.kind == WidgetKind::Label || e.kind == WidgetKind::CheckBox) && !e.text.empty())
                return withLineFeeds(qtext(e.text)).simplified();
            if (!e.toolTip().empty()) return qtext(e.toolTip()).simplified();
            return widget()->accessibleName();
        case QAccessible::Value:
            return QString::fromStdU16String(e.text);
        case QAccessible::Description:
            return QString::fromStdU16String(e.toolTip());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!settings()) return s;
        const WidgetSettings& e = *settings();
        if (e.kind == WidgetKind::TextBox || e.kind == WidgetKind::ComboBox) s.readOnly = true;
        if (e.kind == WidgetKind::CheckBox) {
            s.checkable = true;
            s.checked = e.value == 1;
            s.checkStateMixed = e.value == 2;
        }
        return s;
    }

private:
    const WidgetSettings* settings() const { return static_cast<const PaintedWidget*>(widget())->e; }

    static QAccessible::Role roleOf(WidgetKind k) {
        switch (k) {
        case WidgetKind::TextBox: return QAccessible::EditableText;
        case WidgetKind::ComboBox: return QAccessible::ComboBox;
        case WidgetKind::CheckBox: return QAccessible::CheckBox;
        case WidgetKind::Label: return QAccessible::StaticText;
        case WidgetKind::Shape:
        case WidgetKind::Line: return QAccessible::Graphic;
        case WidgetKind::VScrollBar: return QAccessible::ScrollBar;
        }
        return QAccessible::Client;
    }
};

// One cell of the grid, which has no widget of its own: a child of the
// grid's interface with the cell's name, text and state.
class CellAccessible final : public QAccessibleInterface {
public:
    CellAccessible(CellGridWidget* grid, WidgetSettings* cell) : grid_(grid), cell_(cell) {}

    bool isValid() const override { return !grid_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!grid_) return QString();
        switch (t) {
        case QAccessible::Name: return QString::fromStdString(grid_->cells().cellName(*cell_));
        case QAccessible::Value: return QString::fromStdU16String(cell_->text);
        case QAccessible::Description: return QString::fromStdU16String(cell_->toolTip());
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}  // the form is a view
    QRect rect() const override {
        if (!grid_) return QRect();
        const QRect r = toQRect(cell_->bounds);
        return QRect(grid_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = cell_->enabled;
        s.disabled = !cell_->enabled;
        s.invisible = !cell_->visible;
        s.focused = grid_ && grid_->hasFocus() && grid_->cells().current() == cell_;
        return s;
    }

private:
    QPointer<CellGridWidget> grid_;
    WidgetSettings* cell_;
};

// The grid: its children are its visible cells, column by column.
class CellGridAccessible final : public QAccessibleWidget {
public:
    explicit CellGridAccessible(CellGridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~CellGridAccessible() override {
        for (auto& [cell, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(grid()->cells().visibleCells().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<WidgetSettings*> cells = grid()->cells().visibleCells();
        if (index < 0 || size_t(index) >= cells.size()) return nullptr;
        return interfaceFor(cells[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<WidgetSettings*> cells = grid()->cells().visibleCells();
        for (size_t i = 0; i < cells.size(); ++i)
            if (ids_.count(cells[i]) && QAccessible::accessibleInterface(ids_.at(cells[i])) == child) return int(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        WidgetSettings* c = grid()->cells().current();
        return c && grid()->hasFocus() ? interfaceFor(c) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        WidgetSettings* c = grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)));
        return c ? interfaceFor(c) : nullptr;
    }

private:
    CellGridWidget* grid() const { return static_cast<CellGridWidget*>(widget()); }
    QAccessibleInterface* interfaceFor(WidgetSettings* cell) const {
        auto it = ids_.find(cell);
        if (it == ids_.end())
            it = ids_.emplace(cell, QAccessible::registerAccessibleInterface(new CellAccessible(grid(), cell))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    mutable std::unordered_map<WidgetSettings*, QAccessible::Id> ids_;

    friend void paperlet::qt::announceCellFocus(CellGridWidget* grid, WidgetSettings* cell);
};

QAccessibleInterface* accessibleFor(const QString&, QObject* o) {
    if (auto* w = qobject_cast<PaintedWidget*>(o)) return new ElementAccessible(w);
    if (auto* g = qobject_cast<CellGridWidget*>(o)) return new CellGridAccessible(g);
    return nullptr;
}

}  // namespace

// Qt reports the grid widget's own focus; moves between its cells are the
// grid's to report.
void announceCellFocus(CellGridWidget* grid, WidgetSettings* cell) {
    // Qt passes the event on only to an assistive technology that listens.
    if (!cell) return;
    auto* a = dynamic_cast<CellGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    if (!a) return;
    QAccessibleEvent ev(a->interfaceFor(cell), QAccessible::Focus);
    QAccessible::updateAccessibility(&ev);
}

void installAccessibility() {
    static const bool installed = (QAccessible::installFactory(&accessibleFor), true);
    (void)installed;
}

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

// The widgets show data and never edit it: keys are reported and go no further.
void PaintedWidget::keyPressEvent(QKeyEvent* ev) { ev->accept(); }

// Clicks give the focus (Qt does that before delivering them) and nothing else:
// a check box does not toggle and a combo box opens no list.
void PaintedWidget::mousePressEvent(QMouseEvent* ev) { ev->accept(); }
void PaintedWidget::mouseReleaseEvent(QMouseEvent* ev) { ev->accept(); }
void PaintedWidget::mouseDoubleClickEvent(QMouseEvent* ev) { ev->accept(); }

void PaintedWidget::paintEvent(QPaintEvent* ev) {
    if (!e) return;
    QPainter p(this);
    // The pixels being painted, which a long text is cut to (shownText).
    p.setClipRect(ev->rect());
    paintWidget(p, *e, *this, Look{.focused = hasFocus()});
}

void paintTextBox(QPainter& p, const WidgetSettings& e, const QRect& all, const QPalette& palette, Look look) {
    p.fillRect(all, resolveColor(e.backColor, palette));
    // A frame left out leaves the text where the frame put it.
    const int b = e.borderStyle == 1 ? 1 : 0;
    if (b && look.frame) drawFrame(p, all, palette);
    if (e.text.empty() || !e.font) return;
    const QRect inner = all.adjusted(b, b, -b, -b);
    p.setClipRect(inner, Qt::IntersectClip);
    p.setFont(fontFor(e, look));
    const QRect textRect = inner.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, 0);
    const int flags = horizontal(e.alignment) | Qt::AlignTop;
    const QString text = shownText(p, e, textRect, Flow::Rows, flags);
    if (look.focused) {
        // A text box the focus reaches selects its text, so the user sees where it is.
        p.fillRect(p.boundingRect(textRect, flags, text), palette.color(QPalette::Active, QPalette::Highlight));
        p.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setPen(resolveColor(e.foreColor, palette));
    }
    // Lines beyond the height fall outside the clip; nothing wraps.
    p.drawText(textRect, flags, text);
}

namespace {

// The widget's own rectangle: its bounds with their top left at the origin.
QRect ownRect(const WidgetSettings& e) { return QRect(0, 0, e.bounds.w, e.bounds.h); }

// What the style draws for a widget: on paper neither the focus nor the mouse.
template <typename Option>
void styleState(Option& opt, const QWidget& native, const WidgetSettings& e, Look look) {
    opt.initFrom(&native);
    opt.rect = ownRect(e);
    if (!look.focused) opt.state &= ~QStyle::State_HasFocus;
    if (look.paper) opt.state &= ~QStyle::State_MouseOver;
}

void paintComboBox(QPainter& p, const WidgetSettings& e, const QWidget& native, Look look) {
    const QPalette& palette = native.palette();
    const QColor back = resolveColor(e.backColor, palette);
    const QColor fore = resolveColor(e.foreColor, palette);
    QStyle* style = native.style();
    QStyleOptionComboBox opt;
    styleState(opt, native, e, look);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_All;
    opt.palette.setColor(QPalette::Base, back);
    opt.palette.setColor(QPalette::Text, fore);
    if (look.frame && look.paper) {
        // A style may draw its combo box through a pixmap of screen pixels,
        // which on paper would print blurred: it draws into an image as fine
        // as the paper's dots instead, up to four times the screen's.
        const qreal scale = std::clamp(std::hypot(p.deviceTransform().m11(), p.deviceTransform().m12()), 1.0, 4.0);
        QImage frame(opt.rect.size() * scale, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(scale);
        frame.fill(palette.color(QPalette::Active, QPalette::Window));
        QPainter fp(&frame);
        style->drawComplexControl(QStyle::CC_ComboBox, &opt, &fp, &native);
        fp.end();
        p.drawImage(opt.rect, frame);
    } else if (look.frame) {
        p.fillRect(opt.rect, palette.color(QPalette::Active, QPalette::Window));
        style->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, &native);
    }
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &native);
    p.fillRect(field, back);
    if (e.text.empty() || !e.font) return;
    p.setClipRect(field, Qt::IntersectClip);
    p.setFont(fontFor(e, look));
    const QRect textRect = field.adjusted(1, 0, -1, 0);
    const QString text = shownText(p, e, textRect, Flow::FirstRow, Qt::AlignLeft | Qt::AlignVCenter);
    if (look.focused) {
        // An edit field that takes the focus selects its text.
        const QRect ink = p.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        p.fillRect(ink, palette.color(QPalette::Active, QPalette::Highlight));
        p.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setPen(fore);
    }
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void paintCheckBox(QPainter& p, const WidgetSettings& e, const QWidget& native, Look look) {
    const QPalette& palette = native.palette();
    QStyle* style = native.style();
    const QRect all = ownRect(e);
    p.fillRect(all, resolveColor(e.backColor, palette));
    QStyleOptionButton opt;
    styleState(opt, native, e, look);
    opt.state &= ~QStyle::State_HasFocus;
    opt.state |= e.value == 1 ? QStyle::State_On : e.value == 2 ? QStyle::State_NoChange : QStyle::State_Off;
    const QRect box = style->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, &native);
    const int spacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, &native);
    const bool boxRight = e.alignment == 1;
    QRect indicator = box;
    if (boxRight) indicator.moveRight(all.right());
    QStyleOptionButton ind = opt;
    ind.rect = indicator;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &ind, &p, &native);
    if (!e.font) return;
    const QRect textRect = boxRight ? all.adjusted(0, 0, -(box.width() + spacing), 0)
                                    : all.adjusted(box.right() + 1 + spacing, 0, 0, 0);
    p.setFont(fontFor(e, look));
    // A disabled check box shows its caption greyed, as the platform draws one.
    p.setPen(native.isEnabled() ? resolveColor(e.foreColor, palette)
                                : palette.color(QPalette::Disabled, QPalette::WindowText));
    const int flags = Qt::AlignVCenter | (boxRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap;
    const QString text = shownText(p, e, textRect, Flow::WrappedCentred, flags);
    p.drawText(textRect, flags, text);
    if (look.focused && !text.isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&native);
        focus.rect = p.boundingRect(textRect, flags, text).adjusted(-1, 0, 1, 0).intersected(all);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, &native);
    }
}

void paintLabel(QPainter& p, const WidgetSettings& e, const QWidget& native, Look look) {
    const QPalette& palette = native.palette();
    const QRect all = ownRect(e);
    if (e.backStyle == 1) p.fillRect(all, resolveColor(e.backColor, palette));
    const int b = e.borderStyle == 1 ? 1 : 0;
    if (b) drawFrame(p, all, palette);
    if (e.text.empty() || !e.font) return;
    const QRect inner = all.adjusted(b, b, -b, -b);
    p.setClipRect(inner, Qt::IntersectClip);
    p.setFont(fontFor(e, look));
    p.setPen(native.isEnabled() ? resolveColor(e.foreColor, palette)
                                : palette.color(QPalette::Disabled, QPalette::WindowText));
    const int flags = horizontal(e.alignment) | Qt::AlignTop | Qt::TextWordWrap;
    p.drawText(inner, flags, shownText(p, e, inner, Flow::Wrapped, flags));
}

void paintShape(QPainter& p, const WidgetSettings& e, const QWidget& native) {
    const QPalette& palette = native.palette();
    const int pad = outlinePad(e);
    QRectF figure(pad, pad, roundPixel(e.width), roundPixel(e.height));
    const bool squared = e.shape == 1 || e.shape == 3 || e.shape == 5;
    if (squared) {
        const qreal side = std::min(figure.width(), figure.height());
        figure = QRectF(figure.center().x() - side / 2, figure.center().y() - side / 2, side, side);
    }
    if (figure.width() <= 0 || figure.height() <= 0) return;

    const bool round = e.shape == 2 || e.shape == 3;
    const bool rounded = e.shape == 4 || e.shape == 5;
    auto pathOf = [&](const QRectF& r) {
        QPainterPath path;
        if (round) {
            path.addEllipse(r);
        } else if (rounded) {
            const qreal radius = std::min(figure.width(), figure.height()) / 6;
            path.addRoundedRect(r, radius, radius);
        } else {
            path.addRect(r);
        }
        return path;
    };
    p.setRenderHint(QPainter::Antialiasing, round || rounded);
    p.setBrushOrigin(-e.bounds.x, -e.bounds.y);  // hatching lines up across the surface

    const QPainterPath body = pathOf(figure);
    if (e.backStyle == 1) p.fillPath(body, resolveColor(e.backColor, palette));
    const Qt::BrushStyle pattern = fillPattern(e.fillStyle);
    if (pattern != Qt::NoBrush) p.fillPath(body, QBrush(resolveColor(e.fillColor, palette), pattern));

    if (e.borderStyle == 0) return;
    const qreal w = e.borderWidth;
    // The stroke runs through the centres of the figure's edge pixels, or
    // wholly inside the figure for the inside style.
    const qreal inset = e.borderStyle == 6 ? w / 2 : 0.5;
    const QRectF line = figure.adjusted(inset, inset, -inset, -inset);
    if (line.width() <= 0 || line.height() <= 0) {
        p.fillPath(body, resolveColor(e.borderColor, palette));
        return;
    }
    QPen pen(resolveColor(e.borderColor, palette), w, penStyle(e.borderStyle), Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(pathOf(line));
}

void paintLine(QPainter& p, const WidgetSettings& e, const QWidget& native) {
    if (e.borderStyle == 0) return;
    const QPointF origin(e.bounds.x, e.bounds.y);
    const WidgetExtras& ends = e.extras();
    const QPointF a = QPointF(roundPixel(ends.x1), roundPixel(ends.y1)) - origin + QPointF(0.5, 0.5);
    const QPointF b = QPointF(roundPixel(ends.x2), roundPixel(ends.y2)) - origin + QPointF(0.5, 0.5);
    const bool straight = a.x() == b.x() || a.y() == b.y();
    p.setRenderHint(QPainter::Antialiasing, !straight);
    const bool solid = e.borderStyle == 1 || e.borderStyle == 6;
    QPen pen(resolveColor(e.borderColor, native.palette()), e.borderWidth, penStyle(e.borderStyle),
             e.borderWidth > 1 && solid ? Qt::RoundCap : Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

}  // namespace

void paintWidget(QPainter& p, const WidgetSettings& e, const QWidget& native, Look look) {
    switch (e.kind) {
    case WidgetKind::TextBox: paintTextBox(p, e, ownRect(e), native.palette(), look); break;
    case WidgetKind::ComboBox: paintComboBox(p, e, native, look); break;
    case WidgetKind::CheckBox: paintCheckBox(p, e, native, look); break;
    case WidgetKind::Label: paintLabel(p, e, native, look); break;
    case WidgetKind::Shape: paintShape(p, e, native); break;
    case WidgetKind::Line: paintLine(p, e, native); break;
    case WidgetKind::VScrollBar: break;
    }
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
    cells_->painted();
    QPainter p(this);
    const QRegion& dirty = ev->region();
    const QRect bounds = ev->rect();
    p.setClipRect(bounds);
    const WidgetSettings* current = hasFocus() ? cells_->current() : nullptr;
    const QPalette& colours = palette();
    looks_.beginPaint(p, colours);
    const PixelRect area{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    const bool oneRect = dirty.rectCount() <= 1;
    cells_->forEachVisibleIn(area, [&](const WidgetSettings& c) {
        const QRect r = toQRect(c.bounds);
        if (oneRect || dirty.intersects(r)) looks_.paint(p, c, r, colours, &c == current);
    });
    looks_.endPaint();
}

void CellGridWidget::focusInEvent(QFocusEvent* ev) {
    if (owner_) owner_->gridFocusIn(ev->reason());
}

void CellGridWidget::focusOutEvent(QFocusEvent* ev) {
    if (owner_) owner_->gridFocusOut(ev->reason());
}

void CellGridWidget::keyPressEvent(QKeyEvent* ev) { ev->accept(); }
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

// The user's changes of the value pass here; the toolkit's own come with
// `quiet` set, since the model reports those itself.
void ScrollBarWidget::sliderChange(SliderChange change) {
    QScrollBar::sliderChange(change);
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
            if (cell && cell->enabled && g->isEnabled() && owner_) owner_->cellClicked(*cell);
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
    QPainter p(this);
    const QRect dirty = ev->rect();
    if (!owner_) return;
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
        if (px.intersects(dirty)) p.fillRect(px, resolveColor(rects[i].color, palette()));
    }
}

// The Tab key within the form follows the form's own tab order. Past its
// last stop (before its first, for Shift+Tab) it goes on to the host's
// widgets when the window has any, and round to the other end of the form
// when it has none.
bool SurfaceWidget::focusNextPrevChild(bool next) {
    if (!owner_) return false;
    QWidget* outside = tabStopOutside(next);
    if (owner_->surfaceTabMove(next, !outside)) return true;
    if (outside) outside->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
    if (owner_->surfaceTabMove(next, false) || !tab) return;
    if (QWidget* outside = tabStopOutside(next)) outside->setFocus(reason);
}

// The walk starts at the surface's own place in the window's chain, which is
// where the host put the control; the form's widgets, wherever Qt keeps them
// in the chain, are skipped.
QWidget* SurfaceWidget::tabStopOutside(bool next) const {
    QWidget* win = window();
    if (win == this) return nullptr;
    QWidget* w = const_cast<SurfaceWidget*>(this);
    // The chain is a ring through every widget of the window.
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this) return nullptr;
        if (isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(win) && w->isEnabled()) return w;
    }
}

}  // namespace paperlet::qt
