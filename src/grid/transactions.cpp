// Transaction lines and totals: sizing the store, handing over lines, and the
// six total boxes.
//
// The control computes nothing: every number comes from the host and is only
// formatted for display.

#include "core/control.h"
#include "grid/number_format.h"

#include <iterator>

namespace paperlet {

static_assert(std::size(kLineFields) == kGridColumns.size(), "a field for every grid column");

void Control::TransactionCount(Int32 count) {
    // The store is sized before the count is checked, so a count past the
    // 16-bit range still sizes it and then fails. The array holds its size as
    // a number, which makes even two billion slots free until lines arrive.
    if (count > 0) {
        if (std::optional<TransactionArray>* array = state_.TransactionStore.arrayFor(state_.FormType)) {
            if (!*array) array->emplace();
            (*array)->resize(count);
        }
    }
    const int16_t lines = narrow16(count);

    // The scroll bar's value is the number of lines above the first row. A
    // maximum below the value pulls the value down, and the bar reports that
    // change, which refills the rows.
    const int32_t hidden = int32_t(lines) - state_.Grid.DisplayLines;
    setInt(element(InvoiceVScroll), Prop::Max, hidden > 0 ? hidden : 0);
}

bool addedLineText(const TransactionLine& line, size_t column, char16_t decimalSeparator, std::u16string& out) {
    if (column >= std::size(kLineFields)) {
        out.clear();
        return false;
    }
    const LineField& field = kLineFields[column];
    if (field.text) {
        out = line.*field.text;
        return true;
    }
    const double number = line.*field.number;
    if (number == 0) {
        out.clear();
        return false;
    }
    FormatFixed(number, decimalSeparator, out);
    return true;
}

void Control::AddTrans(const String& INo, const String& Desc, const String& Un, Double Qt, Double UP, Double Disc,
                       Double ST, Double Tx, Double value) {
    TransactionStore& store = state_.TransactionStore;
    const int16_t k = store.LinesAdded;
    TransactionLine line{INo, Desc, Un, Qt, UP, Disc, ST, Tx, value};

    // The first lines go straight into the rows. Quantities show in the
    // "Fixed" form here, and a zero leaves its cell as it was.
    if (k < state_.Grid.DisplayLines) {
        std::u16string text;
        const char16_t separator = locale_.decimalSeparator();
        for (size_t column = 0; column < kGridColumns.size(); ++column)
            if (addedLineText(line, column, separator, text)) setText(element(kGridColumns[column], k), Prop::Text, text);
    }

    if (std::optional<TransactionArray>* array = store.arrayFor(state_.FormType)) {
        // Slot numbers stop at 32767, like the counter.
        const int16_t slot = add16(k, 1);
        if (!*array || (*array)->size() < slot) raise(Status::SubscriptOutOfRange);
        (*array)->write(slot, std::move(line));
    }

    store.LinesAdded = add16(k, 1);
}

// A total box shows the host's text in the "Fixed" form when it reads as a
// number, and as given otherwise.
void Control::DiscTotal(const String& text) { setText(element(DiscountTotal), Prop::Text, FormatFixed(text, locale_)); }
void Control::SubTTotal(const String& text) { setText(element(SubTotalTotal), Prop::Text, FormatFixed(text, locale_)); }
void Control::TxTotal(const String& text) { setText(element(TaxTotal), Prop::Text, FormatFixed(text, locale_)); }
void Control::TTotal(const String& text) { setText(element(TotalTotal), Prop::Text, FormatFixed(text, locale_)); }
void Control::Dep(const String& text) { setText(element(Deposit), Prop::Text, FormatFixed(text, locale_)); }
void Control::FTotal(const String& text) { setText(element(FinalTotal), Prop::Text, FormatFixed(text, locale_)); }

}  // namespace paperlet
