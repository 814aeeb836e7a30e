#pragma once
// The Win32 backend of the toolkit: native controls on a surface window.
//
// Text boxes are read-only multi-line EDIT controls, combo boxes drop-down
// COMBOBOX lists holding the one text, check boxes three-state BUTTONs and the
// scroll bar a SCROLLBAR. Each gets its window the first time it is shown or
// its handle is asked for, so that hidden widgets cost no window. Labels,
// shapes and lines need nothing native: the surface paints them, as it paints
// the grid's virtual cells, and one tool tip of the surface speaks for them.
//
// Widgets stack in the order they were made, the newest on top. The surface
// paints beneath its child windows, so a painted item that overlaps a shown
// control made before it is raised into a window of its own, shaped to the
// pixels it paints and transparent to the mouse; it goes back to the surface
// once nothing made before it lies beneath. The grid's cells lie where the
// first box of its first column was made, among the painted items; a window
// made before them (a control, or a raised item) is cut where a shown cell
// lies, its window region less the cells, so that the surface's cells show
// and take the mouse there.
//
// What the widgets hold and accept, the Tab key's order and the focus reports
// come from the shared toolkit (ModelToolkit), as on every backend.
//
// Implements, one file each:
//   win32_toolkit.cpp     making the windows, their messages into
//                         the toolkit's reports, focus and user actions
//   win32_paint.cpp       what the surface paints itself (labels, shapes,
//                         lines, cells)
//                         and the controls that do not draw into a foreign
//                         device context; rendering into an image
//   win32_accessible.cpp  the grid's cells for screen readers (IAccessible)
//   win32_locale.cpp      the platform's locale conversions
//   win32_print.cpp       the pages painted onto a printer (win32_print.h)
// The surface and its controls follow the DPI of the window they are in
// (GetDpiForWindow, else the system's): every pixel of geometry and every
// font scaled by DPI/96, laid out again when the DPI changes. What the toolkit
// holds and reports stays in the surface's own pixels at 96 dots per inch.
//
// Windows' headers stay out of this header: window handles travel as void*.

#include "platform/model_toolkit.h"
#include "platform/printing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace paperlet::win32 {

// What the system hands out, and a test's way to have it refuse.
namespace native {
// The windows of item controls the backend holds in this process. It asks for
// no more than kMostControls: Windows refuses a process its 10,000th USER
// object by default, and Wine's server gives way not far beyond that.
inline constexpr int kMostControls = 9000;
int liveControls();
// Test-only: the n-th window (1 the next) the backend asks the system for
// from now on is refused as the system refuses one it has no room for; 0 asks
// for none to be refused.
void refuseWindow(int n);
// Test-only: the same for the n-th GDI object (font, brush, bitmap, DC).
void refuseGdiObject(int n);
}  // namespace native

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
    // The native window of a widget by name (made now if the widget has none
    // yet), the grid's window for a cell, or null for a label, a shape or a
    // line the surface paints (the window it is raised into while it is) or
    // an unknown name.
    void* nativeWindow(std::string_view name) const;
    // The topmost shown widget under a pixel of the surface, by name: what
    // the mouse points at there, whether it has a window or not.
    std::optional<std::string> itemAt(int32_t x, int32_t y) const;
    // The Tab key past the form's last stop (Shift+Tab: before its first)
    // leaves the form for the host's next (previous) control: `handler`
    // first, which a container's site gives, and which says whether it moved
    // the focus; else the next tab stop of the dialog or window that holds the
    // surface, by WM_NEXTDLGCTL in a dialog; round to the form's first stop
    // where there is none.
    void setLeaveHandler(std::function<bool(bool next)> handler);
    // The window that holds the grid's cells, once there is one.
    void* gridWindow() const;
    // What page `page` of `source` shows, painted onto `dc` (an HDC) in
    // surface pixels as the device context's transform maps them: every
    // widget the page prints in the stacking order, from its draw list for
    // paper, none with the focus, whatever window it has on screen.
    void paintPage(void* dc, const PrintSource& source, int32_t page) const;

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
    void processMessages() override;
    void wakeForTasks() override;
    // The surface drawn as the controls draw themselves.
    Image nativeRender(double scale, RenderSize size) const override;
    // GDI's own measure of the text (DrawText with DT_CALCRECT).
    std::optional<TextFit> measureText(const WidgetSettings& w) const override;
    // The characters GDI has no glyph for in the widget's font
    // (GetGlyphIndicesW with GGI_MARK_NONEXISTING_GLYPHS).
    std::optional<std::u16string> missingGlyphs(const WidgetSettings& w) const override;
    std::vector<DrawOp> drawListOf(const WidgetSettings& w, const LookState& state) const override;

    std::unique_ptr<Impl> impl_;
};

// Process the thread's waiting window messages; a quit message is left for
// the host's own loop.
void pumpWaitingMessages();

}  // namespace paperlet::win32
