#pragma once
// A scroll step of the grid's lines made by moving pixels.
//
// A step refills every row, and each row in sight then shows what its
// neighbour showed a moment before. Instead of painting every row in sight
// again, the step moves the pixels of the rows in the window's backing store,
// as a list view does, and paints only what the move cannot give: the row
// that comes into sight, each cell that does not show what the cell it takes
// the pixels of showed, and whatever else of the form lies over the rows and
// does not look the same a row further on (a label, a shape, the ends of a
// rule line, the edges of a painted rectangle).
//
// That needs the screen to hold what the form last painted: a step is moved
// only when nothing of the form waits to be painted as it begins, nothing is
// painted while it runs, and nothing but the cells changes.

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
    // What decides a cell's pixels, besides its place.
    struct Look {
        std::u16string text;
        const Font* font = nullptr;
        int32_t backColor = 0, foreColor = 0;
        int8_t alignment = 0, borderStyle = 0;
        bool focused = false;
        void take(const WidgetSettings& cell, bool focused);
        bool sameAs(const WidgetSettings& cell, bool focused) const;
    };
    struct Shown {
        PixelRect bounds;
        Look look;
    };
    // A cell's place, and which of shown_ it is (or the new cell's order).
    struct Placed {
        int32_t y, x, w, h;
        size_t index;
    };

    std::vector<Shown> shown_;
    size_t count_ = 0;  // of shown_ in use: the rest keep their buffers
    std::vector<Placed> before_, after_;  // sorted by place
    QRect band_;  // the rows in sight, in the surface's pixels
    QRect sight_;  // what of the surface was in sight
    QPoint at_;  // where the surface sat
    const QWidget* focus_ = nullptr;
    uint64_t paints_ = 0;
};

}  // namespace paperlet::qt
