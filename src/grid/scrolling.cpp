// Grid scrolling: the scroll bar's change handler refills the rows.
//
// The scroll bar's value is the number of stored lines above the first row.
// Every change rewrites all nine cells of every row from the store; the rows
// are a view, and nothing shown is ever written back.

#include "core/control.h"
#include "grid/number_format.h"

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
    // One buffer for every number of the refill.
    std::u16string text;
    text.reserve(32);
    enum class Form { Fixed, General };
    const auto number = [&](Widget column, int32_t r, double value, Form form) {
        if (value == 0) {
            setText(element(column, r), Prop::Text, std::u16string_view());
            return;
        }
        if (form == Form::General) FormatGeneral(value, separator, text);
        else FormatFixed(value, separator, text);
        setText(element(column, r), Prop::Text, text);
    };

    const int16_t n = state_.Grid.DisplayLines;
    for (int32_t r = 0; r < n; ++r) {
        const TransactionLine& line = *array ? (*array)->line(int64_t(r) + v + 1) : kNoLine;
        setText(element(InventNo, r), Prop::Text, line.InventoryNumber);
        setText(element(Description, r), Prop::Text, line.Description);
        setText(element(Unit, r), Prop::Text, line.Unit);
        // After a scroll a quantity reads 2, not 2.00, and a zero reads empty.
        number(Qty, r, line.Quantity, Form::General);
        number(UnitPrice, r, line.UnitPrice, Form::Fixed);
        number(Discount, r, line.Discount, Form::Fixed);
        number(SubTotal, r, line.SubTotal, Form::Fixed);
        number(Tax, r, line.Tax, Form::Fixed);
        number(Total, r, line.LineTotal, Form::Fixed);
    }
    scrolledTo(v);
}

}  // namespace paperlet
