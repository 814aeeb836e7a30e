#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <cmath>

namespace paperlet::headless {

HeadlessToolkit::HeadlessToolkit() { initialize(); }

HeadlessToolkit::~HeadlessToolkit() {
    setEventSink(nullptr);
    surfaceGone();
}

Image HeadlessToolkit::renderImage(double) const { return {}; }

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

// The codes a keyboard gives, as the Qt backend's table has them.
bool HeadlessToolkit::canPress(int vk, bool) const {
    constexpr int kSingles[] = {8, 9, 12, 13, 16, 17, 18, 19, 20, 27, 91, 93, 106, 107, 109, 110, 111, 144, 145};
    if (std::find(std::begin(kSingles), std::end(kSingles), vk) != std::end(kSingles)) return true;
    return (vk >= 32 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 96 && vk <= 105) || (vk >= 112 && vk <= 135) ||
           (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
}

void HeadlessToolkit::pressKey(WidgetSettings& target, int vk, bool shift) {
    reportKey(target, vk, shift ? 1 : 0);
    if (!alive()) return;
    if (vk == 9) {
        // The form in a window of its own: past the last stop the Tab key goes round.
        tabMove(!shift, true);
        return;
    }
    if (target.kind != WidgetKind::VScrollBar || focusedWidget() != &target) return;
    const int64_t low = std::min(target.min, target.max), high = std::max(target.min, target.max);
    int64_t v = target.value;
    switch (vk) {
    case 38: v -= target.smallChange; break;  // Up
    case 40: v += target.smallChange; break;  // Down
    case 33: v -= target.largeChange; break;  // Page Up
    case 34: v += target.largeChange; break;  // Page Down
    case 36: v = low; break;                  // Home
    case 35: v = high; break;                 // End
    default: return;
    }
    reportScroll(target, int32_t(std::clamp(v, low, high)));
}

void HeadlessToolkit::pressTab(bool shift) {
    if (WidgetSettings* w = focusedWidget())
        pressKey(*w, 9, shift);
    else
        tabMove(!shift, true);
}

void HeadlessToolkit::dragScroll(WidgetSettings& bar, int32_t value) { reportScroll(bar, value); }

}  // namespace paperlet::headless
