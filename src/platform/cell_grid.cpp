/*
 * Holds the grid's columns as pointers to cell arrays kept elsewhere, which must outlive it.
 * Adding a column, or a call to cellsMoved, drops the cached row order, and columnsInOrder
 * rebuilds it when next asked; a stale order could make a paint pass over visible cells.
 */
#include "platform/cell_grid.h"

namespace paperlet {

void CellGrid::addColumn(const std::vector<WidgetSettings*>* cells, std::string name) {
    columns_.push_back(cells);
    names_.push_back(std::move(name));
    orderKnown_ = false;
}

const std::vector<bool>& CellGrid::columnsInOrder() const {
    if (orderKnown_) return inOrder_;
    inOrder_.assign(columns_.size(), true);
    for (size_t k = 0; k < columns_.size(); ++k) {
        const WidgetSettings* above = nullptr;
        for (const WidgetSettings* c : *columns_[k]) {
            // Empty bounds lie nowhere; any may sit anywhere in a column.
            if (!c || c->bounds.empty()) {
                inOrder_[k] = false;
                break;
            }
            // Tops decide where a paint stops and bottoms where it starts, so both must hold. A
            // row at 0 of height 30 followed by one at 10 of height 10 fails: its bottom drops
            // from 30 to 20.
            if (above && (c->bounds.y < above->bounds.y ||
                          int64_t(c->bounds.y) + c->bounds.h < int64_t(above->bounds.y) + above->bounds.h)) {
                inOrder_[k] = false;
                break;
            }
            above = c;
        }
    }
    orderKnown_ = true;
    return inOrder_;
}

std::string CellGrid::cellName(const WidgetSettings& cell) const {
    for (size_t k = 0; k < columns_.size(); ++k)
        if (!columns_[k]->empty() && columns_[k]->front() && columns_[k]->front()->id == cell.id)
            return names_[k] + ", row " + std::to_string(int64_t(cell.index) + 1);
    return {};
}

WidgetSettings* CellGrid::cellAt(int32_t x, int32_t y) const {
    // Backwards, since later columns are painted over earlier ones.
    for (auto col = columns_.crbegin(); col != columns_.crend(); ++col)
        for (auto c = (*col)->crbegin(); c != (*col)->crend(); ++c)
            if (*c && (*c)->visible && (*c)->bounds.contains(x, y)) return *c;
    return nullptr;
}

std::vector<WidgetSettings*> CellGrid::visibleCells() const {
    std::vector<WidgetSettings*> cells;
    for (const auto* column : columns_)
        for (WidgetSettings* c : *column)
            if (c && c->visible) cells.push_back(c);
    return cells;
}

PixelRect CellGrid::markNew(const PixelRect& r) {
    if (r.empty()) return {};
    reach_ = reach_.united(r);
    // The 17th rectangle since a paint returns the whole reach; `reach_` outlasts paints, while
    // the count starts again.
    if (++pendingCount_ <= 16) return r;
    // Past a few, every cell at once: the rest of a refill then lies inside.
    marked_ = reach_;
    return marked_;
}

}  // namespace paperlet
