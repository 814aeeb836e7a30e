#pragma once
// The control object: the one object a host creates for each form. It owns
// the designer surface (through the toolkit), the item counters and tables,
// the control-wide settings, the grid settings and the transaction store.
//
// Every interface member is a member function of this class of the same name
// and parameters. They return nothing: an error is raised with raise(Status)
// and stops the member where it stands (see errors.h). ControlInterface wraps
// them into the status-returning host interface.

#include "core/errors.h"
#include "core/events.h"
#include "core/records.h"
#include "core/widgets.h"
#include "core/transaction_store.h"
#include "platform/locale_conversions.h"
#include "platform/widget_toolkit.h"

#include <paperlet/interface.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace paperlet {

// Placed items added so far per kind, and the grid flag, in this order.
struct ItemCounts {
    int16_t labels = 0;
    int16_t textBoxes = 0;
    int16_t shapes = 0;
    int16_t lines = 0;
    int16_t grid = 0;
    int16_t combos = 0;
    int16_t checkBoxes = 0;
};

inline constexpr std::array<int16_t, 9> kDefaultColumnWidths = {68, 115, 41, 41, 64, 64, 64, 64, 64};

struct GridSettings {
    std::array<int16_t, 9> ColumnWidths = kDefaultColumnWidths;
    int16_t DisplayLines = 0;  // the displayed-line count N
    int32_t GridLeft = 0;
    int32_t GridTop = 0;
    int32_t GridWidth = 0;
    int32_t GridBackColor = 0;
    int32_t GridForeColor = 0;
    int32_t GridTotalColor = 0;
    // Whether the host has given tBackColor, tForeColor, tTotalColor at all.
    bool BackColorGiven = false;
    bool ForeColorGiven = false;
    bool TotalColorGiven = false;
    int16_t tShowDeposit = -1;
    int16_t tShowTotal = -1;
    int16_t tShowGrid = -1;
    int16_t GridTabIndex = 0;
};

struct ControlState {
    ::paperlet::ItemCounts ItemCounts;
    int16_t HighestTabIndex = 0;
    int32_t FormType = 0;

    // 1-based tables: record k is element k - 1 of the vector.
    std::vector<ComboItem> Combos;
    std::vector<TextItem> Texts;
    std::vector<CheckItem> Checks;
    std::vector<LabelItem> Labels;
    std::vector<ShapeItem> Shapes;
    std::vector<LineItem> Lines;

    GridSettings Grid;
    ::paperlet::TransactionStore TransactionStore;

    // The colours a cell or total box had when it took the focus, kept until
    // it loses the focus, for the colours the host has not given.
    struct ColoursBeforeFocus {
        WidgetRef widget;
        int32_t back = 0;
        int32_t fore = 0;
    };
    std::vector<ColoursBeforeFocus> FocusColours;

    // What the last scroll refill of the rows gave them, from which the next
    // may move the texts rather than write every one (InvoiceVScroll_Change).
    struct Refill {
        bool known = false;
        int32_t value = 0;
        int16_t rows = 0;
        char16_t separator = 0;
        uint64_t store = 0;  // the store's version
        uint64_t texts = 0;  // the toolkit's count of text changes after it
    };
    Refill LastRefill;

    // The cell that last had the focus, which F6 from a total box goes
    // back to.
    struct CellPlace {
        size_t column = 0;
        int16_t row = 0;
    };
    std::optional<CellPlace> LastCell;

    // Container settings, kept but read by nothing.
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BackColor = 0;
    float Zoom = 0;
};

class Control : private ToolkitEvents, private GridLines {
public:
    // Builds the designer surface on the toolkit and sets the starting values.
    // Raises StatusError when the toolkit cannot build the surface.
    Control(WidgetToolkit& toolkit, const LocaleConversions& locale);
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) void name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__));
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

    // The scroll bar's change handler: refills the rows from the store.
    void InvoiceVScroll_Change();

    // Focus and key handlers of the grid cells (with their row) and of the
    // total boxes. KeyCode is a virtual-key code; only the arrows act.
#define PAPERLET_CELL_HANDLERS(column)                                      \
    void column##_GotFocus(int16_t Index);                                  \
    void column##_LostFocus(int16_t Index);                                 \
    void column##_KeyDown(int16_t Index, int16_t KeyCode, int16_t Shift);
#define PAPERLET_BOX_HANDLERS(box)  \
    void box##_GotFocus();          \
    void box##_LostFocus();         \
    void box##_KeyDown(int16_t KeyCode, int16_t Shift);
    PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_CELL_HANDLERS)
    PAPERLET_FOR_EACH_TOTAL_BOX(PAPERLET_BOX_HANDLERS)
#undef PAPERLET_BOX_HANDLERS
#undef PAPERLET_CELL_HANDLERS

    const ControlState& state() const { return state_; }
    WidgetToolkit& toolkit() { return toolkit_; }
    const LocaleConversions& locale() const { return locale_; }

    // The colours a cell or total box takes on losing the focus; none where
    // it keeps the one it shows. `totalText`: the amount due's text colour.
    struct ColoursAfterFocus {
        std::optional<int32_t> back, fore;
    };
    ColoursAfterFocus coloursOnLosingFocus(WidgetRef w, bool totalText) const;

    // -- Events for the host ---------------------------------------------------
    // The handlers raise them as they go; they wait here until taken.
    bool hasEvents() const { return !events_.empty(); }
    std::vector<ControlEvent> takeEvents() { return std::exchange(events_, {}); }
    // `f` runs when a widget event has raised events, once the control's own
    // work for it is done (the handler and whatever it set off, a refill
    // included). It must not destroy the control.
    void onEventsRaised(std::function<void()> f) { eventsRaised_ = std::move(f); }
    // The stored line that displayed row `row` shows: its slot in the current
    // form type's array, or kNone for a row past the store or an empty slot.
    int32_t storedLineOfRow(int32_t row);

private:
    // ToolkitEvents: the widgets' events, routed to the handlers. An error
    // inside a handler ends the handler; the control stays usable.
    void gotFocus(WidgetRef w) override;
    void lostFocus(WidgetRef w) override;
    void keyDown(WidgetRef w, int16_t key, int16_t shift) override;
    void valueChanged(WidgetRef w) override;
    void focusLeft() override;
    void doubleClicked(WidgetRef w) override;

    // The events of the handlers: the focus reached a widget, a cell's row
    // was activated, the rows were refilled.
    void raiseEvent(ControlEvent e);
    void focusMovedTo(WidgetRef w);
    void activated(size_t column, int16_t row);
    void scrolledTo(int32_t value);
    // Counts the widget events being handled, nested ones included; the
    // outermost one's end tells of what they raised.
    struct Handling {
        explicit Handling(Control& c) : c(c) { ++c.handling_; }
        ~Handling();
        Control& c;
    };

    // GridLines: the stored lines of the current form type as a screen reader
    // reads the grid (grid/scrolling.cpp).
    int32_t lineCount() const override;
    int32_t firstShownLine() const override;
    std::vector<WidgetRef> totalBoxes() const override;
    void lineText(int32_t line, size_t column, std::u16string& out) const override;
    std::u16string_view columnHeader(size_t column) const override;
    // What the grid's total boxes and scroll bar are called.
    void nameForScreenReaders();

    // What the named handlers share: column k of the grid, a total box.
    void cellGotFocus(size_t column, int16_t row);
    void cellLostFocus(size_t column, int16_t row);
    void cellKeyDown(size_t column, int16_t row, int16_t key);
    void boxGotFocus(Widget box);
    void boxLostFocus(Widget box);
    void boxKeyDown(Widget box, int16_t key);
    // The focus colours of every cell and total box; `totalText`: the text
    // colour on losing the focus is GridTotalColor's, not GridForeColor's.
    void focusGained(WidgetRef w);
    void focusLost(WidgetRef w, bool totalText);
    bool visible(WidgetRef w) { return getBool(w, Prop::Visible); }

    void buildDesignerSurface();
    // The grid steps of Finish: lock and show the cells, totals, lines, scroll bar.
    void finishGrid();
    void UserControl_Initialize();

    // Add one item of a kind (counter, table, widget array).
    template <typename Record>
    void addItem(int16_t& counter, std::vector<Record>& table, Widget array);

    // The current record of a kind: record N of its table, N the kind's count;
    // SubscriptOutOfRange when there is none.
    template <typename Record>
    static Record& currentRecord(std::vector<Record>& table, int16_t count) {
        if (count < 1 || static_cast<size_t>(count) > table.size()) raise(Status::SubscriptOutOfRange);
        return table[static_cast<size_t>(count) - 1];
    }
    // A setter that the four text-bearing kinds share (their font, colours
    // and tool tip): the current item's record keeps the value, then the
    // item's widget takes it as property `p`.
    template <typename Record, typename Field>
    void setShared(std::vector<Record>& table, int16_t count, Widget array, Field TextBearingItem::*field,
                   const Field& value, Prop p) {
        currentRecord(table, count).*field = value;
        const WidgetRef w = element(array, count - 1);
        if constexpr (std::is_same_v<Field, std::u16string>) setText(w, p, value);
        else if constexpr (std::is_same_v<Field, int32_t>) setInt(w, p, value);
        else if (p == Prop::FontSize) setFloat(w, p, static_cast<float>(value));
        else setBool(w, p, value != 0);
    }
    // Record `number` (1-based) of a table; SubscriptOutOfRange when absent.
    template <typename Record>
    static Record& record(std::vector<Record>& table, int64_t number) {
        if (number < 1 || static_cast<uint64_t>(number) > table.size()) raise(Status::SubscriptOutOfRange);
        return table[static_cast<size_t>(number) - 1];
    }

    // Place a widget with one toolkit call per property, in the order left,
    // top, width, height, each as single precision: a refused value leaves
    // the properties before it applied.
    void setBounds(WidgetRef w, int32_t left, int32_t top, int32_t width, std::optional<int32_t> height = {}) {
        setFloat(w, Prop::Left, static_cast<float>(left));
        setFloat(w, Prop::Top, static_cast<float>(top));
        setFloat(w, Prop::Width, static_cast<float>(width));
        if (height) setFloat(w, Prop::Height, static_cast<float>(*height));
    }

    // Raise HighestTabIndex to `value` when it is greater.
    void noteTabIndex(int16_t value) {
        if (value > state_.HighestTabIndex) state_.HighestTabIndex = value;
    }

    // Toolkit shorthands that raise the toolkit's failure.
    void setFloat(WidgetRef w, Prop p, float v) { check(toolkit_.setFloat(w, p, v)); }
    void setBool(WidgetRef w, Prop p, bool v) { check(toolkit_.setBool(w, p, v)); }
    void setInt(WidgetRef w, Prop p, int32_t v) { check(toolkit_.setInt(w, p, v)); }
    void setText(WidgetRef w, Prop p, std::u16string_view v) { check(toolkit_.setText(w, p, v)); }
    float getFloat(WidgetRef w, Prop p) {
        float v = 0;
        check(toolkit_.getFloat(w, p, v));
        return v;
    }
    bool getBool(WidgetRef w, Prop p) {
        bool v = false;
        check(toolkit_.getBool(w, p, v));
        return v;
    }
    int32_t getInt(WidgetRef w, Prop p) {
        int32_t v = 0;
        check(toolkit_.getInt(w, p, v));
        return v;
    }

    WidgetToolkit& toolkit_;
    const LocaleConversions& locale_;
    ControlState state_;

    std::vector<ControlEvent> events_;
    std::function<void()> eventsRaised_;
    int handling_ = 0;
    // The widget the focus last moved to, and the stored line it showed (a
    // cell's), for the move a scroll makes under a focused cell.
    std::optional<WidgetRef> focus_;
    int32_t focusLine_ = kNone;
};

}  // namespace paperlet
