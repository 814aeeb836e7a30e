#pragma once
// How a widget looks, decided once for every backend: a list of draw
// operations computed from its settings and its state. A backend's painter
// maps the operations onto its own drawing (QPainter, GDI, the page's
// elements, an SVG file) and decides nothing of its own: the colours come
// decoded, the geometry placed, the text cut to the part that shows.
//
// Coordinates are the widget's own surface pixels, its top left at the
// origin; a painter that draws at another DPI scales them as a whole.

#include "platform/outline.h"
#include "platform/shown_text.h"
#include "platform/widget_model.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet {

// -- Colours --------------------------------------------------------------------

// The system colours, in the order of their indexes: a role the backend
// resolves to the platform's own colour.
enum class SystemColor : uint8_t {
    ScrollBar, Desktop, ActiveCaption, InactiveCaption, Menu, Window, WindowFrame, MenuText, WindowText,
    CaptionText, ActiveBorder, InactiveBorder, AppWorkspace, Highlight, HighlightText, ButtonFace, ButtonShadow,
    GrayText, ButtonText, InactiveCaptionText, ButtonHighlight, DarkShadow, Light, InfoText, InfoBackground,
};

// "ButtonFace": the role's name, as the dump writes it.
std::string_view systemColorName(SystemColor c);
// The CSS system colour that plays the role's part on a page.
std::string_view systemColorCss(SystemColor c);
// The role's colour as 0xRRGGBB where no platform is asked: the classic
// desktop scheme, for a file written without a screen (SVG).
uint32_t systemColorDefault(SystemColor c);

// A colour as a painter takes it: red, green and blue, or a system role.
struct LookColor {
    bool system = false;
    SystemColor role = SystemColor::WindowText;
    uint8_t r = 0, g = 0, b = 0;

    static LookColor rgb(uint8_t r, uint8_t g, uint8_t b) { return LookColor{false, SystemColor::WindowText, r, g, b}; }
    static LookColor of(SystemColor role) { return LookColor{true, role, 0, 0, 0}; }
    // 0xRRGGBB, a role by its default.
    uint32_t defaultRgb() const;
    friend bool operator==(const LookColor&, const LookColor&) = default;
};

// A colour value as set (0x00BBGGRR, or the system bit and an index); black
// for a value no widget takes.
LookColor decodeColor(int32_t value);
// "#RRGGBB" or the role's name, as the dump writes a colour.
std::string colorName(const LookColor& c);

// -- Fonts ----------------------------------------------------------------------

// The pixel height of a font of `points` at `scale` times 96 dots per inch:
// a form lays out the same whatever the screen says.
int fontPixels(float points, double scale = 1.0);

// A font as it is drawn.
struct DrawnFont {
    std::u16string name;
    int pixels = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    friend bool operator==(const DrawnFont&, const DrawnFont&) = default;
};
DrawnFont drawnFont(const FontSettings& f);

// What a backend measures of a text in a font; the look asks nothing else.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // How far a row of text advances, in surface pixels.
    virtual double advance(const DrawnFont& font, std::u16string_view row) const = 0;
    // The height of a line of text, in surface pixels.
    virtual double lineHeight(const DrawnFont& font) const = 0;
    // How far a row's baseline lies below its top.
    virtual double ascent(const DrawnFont& font) const { return std::round(lineHeight(font) * 0.8); }
};

// A measurer that needs no font engine: each character half the font's
// height wide, lines a fifth taller than the font. For tests and for lists
// compared across backends, where text metrics are left aside.
class ApproximateMeasurer : public TextMeasurer {
public:
    double advance(const DrawnFont& font, std::u16string_view row) const override;
    double lineHeight(const DrawnFont& font) const override;
};

// -- Draw operations ------------------------------------------------------------

enum class DrawOpKind : uint8_t {
    Fill,     // the figure filled with the colour
    Stroke,   // the figure's outline, `width` wide, centred on it, dashed by `dash`
    Hatch,    // the figure covered with lines `spacing` apart
    Line,     // from (x1, y1) to (x2, y2)
    Polygon,  // the closed polygon of `points`, filled
    Polyline, // the open path through `points`, `width` wide
    Text,     // a run of text laid out in `rect`
};

enum class HatchKind : uint8_t { Horizontal, Vertical, UpwardDiagonal, DownwardDiagonal, Cross, DiagonalCross };

// How a text is laid out in its rectangle.
enum class TextFlow : uint8_t {
    Rows,            // a row for each line, from the top, none wrapped (text box, cell)
    FirstRow,        // the first line only, centred in the height (combo box)
    Wrapped,         // wrapped at words to the width, from the top (label)
    WrappedCentred,  // wrapped to the width, centred in the height (check box)
};

// What part of a widget an operation draws, for the dump and for a painter
// that hands a part to the platform (a check box's box, a bar's arrow).
enum class LookPart : uint8_t {
    Back, Frame, Figure, Pattern, Outline, Text, Highlight, Focus, Box, Mark, Button, Arrow, Track, Thumb,
};

struct PointF {
    double x = 0, y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct DrawOp {
    DrawOpKind kind = DrawOpKind::Fill;
    LookPart part = LookPart::Back;
    LookColor color;
    // Fill, Stroke, Hatch: the figure; Text: the rectangle it is laid out in.
    FigureForm form = FigureForm::Rectangle;
    RectF rect;
    double radius = 0;  // the rounded form's corners
    // Stroke, Line, Polyline: the width and the dash pattern, lengths of
    // dash and gap in turn (none: solid); whether edges are smoothed.
    double width = 1;
    std::vector<double> dash;
    LineCap cap = LineCap::Flat;
    bool smooth = false;
    // Line: its ends, the centres of its end pixels.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Polygon, Polyline.
    std::vector<PointF> points;
    // Hatch: the lines' distance and where their pattern starts, so that
    // hatching lines up across the surface.
    HatchKind hatch = HatchKind::Horizontal;
    double spacing = 8;
    PointF origin;
    // Text: the part that shows, with LF between rows; how it flows and is
    // anchored; what it is cut to; the font as drawn; the rectangle behind
    // a selected text, empty when it is not selected.
    std::u16string text;
    TextFlow flow = TextFlow::Rows;
    TextAnchor anchor = TextAnchor::Start;
    RectF clip;
    DrawnFont font;
    RectF highlight;
    // Text: read right to left, its base direction on a mirrored form.
    bool rightToLeft = false;
};

// A widget's state beside its settings.
enum class LookMedium : uint8_t { Screen, Paper };

struct LookState {
    bool focused = false;
    LookMedium medium = LookMedium::Screen;
    // The part of the widget that shows, in its own pixels; none: all of it.
    std::optional<RectF> visible;
    // Whether what holds the widget lets it be used: a finished form
    // disables every widget, whatever its own setting.
    bool enabled = true;
    // Whether it draws the frame it has on screen: a printed page may leave
    // it out, the text staying where the frame put it.
    bool frame = true;
};

// The geometry every backend shares.
inline constexpr int kCheckBoxSide = 13;       // the box of a check box
inline constexpr int kCheckBoxGap = 4;         // between the box and the caption
inline constexpr int kComboButtonWidth = 17;   // a combo box's drop-down button
inline constexpr int kComboFieldInset = 3;     // a combo box's field inside its frame
inline constexpr double kHatchSpacing = 8;     // the lines of a fill pattern
inline constexpr int kScrollThumbLeast = 8;    // the shortest thumb of a scroll bar

// The dash pattern of a line style at `width`; empty for a solid line.
std::vector<double> dashPattern(LineStyle style, double width);
// The hatch of a fill pattern; none for a solid or transparent one.
std::optional<HatchKind> hatchOf(FillPattern pattern);

// The operations that draw `w`, bottom first; none for a hidden widget's
// settings are not consulted (a painter draws what it is asked).
std::vector<DrawOp> drawList(const WidgetSettings& w, const LookState& state, const TextMeasurer& measure);

// Where a scroll bar's value puts its thumb, as a position of its range from
// the top: a bar with Min above Max is turned round, Min at the top. The same
// turns a position back into the value.
int32_t barPosition(const WidgetSettings& bar, int32_t value);

// Where a scroll bar's parts lie, from its top: an arrow button at each end,
// the track between them and the thumb on it (no thumb, `thumb` 0, where the
// track is too short or the range empty).
struct BarGeometry {
    double arrow = 0;
    double track = 0;
    double thumbTop = 0;
    double thumb = 0;
};
BarGeometry barGeometry(const WidgetSettings& bar);
// The value a thumb dragged to `thumbTop` gives, the ends where it goes past.
int32_t barValueAtThumb(const WidgetSettings& bar, double thumbTop);

// The rows a wrapped text is laid out in at `width`, broken at spaces where
// a row would be wider, and within a word that is wider on its own.
std::vector<std::u16string> wrapRows(std::u16string_view text, double width, const DrawnFont& font,
                                     const TextMeasurer& measure);

// One line of the dump for an operation: its kind, part, colour, geometry
// and, unless `withMetrics` is false, what depends on measured text.
std::string describe(const DrawOp& op, bool withMetrics = true);

}  // namespace paperlet
