#pragma once
// The Qt 6 Widgets backend of WidgetToolkit: real widgets on a surface widget,
// offscreen in tests and in the command-line renderer.
//
// Besides the toolkit operations it offers what the host side needs: the
// surface to embed, a read-back of every widget's state for the widget dump,
// user actions performed through the widgets' own event path, and rendering.

#include "platform/widget_toolkit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QImage;

namespace paperlet::qt {

struct FontState {
    std::u16string name;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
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
    FontState font;
    std::u16string toolTip;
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
};

struct BackdropRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t color = 0;
};

// The codes the widgets take; anything else, a property the kind does not
// have, or a value of the wrong type fails with InvalidPropertyValue.
//   Colours      0x00BBGGRR, or 0x80000000 | a system colour index 0..24
//   FontSize     above 0 and up to 2048 points (a point is 96/72 pixels)
//   Alignment    0 left, 1 right, 2 centred (check box: 0 box left, 1 box right)
//   BorderStyle  text box, label: 0 none, 1 fixed single;
//                shape, line: 0 transparent, 1 solid, 2 dash, 3 dot,
//                4 dash-dot, 5 dash-dot-dot, 6 inside solid
//   Shape        0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle,
//                5 rounded square
//   BackStyle    0 transparent, 1 opaque (shape, label)
//   FillStyle    0 solid, 1 transparent, 2 horizontal, 3 vertical,
//                4 upward diagonal, 5 downward diagonal, 6 cross, 7 diagonal cross
//   BorderWidth  1..8192 pixels
//   Value        check box 0 clear, 1 ticked, 2 greyed; scroll bar between
//                Min and Max (Min above Max turns the bar round)
//   Min, Max     -32768..32767; SmallChange, LargeChange 1..32767
//   TabIndex     0 or more: the place in the Tab key's order, at most the last
// A combo box's height follows from its font. Positions and sizes read back as
// set and place the widget on the nearest whole pixels.
class QtToolkit final : public WidgetToolkit {
public:
    // The surface becomes a child of `parent`, or a top-level widget without one.
    explicit QtToolkit(QWidget* parent = nullptr);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    QWidget* surface() const;

    // WidgetToolkit
    Status createWidget(WidgetId id, WidgetKind kind, std::string_view name, bool isArray) override;
    Status groupCells(std::span<const WidgetId> arrays) override;
    Status loadElement(WidgetId array, int32_t index) override;
    Status setFloat(WidgetRef w, Prop p, float v) override;
    Status setBool(WidgetRef w, Prop p, bool v) override;
    Status setInt(WidgetRef w, Prop p, int32_t v) override;
    Status setText(WidgetRef w, Prop p, std::u16string_view v) override;
    Status getFloat(WidgetRef w, Prop p, float& out) override;
    Status getBool(WidgetRef w, Prop p, bool& out) override;
    Status getInt(WidgetRef w, Prop p, int32_t& out) override;
    Status move(WidgetRef w, float left, float top, std::optional<float> width = {},
                std::optional<float> height = {}) override;
    Status setFocus(WidgetRef w) override;
    Status setSurfaceWidth(float v) override;
    Status setSurfaceHeight(float v) override;
    Status setSurfaceBackColor(int32_t color) override;
    Status paintRectangle(float x1, float y1, float x2, float y2, int32_t color) override;
    void yield() override;
    void setEventSink(ToolkitEvents* sink) override;

    // -- Read-back for the widget dump ---------------------------------------
    // Every widget of the surface in creation order, array elements in index
    // order, hidden ones included.
    std::vector<WidgetState> widgetStates() const;
    // The state of one widget by name ("Texts[3]", "Starting"), if it exists.
    std::optional<WidgetState> widgetState(std::string_view name) const;
    // The widgets the Tab key visits, in the order it visits them.
    std::vector<std::string> tabOrder() const;
    // The widget that has the keyboard focus, if it is one of the surface's.
    std::optional<std::string> focusName() const;
    // The rectangles painted on the surface, oldest first.
    std::vector<BackdropRect> backdrop() const;
    int32_t surfaceBackColor() const;
    float surfaceWidth() const;
    float surfaceHeight() const;

    // -- User actions through the widgets' own event path --------------------
    // `name` is the widget or array name, `index` the element (none, or 0, for
    // a single widget; none means element 0 of an array). They fail with
    // ElementNotLoaded for an unknown widget. Focus and keys first show and
    // activate the surface's window, as a user needs it.
    //
    // A click on the widget: it takes the focus if it can (a disabled one or a
    // label does not, and the call still succeeds). A hidden widget cannot be
    // clicked: InvalidArgument.
    Status userFocus(std::string_view name, std::optional<int32_t> index);
    // A key pressed and released in the widget, which is clicked first if it
    // does not have the focus. key: a virtual-key code (37..40 arrows, 9 Tab,
    // ...). InvalidArgument for a code no key gives, or a widget that cannot
    // take the focus.
    Status userKey(std::string_view name, std::optional<int32_t> index, int key, bool shift);
    // The Tab key (Shift+Tab with `shift`) pressed wherever the focus is, or
    // in the window when nothing of it has the focus.
    Status userTab(bool shift);
    // Drag a scroll bar's thumb to `value`; it stops at the ends. A hidden or
    // disabled bar, or a widget that is no scroll bar: InvalidArgument.
    Status userScroll(std::string_view name, int32_t value);

    // The surface drawn into an image, `scale` device pixels per surface pixel,
    // without showing it. A null image for a scale that is not above 0 or that
    // makes a side longer than 32767 pixels.
    QImage render(double scale = 1.0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace paperlet::qt
