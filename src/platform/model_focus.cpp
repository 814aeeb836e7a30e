// The focus of the shared toolkit: who may take it, the reports to the
// logic in the order the platforms give them, the grid's current cell, the
// scroll bar's reports and the Tab key's walk.

#include "platform/model_toolkit.h"

#include <algorithm>
#include <utility>

namespace paperlet {

namespace {

// A sink does not throw, but nothing may unwind through a backend's event
// delivery.
template <typename F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

WidgetRef refOf(const WidgetSettings& w) { return WidgetRef{w.id, w.index}; }

}  // namespace

bool ModelToolkit::enabledInForm(const WidgetSettings& w) const { return w.enabled && formEnabled(); }

bool ModelToolkit::takesClickFocus(const WidgetSettings& w) const { return isFocusKind(w.kind) && enabledInForm(w); }

bool ModelToolkit::tabReaches(const WidgetSettings& w) const {
    return w.tabStop && w.visible && w.enabled && surfaceShown() && enabledInForm(w);
}

void ModelToolkit::giveFocus(WidgetSettings& w, FocusReason reason) {
    if (w.cell)
        focusCell(w, reason);
    else
        nativeFocus(w, reason);
}

void ModelToolkit::dropFocus(WidgetSettings& w) {
    if (!w.cell)
        nativeClearFocus(&w);
    else if (focusedWidget() == &w)
        nativeClearFocus(nullptr);
}

// Decided here for every backend, cells and widgets alike: left to the
// platforms, Qt would go on to the host's widgets past the form's last stop,
// and Windows would give the focus to the surface.
void ModelToolkit::passFocusOn(WidgetSettings& w) {
    if (!alive_ || focusedWidget() != &w) return;
    tabMove(true, true);
    if (alive_ && focusedWidget() == &w) dropFocus(w);
}

void ModelToolkit::focusCell(WidgetSettings& cell, FocusReason reason) {
    WidgetSettings* current = grid_.current();
    if (!gridHasFocus()) {
        if (current) repaint(*current);
        grid_.setCurrent(&cell);
        repaint(cell);
        nativeFocusGrid(reason);
        return;
    }
    if (current == &cell) return;
    // As focus moves between widgets: the new one is current before the old
    // one hears of its loss, and hears of its gain only if a handler did not
    // move the focus on meanwhile.
    grid_.setCurrent(&cell);
    if (current) repaint(*current);
    repaint(cell);
    if (current) reportFocusOut(*current, reason);
    if (alive_ && gridHasFocus() && grid_.current() == &cell) {
        cellFocusMoved(cell);
        reportFocusIn(cell, reason);
    }
}

void ModelToolkit::reportGridFocusIn(FocusReason reason) {
    WidgetSettings* c = grid_.current();
    if (!c) return;
    repaint(*c);
    cellFocusMoved(*c);
    reportFocusIn(*c, reason);
}

void ModelToolkit::reportGridFocusOut(FocusReason reason) {
    WidgetSettings* c = grid_.current();
    if (!c) return;
    repaint(*c);
    reportFocusOut(*c, reason);
}

void ModelToolkit::reportFocusIn(WidgetSettings& w, FocusReason) {
    if (!alive_ || reportedFocus_ == &w) return;  // back after the window was inactive
    WidgetSettings* before = std::exchange(reportedFocus_, &w);
    if (before) {
        // The focus moved while the window was inactive.
        const WidgetRef old = refOf(*before);
        guarded([&] {
            if (sink_) sink_->lostFocus(old);
        });
        if (!alive_ || reportedFocus_ != &w) return;  // the handler moved it on
    }
    const WidgetRef now = refOf(w);
    guarded([&] {
        if (sink_) sink_->gotFocus(now);
    });
}

void ModelToolkit::reportFocusOut(WidgetSettings& w, FocusReason reason) {
    if (!alive_ || reportedFocus_ != &w) return;
    // Another window or a popup took the focus for a while; the widget still
    // has it within the form.
    if (reason == FocusReason::ActiveWindow || reason == FocusReason::Popup) return;
    reportedFocus_ = nullptr;
    const WidgetRef old = refOf(w);
    guarded([&] {
        if (sink_) sink_->lostFocus(old);
    });
    // While a widget loses the focus the platform already names the one that
    // gains it: none of ours means the focus left the form.
    if (alive_ && !reportedFocus_ && !focusedWidget())
        guarded([&] {
            if (sink_) sink_->focusLeft();
        });
}

void ModelToolkit::reportKey(WidgetSettings& w, int vk, int16_t shift) {
    if (!alive_ || !sink_ || vk == 0) return;
    const WidgetRef ref = refOf(w);
    // The logic's Left goes to the column before; on a mirrored form that
    // column is seen to the right.
    if (rightToLeft_ && (vk == key::Left || vk == key::Right)) vk = vk == key::Left ? key::Right : key::Left;
    guarded([&] {
        if (sink_) sink_->keyDown(ref, int16_t(vk), shift);
    });
}

void ModelToolkit::reportDoubleClick(WidgetSettings& cell) {
    if (!alive_ || !sink_ || !cell.cell) return;
    const WidgetRef ref = refOf(cell);
    guarded([&] {
        if (sink_) sink_->doubleClicked(ref);
    });
}

void ModelToolkit::valueChanged(WidgetSettings& w) {
    if (!alive_) return;
    const WidgetRef ref = refOf(w);
    guarded([&] {
        if (sink_) sink_->valueChanged(ref);
    });
    // The handler refilled the rows from the store: a screen reader hears
    // of it once the cells show the new lines.
    if (!alive_ || !gridLines_ || !hasGrid_) return;
    const int32_t shown = gridLines_->firstShownLine();
    if (shown == shownLine_) return;
    shownLine_ = shown;
    linesScrolled();
}

// Every change of the value passes here, whoever made it: the user, a new
// value, or a range that pulled the value in.
void ModelToolkit::setScrollValue(WidgetSettings& bar, int32_t value, bool byUser) {
    if (value == bar.value) return;
    bar.value = int16_t(value);
    if (!byUser) nativeChanged(bar, Change::Scroll);
    valueChanged(bar);
}

void ModelToolkit::reportScroll(WidgetSettings& bar, int32_t value) {
    if (!alive_) return;
    setScrollValue(bar, std::clamp<int32_t>(value, std::min(bar.min, bar.max), std::max(bar.min, bar.max)), true);
}

void ModelToolkit::tabKey(TabDirection direction, const std::function<bool(TabDirection)>& leave) {
    const bool next = direction == TabDirection::Forward;
    if (tabMove(next, false) || !alive_) return;
    if (tabPastEnd_ == TabPastEnd::LeaveForm && leave && leave(direction)) return;
    tabMove(next, true);
}

bool ModelToolkit::tabMove(bool next, bool wrap) {
    if (!alive_) return true;
    WidgetSettings* current = focusedWidget();
    const WidgetSettings* from = current && isFocusKind(current->kind) ? current : nullptr;
    // What the widget's own settings decide is in the stops; what the form
    // decides holds for every widget alike.
    WidgetSettings* to = surfaceShown() && formEnabled() ? tabs_.nextStop(from, next, wrap) : nullptr;
    if (to) {
        // The focus events may run handlers that reorder the list: touch
        // nothing of it after this.
        giveFocus(*to, next ? FocusReason::Tab : FocusReason::Backtab);
        return true;
    }
    // A platform asks for the next widget when the focused one can no longer
    // hold the focus (the window around it disabled, say); with none to go
    // to, it must not keep it.
    if (current && (!current->visible || !current->enabled || !enabledInForm(*current))) dropFocus(*current);
    return false;
}

bool ModelToolkit::tabStopAhead(bool next) const {
    if (!alive_ || !surfaceShown() || !formEnabled()) return false;
    const WidgetSettings* current = focusedWidget();
    return tabs_.nextStop(current && isFocusKind(current->kind) ? current : nullptr, next, false) != nullptr;
}

WidgetSettings* ModelToolkit::cellsScrollBar() const {
    if (!alive_ || !hasGrid_) return nullptr;
    WidgetSettings* bar = nullptr;
    for (const auto& a : arrays_) {
        if (a->kind != WidgetKind::VScrollBar) continue;
        if (bar || a->isArray) return nullptr;  // which one would be a guess
        bar = a->at(0);
    }
    return bar && bar->visible && enabledInForm(*bar) ? bar : nullptr;
}

}  // namespace paperlet
