#include "platform/qt/qt_paint.h"

#include "platform/look.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_widgets.h"
#include "platform/outline.h"
#include "platform/shown_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace paperlet::qt {

namespace {

// The widget's font as drawn. On paper, Latin text goes without ligatures:
// a printed "ffi" must read back, and be found, as the three letters it is.
QFont fontFor(const WidgetSettings& e, Look look) {
    if (!look.paper) return qfont(e);
    QFont f = qfont(e);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// The widget's text measured in its own font, which is the font its draw
// list names.
class QtMeasurer final : public TextMeasurer {
public:
    QtMeasurer(const QFont& font, QPaintDevice* device) : font_(font), device_(device) {}
    double advance(const DrawnFont&, std::u16string_view row) const override {
        const QString t = QString::fromRawData(reinterpret_cast<const QChar*>(row.data()), qsizetype(row.size()));
        return metrics().horizontalAdvance(t);
    }
    double lineHeight(const DrawnFont&) const override { return std::max(1.0, metrics().lineSpacing()); }

private:
    // Made when first asked: most draw lists measure nothing (a short text
    // without the focus), and a grid paints thousands of them.
    const QFontMetricsF& metrics() const {
        if (!metrics_) metrics_.emplace(font_, device_);
        return *metrics_;
    }
    const QFont& font_;
    QPaintDevice* device_;
    mutable std::optional<QFontMetricsF> metrics_;
};

LookState stateOf(Look look, bool enabled) {
    LookState s;
    s.focused = look.focused;
    s.medium = look.paper ? LookMedium::Paper : LookMedium::Screen;
    s.frame = look.frame;
    s.enabled = enabled;
    return s;
}

std::vector<DrawOp> opsOf(const WidgetSettings& e, Look look, bool enabled, QPaintDevice* device,
                          const std::optional<RectF>& visible = std::nullopt) {
    LookState state = stateOf(look, enabled);
    state.visible = visible;
    if (!e.font) return drawList(e, state, ApproximateMeasurer{});
    const QFont font = fontFor(e, look);
    return drawList(e, state, QtMeasurer(font, device));
}

QRectF qrect(const RectF& r) { return QRectF(r.x, r.y, r.w, r.h); }

}  // namespace

std::vector<DrawOp> drawListOf(const WidgetSettings& e, const LookState& state, QPaintDevice* device) {
    if (!e.font) return drawList(e, state, ApproximateMeasurer{});
    const Look look{.focused = state.focused, .frame = state.frame, .paper = state.medium == LookMedium::Paper};
    const QFont font = fontFor(e, look);
    return drawList(e, state, QtMeasurer(font, device));
}

namespace {

QPainterPath figurePath(const DrawOp& op) {
    QPainterPath path;
    const QRectF r = qrect(op.rect);
    switch (op.form) {
    case FigureForm::Ellipse: path.addEllipse(r); break;
    case FigureForm::Rounded: path.addRoundedRect(r, op.radius, op.radius); break;
    case FigureForm::Rectangle: path.addRect(r); break;
    }
    return path;
}

QPen penOf(const DrawOp& op, const QColor& color) {
    QPen pen(color, op.width, Qt::SolidLine, op.cap == LineCap::Round ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
    if (!op.dash.empty()) {
        // Qt measures a dash pattern in widths of its pen.
        QList<qreal> pattern;
        for (double d : op.dash) pattern.push_back(d / std::max(1.0, op.width));
        pen.setDashPattern(pattern);
    }
    return pen;
}

// Lines `spacing` apart across the figure, the pattern starting at the
// op's origin so that hatching lines up across the surface.
void paintHatch(QPainter& p, const DrawOp& op, const QColor& color) {
    p.save();
    p.setClipPath(figurePath(op), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(color, 1));
    const QRectF r = qrect(op.rect);
    const double s = op.spacing, ox = op.origin.x, oy = op.origin.y;
    const auto first = [&](double from, double o) { return o + std::floor((from - o) / s) * s + s / 2; };
    const bool rows = op.hatch == HatchKind::Horizontal || op.hatch == HatchKind::Cross;
    const bool columns = op.hatch == HatchKind::Vertical || op.hatch == HatchKind::Cross;
    const bool up = op.hatch == HatchKind::UpwardDiagonal || op.hatch == HatchKind::DiagonalCross;
    const bool down = op.hatch == HatchKind::DownwardDiagonal || op.hatch == HatchKind::DiagonalCross;
    // A row or a column of pixels each, through their centres.
    if (rows)
        for (double y = first(r.top(), oy) + 0.5; y < r.bottom(); y += s)
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    if (columns)
        for (double x = first(r.left(), ox) + 0.5; x < r.right(); x += s)
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    // A diagonal has x + y (upward) or x - y (downward) a multiple of the
    // spacing from the origin's, half a spacing along: the pixels whose
    // centres it runs through. An aliased pen draws the pixel a point lies
    // at the top left of, so that an upward one is drawn a pixel to the left.
    const double h = r.height();
    if (up)
        for (double c = first(r.left() + r.top(), ox + oy); c < r.right() + r.bottom() + s; c += s)
            p.drawLine(QPointF(c - r.top() - 1, r.top()), QPointF(c - r.top() - h - 1, r.bottom()));
    if (down)
        for (double c = first(r.left() - r.bottom(), ox - oy); c < r.right() - r.top() + s; c += s)
            p.drawLine(QPointF(c + r.top(), r.top()), QPointF(c + r.bottom(), r.bottom()));
    p.restore();
}

int textFlags(const DrawOp& op) {
    int flags = op.anchor == TextAnchor::End ? Qt::AlignRight : op.anchor == TextAnchor::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    // The anchor is where the text is seen: a right-to-left painter must not
    // turn it round again.
    flags |= Qt::AlignAbsolute;
    switch (op.flow) {
    case TextFlow::Rows: flags |= Qt::AlignTop; break;
    case TextFlow::FirstRow: flags |= Qt::AlignVCenter; break;
    case TextFlow::Wrapped: flags |= Qt::AlignTop | Qt::TextWordWrap; break;
    case TextFlow::WrappedCentred: flags |= Qt::AlignVCenter | Qt::TextWordWrap; break;
    }
    return flags;
}

// Whether a line of text drawn in `rect` puts ink only inside `clip`, so
// that clipping it changes no pixel. Every clip a paged device's engine is
// given is written out as a path, and written again for each clip that a
// restore brings back: for a PDF of a form's hundreds of cells that was a
// third of the time. Texts of many lines, wrapped texts and scripts that may
// lay out from right to left keep their clip.
bool inksInside(const QPainter& p, const QRectF& rect, int flags, const QString& text, const QRectF& clip) {
    if (flags & Qt::TextWordWrap) return false;
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() >= 0x0590) return false;
    const QFontMetricsF metrics(p.font(), p.device());
    const QRectF line = metrics.boundingRect(rect, flags, text);
    QRectF ink = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    // An underline or a strike-out runs the line's whole advance.
    if (p.font().underline() || p.font().strikeOut() || p.font().overline()) ink = ink.united(line);
    // A pixel more on every side for the edge that anti-aliasing softens.
    return clip.contains(ink.adjusted(-1, -1, 1, 1));
}

}  // namespace

void paintOps(QPainter& p, const std::vector<DrawOp>& ops, const QPalette& palette, const QFont& font) {
    for (const DrawOp& op : ops) {
        const QColor color = resolveColor(op.color, palette);
        p.setRenderHint(QPainter::Antialiasing, op.smooth);
        switch (op.kind) {
        case DrawOpKind::Fill:
            if (op.form == FigureForm::Rectangle) p.fillRect(qrect(op.rect), color);
            else p.fillPath(figurePath(op), color);
            break;
        case DrawOpKind::Stroke:
            p.setPen(penOf(op, color));
            p.setBrush(Qt::NoBrush);
            p.drawPath(figurePath(op));
            break;
        case DrawOpKind::Hatch: paintHatch(p, op, color); break;
        case DrawOpKind::Line:
            p.setPen(penOf(op, color));
            p.drawLine(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2));
            break;
        case DrawOpKind::Polygon: {
            QPolygonF poly;
            for (const PointF& pt : op.points) poly << QPointF(pt.x, pt.y);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawPolygon(poly);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case DrawOpKind::Polyline: {
            QPolygonF poly;
            for (const PointF& pt : op.points) poly << QPointF(pt.x, pt.y);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(color, op.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawPolyline(poly);
            break;
        }
        case DrawOpKind::Text: {
            const QString text = QString::fromStdU16String(op.text);
            const QRectF rect = qrect(op.rect), clip = qrect(op.clip);
            const int flags = textFlags(op);
            p.setFont(font);
            p.setPen(color);
            const Qt::LayoutDirection direction = p.layoutDirection();
            p.setLayoutDirection(op.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            if (inksInside(p, rect, flags, text, clip)) {
                p.drawText(rect, flags, text);
                p.setLayoutDirection(direction);
                break;
            }
            p.save();
            p.setClipRect(clip, Qt::IntersectClip);
            p.drawText(rect, flags, text);
            p.restore();
            p.setLayoutDirection(direction);
            break;
        }
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

namespace {

// The part of a widget a painter's clip lets show, in the widget's pixels.
std::optional<RectF> visibleOf(const QPainter& p) {
    if (!p.hasClipping()) return std::nullopt;
    const QRect r = p.clipBoundingRect().toAlignedRect();
    return RectF{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

// The painter as it was before a widget painted, for what paintOps changes:
// its pen, brush, font, smoothing and origin. Put back one by one, rather
// than by save() and restore(), because a paged device's engine (the PDF
// writer) writes out its whole state again at every restore.
class PainterState {
public:
    explicit PainterState(QPainter& p)
        : p_(p),
          transform_(p.transform()),
          pen_(p.pen()),
          brush_(p.brush()),
          font_(p.font()),
          smooth_(p.testRenderHint(QPainter::Antialiasing)) {}
    ~PainterState() {
        p_.setTransform(transform_);
        p_.setPen(pen_);
        p_.setBrush(brush_);
        p_.setFont(font_);
        p_.setRenderHint(QPainter::Antialiasing, smooth_);
    }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& p_;
    const QTransform transform_;
    const QPen pen_;
    const QBrush brush_;
    const QFont font_;
    const bool smooth_;
};

void paintAt(QPainter& p, const WidgetSettings& e, const QRect& all, const QPalette& palette, Look look, bool enabled) {
    const PainterState kept(p);
    p.translate(all.topLeft());
    std::optional<RectF> visible = visibleOf(p);
    const std::vector<DrawOp> ops = opsOf(e, look, enabled, p.device(), visible);
    paintOps(p, ops, palette, e.font ? fontFor(e, look) : QFont());
}

}  // namespace

void paintTextBox(QPainter& p, const WidgetSettings& e, const QRect& all, const QPalette& palette, Look look) {
    paintAt(p, e, all, palette, look, true);
}

// -- Measuring: how much of a text shows --------------------------------------

namespace {

// Where a kind lays out its text, as its draw list lays it out: the
// rectangle and flags it draws the text with, and the clip that cuts it.
struct TextArea {
    QRect rect;
    QRect clip;
    int flags = 0;
    bool firstRowOnly = false;
};

std::optional<TextArea> textAreaOf(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look) {
    const auto toRect = [](const RectF& r) { return qrect(r).toAlignedRect(); };
    for (const DrawOp& op : opsOf(e, look, native.isEnabled(), device))
        if (op.kind == DrawOpKind::Text)
            return TextArea{toRect(op.rect), toRect(op.clip), textFlags(op), op.flow == TextFlow::FirstRow};
    return std::nullopt;
}

// The lines of `layout` as QPainter::drawText sets a rectangle's text: one
// below the other with the font's leading between them, wrapped at the
// rectangle's width when the area wraps, at most `maxLines` of them; each
// line's top, and the block's top as the area's alignment places it.
struct LaidOutLines {
    std::vector<qreal> tops;  // from the block's top
    qreal top = 0;
};

LaidOutLines layOutLines(QTextLayout& layout, const TextArea& area, qreal leading, size_t maxLines) {
    const bool wraps = (area.flags & Qt::TextWordWrap) != 0;
    const QRectF r(area.rect);
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    LaidOutLines out;
    qreal height = -leading;
    layout.beginLayout();
    while (out.tops.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wraps ? std::max<qreal>(0, r.width()) : qreal(0x01000000));
        height += leading;
        out.tops.push_back(height);
        height += line.height();
    }
    layout.endLayout();
    out.top = r.top();
    if (area.flags & Qt::AlignVCenter) out.top += (r.height() - height) / 2;
    if (area.flags & Qt::AlignBottom) out.top += r.height() - height;
    return out;
}

// Where a line of `width` starts in the area, by its alignment.
qreal lineLeft(const TextArea& area, qreal width) {
    const QRectF r(area.rect);
    if (area.flags & Qt::AlignRight) return r.right() - width;
    if (area.flags & Qt::AlignHCenter) return r.left() + (r.width() - width) / 2;
    return r.left();
}

}  // namespace

// The text laid out as QPainter::drawText lays out a rectangle's text: its
// lines one below the other with the font's leading between them, each
// placed by the alignment, the block placed in the rectangle's height.
std::optional<TextFit> measureText(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look) {
    if (!e.font) return std::nullopt;
    if (e.text.empty()) return TextFit{};
    const std::optional<TextArea> area = textAreaOf(e, native, device, look);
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
    QTextLayout layout(text, font, device);
    const LaidOutLines lines = layOutLines(layout, *area, QFontMetricsF(font, device).leading(), kMaxTextRows);

    // A pixel's hundredth either way is rounding, not a cut.
    constexpr qreal kSlack = 0.01;
    const QRectF clip = QRectF(area->clip).adjusted(-kSlack, -kSlack, kSlack, kSlack);
    TextFit fit;
    fit.lines = int32_t(area->firstRowOnly ? rows : qsizetype(lines.tops.size()));
    for (size_t i = 0; i < lines.tops.size(); ++i) {
        const QTextLine line = layout.lineAt(int(i));
        const qreal width = line.naturalTextWidth();
        const QRectF ink(lineLeft(*area, width), lines.top + lines.tops[i], width, line.height());
        if (clip.contains(ink)) ++fit.shown;
    }
    return fit;
}

// Where one character is drawn: the text laid out as measureText lays it
// out, the character's line found and the character placed on it.
std::optional<QRectF> characterBox(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look,
                                   int offset) {
    if (!e.font || e.text.empty() || offset < 0) return std::nullopt;
    const std::optional<TextArea> area = textAreaOf(e, native, device, look);
    if (!area) return std::nullopt;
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
    QTextLayout layout(text, font, device);
    const LaidOutLines lines =
        layOutLines(layout, *area, QFontMetricsF(font, device).leading(), std::numeric_limits<size_t>::max());
    const QTextLine line = layout.lineForTextPosition(offset);
    if (!line.isValid()) return std::nullopt;
    const qreal x = lineLeft(*area, line.naturalTextWidth());
    const qreal from = line.cursorToX(offset), to = line.cursorToX(offset + 1);
    const qreal left = std::min(from, to), right = std::max(from, to);
    return QRectF(x + left, lines.top + lines.tops[size_t(line.lineNumber())], std::max<qreal>(right - left, 1),
                  line.height());
}

void paintWidget(QPainter& p, const WidgetSettings& e, const QWidget& native, Look look) {
    paintAt(p, e, QRect(0, 0, e.bounds.w, e.bounds.h), native.palette(), look, native.isEnabled());
}

}  // namespace paperlet::qt
