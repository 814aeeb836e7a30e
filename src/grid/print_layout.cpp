#include "grid/print_layout.h"

#include <algorithm>
#include <vector>

namespace paperlet {

namespace {

// Slot numbers stop at 32767, like the line counter: no line is ever written
// past it, and the scroll bar reaches no further.
constexpr int64_t kHighestSlot = 32767;

// The record of widget element `index` of a placed-item table, if the host
// added that item: element k is record k + 1.
template <typename Record>
const Record* recordOf(const std::vector<Record>& table, int16_t count, int32_t index) {
    if (index < 0 || index >= count || size_t(index) >= table.size()) return nullptr;
    return &table[size_t(index)];
}

bool isCell(WidgetId id) { return id >= InventNo && id <= Total; }
bool isTotalBox(WidgetId id) { return id >= DiscountTotal && id <= FinalTotal; }
bool isGridLine(WidgetId id) { return id >= LineLeft && id <= LineDiv8; }

}  // namespace

PrintLayout::PrintLayout(const Control& control) : control_(control) {
    const ControlState& s = control.state();
    grid_ = hasGrid(s.FormType);
    if (!grid_) return;
    rows_ = std::max<int32_t>(0, s.Grid.DisplayLines);
    if (const std::optional<TransactionArray>* array = s.TransactionStore.arrayFor(s.FormType); array && *array) {
        array_ = &**array;
        lines_ = int32_t(std::clamp<int64_t>(array_->size(), 0, kHighestSlot));
    }
    if (rows_ > 0 && lines_ > rows_) pages_ = (lines_ + rows_ - 1) / rows_;
}

int32_t PrintLayout::slotOf(int32_t page, int32_t row) const {
    if (page < 1 || page > pages_ || row < 0 || row >= rows_) return 0;
    const int64_t slot = int64_t(page - 1) * rows_ + row + 1;
    return slot <= lines_ ? int32_t(slot) : 0;
}

std::optional<PrintedWidget> PrintLayout::onPage(int32_t page, WidgetSettings& w, bool focused) const {
    if (page < 1 || page > pages_) return std::nullopt;
    if (isCell(w.id) || isTotalBox(w.id)) {
        if (!grid_) return std::nullopt;
        if (isCell(w.id)) cellOnPage(page, w);
        else if (page != pages_) w.text.clear();
        withoutFocus(w, focused);
        return PrintedWidget{};
    }
    if (isGridLine(w.id)) return grid_ ? std::optional<PrintedWidget>(PrintedWidget{}) : std::nullopt;
    // The loading notice and the scroll bar never print.
    return placedItem(w);
}

std::optional<PrintedWidget> PrintLayout::placedItem(const WidgetSettings& w) const {
    const ControlState& s = control_.state();
    const ItemCounts& n = s.ItemCounts;
    // Any non-zero flag counts as set, as the show flags do.
    const auto printed = [](const auto* r, bool frame) -> std::optional<PrintedWidget> {
        if (!r || r->PrintIt == 0) return std::nullopt;
        return PrintedWidget{frame};
    };
    switch (w.id) {
    case Combos: {
        const ComboItem* r = recordOf(s.Combos, n.combos, w.index);
        return printed(r, r && r->PrintBorder != 0);
    }
    case Texts: {
        const TextItem* r = recordOf(s.Texts, n.textBoxes, w.index);
        return printed(r, r && r->PrintBorder != 0);
    }
    case Checks: return printed(recordOf(s.Checks, n.checkBoxes, w.index), true);
    case Labels: return printed(recordOf(s.Labels, n.labels, w.index), true);
    case Shapes: return printed(recordOf(s.Shapes, n.shapes, w.index), true);
    case Lines: return printed(recordOf(s.Lines, n.lines, w.index), true);
    default: return std::nullopt;
    }
}

void PrintLayout::cellOnPage(int32_t page, WidgetSettings& cell) const {
    const int32_t slot = slotOf(page, cell.index);
    if (slot == 0 || !array_) {
        cell.text.clear();
        return;
    }
    addedLineText(array_->line(slot), size_t(cell.id - InventNo), control_.locale().decimalSeparator(), cell.text);
}

// A cell or total box that holds the focus shows the selection colours; on
// paper it shows those it takes on losing the focus.
void PrintLayout::withoutFocus(WidgetSettings& w, bool focused) const {
    const WidgetRef ref{w.id, w.index};
    const auto& saved = control_.state().FocusColours;
    const bool gained = std::any_of(saved.begin(), saved.end(),
                                    [&](const ControlState::ColoursBeforeFocus& c) { return c.widget == ref; });
    if (!focused && !gained) return;
    const Control::ColoursAfterFocus after = control_.coloursOnLosingFocus(ref, w.id == FinalTotal);
    if (after.back) w.backColor = *after.back;
    if (after.fore) w.foreColor = *after.fore;
}

std::u16string PrintLayout::pageCaption(int32_t page) const {
    const auto digits = [](int32_t v) {
        const std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    return u"Page " + digits(page) + u" of " + digits(pages_);
}

}  // namespace paperlet
