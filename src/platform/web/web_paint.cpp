// Each kind's look as the page draws it: what web/src/dom.js needs to style
// an element, from the settings and the shared outline. The page decides no
// geometry; it maps these onto CSS and SVG.

#include "platform/look.h"
#include "platform/outline.h"
#include "platform/utf.h"
#include "platform/web/web_toolkit.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace paperlet::web {

namespace {

using Json = nlohmann::json;

std::string text(std::u16string_view t) { return toUtf8(t); }

Json fontOf(const FontSettings& f) {
    return Json{{"name", text(f.name)},
                {"px", fontPixels(f.size)},
                {"bold", f.bold},
                {"italic", f.italic},
                {"strike", f.strikethrough},
                {"underline", f.underline}};
}

// Moves a surface rectangle into the widget's own space: x 110 in a box that starts at 100 becomes
// 10. Width and height stay as they are.
Json rectOf(const RectF& r, const PixelRect& origin) {
    return Json::array({r.x - origin.x, r.y - origin.y, r.w, r.h});
}

const char* formName(FigureForm f) {
    switch (f) {
    case FigureForm::Ellipse: return "ellipse";
    case FigureForm::Rounded: return "rounded";
    default: return "rect";
    }
}

// What a text box, a cell, a combo box, a check box and a label show.
void textLook(const WidgetSettings& w, Json& j) {
    j["text"] = text(w.kind == WidgetKind::TextBox || w.kind == WidgetKind::Label ? withLineFeeds(w.text) : w.text);
    j["back"] = cssColor(w.backColor);
    j["fore"] = cssColor(w.foreColor);
    if (w.font) j["font"] = fontOf(w.font->settings);
    j["align"] = int(w.alignment);
    const Outline o = outlineOf(w);
    // The page gets these by position, not by name: frame, left, top, right, bottom. Changing the
    // order here changes what it reads.
    j["insets"] = Json::array({o.text.frame, o.text.left, o.text.top, o.text.right, o.text.bottom});
    j["locked"] = w.locked;
}

// The enum's value is the index, so the words must follow the order of DrawOpKind. A kind added
// there without a word here would read past the array.
const char* kindWord(DrawOpKind k) {
    constexpr const char* kWords[] = {"fill", "stroke", "hatch", "line", "polygon", "polyline", "text"};
    return kWords[size_t(k)];
}

// The vector makes sure the result is a JSON array of doubles, whatever number of values the
// braces hold.
Json numbers(std::initializer_list<double> v) { return Json(std::vector<double>(v)); }

// A draw operation as the page draws it: its colour as CSS, its geometry as
// numbers, its text and font as the page sets them.
Json opJson(const DrawOp& op) {
    Json j{{"op", kindWord(op.kind)}, {"color", cssColor(op.color)}};
    // Flags are written only when they are true; a missing key means false. The same goes for
    // "smooth", and "dash" is left out when there is none.
    if (op.part == LookPart::Back) j["back"] = true;
    if (op.part == LookPart::Frame) j["frame"] = true;
    if (op.part == LookPart::Highlight || op.part == LookPart::Focus) j["measured"] = true;
    switch (op.kind) {
    case DrawOpKind::Fill:
    case DrawOpKind::Stroke:
    case DrawOpKind::Hatch:
        j["form"] = formName(op.form);
        j["rect"] = numbers({op.rect.x, op.rect.y, op.rect.w, op.rect.h});
        j["radius"] = op.radius;
        j["width"] = op.width;
        if (op.kind == DrawOpKind::Hatch) {
            j["hatch"] = int(op.hatch);
            j["spacing"] = op.spacing;
            j["origin"] = numbers({op.origin.x, op.origin.y});
        }
        break;
    case DrawOpKind::Line:
        j["ends"] = numbers({op.x1, op.y1, op.x2, op.y2});
        j["width"] = op.width;
        j["round"] = op.cap == LineCap::Round;
        break;
    case DrawOpKind::Polygon:
    case DrawOpKind::Polyline: {
        Json pts = Json::array();
        for (const PointF& p : op.points) pts.push_back(numbers({p.x, p.y}));
        j["points"] = std::move(pts);
        j["width"] = op.width;
        break;
    }
    case DrawOpKind::Text: {
        // Indexed by the enum values, as in kindWord: both lists must keep the order of their
        // enums.
        constexpr const char* kFlows[] = {"rows", "first-row", "wrapped", "wrapped-centred"};
        constexpr const char* kAnchors[] = {"start", "centre", "end"};
        j["text"] = text(op.text);
        j["flow"] = kFlows[size_t(op.flow)];
        j["anchor"] = kAnchors[size_t(op.anchor)];
        j["rect"] = numbers({op.rect.x, op.rect.y, op.rect.w, op.rect.h});
        j["clip"] = numbers({op.clip.x, op.clip.y, op.clip.w, op.clip.h});
        j["font"] = Json{{"name", text(op.font.name)}, {"px", op.font.pixels}, {"bold", op.font.bold},
                         {"italic", op.font.italic}, {"strike", op.font.strikeOut}, {"underline", op.font.underline}};
        // Only the colour of the selection is sent. The contents of op.highlight are not, just the
        // fact that there is one.
        if (!op.highlight.empty()) j["selected"] = cssColor(LookColor::of(SystemColor::Highlight));
        break;
    }
    }
    if (!op.dash.empty()) j["dash"] = op.dash;
    if (op.smooth) j["smooth"] = true;
    return j;
}

}  // namespace

// A system colour goes out by its CSS name, so the browser resolves it; any other colour goes out
// as its own value.
std::string cssColor(const LookColor& c) { return c.system ? std::string(systemColorCss(c.role)) : colorName(c); }

std::string cssColor(int32_t value) { return cssColor(decodeColor(value)); }

// The record shared by widgets with their own element and by grid cells: widgetLook() sends it as
// it stands, while cellsLook() adds the cell's id, column, label and description. The first keys
// are common to all kinds, and the switch adds those of one kind.
nlohmann::json WebToolkit::widgetJson(const WidgetSettings& w) const {
    Json j;
    j["kind"] = std::string(kindName(w.kind));
    j["name"] = nameOf(w);
    const PixelRect& b = w.bounds;
    // The box is in surface coordinates; the figures, strokes and line ends further down count
    // from its top left corner.
    j["box"] = Json::array({b.x, b.y, b.w, b.h});
    j["visible"] = w.visible;
    j["enabled"] = w.enabled;
    j["focusable"] = takesClickFocus(w);
    if (!w.toolTip().empty()) j["tip"] = text(w.toolTip());
    // A cell gets its label from cellsLook(), which knows the table.
    if (!w.cell) j["label"] = accessibleLabel(w);
    // How it looks, as every backend draws it.
    LookState state;
    // Focus is part of the drawing, so a move of it makes both the old and the new widget out of
    // date; flush() sends the two again. A cell counts as focused only while the grid has the
    // focus and the cell is its current one.
    state.focused = w.cell ? gridHasFocus() && grid().current() == &w : focusedWidget() == &w;
    // This is the state of the whole form; the widget's own `enabled` reaches drawList() through
    // `w`.
    state.enabled = formEnabled();
    Json ops = Json::array();
    // The page lays out the texts, so no exact text sizes exist on this side and an approximate
    // measurer has to do.
    for (const DrawOp& op : drawList(w, state, ApproximateMeasurer{})) ops.push_back(opJson(op));
    j["ops"] = std::move(ops);
    switch (w.kind) {
    case WidgetKind::TextBox:
    case WidgetKind::ComboBox:
    case WidgetKind::Label: textLook(w, j); break;
    case WidgetKind::CheckBox:
        textLook(w, j);
        j["value"] = int(w.value);
        break;
    case WidgetKind::VScrollBar:
        j["value"] = int(w.value);
        j["min"] = int(w.min);
        j["max"] = int(w.max);
        j["small"] = int(w.smallChange);
        j["large"] = int(w.largeChange);
        j["valueText"] = text(accessibleValueOf(w));
        break;
    case WidgetKind::Shape: {
        const Outline o = outlineOf(w);
        j["figure"] = rectOf(o.figure, b);
        j["form"] = formName(o.form);
        j["radius"] = o.cornerRadius;
        j["opaque"] = isOpaque(w);
        j["back"] = cssColor(w.backColor);
        j["fillStyle"] = int(w.fillStyle);
        j["fill"] = cssColor(w.fillColor);
        // Without a stroke the key is missing altogether, so the page has to test for it before
        // reading a width or style.
        if (o.stroked) {
            j["stroke"] = Json{{"color", cssColor(w.borderColor)},
                               {"width", o.strokeWidth},
                               {"style", int(o.style)},
                               {"rect", rectOf(o.stroke, b)},
                               {"fills", o.strokeFills}};
        }
        break;
    }
    case WidgetKind::Line: {
        const Outline o = outlineOf(w);
        // The ends keep their order, so the direction survives: from (30, 20) to (10, 50) in a box
        // at (10, 20) gives 20, 0, 0, 30.
        j["ends"] = Json::array({o.x1 - b.x, o.y1 - b.y, o.x2 - b.x, o.y2 - b.y});
        j["straight"] = o.straight;
        j["round"] = o.cap == LineCap::Round;
        if (o.stroked)
            j["stroke"] = Json{{"color", cssColor(w.borderColor)}, {"width", o.strokeWidth}, {"style", int(o.style)}};
        break;
    }
    }
    return j;
}

// By default dump() throws on a string that is not valid UTF-8; the replace handler writes U+FFFD
// instead, so one bad text cannot stop the message. The -1 keeps the JSON on one line.
std::string WebToolkit::widgetLook(const WidgetSettings& w) const {
    return widgetJson(w).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string WebToolkit::surfaceLook() const {
    Json j;
    j["width"] = surfacePixelWidth();
    j["height"] = surfacePixelHeight();
    j["back"] = cssColor(backColor());
    Json rects = Json::array();
    // The array keeps the order of backdropRects(), each entry being x, y, width, height in pixels
    // and then the colour.
    for (const BackdropRect& r : backdropRects()) {
        const PixelRect p = pixelRect(r);
        rects.push_back(Json::array({p.x, p.y, p.w, p.h, cssColor(r.color)}));
    }
    j["rects"] = std::move(rects);
    return j.dump();
}

// makeFont() sends this to have a line measured, and textLook() builds its font from the same
// fontOf(), so measuring and drawing name the font alike. web_toolkit.cpp declares this function
// itself instead of through a header: a changed signature must be changed there too.
std::string fontJson(const FontSettings& f) { return fontOf(f).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace paperlet::web
