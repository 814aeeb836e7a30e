#include "platform/outline.h"

#include <algorithm>

namespace paperlet {

namespace {

// Space between a text box's text and its frame.
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;

// The corners of a rounded figure are this part of its shorter side.
constexpr double kCornerPart = 1.0 / 6;

void shapeOutline(const WidgetSettings& w, Outline& o) {
    const int l = roundPixel(w.left), t = roundPixel(w.top);
    int width = roundPixel(w.width), height = roundPixel(w.height);
    int x = l, y = t;
    const ShapeType type = shapeTypeOf(w);
    if (type == ShapeType::Square || type == ShapeType::Circle || type == ShapeType::RoundedSquare) {
        // A square of the shorter side, on whole pixels in the middle.
        const int side = std::min(width, height);
        x += (width - side) / 2;
        y += (height - side) / 2;
        width = height = side;
    }
    o.figure = RectF{double(x), double(y), double(std::max(width, 0)), double(std::max(height, 0))};
    switch (type) {
    case ShapeType::Oval:
    case ShapeType::Circle: o.form = FigureForm::Ellipse; break;
    case ShapeType::RoundedRectangle:
    case ShapeType::RoundedSquare:
        o.form = FigureForm::Rounded;
        o.cornerRadius = std::min(o.figure.w, o.figure.h) * kCornerPart;
        break;
    default: o.form = FigureForm::Rectangle; break;
    }
    if (o.figure.empty()) return;

    o.style = lineStyleOf(w);
    o.stroked = o.style != LineStyle::Transparent;
    o.strokeWidth = w.borderWidth;
    o.cap = LineCap::Flat;
    o.strokeInset = o.style == LineStyle::InsideSolid ? w.borderWidth / 2.0 : 0.5;
    const double in = o.strokeInset;
    o.stroke = RectF{o.figure.x + in, o.figure.y + in, o.figure.w - 2 * in, o.figure.h - 2 * in};
    o.strokeFills = o.stroked && o.stroke.empty();
}

void lineOutline(const WidgetSettings& w, Outline& o) {
    const WidgetExtras& ends = w.extras();
    o.x1 = roundPixel(ends.x1);
    o.y1 = roundPixel(ends.y1);
    o.x2 = roundPixel(ends.x2);
    o.y2 = roundPixel(ends.y2);
    o.straight = o.x1 == o.x2 || o.y1 == o.y2;
    o.style = lineStyleOf(w);
    o.stroked = o.style != LineStyle::Transparent;
    o.strokeWidth = w.borderWidth;
    // A wide solid line ends round, as a pen drawing it would; a dashed one
    // ends where its last dash does.
    const bool solid = o.style == LineStyle::Solid || o.style == LineStyle::InsideSolid;
    o.cap = w.borderWidth > 1 && solid ? LineCap::Round : LineCap::Flat;
}

}  // namespace

Outline outlineOf(const WidgetSettings& w) {
    Outline o;
    switch (w.kind) {
    case WidgetKind::Shape: shapeOutline(w, o); break;
    case WidgetKind::Line: lineOutline(w, o); break;
    case WidgetKind::TextBox:
        o.text.frame = hasFrame(w) ? 1 : 0;
        o.text.left = o.text.right = kTextMarginX;
        o.text.top = kTextMarginY;
        break;
    case WidgetKind::Label: o.text.frame = hasFrame(w) ? 1 : 0; break;
    default: break;
    }
    return o;
}

}  // namespace paperlet
