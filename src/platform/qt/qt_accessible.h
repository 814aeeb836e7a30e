#pragma once
// What the Qt backend tells accessibility clients: each painted widget's role,
// name, text and state, the grid as a table of the stored lines with a cell
// object for every place of it, and the surface as the parent of the form's
// widgets (the sheets that hold them, and the decoration, are not shown).

class QWidget;

namespace paperlet {
struct WidgetSettings;
}

namespace paperlet::qt {

class CellGridWidget;
class PaintedWidget;

// Gives the painted widgets, the grid and the surface their accessible
// interfaces. Once per process.
void installAccessibility();
// The cell that took the focus is the accessible focus.
void announceCellFocus(CellGridWidget* grid, WidgetSettings* cell);
// A text box scrolled by its keys: a reader's caret is at its first row shown,
// and the reader reads the row.
void announceTextScrolled(PaintedWidget* box);
// Once the focus change being delivered now is done, the widget or cell
// that has the focus is the accessible focus again. Qt reports a widget's
// focus after its focus-in handler has run: where that handler passes the
// focus on (the surface to its first stop) or names a cell (the grid), Qt's
// own report of the widget would otherwise come last and a screen reader
// would speak the container, not what has the focus.
void announceFocusLater(QWidget* from);
// The rows show other stored lines: the table's data changed, and the focused
// cell, which stays where it is on screen, is the place of another line.
void announceLinesScrolled(CellGridWidget* grid);

}  // namespace paperlet::qt
