#pragma once
// What the host side (the form player, the widget dump, the C interface, the
// command) needs of a backend beyond the toolkit operations: read the widgets
// back, drive them as a user would, and draw the surface into an image. The
// host side talks to this interface and never to a concrete backend.

#include "platform/look.h"
#include "platform/widget_model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet {

// How much of a text its box shows: the lines the backend lays the text out
// in (its rows, wrapped to the width where the kind wraps) and how many of
// them show whole, neither cut at an edge of the box nor past it.
struct TextFit {
    int32_t shown = 0;
    int32_t lines = 0;
    friend bool operator==(const TextFit&, const TextFit&) = default;
};

// One widget as the dump reports it: the values last set, as set.
struct WidgetState {
    std::string name;  // "Texts[3]" for an array element, "Starting" for a single widget
    WidgetId id = 0;
    int32_t index = 0;
    WidgetKind kind = WidgetKind::TextBox;
    bool visible = false;  // the widget's own visibility setting
    float left = 0, top = 0, width = 0, height = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // lines
    std::u16string text;                   // text or caption
    int32_t backColor = 0;
    int32_t foreColor = 0;
    FontSettings font;
    std::u16string toolTip;
    std::u16string accessibleName;  // what a screen reader calls it; empty for decoration
    bool locked = false;
    bool enabled = true;
    bool tabStop = false;
    int32_t tabIndex = 0;  // place in the Tab key's order, 0 first; focusable kinds
    int32_t value = 0, min = 0, max = 0, smallChange = 1, largeChange = 1;  // check box, scroll bar
    int32_t alignment = 0;
    int32_t borderStyle = 0;
    int32_t shape = 0;
    int32_t backStyle = 0;
    int32_t fillStyle = 0;
    int32_t fillColor = 0;
    int32_t borderColor = 0;
    int32_t borderWidth = 0;
    // Text kinds: as the backend that shows it measures it; none where the
    // backend cannot tell.
    std::optional<TextFit> fit;
    // The characters of the text (each once, in the order they first come)
    // that no font the backend draws it with has a glyph for, so that they
    // show as empty boxes; empty when every one is drawn, none where the
    // backend cannot tell.
    std::optional<std::u16string> missingGlyphs;
};

// Pixels drawn by a backend: 8-bit red, green, blue and alpha each, row by
// row from the top, not premultiplied.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    bool null() const { return width <= 0 || height <= 0; }
};

// The largest image a render gives: `scale` device pixels per surface pixel
// up to 16, at most 32767 pixels a side and 256 Mi pixels in all.
inline constexpr double kMaxRenderScale = 16;
inline constexpr int32_t kMaxImageSide = 32767;
inline constexpr double kMaxImagePixels = 256.0 * 1024 * 1024;

// The pixel size of a render of a surface `width` x `height` at `scale`, or
// none where the scale is not above 0 or beyond a limit above.
struct RenderSize {
    int32_t width = 0;
    int32_t height = 0;
};
std::optional<RenderSize> renderSize(double scale, int32_t width, int32_t height);

// One shown widget as it is drawn: its name, the pixels it covers on the
// surface and its draw list in its own pixels.
struct WidgetLook {
    std::string name;
    PixelRect bounds;
    std::vector<DrawOp> ops;
};

class HostAccess {
public:
    virtual ~HostAccess() = default;

    // -- Read-back ------------------------------------------------------------
    // Every widget of the surface in creation order, array elements in index
    // order, hidden ones included.
    virtual std::vector<WidgetState> widgetStates() const = 0;
    // The same widgets in the same order, one at a time, without a copy of
    // them all: `f` sees each state for the length of its call only.
    virtual void forEachWidgetState(const std::function<void(const WidgetState&)>& f) const {
        for (const WidgetState& s : widgetStates()) f(s);
    }
    // The state of one widget by name ("Texts[3]", "Starting"), if it exists.
    virtual std::optional<WidgetState> widgetState(std::string_view name) const = 0;
    // The widgets the Tab key visits, in the order it visits them.
    virtual std::vector<std::string> tabOrder() const = 0;
    // The widget that has the keyboard focus, if it is one of the surface's.
    virtual std::optional<std::string> focusName() const = 0;
    // Every shown widget's look, in the order they are drawn, the lowest first:
    // each as the backend measures its text, in its state (the focus, a
    // finished form's disabled widgets).
    virtual std::vector<WidgetLook> widgetLooks() const { return {}; }
    // The colour a system role has where the widgets are drawn, 0xRRGGBB.
    virtual uint32_t roleColor(SystemColor role) const { return systemColorDefault(role); }
    // Text measured in any font as the backend lays it out, for a drawing of
    // the surface made elsewhere (SVG).
    virtual std::unique_ptr<TextMeasurer> fontMeasurer() const { return std::make_unique<ApproximateMeasurer>(); }
    // The rectangles painted on the surface, oldest first.
    virtual std::vector<BackdropRect> backdrop() const = 0;
    virtual int32_t surfaceBackColor() const = 0;
    virtual float surfaceWidth() const = 0;
    virtual float surfaceHeight() const = 0;
    // Whether the form is laid out right to left, mirrored about its width.
    virtual bool rightToLeft() const { return false; }

    // -- User actions through the widgets' own event path ---------------------
    // `name` is the widget or array name, `index` the element (none, or 0, for
    // a single widget; none means element 0 of an array). They fail with
    // ElementNotLoaded for an unknown widget. Focus and keys first show and
    // activate the surface's window, as a user needs it.
    //
    // A click on the widget: it takes the focus if it can (a disabled one or a
    // label does not, and the call still succeeds). A hidden widget cannot be
    // clicked: InvalidArgument.
    virtual Status userFocus(std::string_view name, std::optional<int32_t> index) = 0;
    // A key pressed and released in the widget, which is clicked first if it
    // does not have the focus. key: a virtual-key code (37..40 arrows, 9 Tab,
    // ...). InvalidArgument for a code no key gives, or a widget that cannot
    // take the focus.
    virtual Status userKey(std::string_view name, std::optional<int32_t> index, int key, bool shift) = 0;
    // The Tab key (Shift+Tab with `shift`) pressed wherever the focus is, or
    // in the window when nothing of it has the focus.
    virtual Status userTab(bool shift) = 0;
    // Drag a scroll bar's thumb to `value`; it stops at the ends. A hidden or
    // disabled bar, or a widget that is no scroll bar: InvalidArgument.
    virtual Status userScroll(std::string_view name, int32_t value) = 0;
    // A double click in the middle of a cell of the grid (clicked first, as
    // the mouse does). It lands on the topmost cell painted at that point,
    // which is another one where rows overlap. A widget that is no cell, a
    // hidden one, or a point past the surface or on no cell: InvalidArgument.
    virtual Status userDoubleClick(std::string_view name, std::optional<int32_t> index) = 0;

    // -- Assistive technology ---------------------------------------------------
    // The header a screen reader says for grid column `column` (0 to 8:
    // "Item", "Description", ... "Total" unless set), in the host's words;
    // an empty text gives the column its own header back. InvalidArgument
    // for a column the grid does not have.
    virtual Status setColumnHeader(int32_t column, std::u16string_view header) = 0;

    // -- Rendering ------------------------------------------------------------
    // The surface drawn as the native widgets draw it, `scale` device pixels
    // per surface pixel, without showing it. A null image for a scale or a
    // size beyond the limits above (renderSize).
    virtual Image renderImage(double scale = 1.0) const = 0;
};

}  // namespace paperlet
