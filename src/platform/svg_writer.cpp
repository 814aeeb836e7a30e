/*
 * Turns what the host reads back into one SVG string. surfaceSvg makes a Writer, whose surface()
 * appends the header, the background, the backdrop rectangles and then each widget's draw list to
 * out_, and take() moves the result out at the end. SVG paints in document order, so what is
 * appended later covers what came before, and the order of these steps is the stacking order. A
 * widget's operations are written in its own coordinates inside a translated group. Host text and
 * font names pass through xmlEscaped before they reach the output.
 */
#include "platform/svg_writer.h"

#include "platform/utf.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace paperlet {

namespace {

// Six significant digits without trailing zeros: 0.1 + 0.2 gives "0.3". Anything nearer to zero
// than 1e-9 is written as plain 0, which also keeps rounding residue and "-0" out of the paths.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

// The mask matters for the buffer: six digits, the "#" and the terminator fill its 8 bytes
// exactly, so a set top byte would push out a real digit. 0xFF336699 gives "#336699".
std::string hex(uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFFu);
    return buf;
}

// Decimal character references for every character, so that a name (a font
// family) stays one attribute value whatever it holds.
std::string attribute(std::u16string_view text) { return xmlEscaped(text); }

class Writer {
public:
    Writer(const HostAccess& access, const TextMeasurer& measure) : access_(access), measure_(measure) {}

    // A system colour is looked up through the host as it is written, so the document holds the
    // value of that moment and not a reference to a role.
    std::string color(const LookColor& c) const {
        return hex(c.system ? access_.roleColor(c.role) : c.defaultRgb());
    }
    std::string color(int32_t value) const { return color(decodeColor(value)); }

    void surface() {
        // Rounded to the nearest whole pixel, 300.5 to 301, and held at 0 or more, since SVG takes
        // a negative width or height as an error.
        const int w = std::max(0, int(std::lround(access_.surfaceWidth())));
        const int h = std::max(0, int(std::lround(access_.surfaceHeight())));
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(w) +
                "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
                std::to_string(h) + "\">\n";
        out_ += "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
                color(access_.surfaceBackColor()) + "\"/>\n";
        for (const BackdropRect& r : access_.backdrop()) {
            const PixelRect p = pixelRect(r);
            out_ += "<path d=\"" + rectPath(RectF{double(p.x), double(p.y), double(p.w), double(p.h)}) +
                    "\" fill=\"" + color(r.color) + "\"/>\n";
        }
        for (const WidgetLook& l : access_.widgetLooks()) widget(l);
        out_ += "</svg>\n";
    }

    // Empties the writer's buffer into the result, so it is to be called last and once.
    std::string take() { return std::move(out_); }

private:
    // Runs clockwise from the top left corner: x 1, y 2, w 3, h 4 gives "M1 2H4V6H1Z".
    static std::string rectPath(const RectF& r) {
        return "M" + num(r.x) + " " + num(r.y) + "H" + num(r.x + r.w) + "V" + num(r.y + r.h) + "H" + num(r.x) + "Z";
    }

    static std::string figurePath(const DrawOp& op) {
        const RectF& r = op.rect;
        switch (op.form) {
        case FigureForm::Rectangle: return rectPath(r);
        case FigureForm::Ellipse: {
            // Two half arcs, from the leftmost point to the rightmost and back, because an SVG arc
            // that ends where it starts draws nothing. Both have the same sweep flag, so they take
            // opposite halves. A 10 by 6 ellipse at the origin gives "M0 3A5 3 0 1 0 10 3A5 3 0 1
            // 0 0 3Z".
            const double rx = r.w / 2, ry = r.h / 2, cy = r.y + ry;
            return "M" + num(r.x) + " " + num(cy) + "A" + num(rx) + " " + num(ry) + " 0 1 0 " + num(r.x + r.w) + " " +
                   num(cy) + "A" + num(rx) + " " + num(ry) + " 0 1 0 " + num(r.x) + " " + num(cy) + "Z";
        }
        case FigureForm::Rounded: {
            // The corner radius is held to half the shorter side: 10 on a box of 12 by 40 becomes
            // 6, and the two top corners just meet. A larger one would make the straight edges
            // between the arcs run backwards.
            const double k = std::min({op.radius, r.w / 2, r.h / 2});
            const std::string arc = "A" + num(k) + " " + num(k) + " 0 0 1 ";
            return "M" + num(r.x + k) + " " + num(r.y) + "H" + num(r.x + r.w - k) + arc + num(r.x + r.w) + " " +
                   num(r.y + k) + "V" + num(r.y + r.h - k) + arc + num(r.x + r.w - k) + " " + num(r.y + r.h) + "H" +
                   num(r.x + k) + arc + num(r.x) + " " + num(r.y + r.h - k) + "V" + num(r.y + k) + arc +
                   num(r.x + k) + " " + num(r.y) + "Z";
        }
        }
        return {};
    }

    static std::string pointsPath(const DrawOp& op, bool closed) {
        std::string d;
        // The first point moves and the others draw lines to it in turn. Without points the path
        // stays empty, which draws nothing, and no lone "Z" is added.
        for (size_t i = 0; i < op.points.size(); ++i)
            d += (i ? "L" : "M") + num(op.points[i].x) + " " + num(op.points[i].y);
        if (closed && !d.empty()) d += "Z";
        return d;
    }

    static std::string strokeAttributes(const DrawOp& op) {
        std::string a = " stroke-width=\"" + num(op.width) + "\" stroke-linecap=\"" +
                        (op.cap == LineCap::Round ? "round" : "butt") + "\" stroke-linejoin=\"miter\"";
        // Without dashes the attribute is left out, which SVG draws as a solid line. Lengths of 4
        // and 2 become "4 2".
        if (!op.dash.empty()) {
            a += " stroke-dasharray=\"";
            for (size_t i = 0; i < op.dash.size(); ++i) a += (i ? " " : "") + num(op.dash[i]);
            a += "\"";
        }
        return a;
    }

    static std::string edges(const DrawOp& op) { return op.smooth ? "" : " shape-rendering=\"crispEdges\""; }

    // A tile of a hatch: rows and columns of pixels half a spacing from the
    // origin, diagonals through the points half a spacing along it, as the
    // painters draw them.
    static std::string hatchPath(HatchKind kind, double s) {
        // Rows and columns lie half a pixel further on than the middle, as a stroke 1 wide covers
        // half a pixel at either side of its path: with a spacing of 8 it runs at 4.5 and fills
        // the pixels from 4 to 5.
        const std::string m = num(s / 2), c = num(s / 2 + 0.5), e = num(s);
        const std::string rows = "M0 " + c + "H" + e, columns = "M" + c + " 0V" + e;
        // Two short segments a tile, so that the lines go on across the tile edges. With a spacing
        // of 8 they run from (0,4) to (4,0) and from (4,8) to (8,4), where the next tile's first
        // segment takes over.
        const std::string up = "M0 " + m + "L" + m + " 0M" + m + " " + e + "L" + e + " " + m;
        const std::string down = "M" + m + " 0L" + e + " " + m + "M0 " + m + "L" + m + " " + e;
        switch (kind) {
        case HatchKind::Horizontal: return rows;
        case HatchKind::Vertical: return columns;
        case HatchKind::UpwardDiagonal: return up;
        case HatchKind::DownwardDiagonal: return down;
        case HatchKind::Cross: return rows + columns;
        case HatchKind::DiagonalCross: return up + down;
        }
        return {};
    }

    void widget(const WidgetLook& l) {
        // The group moves the drawing but does not clip it to the widget's bounds.
        out_ += "<g transform=\"translate(" + std::to_string(l.bounds.x) + " " + std::to_string(l.bounds.y) + ")\">\n";
        for (const DrawOp& op : l.ops) operation(op);
        out_ += "</g>\n";
    }

    void operation(const DrawOp& op) {
        const std::string c = color(op.color);
        switch (op.kind) {
        case DrawOpKind::Fill:
            out_ += "<path d=\"" + figurePath(op) + "\" fill=\"" + c + "\"" + edges(op) + "/>\n";
            break;
        case DrawOpKind::Stroke:
            out_ += "<path d=\"" + figurePath(op) + "\" fill=\"none\" stroke=\"" + c + "\"" + strokeAttributes(op) +
                    edges(op) + "/>\n";
            break;
        case DrawOpKind::Hatch: {
            // The pattern is placed by the operation's origin in the widget's coordinates, not by
            // the figure's own box, so figures with the same origin and spacing have hatches that
            // line up. The pattern has no ground of its own: what lies beneath shows between the
            // lines.
            const std::string id = "hatch" + std::to_string(++ids_);
            out_ += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" x=\"" + num(op.origin.x) + "\" y=\"" +
                    num(op.origin.y) + "\" width=\"" + num(op.spacing) + "\" height=\"" + num(op.spacing) +
                    "\"><path d=\"" + hatchPath(op.hatch, op.spacing) + "\" stroke=\"" + c +
                    "\" stroke-width=\"1\" shape-rendering=\"crispEdges\"/></pattern>\n";
            out_ += "<path d=\"" + figurePath(op) + "\" fill=\"url(#" + id + ")\"/>\n";
            break;
        }
        case DrawOpKind::Line:
            out_ += "<path d=\"M" + num(op.x1) + " " + num(op.y1) + "L" + num(op.x2) + " " + num(op.y2) +
                    "\" fill=\"none\" stroke=\"" + c + "\"" + strokeAttributes(op) + edges(op) + "/>\n";
            break;
        case DrawOpKind::Polygon:
            out_ += "<path d=\"" + pointsPath(op, true) + "\" fill=\"" + c + "\"/>\n";
            break;
        case DrawOpKind::Polyline:
            out_ += "<path d=\"" + pointsPath(op, false) + "\" fill=\"none\" stroke=\"" + c + "\" stroke-width=\"" +
                    num(op.width) + "\"/>\n";
            break;
        case DrawOpKind::Text: text(op, c); break;
        }
    }

    // A text run as a <text> of a row each, placed where the painters place
    // them, cut to the run's clip.
    void text(const DrawOp& op, const std::string& c) {
        if (op.text.empty()) return;
        std::vector<std::u16string> rows;
        if (op.flow == TextFlow::Wrapped || op.flow == TextFlow::WrappedCentred) {
            rows = wrapRows(op.text, op.rect.w, op.font, measure_);
        } else {
            // Splits at line feeds and keeps empty rows, since a row's index sets its height on
            // the page: "a\n\nb" gives three rows. A text that ends in a line feed has an empty
            // last row.
            for (size_t start = 0;;) {
                const size_t end = op.text.find(u'\n', start);
                rows.push_back(op.text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
                if (end == std::u16string::npos || op.flow == TextFlow::FirstRow) break;
                start = end + 1;
            }
        }
        const double line = measure_.lineHeight(op.font), ascent = measure_.ascent(op.font);
        double top = op.rect.y;
        // Centres the block of rows in the rectangle: one row of 16 in a height of 20 starts 2
        // lower. A block taller than the rectangle gets a negative offset and sticks out evenly
        // above and below, where the clip may cut it.
        if (op.flow == TextFlow::FirstRow || op.flow == TextFlow::WrappedCentred)
            top += (op.rect.h - line * double(rows.size())) / 2;
        double x = op.rect.x;
        const char* anchor = "start";
        // x becomes the edge or middle the rows are aligned to. The bars below start from it too,
        // so the right-to-left swap changes the anchor's name and leaves x alone.
        if (op.anchor == TextAnchor::End) x += op.rect.w, anchor = "end";
        if (op.anchor == TextAnchor::Centre) x += op.rect.w / 2, anchor = "middle";
        // A right-to-left text starts at its right: the side the anchor
        // names is where the row's start is, not where it is seen.
        if (op.rightToLeft && op.anchor != TextAnchor::Centre) anchor = op.anchor == TextAnchor::End ? "start" : "end";
        // The clip is written inside the widget's group, so its path is in the same coordinates as
        // the text. It is set on a group around both the text and the bars, which are thus cut
        // alike and inherit the fill colour.
        const std::string id = "clip" + std::to_string(++ids_);
        out_ += "<clipPath id=\"" + id + "\"><path d=\"" + rectPath(op.clip) + "\"/></clipPath>\n";
        out_ += "<g clip-path=\"url(#" + id + ")\" fill=\"" + c + "\">\n<text xml:space=\"preserve\" font-family=\"" +
                attribute(op.font.name) + "\" font-size=\"" + std::to_string(op.font.pixels) + "px\"" +
                (op.font.bold ? " font-weight=\"bold\"" : "") + (op.font.italic ? " font-style=\"italic\"" : "") +
                (op.rightToLeft ? " direction=\"rtl\"" : "") + " text-anchor=\"" + anchor + "\">";
        for (size_t i = 0; i < rows.size(); ++i) {
            // An empty row writes nothing but still takes its height: with top 10, line height 16
            // and ascent 12, the row of index 2 has its baseline at 54 whatever the rows before it
            // hold.
            if (rows[i].empty()) continue;
            out_ += "<tspan x=\"" + num(x) + "\" y=\"" + num(top + double(i) * line + ascent) + "\">" +
                    xmlEscaped(rows[i]) + "</tspan>";
        }
        out_ += "</text>\n";
        // An underline and a strike-out as the painters draw them: a bar the
        // width of the row, below the baseline or through the middle of the
        // lower-case letters. Drawn here, as not every renderer of SVG draws
        // a text decoration.
        if (op.font.underline || op.font.strikeOut) {
            // About a fourteenth of the font size and at least 1: a font of 12 pixels gets a bar
            // of 1, one of 28 a bar of 2.
            const double thick = std::max(1.0, std::round(op.font.pixels / 14.0));
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].empty()) continue;
                const double width = measure_.advance(op.font, rows[i]);
                const double left = op.anchor == TextAnchor::End      ? x - width
                                    : op.anchor == TextAnchor::Centre ? x - width / 2
                                                                      : x;
                const double baseline = top + double(i) * line + ascent;
                const auto bar = [&](double y) {
                    // The top is rounded and the thickness is whole, so that the bar's horizontal
                    // edges fall on pixel edges and do not blur.
                    out_ += "<path d=\"" + rectPath(RectF{left, std::round(y), width, thick}) + "\"/>\n";
                };
                if (op.font.underline) bar(baseline + std::max(1.0, std::round(op.font.pixels / 10.0)));
                if (op.font.strikeOut) bar(baseline - std::round(ascent * 0.3));
            }
        }
        out_ += "</g>\n";
    }

    const HostAccess& access_;
    const TextMeasurer& measure_;
    std::string out_;
    // Counts through the whole document, for hatches and clips alike. It must not restart for a
    // widget, as a repeated id would make url(#...) ambiguous.
    int ids_ = 0;
};

}  // namespace

std::string xmlEscaped(std::u16string_view text) {
    std::u16string allowed(text);
    // Replaced before the conversion, while each of these is still a single code unit; in UTF-8 it
    // would be three bytes.
    for (char16_t& c : allowed)
        if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is sound, as all bytes of a longer UTF-8 sequence are 0x80 or more and
    // cannot match a markup character. The cast below keeps such bytes from counting as negative,
    // and so as control characters, where char is signed.
    for (char c : toUtf8(allowed)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // XML 1.0 takes no control character but tab, line feed and carriage return.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
    return out;
}

std::string surfaceSvg(const HostAccess& access, const TextMeasurer& measure) {
    Writer w(access, measure);
    w.surface();
    return w.take();
}

}  // namespace paperlet
