#pragma once
// The grid of cells: text boxes of a few arrays that a backend holds and
// paints as one widget. A backend's cost of repainting or showing sibling
// widgets grows with their number, and a grid may hold tens of thousands of
// text boxes; as cells of one widget they cost what their pixels cost.
//
// This is the grid's state, the same on every backend: its columns, the cell
// it holds the focus for, the cell under a point, the names a screen reader
// says, and the region waiting to be repainted.

#include "platform/widget_model.h"

#include <algorithm>
#include <string>
#include <vector>

namespace paperlet {

class CellGrid {
public:
    // The cells of one array, by index, null where none is loaded; painted in
    // the order the columns were added.
    void addColumn(const std::vector<WidgetSettings*>* cells, std::string name);
    const std::vector<const std::vector<WidgetSettings*>*>& columns() const { return columns_; }

    // "Qty, row 6" for Qty[5]: the name a screen reader says for a cell.
    std::string cellName(const WidgetSettings& cell) const;
    // The visible cell at a point of the surface, the topmost if several.
    WidgetSettings* cellAt(int32_t x, int32_t y) const;
    // The visible cells, column by column.
    std::vector<WidgetSettings*> visibleCells() const;

    // Calls f(cell) for every visible cell whose bounds meet `area`, column
    // by column in row order. A long grid's rows mostly lie outside what a
    // paint covers: where a column's rows run down the surface in order, as
    // a grid's do, only those that reach the area are looked at.
    template <typename F>
    void forEachVisibleIn(const PixelRect& area, F&& f) const;
    // A cell was added, or its bounds changed.
    void cellsMoved() { orderKnown_ = false; }

    // The cell the grid holds the focus for, whether or not it has it now.
    WidgetSettings* current() const { return current_; }
    void setCurrent(WidgetSettings* cell) { current_ = cell; }

    // What to repaint: a backend keeps the region as a union of rectangles,
    // and adding each of a refill's thousands of cells to it one by one takes
    // time that grows with the square of their number. Past a few, the grid
    // marks a rectangle round every visible cell instead, once, and the
    // cells inside it need no mark of their own until the next paint. Returns
    // the rectangle to mark now, empty when there is none.
    PixelRect markDirty(const PixelRect& r) {
        // Inside what is marked already, as most of a refill is.
        if (marked_.covers(r)) return {};
        return markNew(r);
    }
    // Whether anything was marked since the last paint.
    bool anyMarked() const { return pendingCount_ > 0; }
    // A paint took everything marked so far.
    void painted() {
        marked_ = {};
        pendingCount_ = 0;
    }

private:
    PixelRect markNew(const PixelRect& r);
    // Whether each column's cells are all loaded and their tops and bottoms
    // never go up from one row to the next.
    const std::vector<bool>& columnsInOrder() const;

    mutable std::vector<bool> inOrder_;
    mutable bool orderKnown_ = false;

    std::vector<const std::vector<WidgetSettings*>*> columns_;
    std::vector<std::string> names_;
    WidgetSettings* current_ = nullptr;
    PixelRect marked_;  // marked since the last paint, as one rectangle
    // Round every rectangle ever marked: a cell in sight was marked where it
    // is when it came into sight or moved there, so this holds every one.
    PixelRect reach_;
    int pendingCount_ = 0;
};

template <typename F>
void CellGrid::forEachVisibleIn(const PixelRect& area, F&& f) const {
    if (area.empty()) return;
    const std::vector<bool>& ordered = columnsInOrder();
    for (size_t k = 0; k < columns_.size(); ++k) {
        const std::vector<WidgetSettings*>& cells = *columns_[k];
        auto first = cells.begin();
        if (ordered[k]) {
            // The first row whose bottom is below the area's top.
            first = std::partition_point(cells.begin(), cells.end(), [&](const WidgetSettings* c) {
                return c->bounds.y + c->bounds.h <= area.y;
            });
        }
        for (auto it = first; it != cells.end(); ++it) {
            const WidgetSettings* c = *it;
            if (!c) continue;
            if (ordered[k] && c->bounds.y >= area.y + area.h) break;
            if (c->visible && c->bounds.intersects(area)) f(*c);
        }
    }
}

}  // namespace paperlet
