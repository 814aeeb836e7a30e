/*
 * Keeps widgets ordered by a 64-bit key. A move to either end hands out a key beyond all others
 * and leaves the sorting to the next read; a move to a middle place reorders the list at once and
 * renumbers it from 1.
 */
#include "platform/tab_order.h"

#include <algorithm>

namespace paperlet {

void TabOrder::append(WidgetSettings* w) {
    // The largest key so far, so a list already in order stays so without setting dirty_.
    w->tabKey = ++back_;
    order_.push_back(w);
}

void TabOrder::moveTo(WidgetSettings* w, int32_t position) {
    const auto n = int32_t(order_.size());
    position = std::min(position, n - 1);
    if (position <= 0) {
        w->tabKey = --front_;
        dirty_ = true;
    } else if (position == n - 1) {
        w->tabKey = ++back_;
        dirty_ = true;
    } else {
        // position() finds the widget by binary search on its key, so the list must be in key
        // order first.
        sorted();
        order_.erase(order_.begin() + this->position(w));
        order_.insert(order_.begin() + position, w);
        for (size_t i = 0; i < order_.size(); ++i) order_[i]->tabKey = int64_t(i) + 1;
        front_ = 0;
        back_ = int64_t(order_.size());
    }
}

int32_t TabOrder::position(const WidgetSettings* w) const {
    const auto& o = sorted();
    auto it = std::lower_bound(o.begin(), o.end(), w->tabKey,
                               [](const WidgetSettings* x, int64_t key) { return x->tabKey < key; });
    return int32_t(it - o.begin());
}

const std::vector<WidgetSettings*>& TabOrder::sorted() const {
    if (dirty_) {
        std::sort(order_.begin(), order_.end(), [](const WidgetSettings* a, const WidgetSettings* b) { return a->tabKey < b->tabKey; });
        dirty_ = false;
    }
    return order_;
}

}  // namespace paperlet
