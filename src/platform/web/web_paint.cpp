// Each kind's look as the page draws it: what web/src/dom.js needs to style
// an element, from the settings and the shared outline. The page decides no
// geometry; it maps these onto CSS and SVG.

#include "platform/outline.h"
#include "platform/utf.h"
#include "platform/web/web_toolkit.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace paperlet::web {

namespace {

using Json = nlohmann::json;

// The CSS system colours that play the part of each system colour index.
constexpr const char* kSystemColors[kHighestSystemColor + 1] = {
    "ButtonFace",     // 0 scroll bar
    "Canvas",         // 1 desktop
    "Highlight",      // 2 active caption
    "ButtonFace",     // 3 inactive caption
    "ButtonFace",     // 4 menu
    "Field",          // 5 window background
    "ButtonBorder",   // 6 window frame
    "ButtonText",     // 7 menu text
    "FieldText",      // 8 window text
    "HighlightText",  // 9 caption text
    "ButtonFace",     // 10 active border
    "ButtonFace",     // 11 inactive border
    "Canvas",         // 12 application workspace
    "Highlight",      // 13 selection background
    "HighlightText",  // 14 selection text
    "ButtonFace",     // 15 button face
    "ButtonBorder",   // 16 button shadow
    "GrayText",       // 17 grey text
    "ButtonText",     // 18 button text
    "GrayText",       // 19 inactive caption text
    "ButtonFace",     // 20 button highlight
    "ButtonBorder",   // 21 3D dark shadow
    "ButtonFace",     // 22 3D light
    "InfoText",       // 23 tool-tip text
    "InfoBackground", // 24 tool-tip background
};

std::string text(std::u16string_view t) { return toUtf8(t); }

Json fontOf(const FontSettings& f) {
    return Json{{"name", text(f.name)},
                {"px", std::max(1.0, std::round(double(f.size) * 96.0 / 72.0))},
                {"bold", f.bold},
                {"italic", f.italic},
                {"strike", f.strikethrough},
                {"underline", f.underline}};
}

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
    j["insets"] = Json::array({o.text.frame, o.text.left, o.text.top, o.text.right, o.text.bottom});
    j["locked"] = w.locked;
}

}  // namespace

std::string cssColor(int32_t value) {
    if (!isValidColor(value)) return "#000000";
    const auto v = uint32_t(value);
    if (v & 0x80000000u) return kSystemColors[v & 0xFFu];
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", v & 0xFFu, (v >> 8) & 0xFFu, (v >> 16) & 0xFFu);
    return buf;
}

nlohmann::json WebToolkit::widgetJson(const WidgetSettings& w) const {
    Json j;
    j["kind"] = std::string(kindName(w.kind));
    j["name"] = nameOf(w);
    const PixelRect& b = w.bounds;
    j["box"] = Json::array({b.x, b.y, b.w, b.h});
    j["visible"] = w.visible;
    j["enabled"] = w.enabled;
    j["focusable"] = takesClickFocus(w);
    if (!w.toolTip().empty()) j["tip"] = text(w.toolTip());
    if (!w.cell) j["label"] = accessibleLabel(w);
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

std::string WebToolkit::widgetLook(const WidgetSettings& w) const {
    return widgetJson(w).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string WebToolkit::surfaceLook() const {
    Json j;
    j["width"] = surfacePixelWidth();
    j["height"] = surfacePixelHeight();
    j["back"] = cssColor(backColor());
    Json rects = Json::array();
    for (const BackdropRect& r : backdropRects()) {
        const PixelRect p = pixelRect(r);
        rects.push_back(Json::array({p.x, p.y, p.w, p.h, cssColor(r.color)}));
    }
    j["rects"] = std::move(rects);
    return j.dump();
}

std::string fontJson(const FontSettings& f) { return fontOf(f).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace paperlet::web
