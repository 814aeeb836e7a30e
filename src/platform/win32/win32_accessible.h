#pragma once
// The grid's cells for screen readers on Windows: the surface's client object
// has one child a visible cell, named "Qty, row 3" and valued with its text,
// and the focused cell is the object's focus, as on the other backends.

#include "platform/cell_grid.h"

#include <windows.h>
#include <oleacc.h>

#include <functional>

namespace paperlet::win32 {

class CellsAccessible;

// A new object for the surface `surface` (one reference, the caller's); it
// reads `grid` live. `focused` says whether the grid has the keyboard focus.
CellsAccessible* createCellsAccessible(HWND surface, const CellGrid& grid, std::function<bool()> focused);
IAccessible* asAccessible(CellsAccessible* a);
// The control is going: the object answers that it is gone from now on.
void disconnect(CellsAccessible* a);

}  // namespace paperlet::win32
