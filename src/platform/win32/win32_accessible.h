#pragma once
// The form for screen readers on Windows, as Microsoft Active Accessibility
// objects. The surface's client object is the form; its children, in the
// order the widgets were made, are the painted labels read by their
// captions, the native controls (each control's own client object, whose
// name and value come from accessible_form.h rather than from the system)
// and the grid's table. The table (also reachable by its object id
// kTableObjectId) holds a row of column headers and then one row per stored
// line; a row's children are its cells, called by their column and valued
// with their text. Every child is an object of its own, and parent, children
// and navigation agree both ways.

#include "platform/accessible_form.h"

#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace paperlet::win32 {

// The object id the table answers to in WM_GETOBJECT and in the focus events
// of its cells: an id of the application's own, beside the surface's client
// object, which is the whole form.
inline constexpr LONG kTableObjectId = 1;

// The child id that names a place's cell in an event of the table: the table
// gives the cell's object for it (get_accChild), wherever the row is. Ids of
// cells are negative, apart from the rows' (1 the headers, 2 the first line).
long childIdOf(const GridTable& table, TableCell place);

// What the objects read of the form; the toolkit answers.
class AccessibleSource;

// What a form's screen-reader objects hold while a client keeps them: the
// toolkit they read, cut (null) when it goes, after which they answer that
// they are gone.
struct AccessibleLink {
    AccessibleSource* source = nullptr;
};

// What the form holds for screen readers, in the order the widgets were made.
struct FormItem {
    enum class Kind : uint8_t { Label, Control, Table, TextBox } kind;
    const WidgetSettings* widget = nullptr;  // the label's or control's
    HWND window = nullptr;                   // the control's
};

class AccessibleSource {
public:
    // Whether there is a form to read.
    virtual bool accessibleAlive() const = 0;
    virtual HWND surfaceWindow() const = 0;
    // The form's children: shown, no decoration, the grid's cells as one
    // table where its first cell lies.
    virtual std::vector<FormItem> formItems() const = 0;
    virtual bool hasTable() const = 0;
    virtual GridTable table() const = 0;
    virtual bool gridHasFocus() const = 0;
    virtual std::u16string accessibleNameOf(const WidgetSettings& w) const = 0;
    virtual std::u16string accessibleValueOf(const WidgetSettings& w) const = 0;
    // The totals shown: the table's footer row.
    virtual std::vector<const WidgetSettings*> tableTotals() const = 0;
    // The native control's widget a window shows, or null.
    virtual const WidgetSettings* controlOf(HWND window) const = 0;
    // The grid's cells on screen, in the surface's pixels, and the cell under
    // a point of the screen.
    virtual PixelRect gridExtent() const = 0;
    virtual const WidgetSettings* cellAtScreen(POINT p) const = 0;
    // A rectangle of the surface's pixels on the screen, at the window's DPI.
    virtual RECT onScreen(const PixelRect& r) const = 0;

    // WM_GETOBJECT of the surface (the form, the grid's table) or of a
    // control's window: the object's reference, or 0 for the system's own.
    LRESULT accessibleObject(HWND h, WPARAM wp, LPARAM lp);
    // The toolkit is going: every object given out answers that it is gone.
    void cutAccessibleLink();

protected:
    ~AccessibleSource() = default;

private:
    std::shared_ptr<AccessibleLink> link_;
};

}  // namespace paperlet::win32
