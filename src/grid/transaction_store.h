#pragma once
// The store of transaction lines: one array per grid form type (1 and 2),
// indexed from 1, absent until the first positive TransactionCount of its
// form type.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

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

// One form type's array. Its size is a number: slots that were never written
// read as an empty line, so a huge count costs nothing until lines arrive.
class TransactionArray {
public:
    int64_t size() const { return size_; }
    void resize(int64_t slots);
    // Slot numbers are 1-based; reading outside 1..size() gives an empty line.
    const TransactionLine& line(int64_t slot) const;
    // Requires 1 <= slot <= size().
    void write(int64_t slot, TransactionLine line);

private:
    int64_t size_ = 0;
    std::unordered_map<int64_t, TransactionLine> lines_;
};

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
};

}  // namespace paperlet
