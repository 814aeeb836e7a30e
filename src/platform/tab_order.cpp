/*
 * Orders widgets by a key kept in each of them, so that a move to either end changes one number
 * and no list. front_ counts down from 0 and back_ up, which leaves 0 free to mean "not in the
 * order". Both lists are put right when read: dirty_ asks for a sort of order_, stopsDirty_ for a
 * new stops_ made from it.
 */
#include "platform/tab_order.h"

#include <algorithm>

namespace paperlet {

void TabOrder::append(WidgetSettings* w) {
    w->tabKey = ++back_;
    order_.push_back(w);
    // The last key of all: it goes at the end of the stops as well.
    if (!stopsDirty_ && isStop(*w)) stops_.push_back(w);
}

void TabOrder::moveTo(WidgetSettings* w, int32_t position) {
    const auto n = int32_t(order_.size());
    position = std::min(position, n - 1);
    stopsDirty_ = true;
    if (position <= 0) {
        w->tabKey = --front_;
        dirty_ = true;
    } else if (position == n - 1) {
        w->tabKey = ++back_;
        dirty_ = true;
    } else {
        // A place in between needs the real order first. The widget is taken out before it is put
        // in, so `position` is its final index: A moved to 2 in A B C D gives B C A D. Renumbering
        // from 1 then makes keys and list agree again.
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
    // Finds the place by key alone, which works because no two widgets in the order share one.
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

namespace {

bool byKey(const WidgetSettings* x, int64_t key) { return x->tabKey < key; }

}  // namespace

const std::vector<WidgetSettings*>& TabOrder::stops() const {
    if (stopsDirty_) {
        stops_.clear();
        for (WidgetSettings* w : sorted())
            if (isStop(*w)) stops_.push_back(w);
        stopsDirty_ = false;
    }
    return stops_;
}

void TabOrder::stopChanged(WidgetSettings* w) {
    // A key of 0 is no place in the order: a widget the Tab key never visits.
    if (stopsDirty_ || w->tabKey == 0) return;
    // Relies on stops_ still being sorted by the present keys; moveTo marks it stale whenever it
    // changes one.
    const auto at = std::lower_bound(stops_.begin(), stops_.end(), w->tabKey, byKey);
    const bool listed = at != stops_.end() && *at == w;
    if (isStop(*w) && !listed)
        stops_.insert(at, w);
    else if (!isStop(*w) && listed)
        stops_.erase(at);
}

WidgetSettings* TabOrder::nextStop(const WidgetSettings* from, bool next, bool wrap) const {
    const std::vector<WidgetSettings*>& s = stops();
    if (s.empty()) return nullptr;
    if (!from) return next ? s.front() : s.back();
    if (next) {
        // Searches by key, so `from` need not be a stop itself.
        const auto after = std::upper_bound(s.begin(), s.end(), from->tabKey,
                                            [](int64_t key, const WidgetSettings* x) { return key < x->tabKey; });
        if (after != s.end()) return *after;
        return wrap ? s.front() : nullptr;
    }
    const auto at = std::lower_bound(s.begin(), s.end(), from->tabKey, byKey);
    if (at != s.begin()) return *(at - 1);
    return wrap ? s.back() : nullptr;
}

}  // namespace paperlet
