// Cell focus and keyboard: the focused cell or total box shows the selection
// colours, the arrow keys move between cells and between total boxes, and Up
// and Down at the edge rows scroll the stored lines through the rows.

#include "core/control.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace paperlet {

namespace {

constexpr int16_t kLeft = 37;
constexpr int16_t kUp = 38;
constexpr int16_t kRight = 39;
constexpr int16_t kDown = 40;
constexpr int16_t kEnter = 13;
// F6, which none of the form's other keys use, goes between the lines and
// the totals: a keyboard reaches the amount due without the mouse, and
// comes back to the cell it left (docs/accessibility.md).
constexpr int16_t kLinesAndTotals = 117;

constexpr int32_t kSelectionBack = int32_t(0x8000000D);
constexpr int32_t kSelectionText = int32_t(0x8000000E);

}  // namespace

// -- Focus colours ------------------------------------------------------------

// On losing the focus a cell takes the grid's colours. A colour the host has
// not given would be black, which turns the text invisible on its background;
// for those the widget gets back the colour it had before it took the focus.
void Control::focusGained(WidgetRef w) {
    const GridSettings& g = state_.Grid;
    auto& saved = state_.FocusColours;
    // A second gain without a loss between keeps the colours of the first.
    const bool known = std::any_of(saved.begin(), saved.end(),
                                   [&](const ControlState::ColoursBeforeFocus& c) { return c.widget == w; });
    if (!known && (!g.BackColorGiven || !g.ForeColorGiven || !g.TotalColorGiven))
        saved.push_back({w, getInt(w, Prop::BackColor), getInt(w, Prop::ForeColor)});
    setInt(w, Prop::BackColor, kSelectionBack);
    setInt(w, Prop::ForeColor, kSelectionText);
}

Control::ColoursAfterFocus Control::coloursOnLosingFocus(WidgetRef w, bool totalText) const {
    const GridSettings& g = state_.Grid;
    const auto& saved = state_.FocusColours;
    const auto it = std::find_if(saved.begin(), saved.end(),
                                 [&](const ControlState::ColoursBeforeFocus& c) { return c.widget == w; });
    const bool before = it != saved.end();
    const bool foreGiven = totalText ? g.TotalColorGiven : g.ForeColorGiven;
    ColoursAfterFocus out;
    if (g.BackColorGiven) out.back = g.GridBackColor;
    else if (before) out.back = it->back;
    if (foreGiven) out.fore = totalText ? g.GridTotalColor : g.GridForeColor;
    else if (before) out.fore = it->fore;
    return out;
}

void Control::focusLost(WidgetRef w, bool totalText) {
    const ColoursAfterFocus after = coloursOnLosingFocus(w, totalText);
    auto& saved = state_.FocusColours;
    saved.erase(std::remove_if(saved.begin(), saved.end(),
                               [&](const ControlState::ColoursBeforeFocus& c) { return c.widget == w; }),
                saved.end());
    if (after.back) setInt(w, Prop::BackColor, *after.back);
    if (after.fore) setInt(w, Prop::ForeColor, *after.fore);
}

void Control::cellGotFocus(size_t column, int16_t row) {
    state_.LastCell = ControlState::CellPlace{column, row};
    focusGained(element(kGridColumns[column], row));
}

void Control::cellLostFocus(size_t column, int16_t row) { focusLost(element(kGridColumns[column], row), false); }

void Control::boxGotFocus(Widget box) { focusGained(element(box)); }

void Control::boxLostFocus(Widget box) { focusLost(element(box), box == FinalTotal); }

// -- Cells ----------------------------------------------------------------------

void Control::cellKeyDown(size_t column, int16_t row, int16_t key) {
    const int32_t n = state_.Grid.DisplayLines;
    const Widget col = kGridColumns[column];
    const WidgetRef scroll = element(InvoiceVScroll);
    switch (key) {
        case kDown:
            if (row < n - 1) check(toolkit_.setFocus(element(col, row + 1)));
            // At the bottom row the lines move up and the focus stays.
            if (row == n - 1) {
                const int32_t v = getInt(scroll, Prop::Value);
                if (v < getInt(scroll, Prop::Max)) setInt(scroll, Prop::Value, v + 1);
            }
            break;
        case kUp:
            if (row > 0) check(toolkit_.setFocus(element(col, row - 1)));
            if (row == 0) {
                const int32_t v = getInt(scroll, Prop::Value);
                if (v > 0) setInt(scroll, Prop::Value, v - 1);
            }
            break;
        case kRight:
        case kLeft: {
            // The other eight columns, wrapping round, to the first shown one.
            const size_t count = kGridColumns.size();
            for (size_t step = 1; step < count; ++step) {
                const size_t k = key == kRight ? (column + step) % count : (column + count - step) % count;
                const WidgetRef target = element(kGridColumns[k], row);
                if (visible(target)) {
                    check(toolkit_.setFocus(target));
                    break;
                }
            }
            break;
        }
        case kEnter:
            activated(column, row);
            break;
        case kLinesAndTotals:
            for (Widget box : {DiscountTotal, SubTotalTotal, TaxTotal, TotalTotal, Deposit, FinalTotal})
                if (visible(element(box)) && getBool(element(box), Prop::Enabled)) {
                    check(toolkit_.setFocus(element(box)));
                    break;
                }
            break;
        default:
            break;
    }
}

// -- Total boxes ----------------------------------------------------------------

void Control::boxKeyDown(Widget box, int16_t key) {
    // Give the focus to the first shown box of a list of candidates.
    const auto first = [&](std::initializer_list<Widget> candidates) {
        for (Widget w : candidates) {
            if (visible(element(w))) {
                check(toolkit_.setFocus(element(w)));
                return;
            }
        }
    };
    const auto depositReachable = [&] {
        return getBool(element(Deposit), Prop::Enabled) && visible(element(Deposit));
    };

    if (key == kLinesAndTotals) {
        // Back to the cell last left, else the first shown one of the top row.
        const ControlState::CellPlace at = state_.LastCell.value_or(ControlState::CellPlace{});
        if (visible(element(kGridColumns[at.column], at.row))) {
            check(toolkit_.setFocus(element(kGridColumns[at.column], at.row)));
            return;
        }
        for (Widget col : kGridColumns)
            if (visible(element(col, 0))) {
                check(toolkit_.setFocus(element(col, 0)));
                return;
            }
        return;
    }

    switch (box) {
        case DiscountTotal:
            if (key == kRight) first({SubTotalTotal, TaxTotal, TotalTotal});
            if (key == kLeft) first({TotalTotal, TaxTotal, SubTotalTotal});
            break;
        case SubTotalTotal:
            if (key == kRight) first({TaxTotal, TotalTotal, DiscountTotal});
            if (key == kLeft) first({DiscountTotal, TotalTotal, TaxTotal});
            break;
        case TaxTotal:
            if (key == kRight) first({TotalTotal, DiscountTotal, SubTotalTotal});
            if (key == kLeft) first({SubTotalTotal, DiscountTotal, TotalTotal});
            break;
        case TotalTotal:
            if (key == kRight) first({DiscountTotal, SubTotalTotal, TaxTotal});
            if (key == kLeft) first({TaxTotal, SubTotalTotal, DiscountTotal});
            if (key == kDown) {
                if (depositReachable()) first({Deposit});
                else first({FinalTotal});
            }
            break;
        case Deposit:
            if (key == kDown) first({FinalTotal});
            if (key == kUp) first({TotalTotal});
            break;
        case FinalTotal:
            if (key == kUp) {
                if (depositReachable()) first({Deposit});
                else first({TotalTotal});
            }
            break;
        default:
            break;
    }
}

// -- The handlers by name ---------------------------------------------------------

#define PAPERLET_CELL_HANDLERS(column)                                                           \
    void Control::column##_GotFocus(int16_t Index) { cellGotFocus(columnIndex(column), Index); }   \
    void Control::column##_LostFocus(int16_t Index) { cellLostFocus(columnIndex(column), Index); } \
    void Control::column##_KeyDown(int16_t Index, int16_t KeyCode, int16_t) {                      \
        cellKeyDown(columnIndex(column), Index, KeyCode);                                          \
    }
#define PAPERLET_BOX_HANDLERS(box)                                   \
    void Control::box##_GotFocus() { boxGotFocus(box); }             \
    void Control::box##_LostFocus() { boxLostFocus(box); }           \
    void Control::box##_KeyDown(int16_t KeyCode, int16_t) { boxKeyDown(box, KeyCode); }
PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_CELL_HANDLERS)
PAPERLET_FOR_EACH_TOTAL_BOX(PAPERLET_BOX_HANDLERS)
#undef PAPERLET_BOX_HANDLERS
#undef PAPERLET_CELL_HANDLERS

}  // namespace paperlet
