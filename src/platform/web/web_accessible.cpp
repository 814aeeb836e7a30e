// The grid of cells as an ARIA grid: only the shown cells have elements, in
// rows with the stored line each shows (aria-rowindex), each cell named by
// its column and line as the other backends name it, the focused cell the
// page's active element.

#include "platform/web/web_toolkit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace paperlet::web {

std::string WebToolkit::cellsLook() {
    using Json = nlohmann::json;
    // The stored line a row shows: the scroll bar's value is the number of
    // lines above the first row.
    const WidgetSettings* bar = cellsScrollBar();
    const int32_t above = bar ? bar->value : 0;
    const WidgetSettings* current = grid().current();
    std::map<int32_t, Json> rows;
    for (const WidgetSettings* c : shownCells_) inPage_.erase(c);
    shownCells_.clear();
    const PixelRect all{0, 0, std::max(surfacePixelWidth(), 1), std::max(surfacePixelHeight(), 1)};
    const auto& columns = grid().columns();
    // The column of a cell by its array; a grid has a handful.
    std::vector<WidgetId> ids;
    for (const auto* cells : columns) ids.push_back(!cells->empty() && cells->front() ? cells->front()->id : WidgetId(-1));
    grid().forEachVisibleIn(all, [&](const WidgetSettings& c) {
        Json cell = widgetJson(c);
        cell["id"] = reinterpret_cast<uintptr_t>(&c);
        cell["col"] = int(std::find(ids.begin(), ids.end(), c.id) - ids.begin()) + 1;
        cell["label"] = grid().cellName(c);
        cell["current"] = &c == current;
        Json& row = rows[c.index];
        if (row.is_null()) row = Json{{"row", c.index}, {"line", int64_t(c.index) + above + 1}, {"cells", Json::array()}};
        row["cells"].push_back(std::move(cell));
        shownCells_.push_back(&c);
        inPage_.insert(&c);
    });
    const int32_t column = int32_t(columns.size());
    Json j;
    j["rows"] = Json::array();
    for (auto& [index, row] : rows) j["rows"].push_back(std::move(row));
    j["columns"] = column;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace paperlet::web
