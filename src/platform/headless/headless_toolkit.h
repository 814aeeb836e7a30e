#pragma once
// A backend with no native widgets: the shared toolkit alone, with the focus,
// the window and the keys kept in memory. The tests and the fuzz targets play
// forms on it where a real backend's widgets would only cost time: everything
// the toolkit decides (what a widget takes, the Tab key, the grid of cells,
// the focus and key reports, the read-back) runs as on Qt or Win32.
//
// Its window is shown and active from the first user action on, and a key
// does what the backends' widgets do with it: Tab moves the focus, and the
// arrow and page keys move a focused scroll bar by the shared model's steps.
//
// Implements: the toolkit's native hooks in memory (headless_toolkit.cpp).
// Does not: paint (its image is always null), tell assistive technology
// anything, or measure text (a line is 1.2 times the font's pixel size).

#include "platform/model_toolkit.h"

namespace paperlet::headless {

class HeadlessToolkit final : public ModelToolkit {
public:
    HeadlessToolkit();
    ~HeadlessToolkit() override;

    // Whether a user action has shown the window.
    bool shown() const { return shown_; }

private:
    FontRef makeFont(const FontSettings& settings) override;
    void nativeCreate(WidgetSettings&, const WidgetSettings*) override {}
    void nativeDestroy(WidgetSettings& w) override;
    void nativeCreateGrid(WidgetSettings&) override {}
    void nativeChanged(WidgetSettings& w, Change c) override;
    void cellsDirty(const PixelRect&) override {}
    void surfaceChanged(SurfaceChange, const PixelRect&) override {}
    void nativeFocus(WidgetSettings& w, FocusReason reason) override;
    void nativeFocusGrid(FocusReason reason) override;
    void nativeClearFocus(WidgetSettings* w) override;
    WidgetSettings* focusedWidget() const override;
    bool gridHasFocus() const override { return gridFocused_; }
    bool surfaceShown() const override { return shown_; }
    bool formEnabled() const override { return true; }
    void activateWindow() override;
    void pressKey(WidgetSettings& target, int vk, bool shift) override;
    void pressTab(bool shift) override;
    void dragScroll(WidgetSettings& bar, int32_t value) override;
    void doubleClickCell(WidgetSettings& cell) override;
    // Its message loop is the one a yield or a user action runs.
    void processMessages() override { runPostedTasks(); }
    void wakeForTasks() override {}
    Image nativeRender(double, RenderSize) const override { return {}; }
    // It lays out no text: how much of one shows is unknown here.
    std::optional<TextFit> measureText(const WidgetSettings&) const override { return std::nullopt; }

    // The focus leaves whatever has it, which hears of it after the new
    // holder is set, as the platforms order it.
    void takeFocus(WidgetSettings* widget, bool grid, FocusReason reason);

    WidgetSettings* focused_ = nullptr;  // a widget of its own that has the focus
    bool gridFocused_ = false;           // the grid has it, for its current cell
    bool shown_ = false;
};

}  // namespace paperlet::headless
