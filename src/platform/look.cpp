/*
 * Turns a widget's settings into a list of drawing operations in the widget's own coordinates, and
 * prints such operations as text. drawList picks a builder by widget kind; the builder appends its
 * operations in painting order, the background first, and a mirrored widget's finished list is
 * then turned round. Text passes through shownText, which cuts long text down to what can show,
 * while inkOf measures it wherever a selection or focus mark has to fit around it. Colours, font
 * sizes, dashes and scroll bar geometry come from small functions that depend on nothing but their
 * arguments and constant tables. Widths of text come from the TextMeasurer the caller passes in,
 * so positions derived from them differ between measurers.
 */
#include "platform/look.h"

#include "platform/utf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace paperlet {

// -- Colours --------------------------------------------------------------------

namespace {

struct SystemColorRow {
    const char* name;
    const char* css;
    // Written 0xRRGGBB, with red highest as in defaultRgb; the plain colours decodeColor reads
    // have red in the lowest byte.
    uint32_t rgb;  // the classic desktop scheme
};

// By index: the dump's name, the CSS system colour that plays its part, and
// the classic scheme's colour.
constexpr SystemColorRow kSystemColors[kHighestSystemColor + 1] = {
    {"ScrollBar", "ButtonFace", 0xC8C8C8},
    {"Desktop", "Canvas", 0x000000},
    {"ActiveCaption", "Highlight", 0x99B4D1},
    {"InactiveCaption", "ButtonFace", 0xBFCDDB},
    {"Menu", "ButtonFace", 0xF0F0F0},
    {"Window", "Field", 0xFFFFFF},
    {"WindowFrame", "ButtonBorder", 0x646464},
    {"MenuText", "ButtonText", 0x000000},
    {"WindowText", "FieldText", 0x000000},
    {"CaptionText", "HighlightText", 0x000000},
    {"ActiveBorder", "ButtonFace", 0xB4B4B4},
    {"InactiveBorder", "ButtonFace", 0xF4F7FC},
    {"AppWorkspace", "Canvas", 0xABABAB},
    {"Highlight", "Highlight", 0x3399FF},
    {"HighlightText", "HighlightText", 0xFFFFFF},
    {"ButtonFace", "ButtonFace", 0xF0F0F0},
    {"ButtonShadow", "GrayText", 0xA0A0A0},
    {"GrayText", "GrayText", 0x6D6D6D},
    {"ButtonText", "ButtonText", 0x000000},
    {"InactiveCaptionText", "GrayText", 0x434E54},
    {"ButtonHighlight", "ButtonFace", 0xFFFFFF},
    {"DarkShadow", "ButtonBorder", 0x696969},
    {"Light", "ButtonFace", 0xE3E3E3},
    {"InfoText", "InfoText", 0x000000},
    {"InfoBackground", "InfoBackground", 0xFFFFE1},
};

// The enum's value is the row's index, so the rows must keep the enum's order. An index past the
// end, which decodeColor can produce from any low byte, is clamped to the last row instead of
// reading outside the table.
const SystemColorRow& rowOf(SystemColor c) { return kSystemColors[std::min<size_t>(size_t(c), kHighestSystemColor)]; }

}  // namespace

std::string_view systemColorName(SystemColor c) { return rowOf(c).name; }
std::string_view systemColorCss(SystemColor c) { return rowOf(c).css; }
uint32_t systemColorDefault(SystemColor c) { return rowOf(c).rgb; }

uint32_t LookColor::defaultRgb() const {
    // Red goes to bits 16 to 23: r 0x12, g 0x34, b 0x56 give 0x123456. A system colour gives its
    // classic scheme value, not the one the desktop uses now.
    return system ? systemColorDefault(role) : uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Reads a packed colour: the high bit marks a system colour whose index is the low byte, otherwise
// the bytes from the lowest up are red, green and blue. So 0x0000FF is pure red and 0x80000005 is
// row 5, Window. A value isValidColor refuses becomes black.
LookColor decodeColor(int32_t value) {
    if (!isValidColor(value)) return LookColor::rgb(0, 0, 0);
    // Unsigned, so that the high bit can be tested and the shifts bring in zeros.
    const auto v = uint32_t(value);
    if (v & 0x80000000u) return LookColor::of(SystemColor(v & 0xFFu));
    return LookColor::rgb(uint8_t(v & 0xFFu), uint8_t((v >> 8) & 0xFFu), uint8_t((v >> 16) & 0xFFu));
}

std::string colorName(const LookColor& c) {
    if (c.system) return std::string(systemColorName(c.role));
    // Holds "#", six hex digits and the terminating null exactly.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

// -- Fonts ----------------------------------------------------------------------

int fontPixels(float points, double scale) {
    // A point is 1/72 inch and scale 1 stands for 96 pixels an inch, so 9 points give 12 pixels,
    // and 18 at scale 1.5. Tiny sizes are raised to one pixel, so no font has a height of zero.
    return std::max(1, int(std::lround(double(points) * 96.0 * scale / 72.0)));
}

DrawnFont drawnFont(const FontSettings& f) {
    return DrawnFont{f.name, fontPixels(f.size), f.bold, f.italic, f.underline, f.strikethrough};
}

// Counts each UTF-16 unit as half the font's pixel size, whatever the character: ten units at 12
// pixels are 60 wide. A surrogate pair counts as two.
double ApproximateMeasurer::advance(const DrawnFont& font, std::u16string_view row) const {
    return double(row.size()) * font.pixels / 2.0;
}

// Rounded up to whole pixels: a 12 pixel font gives 14.4, so 15.
double ApproximateMeasurer::lineHeight(const DrawnFont& font) const { return std::ceil(font.pixels * 1.2); }

// -- Patterns -------------------------------------------------------------------

std::vector<double> dashPattern(LineStyle style, double width) {
    // Lengths alternate between drawn and blank and scale with the line: DashDot at width 2 is 6,
    // 2, 2, 2. Widths under one count as one, so a hairline keeps visible dashes. The empty list
    // for other styles means no dashes.
    const double w = std::max(1.0, width);
    switch (style) {
    case LineStyle::Dash: return {3 * w, w};
    case LineStyle::Dot: return {w, w};
    case LineStyle::DashDot: return {3 * w, w, w, w};
    case LineStyle::DashDotDot: return {3 * w, w, w, w, w, w};
    default: return {};
    }
}

// Solid has no hatch and gives nullopt like the other patterns not named here; shapeOps paints
// Solid as a plain fill.
std::optional<HatchKind> hatchOf(FillPattern pattern) {
    switch (pattern) {
    case FillPattern::Horizontal: return HatchKind::Horizontal;
    case FillPattern::Vertical: return HatchKind::Vertical;
    case FillPattern::UpwardDiagonal: return HatchKind::UpwardDiagonal;
    case FillPattern::DownwardDiagonal: return HatchKind::DownwardDiagonal;
    case FillPattern::Cross: return HatchKind::Cross;
    case FillPattern::DiagonalCross: return HatchKind::DiagonalCross;
    default: return std::nullopt;
    }
}

// Maps a value to its place counted from the top. With min 10 and max 0 the value 10 maps to 0 and
// 0 maps to 10, so min stays at the top of a reversed bar. Applying it twice gives the value back,
// which barValueAtThumb uses to go from place to value.
int32_t barPosition(const WidgetSettings& bar, int32_t v) { return bar.min > bar.max ? bar.min + bar.max - v : v; }

BarGeometry barGeometry(const WidgetSettings& bar) {
    BarGeometry g;
    const double w = bar.bounds.w, h = bar.bounds.h;
    // The arrow buttons are square until the bar is too short for two of them, then each takes
    // half the height. A bar 16 by 100 has arrows of 16 and a track of 68; one 16 by 20 has arrows
    // of 10 and no track.
    g.arrow = std::max(0.0, std::min(w, std::floor(h / 2)));
    g.track = h - 2 * g.arrow;
    const int32_t lo = std::min(bar.min, bar.max), hi = std::max(bar.min, bar.max);
    // The thumb is as long as the bar is wide, cut to the track and then raised to the least
    // length. That last step can make it longer than the track, which the next test catches.
    const double thumb = std::max<double>(kScrollThumbLeast, std::min(g.track, w));
    // Leaves the thumb unset when it has no room to move or the range is a single value. This also
    // keeps the divisor below from being zero, and callers test thumb before they use thumbTop.
    if (g.arrow <= 0 || g.track <= thumb || hi <= lo) return g;
    g.thumb = thumb;
    // The thumb travels over the track less its own length. With arrows of 16, a track of 68, a
    // thumb of 16 and a range of 0 to 100, the value 50 lies at 16 + floor(50 * 52 / 100) = 42.
    g.thumbTop = g.arrow + std::floor(double(int64_t(barPosition(bar, bar.value)) - lo) * (g.track - thumb) / (hi - lo));
    return g;
}

// The way back from barGeometry: from the thumb's top edge to the value it stands for.
int32_t barValueAtThumb(const WidgetSettings& bar, double thumbTop) {
    const BarGeometry g = barGeometry(bar);
    const int32_t lo = std::min(bar.min, bar.max), hi = std::max(bar.min, bar.max);
    // Without a thumb there is nothing to drag, so the value stays as it is. Past this point room
    // is above zero, since barGeometry sets a thumb only in a longer track.
    if (!g.thumb) return bar.value;
    const double room = g.track - g.thumb;
    // A thumb dragged past either end stays at that end.
    const double at = std::clamp((thumbTop - g.arrow) / room, 0.0, 1.0);
    // Rounds to the nearest place: in the bar traced in barGeometry a top of 42 gives 26 / 52 =
    // 0.5, so 50. The span is taken in 64 bits because hi - lo can exceed an int32_t.
    const int64_t position = lo + std::llround(at * (int64_t(hi) - lo));
    return barPosition(bar, int32_t(position));
}

// -- Text -----------------------------------------------------------------------

std::vector<std::u16string> wrapRows(std::u16string_view text, double width, const DrawnFont& font,
                                     const TextMeasurer& measure) {
    std::vector<std::u16string> rows;
    // The views below point into this copy, so it has to live until the loop ends.
    const std::u16string whole = withLineFeeds(text);
    size_t start = 0;
    for (;;) {
        // find gives npos when no line feed is left, and min turns that into the end of the text.
        const size_t end = std::min(whole.find(u'\n', start), whole.size());
        std::u16string_view line(whole.data() + start, end - start);
        // A blank line keeps a row of its own. Empty text therefore gives one empty row, and "a"
        // followed by a line feed gives two rows.
        if (line.empty()) rows.emplace_back();
        // Greedy: as many words as fit, a word wider than the row on its own
        // broken where it reaches the edge.
        while (!line.empty() && rows.size() < kMaxTextRows) {
            // The whole rest is tried first, so the last row of a line needs no search for a
            // space.
            if (measure.advance(font, line) <= width) {
                rows.emplace_back(line);
                break;
            }
            // The index of the last space whose preceding text still fits. Zero means none, which
            // also covers a line whose only usable space is its first character.
            size_t fit = 0;
            for (size_t i = line.find(u' '); i != std::u16string_view::npos; i = line.find(u' ', i + 1)) {
                // Measures the row from its start each time instead of adding up words, and stops
                // at the first prefix that is too wide. With rows of ten characters "hello wide
                // world" breaks after "hello wide".
                if (measure.advance(font, line.substr(0, i)) > width) break;
                fit = i;
            }
            if (fit == 0) {
                // No space breaks it in time: as many characters as reach the edge, one at the least.
                size_t lo = 1, hi = line.size();
                // Binary search for the longest prefix that fits. The middle is rounded up because
                // lo = mid must make progress: with lo 1 and hi 2, rounding down would repeat
                // forever. A prefix of one character is accepted unmeasured, so each pass shortens
                // the line even when the width is zero.
                while (lo < hi) {
                    const size_t mid = (lo + hi + 1) / 2;
                    if (measure.advance(font, line.substr(0, mid)) <= width) lo = mid;
                    else hi = mid - 1;
                }
                rows.emplace_back(line.substr(0, lo));
                line.remove_prefix(lo);
                continue;
            }
            rows.emplace_back(line.substr(0, fit));
            // Drops the space at the break as well, so the next row doesn't start with it. If that
            // was the line's last character, nothing is left and no extra row is added.
            line.remove_prefix(fit + 1);
        }
        // Leaving here at the end of the text, not on an empty line, is what gives a final line
        // feed its empty last row.
        if (end == whole.size() || rows.size() >= kMaxTextRows) break;
        start = end + 1;
    }
    return rows;
}

namespace {

TextAnchor anchorOf(const WidgetSettings& w) {
    switch (alignmentOf(w)) {
    case TextAlignment::Right: return TextAnchor::End;
    case TextAlignment::Centre: return TextAnchor::Centre;
    default: return TextAnchor::Start;
    }
}

RectF rectOf(const PixelRect& r) { return RectF{double(r.x), double(r.y), double(r.w), double(r.h)}; }
// Negative insets grow the rectangle, as the check box's focus frame needs. Insets larger than the
// rectangle leave a size of zero, not a negative one.
RectF inset(const RectF& r, double l, double t, double rt, double b) {
    return RectF{r.x + l, r.y + t, std::max(0.0, r.w - l - rt), std::max(0.0, r.h - t - b)};
}
// Rectangles that don't meet give a width or height of zero.
RectF intersect(const RectF& a, const RectF& b) {
    const double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    const double r = std::min(a.x + a.w, b.x + b.w), bt = std::min(a.y + a.h, b.y + b.h);
    return RectF{l, t, std::max(0.0, r - l), std::max(0.0, bt - t)};
}

// The text a widget draws in `box`: the whole text when it is short, else
// the part of it that can show within `visible` (see shown_text.h), so that
// a text of megabytes is laid out at the cost of the few rows that show.
std::u16string shownText(const WidgetSettings& w, const RectF& box, const RectF& visibleIn, TextFlow flow,
                         TextAnchor anchor, const DrawnFont& font, const TextMeasurer& measure) {
    if (w.text.size() <= kWholeText) {
        std::u16string t = withLineFeeds(w.text);
        // Without a line feed find returns npos, and substr then keeps the whole text.
        if (flow == TextFlow::FirstRow) t = t.substr(0, t.find(u'\n'));
        return t;
    }
    // Nothing outside the box can show, so the estimates below use just the part they share.
    const RectF visible = intersect(visibleIn, box);
    const auto bounded = [](double v, size_t most) {
        // Clamps while the number is still a double, since converting a negative or too large
        // double to size_t is undefined.
        return size_t(std::clamp<double>(std::floor(v), 0, double(most)));
    };
    const double rowHeight = std::max(1.0, measure.lineHeight(font));
    // From here on heights count from the top of the box, where the first row starts.
    const double top = visible.y - box.y, bottom = visible.y + visible.h - box.y;
    // One row of margin is kept on both sides for rows partly in view. With rows 15 high and 150
    // to 300 showing, rows 9 to 21 are taken.
    const size_t firstRow = bounded(top / rowHeight - 1, kMaxTextRows);
    const size_t lastRow = bounded(bottom / rowHeight + 1, kMaxTextRows);

    if (flow == TextFlow::Rows || flow == TextFlow::FirstRow) {
        // How far a row reaches from the edge it is anchored to, to the far
        // edge of what shows.
        double reach = 0;
        switch (anchor) {
        case TextAnchor::Start: reach = visible.x + visible.w - box.x; break;
        case TextAnchor::End: reach = box.x + box.w - visible.x; break;
        case TextAnchor::Centre: {
            const double centre = box.x + box.w / 2;
            // A centred row spreads evenly to both sides, so the farther visible edge decides,
            // doubled to a full width, with two pixels to spare.
            reach = 2 * std::max(std::abs(visible.x - centre), std::abs(visible.x + visible.w - centre)) + 2;
            break;
        }
        }
        // Tells shownRows that a piece is wide enough: it passes the far visible edge by at least
        // a pixel.
        const CoversBox covers = [&](std::u16string_view piece) { return measure.advance(font, piece) >= reach + 1; };
        // Keeps lines built here alive until shownRows has used them; lines itself is a plain
        // pointer that owns nothing.
        std::shared_ptr<const TextLines> found;
        const TextLines* lines = linesOf(w);
        if (!lines) {
            // A copy of the settings with a text of its own (a printed page's).
            found = findLines(w.text);
            lines = found.get();
        }
        const size_t last = flow == TextFlow::FirstRow ? 0 : lastRow;
        // A piece starts at four pixels a character and grows where they are narrower.
        const size_t chars = bounded(reach / 4 + 16, kMaxRowChars);
        // The first row is held to the last, because for FirstRow the last is 0 however far down
        // the visible part lies.
        return shownRows(w.text, *lines, std::min(firstRow, last), last, anchor, chars, covers);
    }

    // A wrapped text: as much of it as fills the rows down to one past the
    // last that shows, or about the middle of a centred one.
    const bool centred = flow == TextFlow::WrappedCentred;
    // Where a wrapped row starts depends on all the rows above it, so text flowing from the top is
    // taken from its beginning down to the visible bottom, not just from the visible top.
    double needed = bottom + rowHeight;
    if (centred) {
        const double middle = box.h / 2;
        // The block is centred on the box, so the visible edge farther from the middle decides for
        // both halves. In a box 1000 high with 400 to 700 showing and rows 15 high, the edges lie
        // 100 and 200 away, giving 2 * (200 + 15) = 430.
        needed = 2 * (std::max(std::abs(top - middle), std::abs(bottom - middle)) + rowHeight);
    }
    const size_t perRow = bounded(box.w / 4 + 16, kMaxRowChars);
    const size_t rows = size_t(std::max(needed, 0.0) / rowHeight) + 2;
    // Rows times characters per row, at about four pixels a character, bounded by the text's
    // length and by the row and character limits. A box 200 wide counts 66 characters a row; the
    // 30 rows of the example above then give 1980.
    const size_t span = std::min(w.text.size(), std::min(rows * perRow, kMaxTextRows * kMaxRowChars));
    const size_t longestRun = bounded(double(rows) * (box.w + 16), kMaxRowChars);
    return shownSpan(w.text, centred ? TextAnchor::Centre : TextAnchor::Start, span, anchor, longestRun);
}

// The rectangle the rows of `text` cover in `box`, as `flow` and `anchor`
// place them.
RectF inkOf(std::u16string_view text, const RectF& box, TextFlow flow, TextAnchor anchor, const DrawnFont& font,
            const TextMeasurer& measure) {
    std::vector<std::u16string> rows;
    if (flow == TextFlow::Wrapped || flow == TextFlow::WrappedCentred) {
        // Wraps with the same function and measurer for both wrapped flows, so the result fits a
        // backend whose wrapping agrees with wrapRows.
        rows = wrapRows(text, box.w, font, measure);
    } else {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find(u'\n', start);
            // A text that ends in a line feed yields an empty last row here too, so its height
            // counts.
            rows.emplace_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
            if (end == std::u16string_view::npos || flow == TextFlow::FirstRow) break;
            start = end + 1;
        }
    }
    double width = 0;
    for (const std::u16string& r : rows) width = std::max(width, measure.advance(font, r));
    // Whole pixels, so that a highlight or focus frame doesn't cut off the last character's edge.
    width = std::ceil(width);
    const double height = measure.lineHeight(font) * double(rows.size());
    double x = box.x;
    if (anchor == TextAnchor::End) x = box.x + box.w - width;
    // Rounded down to a whole pixel: a text 45 wide in a box 100 wide starts at 27. A text wider
    // than the box starts left of it, so callers intersect the result with what they may paint on.
    if (anchor == TextAnchor::Centre) x = box.x + std::floor((box.w - width) / 2);
    double y = box.y;
    // These two flows are centred vertically; the others start at the top of the box.
    if (flow == TextFlow::FirstRow || flow == TextFlow::WrappedCentred) y = box.y + std::floor((box.h - height) / 2);
    return RectF{x, y, width, height};
}

DrawOp fill(LookPart part, const RectF& r, LookColor c, FigureForm form = FigureForm::Rectangle, double radius = 0) {
    DrawOp op;
    op.kind = DrawOpKind::Fill;
    op.part = part;
    op.rect = r;
    op.color = c;
    op.form = form;
    op.radius = radius;
    return op;
}

// A frame `width` wide just inside `r`: a stroke along the middle of its edge pixels.
DrawOp frame(LookPart part, const RectF& r, LookColor c, double width = 1, std::vector<double> dash = {}) {
    DrawOp op;
    op.kind = DrawOpKind::Stroke;
    op.part = part;
    // A stroke runs half to each side of its path, so the path is moved in by half the width. A
    // frame of width 1 in a rectangle 100 wide runs from 0.5 to 99.5 and covers its outermost
    // pixels.
    op.rect = inset(r, width / 2, width / 2, width / 2, width / 2);
    op.color = c;
    op.width = width;
    op.dash = std::move(dash);
    return op;
}

DrawOp textRun(const WidgetSettings& w, const RectF& box, const RectF& clip, TextFlow flow, TextAnchor anchor,
               LookColor color, const LookState& state, const TextMeasurer& measure) {
    DrawOp op;
    op.kind = DrawOpKind::Text;
    op.part = LookPart::Text;
    op.rect = box;
    op.clip = clip;
    op.flow = flow;
    op.anchor = anchor;
    // Reads the font without a test: callers return early when the widget has none. It is set
    // before the text because shownText measures with it.
    op.font = drawnFont(w.font->settings);
    op.color = color;
    const RectF whole{0, 0, double(w.bounds.w), double(w.bounds.h)};
    // Without a given visible part the whole widget counts as showing.
    op.text = shownText(w, box, state.visible.value_or(whole), flow, anchor, op.font, measure);
    return op;
}

const LookColor kFrameColor = LookColor::of(SystemColor::ButtonShadow);

void textBoxOps(const WidgetSettings& w, const LookState& state, const TextMeasurer& measure,
                std::vector<DrawOp>& ops) {
    const RectF all = rectOf(PixelRect{0, 0, w.bounds.w, w.bounds.h});
    ops.push_back(fill(LookPart::Back, all, decodeColor(w.backColor)));
    const TextInsets in = outlineOf(w).text;
    // The inset's frame is both the test for a frame and its width.
    if (in.frame && state.frame) ops.push_back(frame(LookPart::Frame, all, kFrameColor, in.frame));
    if (w.text.empty() || !w.font) return;
    // The frame's width is taken off even when state.frame leaves the frame undrawn, so the text
    // stays in the same place either way.
    const RectF clip = inset(all, in.frame, in.frame, in.frame, in.frame);
    // Text is laid out in the smaller box but cut at clip, so it may run over the inner margins,
    // not over the frame.
    const RectF box = inset(clip, in.left, in.top, in.right, in.bottom);
    DrawOp text = textRun(w, box, clip, TextFlow::Rows, anchorOf(w), decodeColor(w.foreColor), state, measure);
    if (state.focused && state.medium == LookMedium::Screen) {
        // A text box the focus reaches selects its text, so the user sees where it is.
        text.highlight = intersect(inkOf(text.text, box, text.flow, text.anchor, text.font, measure), clip);
        // Has to come before the text in the list, or the selection would cover it. Printing skips
        // it, as the medium is then not the screen.
        ops.push_back(fill(LookPart::Highlight, text.highlight, LookColor::of(SystemColor::Highlight)));
        text.color = LookColor::of(SystemColor::HighlightText);
    }
    ops.push_back(std::move(text));
}

void labelOps(const WidgetSettings& w, const LookState& state, const TextMeasurer& measure, std::vector<DrawOp>& ops) {
    const RectF all = rectOf(PixelRect{0, 0, w.bounds.w, w.bounds.h});
    // A label that isn't opaque adds no background, so what lies behind it stays visible.
    if (isOpaque(w)) ops.push_back(fill(LookPart::Back, all, decodeColor(w.backColor)));
    const TextInsets in = outlineOf(w).text;
    if (in.frame && state.frame) ops.push_back(frame(LookPart::Frame, all, kFrameColor, in.frame));
    if (w.text.empty() || !w.font) return;
    const RectF box = inset(all, in.frame + in.left, in.frame + in.top, in.frame + in.right, in.frame + in.bottom);
    // Grey if either the widget itself or the state it is drawn in is disabled.
    const LookColor fore = w.enabled && state.enabled ? decodeColor(w.foreColor) : LookColor::of(SystemColor::GrayText);
    ops.push_back(textRun(w, box, box, TextFlow::Wrapped, anchorOf(w), fore, state, measure));
}

void comboOps(const WidgetSettings& w, const LookState& state, const TextMeasurer& measure, std::vector<DrawOp>& ops) {
    const RectF all = rectOf(PixelRect{0, 0, w.bounds.w, w.bounds.h});
    ops.push_back(fill(LookPart::Back, all, decodeColor(w.backColor)));
    // The drop-down button inside the frame on the right, its arrow in the middle.
    const double bw = std::min<double>(kComboButtonWidth, std::max(0.0, all.w - 2));
    // Button and arrow go with the frame, yet the field below gives up the button's width in any
    // case, so the text doesn't move when they are left out.
    if (state.frame) {
        ops.push_back(frame(LookPart::Frame, all, kFrameColor));
        const RectF button{all.w - 1 - bw, 1, bw, std::max(0.0, all.h - 2)};
        ops.push_back(fill(LookPart::Button, button, LookColor::of(SystemColor::ButtonFace)));
        const double cx = std::floor(button.x + button.w / 2), cy = std::floor(button.y + button.h / 2);
        DrawOp arrow;
        arrow.kind = DrawOpKind::Polygon;
        arrow.part = LookPart::Arrow;
        arrow.color = LookColor::of(w.enabled && state.enabled ? SystemColor::ButtonText : SystemColor::GrayText);
        // Eight pixels wide and four high, pointing down. Its tip at cx + 0.5 lies midway between
        // the upper corners, at the centre of pixel column cx.
        arrow.points = {{cx - 3.5, cy - 1.5}, {cx + 4.5, cy - 1.5}, {cx + 0.5, cy + 2.5}};
        ops.push_back(std::move(arrow));
    }
    if (w.text.empty() || !w.font) return;
    const RectF field = inset(all, kComboFieldInset, kComboFieldInset, kComboFieldInset + bw, kComboFieldInset);
    // The text starts one pixel inside the field, while clipping and the highlight's limit use the
    // field itself.
    const RectF box = inset(field, 1, 0, 1, 0);
    DrawOp text = textRun(w, box, field, TextFlow::FirstRow, TextAnchor::Start, decodeColor(w.foreColor), state, measure);
    if (state.focused && state.medium == LookMedium::Screen) {
        // An edit field that takes the focus selects its text.
        text.highlight = intersect(inkOf(text.text, box, text.flow, text.anchor, text.font, measure), field);
        ops.push_back(fill(LookPart::Highlight, text.highlight, LookColor::of(SystemColor::Highlight)));
        text.color = LookColor::of(SystemColor::HighlightText);
    }
    ops.push_back(std::move(text));
}

void checkBoxOps(const WidgetSettings& w, const LookState& state, const TextMeasurer& measure,
                 std::vector<DrawOp>& ops) {
    const RectF all = rectOf(PixelRect{0, 0, w.bounds.w, w.bounds.h});
    ops.push_back(fill(LookPart::Back, all, decodeColor(w.backColor)));
    const double side = kCheckBoxSide;
    const double top = std::floor((all.h - side) / 2);
    // Right alignment puts the box on the right and the caption to its left; a centred caption
    // keeps the box on the left.
    const bool right = alignmentOf(w) == TextAlignment::Right;
    const RectF box{right ? all.w - side : 0, top, side, side};
    // A disabled box shows the face of a button where an enabled one shows a field.
    const bool enabled = w.enabled && state.enabled;
    ops.push_back(fill(LookPart::Box, box, LookColor::of(enabled ? SystemColor::Window : SystemColor::ButtonFace)));
    ops.push_back(frame(LookPart::Box, box, kFrameColor));
    const CheckState checked = checkStateOf(w);
    // Each state but Clear draws the same mark. One that is neither Clear nor Ticked differs by
    // its grey colour, which a disabled box uses for a tick as well.
    if (checked != CheckState::Clear) {
        DrawOp mark;
        mark.kind = DrawOpKind::Polyline;
        mark.part = LookPart::Mark;
        mark.width = 2;
        mark.color = LookColor::of(enabled && checked == CheckState::Ticked ? SystemColor::WindowText
                                                                              : SystemColor::GrayText);
        mark.points = {{box.x + 3, box.y + 6.5}, {box.x + 5.5, box.y + 9}, {box.x + 10, box.y + 4}};
        ops.push_back(std::move(mark));
    }
    // An empty caption still adds a text operation; the focus test below checks for it so that no
    // focus frame surrounds nothing.
    if (!w.font) return;
    const double gap = side + kCheckBoxGap;
    const RectF textBox = right ? inset(all, 0, 0, gap, 0) : inset(all, gap, 0, 0, 0);
    const LookColor fore = enabled ? decodeColor(w.foreColor) : LookColor::of(SystemColor::GrayText);
    DrawOp text = textRun(w, textBox, all, TextFlow::WrappedCentred, right ? TextAnchor::End : TextAnchor::Start,
                          fore, state, measure);
    if (state.focused && state.medium == LookMedium::Screen && !text.text.empty()) {
        // The focus shows as a dotted rectangle about the caption.
        const RectF ink = inkOf(text.text, textBox, text.flow, text.anchor, text.font, measure);
        ops.push_back(std::move(text));
        // Follows the caption so that it is drawn on top. The ink is widened by a pixel on the
        // left and right to keep the dots off the letters, then held within the widget.
        ops.push_back(frame(LookPart::Focus, intersect(inset(ink, -1, 0, -1, 0), all),
                            LookColor::of(SystemColor::WindowText), 1, {1, 1}));
        return;
    }
    ops.push_back(std::move(text));
}

void scrollBarOps(const WidgetSettings& w, const LookState& state, std::vector<DrawOp>& ops) {
    const RectF all = rectOf(PixelRect{0, 0, w.bounds.w, w.bounds.h});
    // Covers the whole bar; the buttons and thumb are painted over it.
    ops.push_back(fill(LookPart::Track, all, LookColor::of(SystemColor::ScrollBar)));
    const double arrow = std::min(all.w, std::floor(all.h / 2));
    const LookColor ink = LookColor::of(w.enabled && state.enabled ? SystemColor::ButtonText : SystemColor::GrayText);
    const auto button = [&](const RectF& r, bool up) {
        ops.push_back(fill(LookPart::Button, r, LookColor::of(SystemColor::ButtonFace)));
        ops.push_back(frame(LookPart::Button, r, kFrameColor));
        // The triangle scales with the button. On one of 16 by 16 s is 4, so the upward arrow's
        // base runs from 4 to 12 at height 10 and its tip is at 8, 6.
        const double cx = r.x + r.w / 2, cy = r.y + r.h / 2, s = std::max(1.0, std::min(r.w, r.h) / 4);
        DrawOp a;
        a.kind = DrawOpKind::Polygon;
        a.part = LookPart::Arrow;
        a.color = ink;
        a.points = up ? std::vector<PointF>{{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2}}
                      : std::vector<PointF>{{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}};
        ops.push_back(std::move(a));
    };
    const BarGeometry g = barGeometry(w);
    if (g.arrow <= 0) return;
    button(RectF{0, 0, all.w, g.arrow}, true);
    button(RectF{0, all.h - g.arrow, all.w, g.arrow}, false);
    // A bar without room or range keeps its track and buttons but shows no thumb.
    if (!g.thumb) return;
    const RectF t{0, g.thumbTop, all.w, g.thumb};
    ops.push_back(fill(LookPart::Thumb, t, LookColor::of(SystemColor::ButtonFace)));
    ops.push_back(frame(LookPart::Thumb, t, kFrameColor));
}

// Turns the outline's coordinates, which share the origin of the widget's bounds, into ones
// counted from the widget's corner.
RectF relative(const RectF& r, const PixelRect& origin) { return RectF{r.x - origin.x, r.y - origin.y, r.w, r.h}; }

// The widget's place before any mirroring: what its outline is measured from.
PixelRect setBounds(const WidgetSettings& w) { return w.mirrored ? pixelBounds(w) : w.bounds; }

void shapeOps(const WidgetSettings& w, std::vector<DrawOp>& ops) {
    const Outline o = outlineOf(w);
    if (o.figure.empty()) return;
    const PixelRect at = setBounds(w);
    const RectF body = relative(o.figure, at);
    const bool smooth = o.form != FigureForm::Rectangle;
    // Marks each operation of the figure alike, so that fill and outline of a curved form have
    // matching edges.
    auto figure = [&](DrawOp op) {
        op.smooth = smooth;
        ops.push_back(std::move(op));
    };
    if (isOpaque(w)) figure(fill(LookPart::Back, body, decodeColor(w.backColor), o.form, o.cornerRadius));
    const FillPattern pattern = fillPatternOf(w);
    if (pattern == FillPattern::Solid) figure(fill(LookPart::Pattern, body, decodeColor(w.fillColor), o.form, o.cornerRadius));
    // Solid gives no hatch, so at most one of the two pattern operations is added. Either lies
    // above the background and below the outline.
    if (const std::optional<HatchKind> hatch = hatchOf(pattern)) {
        DrawOp op = fill(LookPart::Pattern, body, decodeColor(w.fillColor), o.form, o.cornerRadius);
        op.kind = DrawOpKind::Hatch;
        op.hatch = *hatch;
        op.spacing = kHatchSpacing;
        // Minus the widget's position, so hatch lines are counted from the origin of its bounds,
        // not from its own corner. A widget at x 30 gets -30, and neighbouring figures with the
        // same hatch line up.
        op.origin = PointF{-double(w.bounds.x), -double(w.bounds.y)};
        figure(std::move(op));
    }
    if (!o.stroked) return;
    // Here the border colour fills the whole body in place of a stroke, covering the pattern
    // beneath.
    if (o.strokeFills) {
        figure(fill(LookPart::Outline, body, decodeColor(w.borderColor), o.form, o.cornerRadius));
        return;
    }
    DrawOp op;
    op.kind = DrawOpKind::Stroke;
    op.part = LookPart::Outline;
    op.form = o.form;
    // The outline has a rectangle of its own, apart from the body that is filled.
    op.rect = relative(o.stroke, at);
    op.radius = o.cornerRadius;
    op.width = o.strokeWidth;
    op.dash = dashPattern(o.style, o.strokeWidth);
    op.color = decodeColor(w.borderColor);
    figure(std::move(op));
}

void lineOps(const WidgetSettings& w, std::vector<DrawOp>& ops) {
    const Outline o = outlineOf(w);
    if (!o.stroked) return;
    DrawOp op;
    op.kind = DrawOpKind::Line;
    op.part = LookPart::Figure;
    const PixelRect at = setBounds(w);
    // The ends are moved to pixel centres before the widget's position is taken off.
    op.x1 = pixelCentre(o.x1) - at.x;
    op.y1 = pixelCentre(o.y1) - at.y;
    op.x2 = pixelCentre(o.x2) - at.x;
    op.y2 = pixelCentre(o.y2) - at.y;
    op.width = o.strokeWidth;
    op.dash = dashPattern(o.style, o.strokeWidth);
    op.cap = o.cap;
    op.smooth = !o.straight;
    op.color = decodeColor(w.borderColor);
    ops.push_back(std::move(op));
}

// Swaps the distances to the left and right edges: x 10 and width 30 in a widget 100 wide give x
// 60. Applying it twice restores the rectangle, so drawList can also use it to turn the visible
// part back.
RectF mirroredRect(const RectF& r, double width) { return RectF{width - r.x - r.w, r.y, r.w, r.h}; }

// A list laid out left to right, turned round about the widget's width:
// what was at the left edge is at the right, text anchored to the other
// side and read right to left.
void mirror(std::vector<DrawOp>& ops, const WidgetSettings& w) {
    const double width = w.bounds.w;
    for (DrawOp& op : ops) {
        switch (op.kind) {
        case DrawOpKind::Line:
            op.x1 = width - op.x1;
            op.x2 = width - op.x2;
            break;
        case DrawOpKind::Polygon:
        case DrawOpKind::Polyline:
            // Points have no width, so width - x is enough; their order stays the same.
            for (PointF& p : op.points) p.x = width - p.x;
            break;
        default: op.rect = mirroredRect(op.rect, width); break;
        }
        // Set again from the widget's bounds instead of being turned round, so a mirrored widget's
        // hatch still lines up with its neighbours.
        if (op.kind == DrawOpKind::Hatch) op.origin = PointF{-double(w.bounds.x), -double(w.bounds.y)};
        if (op.kind != DrawOpKind::Text) continue;
        op.clip = mirroredRect(op.clip, width);
        // An empty highlight means no selection and is left untouched.
        if (!op.highlight.empty()) op.highlight = mirroredRect(op.highlight, width);
        if (op.anchor != TextAnchor::Centre) op.anchor = op.anchor == TextAnchor::Start ? TextAnchor::End : TextAnchor::Start;
        // Set for centred text too, whose anchor has no other side to go to.
        op.rightToLeft = true;
    }
}

}  // namespace

// Returns the operations from back to front, so a caller must paint them in order. A kind without
// a case gives an empty list.
std::vector<DrawOp> drawList(const WidgetSettings& w, const LookState& given, const TextMeasurer& measure) {
    std::vector<DrawOp> ops;
    // A mirrored widget is laid out as it is set and turned round at the end;
    // the part that shows is turned round into that layout first.
    LookState mirroredState;
    if (w.mirrored && given.visible) {
        mirroredState = given;
        mirroredState.visible = mirroredRect(*given.visible, w.bounds.w);
    }
    // A reference, so the state is copied just when its visible part had to be turned round.
    const LookState& state = w.mirrored && given.visible ? mirroredState : given;
    switch (w.kind) {
    case WidgetKind::TextBox: textBoxOps(w, state, measure, ops); break;
    case WidgetKind::Label: labelOps(w, state, measure, ops); break;
    case WidgetKind::ComboBox: comboOps(w, state, measure, ops); break;
    case WidgetKind::CheckBox: checkBoxOps(w, state, measure, ops); break;
    case WidgetKind::VScrollBar: scrollBarOps(w, state, ops); break;
    case WidgetKind::Shape: shapeOps(w, ops); break;
    case WidgetKind::Line: lineOps(w, ops); break;
    }
    // Last, because the builders lay out left to right and mirror must turn each finished
    // operation exactly once.
    if (w.mirrored) mirror(ops, w);
    return ops;
}

// -- The dump -------------------------------------------------------------------

namespace {

const char* kindWord(DrawOpKind k) {
    switch (k) {
    case DrawOpKind::Fill: return "fill";
    case DrawOpKind::Stroke: return "stroke";
    case DrawOpKind::Hatch: return "hatch";
    case DrawOpKind::Line: return "line";
    case DrawOpKind::Polygon: return "polygon";
    case DrawOpKind::Polyline: return "polyline";
    case DrawOpKind::Text: return "text";
    }
    return "?";
}

const char* partWord(LookPart p) {
    // Indexed by the enum's value without a check, like the word tables below: the words must keep
    // the enum's order, and a new enumerator needs its word at the same place.
    constexpr const char* kWords[] = {"back", "frame", "figure", "pattern", "outline", "text", "highlight",
                                      "focus", "box", "mark", "button", "arrow", "track", "thumb"};
    return kWords[size_t(p)];
}

const char* formWord(FigureForm f) {
    switch (f) {
    case FigureForm::Ellipse: return "ellipse";
    case FigureForm::Rounded: return "rounded";
    default: return "rect";
    }
}

const char* hatchWord(HatchKind h) {
    constexpr const char* kWords[] = {"horizontal", "vertical", "upward", "downward", "cross", "diagonal-cross"};
    return kWords[size_t(h)];
}

const char* flowWord(TextFlow f) {
    constexpr const char* kWords[] = {"rows", "first-row", "wrapped", "wrapped-centred"};
    return kWords[size_t(f)];
}

const char* anchorWord(TextAnchor a) {
    constexpr const char* kWords[] = {"start", "centre", "end"};
    return kWords[size_t(a)];
}

std::string num(double v) {
    char buf[32];
    // Values next to zero are printed as 0, so rounding leftovers and a negative zero don't show.
    // %g drops trailing zeros and keeps six significant digits: 12.0 prints as 12 and 0.5 as 0.5.
    std::snprintf(buf, sizeof buf, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

std::string rect(const RectF& r) { return num(r.x) + "," + num(r.y) + " " + num(r.w) + "x" + num(r.h); }

}  // namespace

// Writes one operation as one line, such as "stroke frame ButtonShadow rect 0.5,0.5 99x19 width
// 1". With withMetrics false it leaves out the rectangles that depend on measured text, so those
// don't make dumps from different measurers differ.
std::string describe(const DrawOp& op, bool withMetrics) {
    std::string s = std::string(kindWord(op.kind)) + " " + partWord(op.part) + " " + colorName(op.color);
    switch (op.kind) {
    case DrawOpKind::Fill:
    case DrawOpKind::Stroke:
    case DrawOpKind::Hatch:
        // Where a selection or the focus lies follows the text's measure.
        if (!withMetrics && (op.part == LookPart::Highlight || op.part == LookPart::Focus)) break;
        s += std::string(" ") + formWord(op.form) + " " + rect(op.rect);
        if (op.form == FigureForm::Rounded) s += " radius " + num(op.radius);
        if (op.kind == DrawOpKind::Hatch) s += std::string(" ") + hatchWord(op.hatch) + " every " + num(op.spacing);
        if (op.kind == DrawOpKind::Stroke) s += " width " + num(op.width);
        break;
    case DrawOpKind::Line:
        s += " " + num(op.x1) + "," + num(op.y1) + " to " + num(op.x2) + "," + num(op.y2) + " width " + num(op.width);
        if (op.cap == LineCap::Round) s += " round";
        break;
    case DrawOpKind::Polygon:
    case DrawOpKind::Polyline:
        for (const PointF& p : op.points) s += " " + num(p.x) + "," + num(p.y);
        if (op.kind == DrawOpKind::Polyline) s += " width " + num(op.width);
        break;
    case DrawOpKind::Text: {
        s += std::string(" ") + flowWord(op.flow) + " " + anchorWord(op.anchor) + (op.rightToLeft ? " rtl" : "") + " in " + rect(op.rect) + " clip " +
             rect(op.clip) + " font \"" + toUtf8(op.font.name) + "\" " + std::to_string(op.font.pixels) + "px";
        if (op.font.bold) s += " bold";
        if (op.font.italic) s += " italic";
        if (op.font.underline) s += " underline";
        if (op.font.strikeOut) s += " strike-out";
        if (withMetrics && !op.highlight.empty()) s += " selected " + rect(op.highlight);
        // Over 60 UTF-16 units the first 57 and three dots are kept, 60 in all. The cut comes
        // before the conversion, so it can't split the bytes of a UTF-8 sequence that a single
        // unit produces.
        std::string t = toUtf8(op.text.size() > 60 ? op.text.substr(0, 57) + u"..." : op.text);
        // Line feeds become bars to keep the dump on one line. Going byte by byte works because
        // the bytes of a multi-byte UTF-8 character are never equal to an ASCII one.
        for (char& c : t)
            if (c == '\n') c = '|';
        s += " \"" + t + "\"";
        break;
    }
    }
    if (!op.dash.empty()) {
        s += " dash";
        for (double d : op.dash) s += " " + num(d);
    }
    if (op.smooth) s += " smooth";
    return s;
}

}  // namespace paperlet
