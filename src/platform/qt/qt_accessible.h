#pragma once
// What the Qt backend tells accessibility clients: each painted widget's role,
// name, text and state, and the grid's cells as children of the grid.

class QWidget;

namespace paperlet {
struct WidgetSettings;
}

namespace paperlet::qt {

class CellGridWidget;

// Gives the painted widgets their role, text and state for accessibility
// clients; the name is the widget's ("Texts[3]"). Once per process.
void installAccessibility();
// The cell that took the focus is the accessible focus.
void announceCellFocus(CellGridWidget* grid, WidgetSettings* cell);

}  // namespace paperlet::qt
