// Grid scrolling: the scroll bar's change handler refills the rows.
//
// The scroll bar's value is the number of stored lines above the first row.
// Every change gives all nine cells of every row their line's texts from the
// store; the rows are a view, and nothing shown is ever written back.

#include "core/control.h"
#include "grid/number_format.h"

#include <algorithm>
#include <iterator>

namespace paperlet {

void Control::InvoiceVScroll_Change() {
    const int32_t v = getInt(element(InvoiceVScroll), Prop::Value);
    const std::optional<TransactionArray>* array = state_.TransactionStore.arrayFor(state_.FormType);
    if (!array) {  // form types without a store: the rows keep what they show
        scrolledTo(v);
        return;
    }

    // The store and the scroll range can disagree (a count lowered after a
    // scroll, a store sized under another form type, no store at all): rows
    // past the end of the store show empty, as an unwritten slot would.
    static const TransactionLine kNoLine{};
    const char16_t separator = locale_.decimalSeparator();
    const int16_t n = state_.Grid.DisplayLines;
    const uint64_t store = *array ? (*array)->version() : 0;

    // A step of a few lines: where every row still shows what the last
    // refill gave it, from the same lines, most rows now show what another
    // row showed, and the toolkit moves those texts; only the rows that come
    // into sight are written.
    ControlState::Refill& last = state_.LastRefill;
    int32_t from = 0, to = n;
    if (last.known && last.rows == n && last.separator == separator && last.store == store &&
        last.texts == toolkit_.textChanges()) {
        const int64_t by = int64_t(v) - last.value;
        if (by != 0 && by > -n && by < n && toolkit_.shiftTexts(kGridColumnIds, n, int32_t(by))) {
            from = by > 0 ? int32_t(n - by) : 0;
            to = by > 0 ? n : int32_t(-by);
        }
    }
    // Unknown until this refill is through: a failing row stops it halfway.
    last.known = false;

    // One buffer for every number of the refill.
    std::u16string text;
    text.reserve(32);
    for (int32_t r = from; r < to; ++r) {
        const TransactionLine& line = *array ? (*array)->line(int64_t(r) + v + 1) : kNoLine;
        for (size_t column = 0; column < kGridColumns.size(); ++column)
            setText(element(kGridColumns[column], r), Prop::Text, refilledLineText(line, column, separator, text));
    }
    last = {.known = true, .value = v, .rows = n, .separator = separator, .store = store,
            .texts = toolkit_.textChanges()};
    scrolledTo(v);
}

std::u16string_view refilledLineText(const TransactionLine& line, size_t column, char16_t separator,
                                     std::u16string& buffer) {
    if (column >= std::size(kLineFields)) return {};
    const LineField& field = kLineFields[column];
    if (field.text) return line.*field.text;
    const double number = line.*field.number;
    // After a scroll a quantity reads 2, not 2.00, and a zero reads empty.
    if (number == 0) return {};
    if (column == kQuantityColumn)
        FormatGeneral(number, separator, buffer);
    else
        FormatFixed(number, separator, buffer);
    return buffer;
}

// -- The stored lines as assistive technology reads them -------------------------

int32_t Control::lineCount() const {
    const std::optional<TransactionArray>* array = state_.TransactionStore.arrayFor(state_.FormType);
    if (!array || !*array) return 0;
    return int32_t(std::min<int64_t>((*array)->size(), INT32_MAX));
}

std::vector<WidgetRef> Control::totalBoxes() const {
    std::vector<WidgetRef> out;
    for (Widget box : kTotalBoxes) out.push_back(element(box));
    return out;
}

int32_t Control::firstShownLine() const {
    int32_t v = 0;
    return toolkit_.getInt(element(InvoiceVScroll), Prop::Value, v) == Status::Success ? std::max(v, 0) : 0;
}

void Control::lineText(int32_t line, size_t column, std::u16string& out) const {
    out.clear();
    const std::optional<TransactionArray>* array = state_.TransactionStore.arrayFor(state_.FormType);
    if (!array || !*array || line < 0 || line >= (*array)->size()) return;
    std::u16string buffer;
    out.assign(refilledLineText((*array)->line(int64_t(line) + 1), column, locale_.decimalSeparator(), buffer));
}

std::u16string_view Control::columnHeader(size_t column) const {
    static constexpr std::u16string_view kHeaders[] = {u"Item",     u"Description", u"Unit", u"Quantity", u"Price",
                                                       u"Discount", u"Subtotal",    u"Tax",  u"Total"};
    static_assert(std::size(kHeaders) == kGridColumns.size());
    return column < std::size(kHeaders) ? kHeaders[column] : std::u16string_view();
}

}  // namespace paperlet
