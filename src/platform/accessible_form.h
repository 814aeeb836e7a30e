#pragma once
// What assistive technology is told about a form, decided once for every
// backend: the name each widget is read by, which widgets are decoration and
// stay out of the tree, and the grid as a table of the stored lines rather
// than of the rows on screen. A backend's accessible layer only maps these
// answers onto its platform's objects and raises the events.

#include "platform/cell_grid.h"
#include "platform/widget_model.h"
#include "platform/widget_toolkit.h"

#include <optional>
#include <string>
#include <vector>

namespace paperlet {

// Shapes and lines draw the form's frame and rules: nothing to read.
inline bool isDecoration(const WidgetSettings& w) { return isDrawing(w.kind); }

// The name a screen reader says for a widget: a label's or check box's
// caption (its line breaks as spaces), else the logic's name for it, else
// the caption of `label` (the form's label that names it, labelOf), else
// `fallback` (the widget's own name, "Texts[3]"). The tool tip is not a
// name: element copies inherit element 0's, and it is said as the
// description (accessibleDescription).
std::u16string accessibleName(const WidgetSettings& w, std::u16string_view fallback,
                              const WidgetSettings* label = nullptr);
inline std::u16string accessibleDescription(const WidgetSettings& w) { return w.toolTip(); }

// The label that names a text box, combo box or scroll bar without a caption
// of its own, among the form's other shown widgets: the nearest label at its
// left on the same row, else the one just above it, as browsers pair a
// form's fields with their labels. A label counts only where no other
// widget stands between the two. Null where none does.
const WidgetSettings* labelOf(const WidgetSettings& w, const std::vector<const WidgetSettings*>& others);

// The order a reader goes through things placed on a form: row by row from
// the top, left to right within a row, as a page is read. Boxes whose tops lie
// above the middle of the row's first box are on its row. Indexes of `boxes`.
std::vector<size_t> readingOrder(const std::vector<PixelRect>& boxes);

// What a reader says for a cell with no text, as it says it of an empty cell
// of any table.
inline constexpr std::u16string_view kBlankCell = u"blank";

// What the grid's table is called.
inline constexpr std::u16string_view kGridTableName = u"Transaction lines";

// A place in the grid's table: the stored line (from 0) and the column.
struct TableCell {
    int32_t row = 0;
    int32_t column = 0;
    friend bool operator==(const TableCell&, const TableCell&) = default;
    friend auto operator<=>(const TableCell&, const TableCell&) = default;
};

// The grid as a table: one row a stored line, one column a cell array. The
// rows on screen are a window onto it that starts at the first shown line.
// Without the logic's lines (a bare toolkit), the rows are the rows on
// screen and the headers the arrays' names.
class GridTable {
public:
    GridTable(const CellGrid& cells, const GridLines* lines, const std::vector<std::u16string>& headers)
        : cells_(cells), lines_(lines), headers_(headers) {}

    // The stored lines, or the rows on screen where those are more: every
    // cell on screen has its place.
    int32_t rowCount() const;
    int32_t columnCount() const { return int32_t(cells_.columns().size()); }
    // The host's header where it gave one, else the logic's.
    std::u16string header(int32_t column) const;
    int32_t firstShownLine() const { return lines_ ? lines_->firstShownLine() : 0; }

    // The visible cell that shows a place now, or null.
    const WidgetSettings* shownCell(TableCell at) const;
    // The text at a place: what its cell shows, or the stored line's text
    // where no cell shows it; empty outside the table.
    std::u16string text(TableCell at) const;
    // Where a cell of the grid is in the table, if it is one.
    std::optional<TableCell> placeOf(const WidgetSettings& cell) const;
    // The place of the grid's current cell, if it has one.
    std::optional<TableCell> current() const;

    // What a reader calls a place: its text, or "blank" where it has none,
    // never its column's name, which would sound like a value.
    std::u16string spokenText(TableCell at) const;
    // A stored line as a reader is told of it, "Line 9 of 24" (`row` from 0).
    std::u16string lineName(int32_t row) const;
    // What more a place says: its column and line ("Discount, line 9 of
    // 24"), then its cell's tool tip where it has one.
    std::u16string description(TableCell at) const;

private:
    int32_t shownRows() const;

    const CellGrid& cells_;
    const GridLines* lines_;
    const std::vector<std::u16string>& headers_;
};

}  // namespace paperlet
