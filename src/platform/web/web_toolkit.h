#pragma once
// The browser backend of the toolkit: the logic in WebAssembly, each shown
// widget an element of the page, placed absolutely on the surface's element
// by a small JavaScript layer (web/src/dom.js).
//
// What the widgets hold, what they accept, the Tab key's order, the focus
// reports, the keys a user can press, scroll steps and every figure's outline
// come from the shared model (ModelToolkit, outline.h). This side keeps the
// focus in memory as the headless backend does (memory_focus_toolkit.h) and
// tells the page what to show; the page tells it what the user does
// (web_module.cpp).
//
// Implements, one file each:
//   web_toolkit.cpp     the native hooks as messages to the page, the page's
//                       events into the toolkit's reports, user actions
//   web_paint.cpp       each kind's look as the page draws it: element
//                       style, texts, shapes and lines from their outlines
//   web_accessible.cpp  roles, names and states for assistive technology: the
//                       grid as an ARIA grid of the stored lines
//   web_locale.cpp      numbers, dates and truth values under the page's
//                       locale, through Intl
// Does not: draw into pixels itself (a render is the page's own drawing of
// the surface, web/src/render.js), print, or scroll the surface when the host
// gives it less room than it needs.

#include "platform/look.h"
#include "platform/memory_focus_toolkit.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <unordered_set>
#include <vector>

namespace paperlet::web {

// What the page is told: one message per operation, its payload JSON.
enum class DomOp : int {
    Create = 1,    // a widget's element, with everything it shows
    Update = 2,    // the same for an existing element
    Destroy = 3,
    Surface = 4,   // size, colour and painted rectangles of the surface
    Cells = 5,     // the shown cells of the grid, all of them
    Focus = 6,     // the element that is to have the focus (0: none of ours)
    Measure = 7,   // the line height of a font, returned
    TextKey = 8,   // a text box's reading key or Ctrl+C (text_box_keys.h): what to do, the text to copy
};

class WebToolkit final : public MemoryFocusToolkit {
public:
    // `surface`: the page's number for the surface element it made (0 for
    // none: the tests' toolkit under node, whose page answers nothing).
    explicit WebToolkit(int surface = 0);
    ~WebToolkit() override;

    // -- What the page reports (web_module.cpp passes it on) -----------------
    // An element of ours took the focus from the user (a click, or the Tab
    // key arriving from the page): `widget` is the number the page was given.
    void pageFocused(uintptr_t widget, bool byTab, bool backwards);
    // The focus went to something of the page outside the control.
    void pageBlurred();
    // A key pressed in an element of ours. Whether the page should not do
    // its own with it (the Tab key leaving the control is the page's).
    bool pageKey(uintptr_t widget, int vk, int shift);
    // The scroll bar's thumb moved by the user to `value`.
    void pageScroll(uintptr_t widget, int32_t value);
    // The mouse wheel turned by `delta` (positive: away from the user) over
    // a widget: over a cell it scrolls the lines, a line at a time. Whether
    // the form took the turn (the page must then not scroll).
    bool pageWheel(uintptr_t widget, int delta);
    // The mouse pressed on a scroll bar `y` pixels from its top: an arrow or
    // the track steps it; on the thumb a drag starts (true), which
    // pageBarDrag() follows to where the pointer goes.
    bool pageBarPress(uintptr_t widget, double y);
    void pageBarDrag(uintptr_t widget, double y);
    // A double click on a cell: the line it shows is activated.
    void pageDoubleClick(uintptr_t widget);

    // Tell the page what changed since the last time: the cells of the grid
    // and where the focus is. Called when a call or an event returns.
    void flush();

private:
    FontRef makeFont(const FontSettings& settings) override;
    void nativeCreate(WidgetSettings& w, const WidgetSettings* model) override;
    void nativeDestroy(WidgetSettings& w) override;
    void nativeCreateGrid(WidgetSettings& anchor) override;
    void nativeChanged(WidgetSettings& w, Change c) override;
    void cellsDirty(const PixelRect&) override { cellsDirty_ = true; }
    void surfaceChanged(SurfaceChange c, const PixelRect& r) override;
    // The page hears where the focus is at the next flush.
    void focusTouched() override { focusDirty_ = true; }
    void cellFocusMoved(WidgetSettings&) override { focusDirty_ = true; }
    Image nativeRender(double, RenderSize) const override { return {}; }
    // The page lays the texts out, not this side: how much of one shows is
    // unknown here.
    std::optional<TextFit> measureText(const WidgetSettings&) const override { return std::nullopt; }
    void processMessages() override { flush(); }
    // The page's entry points each end with a flush, which runs the
    // control's posted tasks as a message loop would.
    void wakeForTasks() override {}

    WidgetSettings* widgetOf(uintptr_t widget) const;
    WheelSteps wheelSteps_;
    double thumbGrab_ = 0;  // where in the thumb a drag holds it
    void send(DomOp op, const WidgetSettings* w, const std::string& payload) const;

    // web_paint.cpp and web_accessible.cpp
    nlohmann::json widgetJson(const WidgetSettings& w) const;
    std::string widgetLook(const WidgetSettings& w) const;
    // Also notes the cells it shows, which the page may hand back.
    std::string cellsLook();
    // The name assistive technology reads a widget by; empty for decoration.
    std::string accessibleLabel(const WidgetSettings& w) const;
    std::string surfaceLook() const;

    int surface_;
    bool cellsDirty_ = false;
    const WidgetSettings* lookFocus_ = nullptr;  // the widget the page last drew focused
    bool focusDirty_ = false;
    uintptr_t domFocus_ = 0;             // what the page was last told has the focus
    WidgetSettings* gridAnchor_ = nullptr;
    // What has an element in the page: the widgets of their own and the
    // shown cells. The page's numbers are looked up here, never trusted.
    std::unordered_set<const WidgetSettings*> inPage_;
    std::vector<const WidgetSettings*> shownCells_;
};

// The colour of a setting as CSS: "#RRGGBB", or a CSS system colour for a
// system colour index.
std::string cssColor(int32_t value);
std::string cssColor(const LookColor& c);

}  // namespace paperlet::web
