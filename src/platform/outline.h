#pragma once
// The codes the widgets take, by name, and the geometry every backend draws
// from them: where a shape's figure lies and what form it has, where its
// outline's stroke runs, a line's ends and caps, and how far a text sits
// inside its box. A backend maps an outline onto its painter and decides
// none of it; that is what keeps a shape the same on every backend.

#include "platform/widget_model.h"

#include <cstdint>

namespace paperlet {

// -- Codes ----------------------------------------------------------------------

// Shape: the figure a shape draws in its rectangle.
enum class ShapeType : int8_t { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };
// BorderStyle of a shape or a line: how its outline is stroked.
enum class LineStyle : int8_t { Transparent, Solid, Dash, Dot, DashDot, DashDotDot, InsideSolid };
// FillStyle of a shape: the pattern drawn over its figure in FillColor.
enum class FillPattern : int8_t {
    Solid, Transparent, Horizontal, Vertical, UpwardDiagonal, DownwardDiagonal, Cross, DiagonalCross,
};
// Alignment of a text (a check box: 0 the box on the left, 1 on the right).
enum class TextAlignment : int8_t { Left, Right, Centre };
// BorderStyle of a text box or a label.
enum class FrameStyle : int8_t { None, FixedSingle };
// BackStyle of a shape or a label.
enum class BackStyle : int8_t { Transparent, Opaque };
// Value of a check box.
enum class CheckState : int8_t { Clear, Ticked, Greyed };

inline ShapeType shapeTypeOf(const WidgetSettings& w) { return ShapeType(w.shape); }
inline LineStyle lineStyleOf(const WidgetSettings& w) { return LineStyle(w.borderStyle); }
inline FillPattern fillPatternOf(const WidgetSettings& w) { return FillPattern(w.fillStyle); }
inline TextAlignment alignmentOf(const WidgetSettings& w) { return TextAlignment(w.alignment); }
inline bool hasFrame(const WidgetSettings& w) { return FrameStyle(w.borderStyle) == FrameStyle::FixedSingle; }
inline bool isOpaque(const WidgetSettings& w) { return BackStyle(w.backStyle) == BackStyle::Opaque; }
inline CheckState checkStateOf(const WidgetSettings& w) { return CheckState(w.value); }

// -- Outlines -------------------------------------------------------------------

// A rectangle in surface pixels, where pixel (x, y) covers the square from
// (x, y) to (x + 1, y + 1).
struct RectF {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

enum class FigureForm : uint8_t { Rectangle, Ellipse, Rounded };
enum class LineCap : uint8_t { Flat, Round };

// How far a text sits inside its box: the frame's width, then the margins
// between the frame and the text.
struct TextInsets {
    int frame = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const TextInsets&, const TextInsets&) = default;
};

struct Outline {
    // A shape's figure, whole pixels: its rectangle, a square of its shorter
    // side in the middle of it for the square kinds. Empty: nothing to draw.
    RectF figure;
    FigureForm form = FigureForm::Rectangle;
    double cornerRadius = 0;  // of the rounded form

    // The stroke of a shape's outline or of a line: none for the transparent
    // style. A shape's stroke runs along `stroke`, the figure inset by
    // `strokeInset`: through the centres of the edge pixels, or wholly inside
    // the figure for the inside style. Where that leaves no room, the stroke
    // fills the whole figure instead (`strokeFills`).
    bool stroked = false;
    LineStyle style = LineStyle::Solid;
    int32_t strokeWidth = 1;
    double strokeInset = 0.5;
    RectF stroke;
    bool strokeFills = false;
    LineCap cap = LineCap::Flat;

    // A line's ends, the pixels both ends are; whether it runs straight
    // along a row or a column (drawn without smoothing).
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool straight = true;

    // The text of a text box, a grid cell or a label.
    TextInsets text;
};

// The outline of a widget as its settings give it, in surface pixels.
Outline outlineOf(const WidgetSettings& w);

// The centre of a pixel, where a painter with continuous coordinates runs a
// line through it.
inline double pixelCentre(int32_t px) { return px + 0.5; }

}  // namespace paperlet
