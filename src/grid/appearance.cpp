// Grid appearance: colours, fonts, line colour, show flags, tab index, backdrop.
//
// The looks go to row 0 and the total boxes only. Every other row is loaded as
// a copy of row 0, so looks given before tDisplayLines reach every row, and
// looks given after it reach row 0 and the totals alone.

#include "core/control.h"

#include <array>

namespace paperlet {

namespace {

// tBackColor has its own order for the boxes.
constexpr std::array<Widget, 6> kTotalBoxesForBackColor = {TotalTotal, TaxTotal, DiscountTotal,
                                                           SubTotalTotal, Deposit, FinalTotal};
constexpr std::array<Widget, 15> kGridLines = {LineLeft,    LineRight,   LineTop,  LineBottom, LineBottom2,
                                               LineBottom3, LineBottom4, LineDiv1, LineDiv2,   LineDiv3,
                                               LineDiv4,    LineDiv5,    LineDiv6, LineDiv7,   LineDiv8};

// Each look goes to the row-0 cells in column order, then to the total boxes.
template <typename Set>
void forRowZeroAndTotals(const std::array<Widget, 6>& boxes, Set&& set) {
    for (Widget column : kGridColumns) set(element(column));
    for (Widget box : boxes) set(element(box));
}

}  // namespace

// A failing widget stops these setters; the kept setting changes only once
// every widget has the value.

void Control::tBackColor(Int32 color) {
    forRowZeroAndTotals(kTotalBoxesForBackColor, [&](WidgetRef w) { setInt(w, Prop::BackColor, color); });
    state_.Grid.GridBackColor = color;
    state_.Grid.BackColorGiven = true;
}

void Control::tForeColor(Int32 color) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setInt(w, Prop::ForeColor, color); });
    state_.Grid.GridForeColor = color;
    state_.Grid.ForeColorGiven = true;
}

void Control::tTotalColor(Int32 color) {
    setInt(element(FinalTotal), Prop::ForeColor, color);
    state_.Grid.GridTotalColor = color;
    state_.Grid.TotalColorGiven = true;
}

void Control::tFontName(const String& name) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setText(w, Prop::FontName, name); });
}

void Control::tFontSize(Int16 size) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setFloat(w, Prop::FontSize, float(size)); });
}

void Control::tFontBold(Bool v) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setBool(w, Prop::FontBold, v != 0); });
}

void Control::tFontItalic(Bool v) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setBool(w, Prop::FontItalic, v != 0); });
}

void Control::tFontStrikeThrough(Bool v) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setBool(w, Prop::FontStrikethru, v != 0); });
}

void Control::tFontUnderline(Bool v) {
    forRowZeroAndTotals(kTotalBoxes, [&](WidgetRef w) { setBool(w, Prop::FontUnderline, v != 0); });
}

void Control::tBorderColor(Int32 color) {
    for (Widget line : kGridLines) setInt(element(line), Prop::BorderColor, color);
}

// The show flags and the tab index are only kept; the layout, the backdrop and
// Finish read them.
void Control::tShowDeposit(Bool v) { state_.Grid.tShowDeposit = v; }
void Control::tShowTotal(Bool v) { state_.Grid.tShowTotal = v; }
void Control::tShowGrid(Bool v) { state_.Grid.tShowGrid = v; }

void Control::tTabIndex(Int16 index) {
    state_.Grid.GridTabIndex = index;
    noteTabIndex(index);
}

// Accepted for the host's sake; nothing on screen depends on it.
void Control::tPrintLines(Int16) {}

// The backdrop is one rectangle behind the cells. Its colour shows through the
// one-pixel gaps between the rows and so draws the horizontal grid lines; with
// the grid switched off it takes the cells' background, and no lines show.
void Control::tGridColor(Int32 color) {
    const GridSettings& g = state_.Grid;
    const float left = getFloat(element(InventNo), Prop::Left);
    const float top = getFloat(element(InventNo), Prop::Top);
    const float lastTop = getFloat(element(Total), Prop::Top);
    const int16_t rowsHeight = mul16(17, g.DisplayLines);

    const float x1 = left + 1;
    const float y1 = top + 1;
    const float x2 = float(g.GridWidth);
    const float y2 = (lastTop - 2) + float(rowsHeight);
    const int32_t fill = g.tShowGrid != 0 ? color : g.GridBackColor;
    check(toolkit_.paintRectangle(x1, y1, x2, y2, fill));
    // Let the host's window paint the backdrop before the call returns.
    toolkit_.yield();
}

}  // namespace paperlet
