// Start and Finish: the loading notice while the host describes the form, and
// turning the description into the finished form.

#include "core/control.h"

#include <algorithm>
#include <array>
#include <vector>

namespace paperlet {

void Control::Start() {
    const WidgetRef notice = element(Starting);
    setText(notice, Prop::Text, u"Loading Form.  Please wait...");
    check(toolkit_.move(notice, 0, 0));
    setBool(notice, Prop::Visible, true);
    toolkit_.yield();  // let the host's window paint the notice before it goes on
}

namespace {

// One item that takes part in the tab order.
struct TabEntry {
    WidgetRef widget;
    int16_t TabStop;
    int16_t TabIndex;
};

}  // namespace

void Control::Finish() {
    ControlState& s = state_;
    const bool grid = hasGrid(s.FormType);

    setBool(element(Starting), Prop::Visible, false);

    // The Tab key enters the grid at its first cell only.
    if (grid) setBool(element(InventNo), Prop::TabStop, true);

    // Tab order. Counting c down from HighestTabIndex to 1, every item whose
    // TabIndex is c is moved to the front of the tab order, so the item with
    // TabIndex 1 ends first. Within one c the items are visited combos, check
    // boxes, text boxes (each in item order), then the grid's first cell.
    // The tab-stop flags are the same on every round, so they are applied on
    // the first round only, and later rounds move just the items of their
    // index: the finished order is that of the round-by-round walk without
    // its cost of HighestTabIndex times the item count.
    if (s.HighestTabIndex >= 1) {
        const int16_t highest = s.HighestTabIndex;
        // The first round, c = highest, item by item as it reaches them: a
        // missing record stops Finish there, with the items before it done.
        std::vector<TabEntry> items;
        const auto firstRound = [&](auto& table, int16_t count, Widget array) {
            for (int32_t k = 1; k <= count; ++k) {
                const auto& r = record(table, k);
                const WidgetRef w = element(array, k - 1);
                if (r.TabStop != 0) {
                    setBool(w, Prop::TabStop, true);
                    if (r.TabIndex == highest) setInt(w, Prop::TabIndex, 0);
                } else {
                    setBool(w, Prop::TabStop, false);
                }
                items.push_back({w, r.TabStop, r.TabIndex});
            }
        };
        firstRound(s.Combos, s.ItemCounts.combos, Combos);
        firstRound(s.Checks, s.ItemCounts.checkBoxes, Checks);
        firstRound(s.Texts, s.ItemCounts.textBoxes, Texts);
        if (grid && s.Grid.GridTabIndex == highest) setInt(element(InventNo), Prop::TabIndex, 0);

        // The remaining rounds, c = highest - 1 down to 1, in that order.
        std::vector<size_t> order;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].TabStop != 0 && items[i].TabIndex >= 1 && items[i].TabIndex < highest) order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return items[a].TabIndex > items[b].TabIndex; });
        const bool gridMoves = grid && s.Grid.GridTabIndex >= 1 && s.Grid.GridTabIndex < highest;
        size_t next = 0;
        for (int32_t c = highest - 1; c >= 1; --c) {
            while (next < order.size() && items[order[next]].TabIndex == c) {
                setInt(items[order[next]].widget, Prop::TabIndex, 0);
                ++next;
            }
            if (gridMoves && s.Grid.GridTabIndex == c) setInt(element(InventNo), Prop::TabIndex, 0);
        }
    }

    if (grid) finishGrid();

    // Placed items marked visible are shown; nothing is hidden here.
    const auto show = [&](auto& table, int16_t count, Widget array) {
        for (int32_t k = 1; k <= count; ++k)
            if (record(table, k).Visible != 0) setBool(element(array, k - 1), Prop::Visible, true);
    };
    show(s.Checks, s.ItemCounts.checkBoxes, Checks);
    show(s.Combos, s.ItemCounts.combos, Combos);
    show(s.Labels, s.ItemCounts.labels, Labels);
    show(s.Texts, s.ItemCounts.textBoxes, Texts);
    show(s.Shapes, s.ItemCounts.shapes, Shapes);
    show(s.Lines, s.ItemCounts.lines, Lines);
}

void Control::finishGrid() {
    const GridSettings& g = state_.Grid;
    // The total box under each money column, by column index.
    constexpr std::array<Widget, 9> totalOf = {WidgetCount, WidgetCount, WidgetCount, WidgetCount, WidgetCount,
                                               DiscountTotal, SubTotalTotal, TaxTotal, TotalTotal};

    for (int32_t r = 0; r < g.DisplayLines; ++r) {
        for (Widget column : kGridColumns) setBool(element(column, r), Prop::Locked, true);
        for (size_t k = 0; k < kGridColumns.size(); ++k) {
            const bool shown = g.ColumnWidths[k] > 0;
            setBool(element(kGridColumns[k], r), Prop::Visible, shown);
            if (!shown && totalOf[k] != WidgetCount) setBool(element(totalOf[k]), Prop::Visible, false);
        }
    }
    for (size_t k = 5; k < 9; ++k)
        if (g.ColumnWidths[k] > 0) setBool(element(totalOf[k]), Prop::Visible, true);

    setBool(element(Deposit), Prop::Visible, g.tShowDeposit != 0);
    setBool(element(LineBottom3), Prop::Visible, g.tShowDeposit != 0);
    setBool(element(FinalTotal), Prop::Visible, g.tShowTotal != 0);
    setBool(element(LineBottom4), Prop::Visible, g.tShowTotal != 0);

    for (Widget box : kTotalBoxes) setBool(element(box), Prop::Locked, true);

    for (Widget line : {LineLeft, LineRight, LineTop, LineBottom, LineBottom2, LineDiv1, LineDiv2, LineDiv3,
                        LineDiv4, LineDiv5, LineDiv6, LineDiv7, LineDiv8})
        setBool(element(line), Prop::Visible, true);

    setBool(element(InvoiceVScroll), Prop::Visible, true);
}

}  // namespace paperlet
