#pragma once
// The Win32 backend of the toolkit: native controls on a surface window.
//
// Text boxes are read-only multi-line EDIT controls, combo boxes drop-down
// COMBOBOX lists holding the one text, check boxes three-state BUTTONs, labels
// STATICs and the scroll bar a SCROLLBAR. Shapes and lines are painted by the
// surface itself, beneath every control (the logic creates them first). The
// grid's cells are virtual, held and painted by one window. What the widgets
// hold and accept, the Tab key's order and the focus reports come from the
// shared toolkit (ModelToolkit), as on every backend.
//
// Implements, one file each:
//   win32_toolkit.cpp     creating the controls, their window messages into
//                         the toolkit's reports, focus and user actions
//   win32_paint.cpp       what the surface paints itself (shapes, lines, cells)
//                         and the controls that do not draw into a foreign
//                         device context; rendering into an image
//   win32_accessible.cpp  the grid's cells for screen readers (IAccessible)
//   win32_locale.cpp      the platform's locale conversions
// Does not: scale with the monitor's DPI (96 dots per inch always); print.
//
// Windows' headers stay out of this header: window handles travel as void*.

#include "platform/model_toolkit.h"

#include <memory>
#include <string_view>

namespace paperlet::win32 {

class Win32Toolkit final : public ModelToolkit {
public:
    // The surface becomes a child of the window `parent` (an HWND), or a
    // hidden top-level window of its own without one.
    explicit Win32Toolkit(void* parent = nullptr);
    ~Win32Toolkit() override;

    // The surface's window (an HWND).
    void* surface() const;
    // Move the surface into the window `parent` (an HWND) as its child, or out
    // of it into a window of its own without one; its visibility stays.
    void setParentWindow(void* parent);
    // The native window of a widget by name, the grid's window for a cell, or
    // null for a shape, a line or an unknown name.
    void* nativeWindow(std::string_view name) const;
    // The window that holds the grid's cells, once there is one.
    void* gridWindow() const;

private:
    struct Impl;
    friend struct Impl;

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
    void doubleClickCell(WidgetSettings& cell) override;
    void processMessages() override;
    void wakeForTasks() override;
    // The surface drawn as the controls draw themselves.
    Image nativeRender(double scale, RenderSize size) const override;

    std::unique_ptr<Impl> impl_;
};

// Process the thread's waiting window messages; a quit message is left for
// the host's own loop.
void pumpWaitingMessages();

}  // namespace paperlet::win32
