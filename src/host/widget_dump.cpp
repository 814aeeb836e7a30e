#include "host/widget_dump.h"

#include "platform/qt/qt_toolkit.h"

#include <QString>

#include <cmath>
#include <cstdio>

namespace paperlet::host {

using json = Dump;

namespace {

// Surface pixels as whole numbers; the toolkit keeps them in single precision.
json pixels(float v) {
    if (!std::isfinite(v)) return nullptr;
    return static_cast<int64_t>(std::lround(v));
}

std::string utf8(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
}

const char* kindName(WidgetKind k) {
    switch (k) {
        case WidgetKind::TextBox: return "TextBox";
        case WidgetKind::ComboBox: return "ComboBox";
        case WidgetKind::CheckBox: return "CheckBox";
        case WidgetKind::Label: return "Label";
        case WidgetKind::Shape: return "Shape";
        case WidgetKind::Line: return "Line";
        case WidgetKind::VScrollBar: return "VScrollBar";
    }
    return "?";
}

bool showsText(WidgetKind k) {
    return k == WidgetKind::TextBox || k == WidgetKind::ComboBox || k == WidgetKind::CheckBox ||
           k == WidgetKind::Label;
}

}  // namespace

std::string colorHex(int32_t color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(color)));
    return buf;
}

json dumpWidget(const qt::WidgetState& w) {
    json j = json::object();
    j["name"] = w.name;
    j["kind"] = kindName(w.kind);
    j["visible"] = w.visible;
    j["enabled"] = w.enabled;
    if (w.kind == WidgetKind::Line) {
        j["x1"] = pixels(w.x1);
        j["y1"] = pixels(w.y1);
        j["x2"] = pixels(w.x2);
        j["y2"] = pixels(w.y2);
    } else {
        j["left"] = pixels(w.left);
        j["top"] = pixels(w.top);
        j["width"] = pixels(w.width);
        j["height"] = pixels(w.height);
    }
    if (showsText(w.kind)) {
        j["text"] = utf8(w.text);
        j["backColor"] = colorHex(w.backColor);
        j["foreColor"] = colorHex(w.foreColor);
        j["font"] = {{"name", utf8(w.font.name)},
                     {"size", w.font.size},
                     {"bold", w.font.bold},
                     {"italic", w.font.italic},
                     {"strikethrough", w.font.strikethrough},
                     {"underline", w.font.underline}};
        j["toolTip"] = utf8(w.toolTip);
        j["locked"] = w.locked;
        j["tabStop"] = w.tabStop;
    }
    switch (w.kind) {
        case WidgetKind::TextBox:
            j["borderStyle"] = w.borderStyle;
            j["tabIndex"] = w.tabIndex;
            break;
        case WidgetKind::ComboBox: j["tabIndex"] = w.tabIndex; break;
        case WidgetKind::CheckBox:
            j["value"] = w.value;
            j["tabIndex"] = w.tabIndex;
            break;
        case WidgetKind::Label:
            j["alignment"] = w.alignment;
            j["borderStyle"] = w.borderStyle;
            break;
        case WidgetKind::VScrollBar:
            j["value"] = w.value;
            j["min"] = w.min;
            j["max"] = w.max;
            j["smallChange"] = w.smallChange;
            j["largeChange"] = w.largeChange;
            j["tabStop"] = w.tabStop;
            j["tabIndex"] = w.tabIndex;
            break;
        case WidgetKind::Shape:
            j["shape"] = w.shape;
            j["backStyle"] = w.backStyle;
            j["backColor"] = colorHex(w.backColor);
            j["fillStyle"] = w.fillStyle;
            j["fillColor"] = colorHex(w.fillColor);
            j["borderStyle"] = w.borderStyle;
            j["borderColor"] = colorHex(w.borderColor);
            j["borderWidth"] = w.borderWidth;
            break;
        case WidgetKind::Line:
            j["borderColor"] = colorHex(w.borderColor);
            j["borderStyle"] = w.borderStyle;
            j["borderWidth"] = w.borderWidth;
            break;
    }
    return j;
}

json dumpWidgets(const qt::QtToolkit& toolkit, std::span<const CallResult> calls) {
    json out = json::object();

    json callList = json::array();
    for (const CallResult& c : calls) {
        json entry = {{"member", c.member}, {"status", statusHex(c.status)}};
        if (failed(c.status)) {
            std::string message(statusMessage(c.status));
            if (!c.detail.empty()) message += ": " + c.detail;
            entry["message"] = message;
        }
        callList.push_back(std::move(entry));
    }
    out["calls"] = std::move(callList);

    out["surface"] = {{"width", pixels(toolkit.surfaceWidth())},
                      {"height", pixels(toolkit.surfaceHeight())},
                      {"backColor", colorHex(toolkit.surfaceBackColor())}};

    json widgets = json::array();
    for (const qt::WidgetState& w : toolkit.widgetStates()) widgets.push_back(dumpWidget(w));
    out["widgets"] = std::move(widgets);

    out["tabOrder"] = toolkit.tabOrder();
    if (auto focus = toolkit.focusName()) out["focus"] = *focus;
    else out["focus"] = nullptr;

    json backdrop = json::array();
    for (const qt::BackdropRect& r : toolkit.backdrop())
        backdrop.push_back({{"x1", pixels(r.x1)},
                            {"y1", pixels(r.y1)},
                            {"x2", pixels(r.x2)},
                            {"y2", pixels(r.y2)},
                            {"color", colorHex(r.color)}});
    out["backdrop"] = std::move(backdrop);
    return out;
}

std::string dumpText(const json& dump) { return dump.dump(2, ' ', false, json::error_handler_t::replace); }

}  // namespace paperlet::host
