#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <cmath>

namespace paperlet::headless {

HeadlessToolkit::HeadlessToolkit() { initialize(); }

HeadlessToolkit::~HeadlessToolkit() {
    setEventSink(nullptr);
    surfaceGone();
}

FontRef HeadlessToolkit::makeFont(const FontSettings& settings) {
    auto f = std::make_shared<Font>();
    f->settings = settings;
    // A line a little taller than the font's pixel size, as text engines give it.
    const double pixels = std::max(1.0, std::round(double(settings.size) * 96.0 / 72.0));
    f->lineHeight = int(std::lround(pixels * 1.2));
    return f;
}

void HeadlessToolkit::nativeDestroy(WidgetSettings& w) {
    // The widget becomes a cell, which the grid holds the focus for.
    if (focused_ == &w) focused_ = nullptr;
}

void HeadlessToolkit::nativeChanged(WidgetSettings& w, Change c) {
    // A widget that is hidden or disabled passes the focus on, as the
    // platforms make it.
    if ((c == Change::Visible && !w.visible) || (c == Change::Enabled && !w.enabled))
        if (focused_ == &w && alive()) tabMove(true, true);
}

void HeadlessToolkit::takeFocus(WidgetSettings* widget, bool grid, FocusReason reason) {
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

void HeadlessToolkit::nativeFocus(WidgetSettings& w, FocusReason reason) { takeFocus(&w, false, reason); }

void HeadlessToolkit::nativeFocusGrid(FocusReason reason) { takeFocus(nullptr, true, reason); }

void HeadlessToolkit::nativeClearFocus(WidgetSettings* w) {
    if (w ? focused_ == w : gridFocused_) takeFocus(nullptr, false, FocusReason::Other);
}

WidgetSettings* HeadlessToolkit::focusedWidget() const { return gridFocused_ ? grid().current() : focused_; }

void HeadlessToolkit::activateWindow() {
    if (shown_) return;
    shown_ = true;
    // A window that opens with nothing focused gives the focus to the form's first stop.
    if (!focusedWidget()) tabMove(true, false);
}

void HeadlessToolkit::pressKey(WidgetSettings& target, int vk, bool shift) {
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

void HeadlessToolkit::pressTab(bool shift) {
    if (WidgetSettings* w = focusedWidget())
        pressKey(*w, 9, shift);
    else
        tabMove(!shift, true);
}

void HeadlessToolkit::dragScroll(WidgetSettings& bar, int32_t value) { reportScroll(bar, value); }

void HeadlessToolkit::doubleClickCell(WidgetSettings& cell) {
    // The first click of the two gives the focus, as on the platforms.
    if (cell.enabled) focusCell(cell, FocusReason::Mouse);
    if (alive()) reportDoubleClick(cell);
}

}  // namespace paperlet::headless
