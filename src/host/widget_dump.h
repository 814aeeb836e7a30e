#pragma once
// The widget dump: the state of every widget of a control's surface as JSON,
// as `paperlet dump` prints it and the tests read it.
//
//   {
//     "calls":    [{"member": "Width", "status": "0x00000000"}, ...],
//     "surface":  {"width": 640, "height": 400, "backColor": "0x00FFFFFF"},
//     "widgets":  [{...}, ...],
//     "tabOrder": ["Texts[1]", "InventNo[0]", ...],
//     "focus":    "Qty[5]" or null,
//     "backdrop": [{"x1": 15, "y1": 126, "x2": 585, "y2": 225, "color": "0x00C0C0C0"}]
//   }
//
// "calls" has one entry per call of the form, user actions included; a failed
// call also has a "message". Every widget of the surface is listed, hidden ones
// included, in creation order with array elements in index order. Each has:
//   "name"     "Texts[3]" for an array element, "Starting" for a single widget
//   "kind"     TextBox, ComboBox, CheckBox, Label, Shape, Line or VScrollBar
//   "visible"  its own visibility setting; "enabled"
//   "left", "top", "width", "height", or for a line "x1", "y1", "x2", "y2"
// text boxes, combo boxes, check boxes and labels also have
//   "text", "backColor", "foreColor", "font" {name, size, bold, italic,
//   strikethrough, underline}, "toolTip", "locked", "tabStop"
// and by kind:
//   TextBox     "borderStyle", "tabIndex"
//   ComboBox    "tabIndex"
//   CheckBox    "value", "tabIndex"
//   Label       "alignment", "borderStyle"
//   VScrollBar  "value", "min", "max", "smallChange", "largeChange", "tabStop",
//               "tabIndex"
//   Shape       "shape", "backStyle", "backColor", "fillStyle", "fillColor",
//               "borderStyle", "borderColor", "borderWidth"
//   Line        "borderColor", "borderStyle", "borderWidth"
// "tabIndex" is the widget's place in the Tab key's order, 0 first, whether
// or not the Tab key stops there; "tabOrder" lists the places it stops at.
// Positions are whole surface pixels, colours "0x%08X" of the value last set,
// flags JSON Booleans.

#include "host/form_player.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>

namespace paperlet::qt {
class QtToolkit;
struct WidgetState;
}  // namespace paperlet::qt

namespace paperlet::host {

// Keys keep the order above, for a reader of the printed dump.
using Dump = nlohmann::ordered_json;

Dump dumpWidget(const qt::WidgetState& w);
Dump dumpWidgets(const qt::QtToolkit& toolkit, std::span<const CallResult> calls);

// The dump as text; never fails on odd text in names or widgets.
std::string dumpText(const Dump& dump);

std::string colorHex(int32_t color);

}  // namespace paperlet::host
