#pragma once
// The store of transaction lines: one array per grid form type (1 and 2),
// indexed from 1, absent until the first positive TransactionCount of its
// form type.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace paperlet {

struct TransactionLine {
    std::u16string InventoryNumber;
    std::u16string Description;
    std::u16string Unit;
    double Quantity = 0;
    double UnitPrice = 0;
    double Discount = 0;
    double SubTotal = 0;
    double Tax = 0;
    double LineTotal = 0;
};

// The field of a line that a grid column shows: one of the three texts, or
// one of the six numbers.
struct LineField {
    std::u16string TransactionLine::*text = nullptr;
    double TransactionLine::*number = nullptr;
};

// The fields of the grid's columns, in column order.
inline constexpr LineField kLineFields[] = {
    {&TransactionLine::InventoryNumber, nullptr}, {&TransactionLine::Description, nullptr},
    {&TransactionLine::Unit, nullptr},            {nullptr, &TransactionLine::Quantity},
    {nullptr, &TransactionLine::UnitPrice},       {nullptr, &TransactionLine::Discount},
    {nullptr, &TransactionLine::SubTotal},        {nullptr, &TransactionLine::Tax},
    {nullptr, &TransactionLine::LineTotal},
};
// The column of the quantity, which a refill writes in the general form.
inline constexpr size_t kQuantityColumn = 3;

// The text AddTrans writes for a line into the cell of grid column `column`
// (0 to 8, in column order): the three texts as given, the six numbers in the
// "Fixed" form. A zero number has no text: false, with `out` empty. Printing
// writes every line's cells the same way, so a printed line reads as the
// screen first showed it.
bool addedLineText(const TransactionLine& line, size_t column, char16_t decimalSeparator, std::u16string& out);

// The text a refill writes for a line into the cell of grid column `column`:
// the three texts as given, the quantity in the general form, the amounts in
// the "Fixed" form, and a zero number as the empty text. It views the line's
// own text or `buffer`, which it may overwrite. What a scrolled row shows,
// and so what a screen reader reads of a stored line off the screen.
std::u16string_view refilledLineText(const TransactionLine& line, size_t column, char16_t decimalSeparator,
                                     std::u16string& buffer);

// One form type's array. Its size is only a number: a host may size the store
// at two billion lines, and a slot costs memory only once a line is written to
// it. A slot that was never written reads as an empty line (empty texts and
// zeros).
class TransactionArray {
public:
    int64_t size() const { return size_; }
    // Slots that remain keep their lines; slots past the new size are dropped.
    void resize(int64_t slots);
    // Slot numbers are 1-based; reading outside 1..size() gives an empty line.
    const TransactionLine& line(int64_t slot) const;
    // Requires 1 <= slot <= size().
    void write(int64_t slot, TransactionLine line);
    // How many slots hold a written line.
    size_t written() const { return lines_.size(); }
    // Whether a line was written to the slot (and the slot is still in the store).
    bool holds(int64_t slot) const;
    // A number that changes whenever the array does, never the same for two
    // arrays: the same number means the same lines.
    uint64_t version() const { return version_; }

private:
    void changed();

    int64_t size_ = 0;
    uint64_t version_ = 0;
    // Written slots in increasing slot order. Lines arrive in increasing slot
    // order, so writing appends and a look-up is a binary search.
    std::vector<std::pair<int64_t, TransactionLine>> lines_;
};

// The form types that show a grid of transactions: the ones the store keeps
// an array of lines for.
inline bool hasGrid(int32_t formType) { return formType == 1 || formType == 2; }

struct TransactionStore {
    std::optional<TransactionArray> FormType1;
    std::optional<TransactionArray> FormType2;
    int16_t LinesAdded = 0;

    // The array of a form type, or nullptr for form types without one.
    std::optional<TransactionArray>* arrayFor(int32_t formType) {
        if (formType == 1) return &FormType1;
        if (formType == 2) return &FormType2;
        return nullptr;
    }
    const std::optional<TransactionArray>* arrayFor(int32_t formType) const {
        if (formType == 1) return &FormType1;
        if (formType == 2) return &FormType2;
        return nullptr;
    }
};

}  // namespace paperlet
