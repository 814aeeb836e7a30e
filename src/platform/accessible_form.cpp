/*
 * Picks the name a widget is read by, and translates between places in the grid's table and the
 * cells on screen. Both directions use one rule: a table row is the first shown line plus the
 * cell's index, so shownCell subtracts that line and placeOf adds it. Text is looked up through
 * shownCell first and falls back to the stored lines. Answers are worked out from the cells and
 * lines at each call, so they follow scrolling without being told.
 */
#include "platform/accessible_form.h"

#include <algorithm>

namespace paperlet {

namespace {

// Runs of white space, line breaks among them, as one space, none at the ends:
// a caption is said as one line.
std::u16string simplified(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    bool space = false;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v') {
            // The space is only noted here and written once another character follows, so a run at
            // the end is dropped; at the start `out` is still empty and nothing is noted. " a \r\n
            // b " gives "a b".
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(u' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::u16string accessibleName(const WidgetSettings& w, std::u16string_view fallback) {
    if (w.kind == WidgetKind::Label || w.kind == WidgetKind::CheckBox) {
        std::u16string caption = simplified(w.text);
        if (!caption.empty()) return caption;
    }
    if (!w.extras().accessibleName.empty()) return w.extras().accessibleName;
    std::u16string tip = simplified(w.toolTip());
    if (!tip.empty()) return tip;
    return std::u16string(fallback);
}

int32_t GridTable::shownRows() const {
    int32_t rows = 0;
    // Each column is scanned from its end and only down to the highest row found so far. Visible
    // cells at indexes 2 and 4 give 5: hidden rows in between count too.
    for (const std::vector<WidgetSettings*>* column : cells_.columns())
        for (size_t i = column->size(); i-- > size_t(rows);)
            if ((*column)[i] && (*column)[i]->visible) {
                rows = int32_t(i) + 1;
                break;
            }
    return rows;
}

int32_t GridTable::rowCount() const {
    const int32_t shown = shownRows();
    if (!lines_) return shown;
    // A row on screen past the store's end still has its place.
    const int64_t rows = std::max<int64_t>(lines_->lineCount(), int64_t(firstShownLine()) + shown);
    return int32_t(std::min<int64_t>(rows, INT32_MAX));
}

std::u16string GridTable::header(int32_t column) const {
    if (column < 0 || column >= columnCount()) return {};
    if (size_t(column) < headers_.size() && !headers_[size_t(column)].empty()) return headers_[size_t(column)];
    if (lines_) {
        const std::u16string_view h = lines_->columnHeader(size_t(column));
        if (!h.empty()) return std::u16string(h);
    }
    const std::vector<WidgetSettings*>& cells = *cells_.columns()[size_t(column)];
    // Row 0's cell stands for the column: "Qty, row 1" gives "Qty". Without a cell there the
    // header is empty.
    const std::string name = cells.empty() || !cells[0] ? std::string() : cells_.cellName(*cells[0]);
    // The array's own name: what comes before ", row".
    const std::string array = name.substr(0, name.find(','));
    return std::u16string(array.begin(), array.end());
}

const WidgetSettings* GridTable::shownCell(TableCell at) const {
    if (at.column < 0 || at.column >= columnCount()) return nullptr;
    const int64_t row = int64_t(at.row) - firstShownLine();
    const std::vector<WidgetSettings*>& cells = *cells_.columns()[size_t(at.column)];
    if (row < 0 || row >= int64_t(cells.size())) return nullptr;
    const WidgetSettings* c = cells[size_t(row)];
    return c && c->visible ? c : nullptr;
}

std::u16string GridTable::text(TableCell at) const {
    if (const WidgetSettings* c = shownCell(at)) return c->text;
    std::u16string out;
    if (lines_ && at.row >= 0 && at.column >= 0 && at.column < columnCount())
        lines_->lineText(at.row, size_t(at.column), out);
    return out;
}

std::optional<TableCell> GridTable::placeOf(const WidgetSettings& cell) const {
    const auto& columns = cells_.columns();
    for (size_t k = 0; k < columns.size(); ++k) {
        const std::vector<WidgetSettings*>& cells = *columns[k];
        // Cells of different arrays share indexes, so the pointer itself must match, not just the
        // index.
        if (cell.index >= 0 && size_t(cell.index) < cells.size() && cells[size_t(cell.index)] == &cell)
            return TableCell{int32_t(std::min<int64_t>(int64_t(firstShownLine()) + cell.index, INT32_MAX)),
                             int32_t(k)};
    }
    return std::nullopt;
}

std::optional<TableCell> GridTable::current() const {
    const WidgetSettings* c = cells_.current();
    return c ? placeOf(*c) : std::nullopt;
}

}  // namespace paperlet
