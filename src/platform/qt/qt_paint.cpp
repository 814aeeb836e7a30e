#include "platform/qt/qt_paint.h"

#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_widgets.h"
#include "platform/outline.h"
#include "platform/shown_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace paperlet::qt {

namespace {

Qt::Alignment horizontal(const WidgetSettings& e) {
    switch (alignmentOf(e)) {
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Centre: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// The rectangle inside a box's frame and margins.
QRect inset(const QRect& all, const TextInsets& in, bool withFrame = true) {
    const int f = withFrame ? in.frame : 0;
    return all.adjusted(f + in.left, f + in.top, -(f + in.right), -(f + in.bottom));
}

// The thin frame of a fixed single border.
void drawFrame(QPainter& p, const QRect& all, const QPalette& palette) {
    p.save();
    p.setPen(palette.color(QPalette::Active, QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0, 0, -1, -1));
    p.restore();
}

Qt::PenStyle penStyle(LineStyle style) {
    switch (style) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::DashDot: return Qt::DashDotLine;
    case LineStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle brushStyle(FillPattern pattern) {
    switch (pattern) {
    case FillPattern::Solid: return Qt::SolidPattern;
    case FillPattern::Horizontal: return Qt::HorPattern;
    case FillPattern::Vertical: return Qt::VerPattern;
    case FillPattern::UpwardDiagonal: return Qt::BDiagPattern;
    case FillPattern::DownwardDiagonal: return Qt::FDiagPattern;
    case FillPattern::Cross: return Qt::CrossPattern;
    case FillPattern::DiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

QRectF toQRectF(const RectF& r, QPointF origin) { return QRectF(r.x - origin.x(), r.y - origin.y(), r.w, r.h); }

}  // namespace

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
    const size_t rows = size_t(std::max<int64_t>(needed, 0)) / size_t(rowHeight) + 2;
    size_t span = std::min(e.text.size(), rows * perRow);
    // A run without a break longer than every row shown holds at a pixel a
    // character is cut to its ends: one word of megabytes wraps nowhere.
    const size_t longestRun = bounded(int64_t(rows) * (int64_t(box.width()) + 16), kMaxRowChars);
    const TextAnchor row = anchorOf(Qt::Alignment(flags));
    for (;;) {
        const QString t = shown(shownSpan(e.text, centred ? TextAnchor::Centre : TextAnchor::Start, span, row, longestRun));
        if (span >= e.text.size() || metrics.boundingRect(QRectF(box), flags, t).height() >= double(needed)) return t;
        span = std::min(e.text.size(), 2 * span);
    }
}

}  // namespace

void paintTextBox(QPainter& p, const WidgetSettings& e, const QRect& all, const QPalette& palette, Look look) {
    p.fillRect(all, resolveColor(e.backColor, palette));
    // A frame left out leaves the text where the frame put it.
    const TextInsets insets = outlineOf(e).text;
    if (insets.frame && look.frame) drawFrame(p, all, palette);
    if (e.text.empty() || !e.font) return;
    const QRect inner = all.adjusted(insets.frame, insets.frame, -insets.frame, -insets.frame);
    p.setClipRect(inner, Qt::IntersectClip);
    p.setFont(fontFor(e, look));
    const QRect textRect = inset(all, insets);
    const int flags = horizontal(e) | Qt::AlignTop;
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

// The palette a combo box is drawn with: the widget's, with the field's
// colours. A style keys the pixmaps it caches by the palette's cache key, and
// a palette changed for each paint has a new key each time, so that the cache
// grows with every paint; each look keeps one palette and gives it out again.
const QPalette& comboPalette(const QPalette& base, const QColor& back, const QColor& fore) {
    struct Kept {
        qint64 base;
        QRgb back, fore;
        QPalette palette;
    };
    // A form uses a few looks; the oldest goes once there are more.
    constexpr size_t kMostKept = 32;
    static thread_local std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.base == base.cacheKey() && k.back == back.rgba() && k.fore == fore.rgba()) return k.palette;
    if (kept.size() >= kMostKept) kept.erase(kept.begin());
    QPalette palette = base;
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, fore);
    kept.push_back({base.cacheKey(), back.rgba(), fore.rgba(), std::move(palette)});
    return kept.back().palette;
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
    opt.palette = comboPalette(opt.palette, back, fore);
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
    const CheckState checked = checkStateOf(e);
    opt.state |= checked == CheckState::Ticked  ? QStyle::State_On
                 : checked == CheckState::Greyed ? QStyle::State_NoChange
                                                 : QStyle::State_Off;
    const QRect box = style->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, &native);
    const int spacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, &native);
    const bool boxRight = alignmentOf(e) == TextAlignment::Right;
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
    if (isOpaque(e)) p.fillRect(all, resolveColor(e.backColor, palette));
    const TextInsets insets = outlineOf(e).text;
    if (insets.frame) drawFrame(p, all, palette);
    if (e.text.empty() || !e.font) return;
    const QRect inner = inset(all, insets);
    p.setClipRect(inner, Qt::IntersectClip);
    p.setFont(fontFor(e, look));
    p.setPen(native.isEnabled() ? resolveColor(e.foreColor, palette)
                                : palette.color(QPalette::Disabled, QPalette::WindowText));
    const int flags = horizontal(e) | Qt::AlignTop | Qt::TextWordWrap;
    p.drawText(inner, flags, shownText(p, e, inner, Flow::Wrapped, flags));
}

void paintShape(QPainter& p, const WidgetSettings& e, const QWidget& native) {
    const Outline o = outlineOf(e);
    if (o.figure.empty()) return;
    const QPalette& palette = native.palette();
    const QPointF origin(e.bounds.x, e.bounds.y);
    auto pathOf = [&](const QRectF& r) {
        QPainterPath path;
        switch (o.form) {
        case FigureForm::Ellipse: path.addEllipse(r); break;
        case FigureForm::Rounded: path.addRoundedRect(r, o.cornerRadius, o.cornerRadius); break;
        case FigureForm::Rectangle: path.addRect(r); break;
        }
        return path;
    };
    p.setRenderHint(QPainter::Antialiasing, o.form != FigureForm::Rectangle);
    p.setBrushOrigin(-e.bounds.x, -e.bounds.y);  // hatching lines up across the surface

    const QPainterPath body = pathOf(toQRectF(o.figure, origin));
    if (isOpaque(e)) p.fillPath(body, resolveColor(e.backColor, palette));
    const Qt::BrushStyle pattern = brushStyle(fillPatternOf(e));
    if (pattern != Qt::NoBrush) p.fillPath(body, QBrush(resolveColor(e.fillColor, palette), pattern));

    if (!o.stroked) return;
    if (o.strokeFills) {
        p.fillPath(body, resolveColor(e.borderColor, palette));
        return;
    }
    QPen pen(resolveColor(e.borderColor, palette), o.strokeWidth, penStyle(o.style), Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(pathOf(toQRectF(o.stroke, origin)));
}

void paintLine(QPainter& p, const WidgetSettings& e, const QWidget& native) {
    const Outline o = outlineOf(e);
    if (!o.stroked) return;
    const QPointF origin(e.bounds.x, e.bounds.y);
    const QPointF a = QPointF(pixelCentre(o.x1), pixelCentre(o.y1)) - origin;
    const QPointF b = QPointF(pixelCentre(o.x2), pixelCentre(o.y2)) - origin;
    p.setRenderHint(QPainter::Antialiasing, !o.straight);
    QPen pen(resolveColor(e.borderColor, native.palette()), o.strokeWidth, penStyle(o.style),
             o.cap == LineCap::Round ? Qt::RoundCap : Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

}  // namespace

// -- Measuring: how much of a text shows --------------------------------------

namespace {

// Where a kind lays out its text, as its painter above does: the rectangle
// and flags it draws the text with, and the clip that cuts it.
struct TextArea {
    QRect rect;
    QRect clip;
    int flags = 0;
    bool firstRowOnly = false;
};

std::optional<TextArea> textAreaOf(const WidgetSettings& e, const QWidget& native, Look look) {
    const QRect all = ownRect(e);
    const TextInsets insets = outlineOf(e).text;
    switch (e.kind) {
    case WidgetKind::TextBox: {
        const QRect inner = all.adjusted(insets.frame, insets.frame, -insets.frame, -insets.frame);
        return TextArea{inset(all, insets), inner, int(horizontal(e) | Qt::AlignTop)};
    }
    case WidgetKind::Label: {
        const QRect inner = inset(all, insets);
        return TextArea{inner, inner, int(horizontal(e) | Qt::AlignTop | Qt::TextWordWrap)};
    }
    case WidgetKind::ComboBox: {
        QStyleOptionComboBox opt;
        styleState(opt, native, e, look);
        opt.editable = true;
        opt.frame = true;
        opt.subControls = QStyle::SC_All;
        const QRect field =
            native.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &native);
        return TextArea{field.adjusted(1, 0, -1, 0), field, int(Qt::AlignLeft | Qt::AlignVCenter), true};
    }
    case WidgetKind::CheckBox: {
        QStyleOptionButton opt;
        styleState(opt, native, e, look);
        const QRect box = native.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, &native);
        const int spacing = native.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, &native);
        const bool boxRight = alignmentOf(e) == TextAlignment::Right;
        const QRect textRect = boxRight ? all.adjusted(0, 0, -(box.width() + spacing), 0)
                                        : all.adjusted(box.right() + 1 + spacing, 0, 0, 0);
        return TextArea{textRect, all,
                        int(Qt::AlignVCenter | (boxRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap)};
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

// The text laid out as QPainter::drawText lays out a rectangle's text: its
// lines one below the other with the font's leading between them, each
// placed by the alignment, the block placed in the rectangle's height.
std::optional<TextFit> measureText(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look) {
    if (!e.font) return std::nullopt;
    if (e.text.empty()) return TextFit{};
    const std::optional<TextArea> area = textAreaOf(e, native, look);
    if (!area) return std::nullopt;
    // A text longer than a box draws whole is measured only where it is
    // drawn row by row; its wrapped layout is not laid out for a count.
    const bool wraps = (area->flags & Qt::TextWordWrap) != 0;
    if (e.text.size() > kWholeText && wraps) return std::nullopt;
    QString text = withLineFeeds(qtext(e.text));
    if (e.text.size() > kWholeText) text.detach();
    const qsizetype rows = text.count(u'\n') + 1;
    if (area->firstRowOnly) text = text.section(u'\n', 0, 0);
    text.replace(u'\n', QChar::LineSeparator);

    const QFont font = fontFor(e, look);
    const QFontMetricsF metrics(font, device);
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const QRectF r(area->rect);
    const qreal leading = metrics.leading();
    struct Placed {
        qreal y, height, width;
    };
    std::vector<Placed> placed;
    qreal height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wraps ? std::max<qreal>(0, r.width()) : qreal(0x01000000));
        height += leading;
        placed.push_back({height, line.height(), line.naturalTextWidth()});
        height += line.height();
        if (placed.size() >= kMaxTextRows) break;
    }
    layout.endLayout();
    qreal top = r.top();
    if (area->flags & Qt::AlignVCenter) top += (r.height() - height) / 2;
    if (area->flags & Qt::AlignBottom) top += r.height() - height;

    // A pixel's hundredth either way is rounding, not a cut.
    constexpr qreal kSlack = 0.01;
    const QRectF clip = QRectF(area->clip).adjusted(-kSlack, -kSlack, kSlack, kSlack);
    TextFit fit;
    fit.lines = int32_t(area->firstRowOnly ? rows : qsizetype(placed.size()));
    for (const Placed& l : placed) {
        qreal x = r.left();
        if (area->flags & Qt::AlignRight) x = r.right() - l.width;
        if (area->flags & Qt::AlignHCenter) x = r.left() + (r.width() - l.width) / 2;
        const QRectF ink(x, top + l.y, l.width, l.height);
        if (clip.contains(ink)) ++fit.shown;
    }
    return fit;
}

// Where one character is drawn: the text laid out as measureText lays it
// out, the character's line found and the character placed on it.
std::optional<QRectF> characterBox(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look,
                                   int offset) {
    if (!e.font || e.text.empty() || offset < 0) return std::nullopt;
    const std::optional<TextArea> area = textAreaOf(e, native, look);
    if (!area) return std::nullopt;
    const bool wraps = (area->flags & Qt::TextWordWrap) != 0;
    // A long text is drawn from what its box shows; it has no layout whole.
    if (e.text.size() > kWholeText) return std::nullopt;
    QString text = withLineFeeds(qtext(e.text));
    if (offset >= text.size()) return std::nullopt;
    if (area->firstRowOnly) {
        text = text.section(u'\n', 0, 0);
        if (offset >= text.size()) return std::nullopt;
    }
    text.replace(u'\n', QChar::LineSeparator);

    const QFont font = fontFor(e, look);
    const QFontMetricsF metrics(font, device);
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const QRectF r(area->rect);
    const qreal leading = metrics.leading();
    qreal height = -leading;
    std::vector<qreal> tops;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wraps ? std::max<qreal>(0, r.width()) : qreal(0x01000000));
        height += leading;
        tops.push_back(height);
        height += line.height();
    }
    layout.endLayout();
    qreal top = r.top();
    if (area->flags & Qt::AlignVCenter) top += (r.height() - height) / 2;
    if (area->flags & Qt::AlignBottom) top += r.height() - height;
    const QTextLine line = layout.lineForTextPosition(offset);
    if (!line.isValid()) return std::nullopt;
    qreal x = r.left();
    const qreal width = line.naturalTextWidth();
    if (area->flags & Qt::AlignRight) x = r.right() - width;
    if (area->flags & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
    const qreal from = line.cursorToX(offset), to = line.cursorToX(offset + 1);
    const qreal left = std::min(from, to), right = std::max(from, to);
    return QRectF(x + left, top + tops[size_t(line.lineNumber())], std::max<qreal>(right - left, 1), line.height());
}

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

}  // namespace paperlet::qt
