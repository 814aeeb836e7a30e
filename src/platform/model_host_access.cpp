// What the host side reads back of the shared toolkit and does through it as
// a user, the keys a user can press and the steps of a scroll bar, and the
// render's limits before a backend draws.
//
// [SECTION] Read-back
// [SECTION] User actions
// [SECTION] Keys, scroll steps and rendering

#include "platform/model_toolkit.h"

#include <new>

#include <algorithm>
#include <cmath>

namespace paperlet {

// [SECTION] Read-back --------------------------------------------------------------

std::vector<const WidgetSettings*> ModelToolkit::placedWidgets() const {
    std::vector<const WidgetSettings*> out;
    forEachWidget([&](const WidgetSettings& o) {
        if (o.visible && !o.cell && !isDecoration(o)) out.push_back(&o);
    });
    return out;
}

std::u16string ModelToolkit::accessibleNameOf(const WidgetSettings& w) const { return nameAmong(w, nullptr); }

std::u16string ModelToolkit::nameAmong(const WidgetSettings& w, const std::vector<const WidgetSettings*>* placed) const {
    const std::string own = nameOf(w);
    const std::u16string fallback(own.begin(), own.end());
    // A cell is a place of the table, read by its text; the form's labels
    // name the widgets placed beside them.
    if (w.cell || (w.kind != WidgetKind::TextBox && w.kind != WidgetKind::ComboBox && w.kind != WidgetKind::VScrollBar))
        return accessibleName(w, fallback);
    // Pairing looks at every other widget: a form of thousands of them is
    // read by its widgets' own names, so that reading it stays cheap.
    size_t widgets = 0;
    for (const auto& a : arrays_) widgets += a->elements.size();
    if (widgets > kMostWidgetsPaired) return accessibleName(w, fallback);
    if (placed) return accessibleName(w, fallback, labelOf(w, *placed));
    return accessibleName(w, fallback, labelOf(w, placedWidgets()));
}

std::vector<const WidgetSettings*> ModelToolkit::tableTotals() const {
    std::vector<const WidgetSettings*> out;
    if (!alive_ || !hasGrid_ || !gridLines_ || table().rowCount() == 0) return out;
    for (WidgetRef r : gridLines_->totalBoxes())
        if (const WidgetSettings* w = find(r); w && w->visible) out.push_back(w);
    return out;
}

std::u16string ModelToolkit::accessibleValueOf(const WidgetSettings& w) const {
    auto decimal = [](int64_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    };
    if (w.kind != WidgetKind::VScrollBar) return w.text;
    // The one bar of a form with a grid turns its lines: it is read by the
    // line it brings to the top, as the lines are numbered for the user.
    bool only = true;
    for (const auto& a : arrays_)
        if (a->kind == WidgetKind::VScrollBar && (a->isArray || a->at(0) != &w)) only = false;
    if (only && alive_ && hasGrid_ && gridLines_) {
        const GridTable t = table();
        return u"line " + decimal(int64_t(t.firstShownLine()) + 1) + u" of " + decimal(t.rowCount());
    }
    return decimal(w.value);
}

WidgetState ModelToolkit::stateOf(const WidgetSettings& e) const {
    WidgetState s;
    fillState(e, s, nullptr);
    return s;
}

void ModelToolkit::fillState(const WidgetSettings& e, WidgetState& s,
                             const std::vector<const WidgetSettings*>* placed) const {
    const Array& a = *arrayOf(e.id);
    s.name.assign(a.name);
    if (a.isArray) {
        s.name += '[';
        s.name += std::to_string(e.index);
        s.name += ']';
    }
    s.id = e.id;
    s.index = e.index;
    s.kind = e.kind;
    s.visible = e.visible;
    s.left = e.left;
    s.top = e.top;
    s.width = e.width;
    s.height = e.height;
    const WidgetExtras& extras = e.extras();
    s.x1 = extras.x1;
    s.y1 = extras.y1;
    s.x2 = extras.x2;
    s.y2 = extras.y2;
    if (rightToLeft_) {
        // Positions as drawn: mirrored about the surface's width, a line's
        // ends pixel for pixel as its bounds are.
        s.left = width_ - e.left - e.width;
        const float last = float(surfacePixelWidth() - 1);
        s.x1 = last - extras.x1;
        s.x2 = last - extras.x2;
    }
    s.text = e.text;
    s.backColor = e.backColor;
    s.foreColor = e.foreColor;
    if (isFontKind(e.kind) && e.font)
        s.font = e.font->settings;
    else
        s.font = FontSettings{};
    s.toolTip = extras.toolTip;
    if (isDecoration(e))
        s.accessibleName.clear();
    else
        s.accessibleName = nameAmong(e, placed);
    s.locked = e.locked;
    s.enabled = e.enabled;
    s.tabStop = e.tabStop;
    s.tabIndex = isFocusKind(e.kind) ? tabs_.position(&e) : 0;
    s.value = e.value;
    s.min = e.min;
    s.max = e.max;
    s.smallChange = e.smallChange;
    s.largeChange = e.largeChange;
    s.alignment = e.alignment;
    s.borderStyle = e.borderStyle;
    s.shape = e.shape;
    s.backStyle = e.backStyle;
    s.fillStyle = e.fillStyle;
    s.fillColor = e.fillColor;
    s.borderColor = e.borderColor;
    s.borderWidth = e.borderWidth;
    s.fit.reset();
    if (isFontKind(e.kind)) s.fit = e.text.empty() ? std::optional<TextFit>(TextFit{}) : measureText(e);
    s.missingGlyphs.reset();
    if (isFontKind(e.kind)) s.missingGlyphs = e.text.empty() ? std::optional<std::u16string>(u"") : missingGlyphs(e);
}

std::vector<WidgetState> ModelToolkit::widgetStates() const {
    std::vector<WidgetState> out;
    if (!alive_) return out;
    const std::vector<const WidgetSettings*> placed = placedWidgets();
    for (const auto& a : arrays_)
        for (const WidgetSettings* w : a->elements)
            if (w) {
                WidgetState& s = out.emplace_back();
                fillState(*w, s, &placed);
            }
    return out;
}

void ModelToolkit::forEachWidgetState(const std::function<void(const WidgetState&)>& f) const {
    if (!alive_) return;
    WidgetState s;
    const std::vector<const WidgetSettings*> placed = placedWidgets();
    for (const auto& a : arrays_)
        for (const WidgetSettings* w : a->elements)
            if (w) {
                fillState(*w, s, &placed);
                f(s);
            }
}

std::optional<WidgetState> ModelToolkit::widgetState(std::string_view name) const {
    const WidgetSettings* w = findWidget(name);
    if (!w) return std::nullopt;
    return stateOf(*w);
}

std::vector<std::string> ModelToolkit::tabOrder() const {
    std::vector<std::string> out;
    if (!alive_) return out;
    for (const WidgetSettings* w : tabs_.sorted())
        if (w->tabStop && w->visible && w->enabled) out.push_back(nameOf(*w));
    return out;
}

std::optional<std::string> ModelToolkit::focusName() const {
    if (!alive_) return std::nullopt;
    const WidgetSettings* w = focusedWidget();
    if (!w) return std::nullopt;
    return nameOf(*w);
}

std::vector<DrawOp> ModelToolkit::drawListOf(const WidgetSettings& w, const LookState& state) const {
    return drawList(w, state, ApproximateMeasurer{});
}

// The widgets are drawn in the order they were made, each above those before it.
std::vector<WidgetLook> ModelToolkit::widgetLooks() const {
    std::vector<WidgetLook> out;
    if (!alive_) return out;
    for (const auto& a : arrays_)
        for (const WidgetSettings* w : a->elements)
            if (w && w->visible) {
                LookState state;
                state.focused = w->cell ? gridHasFocus() && grid_.current() == w : focusedWidget() == w;
                state.enabled = formEnabled();
                out.push_back(WidgetLook{nameOf(*w), w->bounds, drawListOf(*w, state)});
            }
    return out;
}

std::vector<BackdropRect> ModelToolkit::backdrop() const {
    if (!alive_) return {};
    return rects_;
}

int32_t ModelToolkit::surfaceBackColor() const { return alive_ ? backColor_ : 0; }
float ModelToolkit::surfaceWidth() const { return width_; }
float ModelToolkit::surfaceHeight() const { return height_; }

// [SECTION] User actions -----------------------------------------------------------

// Each action ends by running what the control posted for the message loop
// (its events for the host), so that the action's caller sees them told
// before it goes on, as after a real key once the loop has run. A task may
// destroy this toolkit: nothing of it is touched after runPostedTasks().

Status ModelToolkit::userFocus(std::string_view name, std::optional<int32_t> index) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(name, index);
    if (!w) return Status::ElementNotLoaded;
    if (!w->visible) return Status::InvalidArgument;  // nothing there to click
    activateWindow();
    if (!alive_) return Status::Unexpected;
    // What a click does: the widget takes the focus if its kind and state let
    // it. A disabled one, a label or a shape stays as it is.
    if (takesClickFocus(*w)) giveFocus(*w, FocusReason::Mouse);
    runPostedTasks();
    return Status::Success;
}

Status ModelToolkit::userKey(std::string_view name, std::optional<int32_t> index, int key, bool shift) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(name, index);
    if (!w) return Status::ElementNotLoaded;
    if (!isPressableKey(key) || !w->visible) return Status::InvalidArgument;
    activateWindow();
    if (!alive_) return Status::Unexpected;
    if (focusedWidget() != w && takesClickFocus(*w)) giveFocus(*w, FocusReason::Mouse);
    // Keys go to the widget with the focus; one that cannot take it gets none.
    if (!alive_ || focusedWidget() != w) return Status::InvalidArgument;
    pressKey(*w, key, shift);
    runPostedTasks();
    return Status::Success;
}

Status ModelToolkit::userTab(bool shift) {
    if (!alive_) return Status::Unexpected;
    activateWindow();
    if (!alive_) return Status::Unexpected;
    pressTab(shift);
    runPostedTasks();
    return Status::Success;
}

Status ModelToolkit::setColumnHeader(int32_t column, std::u16string_view header) {
    if (!alive_) return Status::Unexpected;
    if (column < 0 || size_t(column) >= grid_.columns().size()) return Status::InvalidArgument;
    try {
        if (headers_.size() <= size_t(column)) headers_.resize(size_t(column) + 1);
        headers_[size_t(column)].assign(header);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

Status ModelToolkit::userScroll(std::string_view name, int32_t value) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(name, std::nullopt);
    if (!w) return Status::ElementNotLoaded;
    if (w->kind != WidgetKind::VScrollBar || !w->visible || !w->enabled) return Status::InvalidArgument;
    // Dragging the thumb: it stops at the ends, and the value follows it.
    dragScroll(*w, std::clamp<int32_t>(value, std::min(w->min, w->max), std::max(w->min, w->max)));
    runPostedTasks();
    return Status::Success;
}

Status ModelToolkit::userDoubleClick(std::string_view name, std::optional<int32_t> index) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(name, index);
    if (!w) return Status::ElementNotLoaded;
    if (!w->cell || !w->visible) return Status::InvalidArgument;
    // The click goes to the middle of the cell, and lands on what is painted
    // there: the topmost cell, which is another where rows overlap, or
    // nothing past the surface's edge. Decided here once, every backend
    // delivers it alike.
    const int32_t x = w->bounds.x + w->bounds.w / 2, y = w->bounds.y + w->bounds.h / 2;
    if (x < 0 || y < 0 || x >= surfacePixelWidth() || y >= surfacePixelHeight()) return Status::InvalidArgument;
    WidgetSettings* hit = grid_.cellAt(x, y);
    if (!hit) return Status::InvalidArgument;
    activateWindow();
    if (!alive_) return Status::Unexpected;
    // The first click of the two gives the focus, as a real one does.
    if (hit->enabled && formEnabled()) {
        focusCell(*hit, FocusReason::Mouse);
        if (alive_) reportDoubleClick(*hit);
    }
    if (alive_) runPostedTasks();
    return Status::Success;
}

// [SECTION] Keys, scroll steps and rendering --------------------------------------

int32_t ModelToolkit::scrolledValue(const WidgetSettings& bar, ScrollStep step) {
    const int64_t low = std::min(bar.min, bar.max), high = std::max(bar.min, bar.max);
    int64_t v = bar.value;
    switch (step) {
    case ScrollStep::LineUp: v -= bar.smallChange; break;
    case ScrollStep::LineDown: v += bar.smallChange; break;
    case ScrollStep::PageUp: v -= bar.largeChange; break;
    case ScrollStep::PageDown: v += bar.largeChange; break;
    case ScrollStep::Top: v = low; break;
    case ScrollStep::Bottom: v = high; break;
    }
    return int32_t(std::clamp(v, low, high));
}

std::optional<RenderSize> renderSize(double scale, int32_t width, int32_t height) {
    if (!std::isfinite(scale) || scale <= 0 || scale > kMaxRenderScale) return std::nullopt;
    const double w = std::ceil(width * scale), h = std::ceil(height * scale);
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) return std::nullopt;
    return RenderSize{int32_t(w), int32_t(h)};
}

Image ModelToolkit::renderImage(double scale) const {
    if (!alive_) return {};
    const std::optional<RenderSize> size = renderSize(scale, surfacePixelWidth(), surfacePixelHeight());
    if (!size) return {};
    return nativeRender(scale, *size);
}

}  // namespace paperlet
