#pragma once
// The Qt 6 Widgets backend of the toolkit: real widgets on a surface widget,
// offscreen in tests and in the command-line renderer.
//
// What the widgets hold, what they accept, the Tab key's order, the focus
// reports, the keys a user can press, scroll steps, render limits and every
// figure's outline come from the shared model (ModelToolkit, outline.h).
//
// Implements, one file each:
//   qt_toolkit.cpp     creating the widgets, Qt's events into the toolkit's
//                      reports, user actions, rendering and printed pages
//   qt_widgets.cpp     the widget classes: painted widgets, the grid of cells,
//                      the scroll bar, the sheets and the surface
//   qt_paint.cpp       each kind painted from its settings, on screen and paper
//   qt_accessible.cpp  roles, names, texts and states for assistive technology
//   qt_keys.cpp, qt_colors.cpp, qt_locale.cpp, qt_print.cpp, qt_cell_looks.cpp
//                      Qt's keys, system colours, locale, printer and the
//                      cached images of the cells' looks
//   qt_grid_scroll.cpp a step of the cells' bar made by moving the rows' pixels
// Does not: scroll the surface when the host gives it less room than it needs
// (the host's layout decides its size).

#include "platform/model_toolkit.h"
#include "platform/printing.h"

#include <functional>
#include <memory>

class QWidget;
class QImage;
class QPainter;
class QPaintDevice;

namespace paperlet::qt {

// A combo box's height follows from its font. Positions and sizes read back as
// set and place the widget on the nearest whole pixels.
class QtToolkit final : public ModelToolkit {
public:
    // The surface becomes a child of `parent`, or a top-level widget without one.
    explicit QtToolkit(QWidget* parent = nullptr);
    ~QtToolkit() override;

    QWidget* surface() const;
    // Called whenever the surface takes a new size, after it took it.
    void onSurfaceResized(std::function<void()> f);

    // The surface drawn into an image, `scale` device pixels per surface pixel,
    // without showing it. A null image for a scale or a size beyond the
    // limits every render keeps (renderSize).
    QImage render(double scale = 1.0) const;

    // One printed page of the form drawn with `p`, in surface pixels: the
    // surface's colour and painted rectangles, then every shown widget that
    // `source` prints on `page`, stacked as on screen, within the surface.
    // It paints copies of the widgets' settings; the screen stays as it is.
    void paintPage(QPainter& p, const PrintSource& source, int32_t page) const;

    // How much of a widget's text shows drawn on `device` as on a printed
    // page (see measureText), for a check of the pages' lines.
    std::optional<TextFit> measureOnPaper(const WidgetSettings& w, QPaintDevice& device) const;

private:
    struct Impl;

    FontRef makeFont(const FontSettings& settings) override;
    void nativeCreate(WidgetSettings& w, const WidgetSettings* model) override;
    void nativeDestroy(WidgetSettings& w) override;
    void nativeCreateGrid(WidgetSettings& anchor) override;
    void nativeChanged(WidgetSettings& w, Change c) override;
    void cellsDirty(const PixelRect& r) override;
    void surfaceChanged(SurfaceChange c, const PixelRect& r) override;
    void nativeFocus(WidgetSettings& w, FocusReason reason) override;
    void nativeFocusGrid(FocusReason reason) override;
    void nativeClearFocus(WidgetSettings* w) override;
    WidgetSettings* focusedWidget() const override;
    bool gridHasFocus() const override;
    void cellFocusMoved(WidgetSettings& cell) override;
    void linesScrolled() override;
    bool surfaceShown() const override;
    bool formEnabled() const override;
    void activateWindow() override;
    void pressKey(WidgetSettings& target, int vk, bool shift) override;
    void pressTab(bool shift) override;
    void dragScroll(WidgetSettings& bar, int32_t value) override;
    void processMessages() override;
    void wakeForTasks() override;
    Image nativeRender(double scale, RenderSize size) const override;
    std::optional<TextFit> measureText(const WidgetSettings& w) const override;
    std::optional<std::u16string> missingGlyphs(const WidgetSettings& w) const override;
    std::vector<DrawOp> drawListOf(const WidgetSettings& w, const LookState& state) const override;
    uint32_t roleColor(SystemColor role) const override;
    std::unique_ptr<TextMeasurer> fontMeasurer() const override;

    std::unique_ptr<Impl> impl_;
};

}  // namespace paperlet::qt
