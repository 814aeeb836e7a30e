/*
 * Keeps lines in a sparse list sorted by slot, one entry per slot, so unwritten slots take no
 * room. Reading an unwritten slot, or one outside 1 to size_, gives a shared empty line; holds
 * tells that case from a written line. Both write and resize take a new version number first.
 */
#include "core/transaction_store.h"

#include <algorithm>
#include <atomic>

namespace paperlet {

namespace {
const TransactionLine kEmptyLine{};

bool slotBefore(const std::pair<int64_t, TransactionLine>& entry, int64_t slot) { return entry.first < slot; }
}  // namespace

void TransactionArray::changed() {
    static std::atomic<uint64_t> versions{0};
    // The counter is shared by all arrays, so no two changes get the same number, even from
    // different threads.
    version_ = ++versions;
}

void TransactionArray::resize(int64_t slots) {
    changed();
    size_ = slots;
    while (!lines_.empty() && lines_.back().first > slots) lines_.pop_back();
}

// The result may refer into lines_, so a later write or resize can leave it dangling.
const TransactionLine& TransactionArray::line(int64_t slot) const {
    if (slot < 1 || slot > size_) return kEmptyLine;
    // Lines mostly come one to a slot from the first: slot n is then the
    // n-th written, and a refill reads thousands of them in a row.
    if (const size_t at = size_t(slot - 1); at < lines_.size() && lines_[at].first == slot) return lines_[at].second;
    auto it = std::lower_bound(lines_.begin(), lines_.end(), slot, slotBefore);
    return it != lines_.end() && it->first == slot ? it->second : kEmptyLine;
}

bool TransactionArray::holds(int64_t slot) const {
    if (slot < 1 || slot > size_) return false;
    if (const size_t at = size_t(slot - 1); at < lines_.size() && lines_[at].first == slot) return true;
    auto it = std::lower_bound(lines_.begin(), lines_.end(), slot, slotBefore);
    return it != lines_.end() && it->first == slot;
}

void TransactionArray::write(int64_t slot, TransactionLine line) {
    changed();
    if (lines_.empty() || lines_.back().first < slot) {
        lines_.emplace_back(slot, std::move(line));
        return;
    }
    // With slots 1, 2 and 5 held, writing 3 finds 5 and inserts before it, while writing 2
    // replaces that line.
    auto it = std::lower_bound(lines_.begin(), lines_.end(), slot, slotBefore);
    if (it != lines_.end() && it->first == slot) it->second = std::move(line);
    else lines_.emplace(it, slot, std::move(line));
}

}  // namespace paperlet
