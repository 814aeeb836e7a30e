#pragma once
// A backend with no native widgets: the shared toolkit alone, with the focus,
// the window and the keys kept in memory (memory_focus_toolkit.h). The tests
// and the fuzz targets play forms on it where a real backend's widgets would
// only cost time: everything the toolkit decides (what a widget takes, the
// Tab key, the grid of cells, the focus and key reports, the read-back) runs
// as on Qt or Win32.
//
// Implements: fonts and the native hooks as nothing (headless_toolkit.cpp).
// Does not: paint (its image is always null), tell assistive technology
// anything, or measure text (a line is 1.2 times the font's pixel size).

#include "platform/memory_focus_toolkit.h"

namespace paperlet::headless {

class HeadlessToolkit final : public MemoryFocusToolkit {
public:
    HeadlessToolkit();
    ~HeadlessToolkit() override;

private:
    FontRef makeFont(const FontSettings& settings) override;
    void nativeCreate(WidgetSettings&, const WidgetSettings*) override {}
    void nativeDestroy(WidgetSettings& w) override { forgetFocus(w); }
    void nativeCreateGrid(WidgetSettings&) override {}
    void nativeChanged(WidgetSettings&, Change) override {}
    void cellsDirty(const PixelRect&) override {}
    void surfaceChanged(SurfaceChange, const PixelRect&) override {}
    // Its message loop is the one a yield or a user action runs.
    void processMessages() override { runPostedTasks(); }
    void wakeForTasks() override {}
    Image nativeRender(double, RenderSize) const override { return {}; }
    // It lays out no text: how much of one shows is unknown here.
    std::optional<TextFit> measureText(const WidgetSettings&) const override { return std::nullopt; }
};

}  // namespace paperlet::headless
