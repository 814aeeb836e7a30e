#include "host/widget_dump.h"

#include "platform/toolkit_driver.h"
#include "platform/utf.h"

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

json fieldValue(const WidgetState& w, Prop p) {
    switch (p) {
    case Prop::Visible: return w.visible;
    case Prop::Enabled: return w.enabled;
    case Prop::Left: return pixels(w.left);
    case Prop::Top: return pixels(w.top);
    case Prop::Width: return pixels(w.width);
    case Prop::Height: return pixels(w.height);
    case Prop::X1: return pixels(w.x1);
    case Prop::Y1: return pixels(w.y1);
    case Prop::X2: return pixels(w.x2);
    case Prop::Y2: return pixels(w.y2);
    case Prop::Text: return toUtf8(w.text);
    case Prop::BackColor: return colorHex(w.backColor);
    case Prop::ForeColor: return colorHex(w.foreColor);
    case Prop::FontName:
        return {{"name", toUtf8(w.font.name)},
                {"size", w.font.size},
                {"bold", w.font.bold},
                {"italic", w.font.italic},
                {"strikethrough", w.font.strikethrough},
                {"underline", w.font.underline}};
    case Prop::ToolTipText: return toUtf8(w.toolTip);
    case Prop::Locked: return w.locked;
    case Prop::TabStop: return w.tabStop;
    case Prop::Value: return w.value;
    case Prop::Min: return w.min;
    case Prop::Max: return w.max;
    case Prop::SmallChange: return w.smallChange;
    case Prop::LargeChange: return w.largeChange;
    case Prop::Alignment: return w.alignment;
    case Prop::Shape: return w.shape;
    case Prop::BackStyle: return w.backStyle;
    case Prop::FillStyle: return w.fillStyle;
    case Prop::FillColor: return colorHex(w.fillColor);
    case Prop::BorderStyle: return w.borderStyle;
    case Prop::BorderColor: return colorHex(w.borderColor);
    case Prop::BorderWidth: return w.borderWidth;
    case Prop::TabIndex: return w.tabIndex;
    default: return nullptr;
    }
}

}  // namespace

std::string colorHex(int32_t color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(color)));
    return buf;
}

json dumpWidget(const WidgetState& w) {
    json j = json::object();
    j["name"] = w.name;
    j["kind"] = std::string(kindName(w.kind));
    for (const DumpField& f : dumpFields())
        if (hasKind(f.kinds, w.kind)) j[std::string(f.key)] = fieldValue(w, f.prop);
    return j;
}

json dumpWidgets(const ToolkitDriver& toolkit, std::span<const CallResult> calls) {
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
    for (const WidgetState& w : toolkit.widgetStates()) widgets.push_back(dumpWidget(w));
    out["widgets"] = std::move(widgets);

    out["tabOrder"] = toolkit.tabOrder();
    if (auto focus = toolkit.focusName()) out["focus"] = *focus;
    else out["focus"] = nullptr;

    json backdrop = json::array();
    for (const BackdropRect& r : toolkit.backdrop())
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
