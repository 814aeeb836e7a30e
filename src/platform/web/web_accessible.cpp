// The grid of cells as an ARIA grid of the stored lines, as the shared model
// (accessible_form.h) makes the table for every backend: only the shown cells
// have elements, in rows with the stored line each shows (aria-rowindex),
// each cell named by its column's header, the focused cell the page's active
// element. Widgets are named by the shared model too.

#include "platform/accessible_form.h"
#include "platform/utf.h"
#include "platform/web/web_toolkit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace paperlet::web {

std::string WebToolkit::cellsLook() {
    using Json = nlohmann::json;
    const GridTable table = this->table();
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
        const int32_t column = int32_t(std::find(ids.begin(), ids.end(), c.id) - ids.begin());
        const std::optional<TableCell> place = table.placeOf(c);
        const TableCell at = place ? *place : TableCell{c.index, column};
        cell["label"] = table.text(at).empty() || table.spokenText(at) == kBlankCell ? toUtf8(kBlankCell) : std::string();
        cell["description"] = toUtf8(table.description(at));
        cell["current"] = &c == current;
        Json& row = rows[c.index];
        if (row.is_null())
            row = Json{{"row", c.index}, {"line", (place ? place->row : c.index) + 1},
                       {"name", toUtf8(table.lineName(place ? place->row : c.index))}, {"cells", Json::array()}};
        row["cells"].push_back(std::move(cell));
        shownCells_.push_back(&c);
        inPage_.insert(&c);
    });
    const int32_t column = int32_t(columns.size());
    Json j;
    j["rows"] = Json::array();
    for (auto& [index, row] : rows) j["rows"].push_back(std::move(row));
    j["columns"] = column;
    // The columns' headers, the host's where it gave them: the grid's first row.
    j["headers"] = Json::array();
    for (int32_t i = 0; i < column; ++i) j["headers"].push_back(toUtf8(table.header(i)));
    j["rowCount"] = table.rowCount();
    // The totals, the grid's footer row: the page's numbers of their elements.
    j["totals"] = Json::array();
    for (const WidgetSettings* t : tableTotals()) j["totals"].push_back(reinterpret_cast<uintptr_t>(t));
    j["name"] = toUtf8(kGridTableName);
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace paperlet::web

namespace paperlet::web {

std::string WebToolkit::accessibleLabel(const WidgetSettings& w) const {
    if (isDecoration(w)) return {};
    return toUtf8(accessibleNameOf(w));
}

}  // namespace paperlet::web
