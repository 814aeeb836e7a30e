#pragma once
// A scroll step of the grid's lines made by moving pixels, decided once for
// every backend.
//
// A step refills every row, and each row in sight then shows what its
// neighbour showed a moment before. Instead of painting every row in sight
// again, a backend moves the pixels of the rows on screen, as a list view
// does, and paints only what the move cannot give: the row that comes into
// sight, each cell that does not show what the cell it takes the pixels of
// showed, and whatever else of the form lies over the rows and does not look
// the same a row further on (a label, a shape, the ends of a rule line, the
// edges of a painted rectangle).
//
// That needs the screen to hold what the form last painted: the backend
// moves a step only when nothing of the form waits to be painted as it
// begins, nothing is painted while it runs, and nothing but the cells
// changes. Those checks are the backend's; which pixels move and which are
// painted is decided here.

#include "platform/cell_grid.h"
#include "platform/widget_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace paperlet {

// A widget of the form that lies over the rows, in the surface's pixels:
// with `line` set, a line widget whose outline decides what of it looks the
// same a row further on.
struct GridOverlay {
    PixelRect bounds;
    const WidgetSettings* line = nullptr;
};

// From one row of cells to the next, in pixels: what one line's scroll moves
// the rows by. 0 without two rows.
int rowPitch(const CellGrid& grid);

class GridPixelScroll {
public:
    // The pixels to move and what to paint after the move.
    struct Plan {
        PixelRect band;  // moved by dy, clipped to itself
        std::vector<PixelRect> repaint;  // to paint after the move; they may overlap
    };

    // Before the rows are refilled: notes what the cells in `sight` (the part
    // of the surface on screen) show; `current` is the cell that shows the
    // focus, if any. False when no cell is in sight.
    bool begin(const CellGrid& grid, const PixelRect& sight, const WidgetSettings* current);
    // After the refill: how to move the pixels `dy` down (up when negative),
    // or none when moving them would not pay or could not give what painting
    // gives. Either way the step is over.
    std::optional<Plan> finish(const CellGrid& grid, const WidgetSettings* current,
                               const std::vector<BackdropRect>& backdrop, std::span<const GridOverlay> overlays,
                               int dy);
    // Forgets a step begun.
    void cancel() { count_ = 0; }
    bool begun() const { return count_ > 0; }
    const PixelRect& sight() const { return sight_; }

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
    PixelRect band_;  // the rows in sight
    PixelRect sight_;
};

}  // namespace paperlet
