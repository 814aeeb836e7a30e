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
    const int16_t modifiers = modifiersOfKey(vk, shift);
    reportKey(target, vk, modifiers);
    if (!alive()) return;
    const KeyAction action = keyAction(target.kind, vk, modifiers);
    if (action.tab) {
        // The form in a window of its own: past the last stop nothing
        // outside takes the focus, and the Tab key goes round.
        tabKey(*action.tab, nullptr);
        return;
    }
    if (action.scroll && focusedWidget() == &target) reportScroll(target, scrolledValue(target, *action.scroll));
}

void MemoryFocusToolkit::pressTab(bool shift) {
    if (WidgetSettings* w = focusedWidget())
        pressKey(*w, key::Tab, shift);
    else
        tabMove(!shift, true);
}

void MemoryFocusToolkit::dragScroll(WidgetSettings& bar, int32_t value) { reportScroll(bar, value); }

}  // namespace paperlet
