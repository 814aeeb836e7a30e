#pragma once
// The grid for screen readers on Windows: the surface's client object is a
// table of the stored lines (accessible_form.h), its simple children the
// column headers, then every place row by row, called by its column, valued
// with its text and described by its row; the focused cell is the object's
// focus, as on the other backends.

#include "platform/accessible_form.h"

#include <windows.h>
#include <oleacc.h>

#include <functional>

namespace paperlet::win32 {

class CellsAccessible;

// A new object for the surface `surface` (one reference, the caller's); it
// reads `table` live. `focused` says whether the grid has the keyboard focus.
CellsAccessible* createCellsAccessible(HWND surface, std::function<GridTable()> table, std::function<bool()> focused);
// The child id of a place of the table.
long childIdOf(const GridTable& table, TableCell place);
IAccessible* asAccessible(CellsAccessible* a);
// The control is going: the object answers that it is gone from now on.
void disconnect(CellsAccessible* a);

}  // namespace paperlet::win32
