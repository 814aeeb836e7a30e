/*
 * Keeps written lines in a hash map keyed by slot, apart from the size.
 */
#include "grid/transaction_store.h"

namespace paperlet {

namespace {
const TransactionLine kEmptyLine{};
}

void TransactionArray::resize(int64_t slots) {
    size_ = slots;
    std::erase_if(lines_, [slots](const auto& entry) { return entry.first > slots; });
}

const TransactionLine& TransactionArray::line(int64_t slot) const {
    auto it = lines_.find(slot);
    return it == lines_.end() ? kEmptyLine : it->second;
}

// Replaces any earlier line; size_ stays as it was.
void TransactionArray::write(int64_t slot, TransactionLine line) { lines_[slot] = std::move(line); }

}  // namespace paperlet
