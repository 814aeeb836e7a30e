#pragma once
// The form for screen readers on Windows. The surface's client object is the
// form: its painted labels as simple children read by their captions, its
// native controls' windows, and the grid's table. The table (object id
// kTableObjectId) holds the stored lines (accessible_form.h): its simple
// children the column headers, then every place row by row, called by its
// column, valued with its text and described by its row; the focused cell is
// the table's focus, as on the other backends.

#include "platform/accessible_form.h"

#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace paperlet::win32 {

class CellsAccessible;
class FormAccessible;

// The object id the table answers to in WM_GETOBJECT and in the events of
// its cells: an id of the application's own, beside the surface's client
// object, which is the whole form.
inline constexpr LONG kTableObjectId = 1;

// What the form's object holds, in the order the widgets were made: a label
// the surface paints (a simple child with its caption), a native control's
// window, or the grid's table.
struct FormChild {
    enum class Kind : uint8_t { Text, Window, Table } kind = Kind::Text;
    std::u16string name;  // a painted label's
    RECT screen{};        // a painted label's, in screen pixels
    HWND window = nullptr;
    bool enabled = true;
};

// A new object for the surface's client area (one reference, the caller's):
// the form, whose children `children` lists live; `table` is the grid's.
FormAccessible* createFormAccessible(HWND surface, std::function<std::vector<FormChild>()> children,
                                     std::function<CellsAccessible*()> table);
IAccessible* asAccessible(FormAccessible* a);
void disconnect(FormAccessible* a);

// A new object for the surface `surface` (one reference, the caller's); it
// reads `table` live. `focused` says whether the grid has the keyboard focus.
CellsAccessible* createCellsAccessible(HWND surface, std::function<GridTable()> table, std::function<bool()> focused);
// The child id of a place of the table.
long childIdOf(const GridTable& table, TableCell place);
IAccessible* asAccessible(CellsAccessible* a);
// The control is going: the object answers that it is gone from now on.
void disconnect(CellsAccessible* a);

}  // namespace paperlet::win32
