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

// Gives the painted widgets, the grid and the surface their accessible
// interfaces. Once per process.
void installAccessibility();
// The cell that took the focus is the accessible focus.
void announceCellFocus(CellGridWidget* grid, WidgetSettings* cell);
// The rows show other stored lines: the table's data changed, and the focused
// cell, which stays where it is on screen, is the place of another line.
void announceLinesScrolled(CellGridWidget* grid);

}  // namespace paperlet::qt
