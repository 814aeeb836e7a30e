// The grid of cells as an ARIA grid: only the shown cells have elements, in
// rows with the stored line each shows (aria-rowindex), each cell named by
// its column and line as the other backends name it, the focused cell the
// page's active element.

#include "platform/web/web_toolkit.h"

#include <nlohmann/json.hpp>

#include <map>

namespace paperlet::web {

std::string WebToolkit::cellsLook() const {
    using Json = nlohmann::json;
    // The stored line a row shows: the scroll bar's value is the number of
    // lines above the first row.
    const WidgetSettings* bar = cellsScrollBar();
    const int32_t above = bar ? bar->value : 0;
    const WidgetSettings* current = grid().current();
    std::map<int32_t, Json> rows;
    const PixelRect all{0, 0, std::max(surfacePixelWidth(), 1), std::max(surfacePixelHeight(), 1)};
    int32_t column = 0;
    for (const auto* cells : grid().columns()) {
        ++column;
        for (const WidgetSettings* c : *cells) {
            if (!c || !c->visible || !c->bounds.intersects(all)) continue;
            Json cell = nlohmann::json::parse(widgetLook(*c));
            cell["id"] = reinterpret_cast<uintptr_t>(c);
            cell["col"] = column;
            cell["label"] = grid().cellName(*c);
            cell["current"] = c == current;
            Json& row = rows[c->index];
            if (row.is_null()) row = Json{{"row", c->index}, {"line", int64_t(c->index) + above + 1}, {"cells", Json::array()}};
            row["cells"].push_back(std::move(cell));
        }
    }
    Json j;
    j["rows"] = Json::array();
    for (auto& [index, row] : rows) j["rows"].push_back(std::move(row));
    j["columns"] = column;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace paperlet::web
