#pragma once
// The widget dump: the state of every widget of a control's surface as JSON,
// as `paperlet dump` prints it and the tests read it.
//
//   {
//     "calls":    [{"member": "Width", "status": "0x00000000"}, ...],
//     "events":   [{"event": "focus_moved", "widget": "Qty", "index": 5, "line": 6}, ...],
//     "surface":  {"width": 640, "height": 400, "backColor": "0x00FFFFFF"},
//     "widgets":  [{...}, ...],
//     "tabOrder": ["Texts[1]", "InventNo[0]", ...],
//     "focus":    "Qty[5]" or null,
//     "backdrop": [{"x1": 15, "y1": 126, "x2": 585, "y2": 225, "color": "0x00C0C0C0"}]
//   }
//
// "calls" has one entry per call of the form, user actions included; a failed
// call also has a "message". "events" has the events the control raised for
// its host, oldest first: "event" its name (events.def), then its fields by
// name, a row or stored line of none as null. Every widget of the surface is listed, hidden ones
// included, in creation order with array elements in index order. Each has
// "name" ("Texts[3]" for an array element, "Starting" for a single widget) and
// "kind" (TextBox, ComboBox, CheckBox, Label, Shape, Line or VScrollBar), then
// the fields of the widget model's dump table that its kind has, in the
// table's order:
//   all kinds   "visible" (its own visibility setting), "enabled"
//   all but a line "left", "top", "width", "height"; a line "x1", "y1", "x2", "y2"
//   text boxes, combo boxes, check boxes and labels
//               "text", "backColor", "foreColor", "font" {name, size, bold,
//               italic, strikethrough, underline}, "toolTip", "locked", "tabStop"
//   CheckBox    "value", "tabIndex"
//   VScrollBar  "tabStop", "value", "min", "max", "smallChange", "largeChange",
//               "tabIndex"
//   TextBox     "borderStyle", "tabIndex"; ComboBox "tabIndex"
//   Label       "alignment", "borderStyle"
//   Shape       "backColor", "shape", "backStyle", "fillStyle", "fillColor",
//               "borderStyle", "borderColor", "borderWidth"
//   Line        "borderStyle", "borderColor", "borderWidth"
//   text boxes, combo boxes, check boxes and labels, last: "lines", the
//               lines the backend that shows the widget lays its text out in
//               (a text box's and a combo box's rows, a label's and a check
//               box's rows wrapped to its width), and "linesShown", how many
//               of them show whole; both null where the backend cannot tell
//               (the headless one)
// "tabIndex" is the widget's place in the Tab key's order, 0 first, whether
// or not the Tab key stops there; "tabOrder" lists the places it stops at.
// Positions are whole surface pixels, colours "0x%08X" of the value last set,
// flags JSON Booleans.

#include "core/events.h"
#include "host/form_player.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace paperlet {
class HostAccess;
struct WidgetState;
}  // namespace paperlet

namespace paperlet::host {

// Keys keep the order above, for a reader of the printed dump.
using Dump = nlohmann::ordered_json;

// The latest kKept events a control raised, for its dump.
class EventLog {
public:
    static constexpr size_t kKept = 4096;
    void add(const ControlEvent& e);
    std::span<const ControlEvent> latest() const;

private:
    std::vector<ControlEvent> events_;  // up to twice kKept, the oldest dropped in halves
};

Dump dumpWidget(const WidgetState& w);
Dump dumpEvent(const ControlEvent& e);
Dump dumpWidgets(const HostAccess& toolkit, std::span<const CallResult> calls,
                 std::span<const ControlEvent> events = {});

// The dump as text; never fails on odd text in names or widgets.
std::string dumpText(const Dump& dump);

// The same text as dumpText(dumpWidgets(toolkit, calls)), written widget by
// widget as it is made: no widget is copied and no JSON value is built, so it
// costs the text it writes and little memory beyond it, however many widgets
// the form has. Whether `out` took it all.
// With DumpLooks::Yes the dump ends with "looks": each shown widget's draw
// list, lowest first, {"name", "ops": ["fill back Window rect 0,0 100x21",
// ...]}, what follows from measured text left out.
enum class DumpLooks : uint8_t { No, Yes };
bool writeDump(std::ostream& out, const HostAccess& toolkit, std::span<const CallResult> calls,
               std::span<const ControlEvent> events = {}, DumpLooks looks = DumpLooks::No);
// The same "looks" as JSON.
Dump dumpLooks(const HostAccess& toolkit);

std::string colorHex(int32_t color);

}  // namespace paperlet::host
