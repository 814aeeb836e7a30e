#pragma once
// What the control needs of a widget platform: its surface, child widgets in
// named widget arrays, a handful of properties, focus, yield and events.
//
// The logic addresses every widget by (widget id, element index) and never by a
// toolkit object, so a backend may hold widgets in whatever form is fastest.
// No toolkit header may be included here.

#include <paperlet/status.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet {

enum class WidgetKind : uint8_t { TextBox, ComboBox, CheckBox, Label, Shape, Line, VScrollBar };

// A widget id is chosen by the caller when it creates the widget; the toolkit
// only keeps it. Non-array widgets have the single element 0.
using WidgetId = uint16_t;

struct WidgetRef {
    WidgetId id = 0;
    int32_t index = 0;
    friend auto operator<=>(const WidgetRef&, const WidgetRef&) = default;
};

// Properties, each with the value type it takes and gives back.
enum class Prop : uint8_t {
    // float: pixels of the surface, and the font size in points
    Left, Top, Width, Height, X1, Y1, X2, Y2, FontSize,
    // bool
    Visible, Enabled, Locked, TabStop, FontBold, FontItalic, FontStrikethru, FontUnderline,
    // int32: colours 0x00BBGGRR (top bit: system colour index), codes, counters
    BackColor, ForeColor, FillColor, BorderColor, TabIndex, Value, Min, Max, SmallChange,
    LargeChange, Alignment, BorderStyle, Shape, BackStyle, FillStyle, BorderWidth,
    // text
    Text, FontName, ToolTipText,
};

// System colour indexes the logic uses by number.
inline constexpr int32_t kSystemColorBit = int32_t(0x80000000u);
inline constexpr int32_t systemColor(int index) { return kSystemColorBit | index; }

// Events of the widgets back into the logic. The toolkit calls them on the
// user-interface thread; each runs to its end before the next is delivered.
class ToolkitEvents {
public:
    virtual ~ToolkitEvents() = default;
    virtual void gotFocus(WidgetRef w) = 0;
    virtual void lostFocus(WidgetRef w) = 0;
    // key: a 16-bit virtual-key code (37 Left, 38 Up, 39 Right, 40 Down, 9 Tab);
    // shift: the modifier state, bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
    virtual void keyDown(WidgetRef w, int16_t key, int16_t shift) = 0;
    virtual void valueChanged(WidgetRef w) = 0;
    // After lostFocus: no widget of the surface has the focus any more.
    virtual void focusLeft() {}
    // A double click on a widget, after the click that gave it the focus.
    virtual void doubleClicked(WidgetRef) {}
};

// What assistive technology reads of the grid beyond the rows on screen: the
// stored lines, which only the logic holds. The logic answers; a toolkit
// only asks, and never keeps what it was told.
class GridLines {
public:
    // The lines in the store: the rows of the grid's table.
    virtual int32_t lineCount() const = 0;
    // The line (from 0) that the grid's first row shows.
    virtual int32_t firstShownLine() const = 0;
    // The text of a line in grid column `column` as a row showing it would
    // read; empty for a line outside the store.
    virtual void lineText(int32_t line, size_t column, std::u16string& out) const = 0;
    // What a screen reader calls the column ("Quantity").
    virtual std::u16string_view columnHeader(size_t column) const = 0;
    // The boxes that total the lines, in reading order: the table's footer.
    virtual std::vector<WidgetRef> totalBoxes() const { return {}; }

protected:
    ~GridLines() = default;
};

class WidgetToolkit {
public:
    virtual ~WidgetToolkit() = default;

    // The designer surface. Widgets are created once, hidden, in the order of
    // the calls; an array widget gets its element 0 now.
    virtual Status createWidget(WidgetId id, WidgetKind kind, std::string_view name,
                                bool isArray) = 0;
    // These text-box arrays are the columns of one grid of cells: element i of
    // each is row i. A backend may hold and paint them as one widget; the
    // logic still addresses every cell by (array, index). Called once, after
    // the arrays were created and before any element is loaded.
    virtual Status groupCells(std::span<const WidgetId> arrays) = 0;
    // Load element `index` of an array: hidden, with every other setting
    // copied from element 0 as it stands now. An existing element fails with
    // ElementAlreadyLoaded.
    virtual Status loadElement(WidgetId array, int32_t index) = 0;

    // Properties. A value of the wrong kind or outside what the widget accepts
    // fails with InvalidPropertyValue; an element that is not loaded with
    // ElementNotLoaded. Setting TabIndex to 0 moves the widget to the front of
    // the tab order; the others keep their order behind it.
    virtual Status setFloat(WidgetRef w, Prop p, float v) = 0;
    virtual Status setBool(WidgetRef w, Prop p, bool v) = 0;
    virtual Status setInt(WidgetRef w, Prop p, int32_t v) = 0;
    virtual Status setText(WidgetRef w, Prop p, std::u16string_view v) = 0;
    virtual Status getFloat(WidgetRef w, Prop p, float& out) = 0;
    virtual Status getBool(WidgetRef w, Prop p, bool& out) = 0;
    virtual Status getInt(WidgetRef w, Prop p, int32_t& out) = 0;

    // A grid's refill after a scroll of `by` lines, where the rows held what
    // the last refill gave them: row r of each array, 0 <= r < rows, takes
    // the text row r + by had, as setText would give it. The `by` rows left
    // over at one end hold texts to be set again. False, changing nothing,
    // when the toolkit cannot or a row is missing.
    virtual bool shiftTexts(std::span<const WidgetId> arrays, int32_t rows, int32_t by) {
        (void)arrays, (void)rows, (void)by;
        return false;
    }
    // A count that moves whenever a widget's text changes or a widget is
    // made: the same count means every text is as it was.
    virtual uint64_t textChanges() const { return 0; }

    // Move in one step; a missing width or height keeps the current one.
    virtual Status move(WidgetRef w, float left, float top, std::optional<float> width = {},
                        std::optional<float> height = {}) = 0;
    virtual Status setFocus(WidgetRef w) = 0;

    // The control's own surface.
    virtual Status setSurfaceWidth(float v) = 0;
    virtual Status setSurfaceHeight(float v) = 0;
    virtual Status setSurfaceBackColor(int32_t color) = 0;
    // Paint a rectangle filled and outlined in `color` on the surface, behind
    // every child widget; it stays until the surface is destroyed.
    virtual Status paintRectangle(float x1, float y1, float x2, float y2, int32_t color) = 0;

    // Assistive technology: the name a screen reader says for a widget whose
    // own text does not name it (a total box, the scroll bar), and where the
    // grid's stored lines are to be read. `lines` outlives the toolkit's use
    // of it, or is taken back with null.
    virtual Status setAccessibleName(WidgetRef w, std::u16string_view name) = 0;
    virtual void setGridLines(const GridLines* lines) = 0;

    // Process the thread's waiting window messages.
    virtual void yield() = 0;
    // Run `task` from the thread's message loop once the message being
    // handled now is done, tasks in the order posted. Nothing of the caller
    // is on the stack then, so a task may destroy the control. A toolkit
    // destroyed first drops its tasks.
    virtual void post(std::function<void()> task) = 0;

    virtual void setEventSink(ToolkitEvents* sink) = 0;
};

}  // namespace paperlet
