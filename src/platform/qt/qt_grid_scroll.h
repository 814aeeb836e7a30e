#pragma once
// A scroll step of the grid's lines made by moving the pixels of the
// window's backing store: GridPixelScroll decides which pixels move and
// which are painted; this checks that the screen holds what the form last
// painted, from the step's start to its end, and carries the move out.

#include "platform/grid_scroll.h"
#include "platform/widget_model.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace paperlet::qt {

class CellGridWidget;
class SurfaceWidget;

class GridScrollStep {
public:
    // Before the rows are refilled: paints what waits to be painted and notes
    // what the cells in sight show. False when this step cannot be moved.
    bool begin(SurfaceWidget& surface, CellGridWidget& grid);
    // After the refill, with nothing but the cells changed: moves the pixels
    // `dy` down (up when negative) and marks what the move does not give.
    // False when it moved nothing; the caller then repaints as usual.
    bool finish(SurfaceWidget& surface, CellGridWidget& grid, const std::vector<BackdropRect>& backdrop, int dy);

private:
    GridPixelScroll pixels_;
    std::vector<GridOverlay> overlays_;
    QRect sight_;  // what of the surface was in sight
    QPoint at_;  // where the surface sat
    const QWidget* focus_ = nullptr;
    uint64_t paints_ = 0;
};

}  // namespace paperlet::qt
