#include "platform/memory_focus_toolkit.h"

namespace paperlet {

void MemoryFocusToolkit::takeFocus(WidgetSettings* widget, bool grid, FocusReason reason) {
    focusTouched();
    WidgetSettings* before = focused_;
    const bool gridBefore = gridFocused_;
    if (before == widget && gridBefore == grid) return;
    focused_ = widget;
    gridFocused_ = grid;
    if (before) reportFocusOut(*before, reason);
    if (gridBefore && alive()) reportGridFocusOut(reason);
    if (!alive()) return;
    // A handler may have moved the focus on meanwhile.
    if (widget && focused_ == widget) reportFocusIn(*widget, reason);
    if (grid && gridFocused_ && !focused_) reportGridFocusIn(reason);
}

void MemoryFocusToolkit::nativeFocus(WidgetSettings& w, FocusReason reason) { takeFocus(&w, false, reason); }

void MemoryFocusToolkit::nativeFocusGrid(FocusReason reason) { takeFocus(nullptr, true, reason); }

void MemoryFocusToolkit::nativeClearFocus(WidgetSettings* w) {
    if (w ? focused_ == w : gridFocused_) takeFocus(nullptr, false, FocusReason::Other);
}

WidgetSettings* MemoryFocusToolkit::focusedWidget() const { return gridFocused_ ? grid().current() : focused_; }

void MemoryFocusToolkit::activateWindow() {
    if (shown_) return;
    shown_ = true;
    // A window that opens with nothing focused gives the focus to the form's first stop.
    if (!focusedWidget()) tabMove(true, false);
}

void MemoryFocusToolkit::pressKey(WidgetSettings& target, int vk, bool shift) {
    reportKey(target, vk, modifiersOfKey(vk, shift));
    if (!alive()) return;
    if (vk == 9) {
        // The form in a window of its own: past the last stop the Tab key goes round.
        tabMove(!shift, true);
        return;
    }
    if (target.kind != WidgetKind::VScrollBar || focusedWidget() != &target) return;
    if (const std::optional<ScrollStep> step = scrollStepOfKey(vk)) reportScroll(target, scrolledValue(target, *step));
}

void MemoryFocusToolkit::pressTab(bool shift) {
    if (WidgetSettings* w = focusedWidget())
        pressKey(*w, 9, shift);
    else
        tabMove(!shift, true);
}

void MemoryFocusToolkit::dragScroll(WidgetSettings& bar, int32_t value) { reportScroll(bar, value); }

}  // namespace paperlet
