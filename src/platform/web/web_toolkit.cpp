#include "platform/web/web_toolkit.h"

#include "platform/text_box_keys.h"
#include "platform/utf.h"

#include <nlohmann/json.hpp>

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

// The page's side of every message: web/src/dom.js sets Module.paperletDom
// before the first control is made.
EM_JS(int, paperlet_dom, (int surface, int op, uintptr_t widget, const char* payload), {
    return Module.paperletDom(surface, op, widget, UTF8ToString(payload));
});

namespace paperlet::web {

std::string fontJson(const FontSettings& f);  // web_paint.cpp

namespace {

// The page's numbers for the two focusable ends of the surface, which take
// the focus on its way in from the page's elements before and after it.
constexpr uintptr_t kStartSentinel = 1;
constexpr uintptr_t kEndSentinel = 2;

uintptr_t numberOf(const WidgetSettings* w) { return reinterpret_cast<uintptr_t>(w); }

}  // namespace

WebToolkit::WebToolkit(int surface) : surface_(surface) { initialize(); }

WebToolkit::~WebToolkit() {
    setEventSink(nullptr);
    surfaceGone();
}

void WebToolkit::send(DomOp op, const WidgetSettings* w, const std::string& payload) const {
    paperlet_dom(surface_, int(op), numberOf(w), payload.c_str());
}

FontRef WebToolkit::makeFont(const FontSettings& settings) {
    auto f = std::make_shared<Font>();
    f->settings = settings;
    const double pixels = std::max(1.0, std::round(double(settings.size) * 96.0 / 72.0));
    // The page measures a line in the font, as it will draw it.
    const std::string font = fontJson(settings);
    const int measured = paperlet_dom(surface_, int(DomOp::Measure), 0, font.c_str());
    f->lineHeight = measured > 0 ? measured : int(std::lround(pixels * 1.2));
    return f;
}

WidgetSettings* WebToolkit::widgetOf(uintptr_t widget) const {
    if (widget <= kEndSentinel) return nullptr;
    // The page only hands back numbers it was given for widgets that still
    // have an element, or cells it was shown: look them up rather than trust them.
    const auto* w = reinterpret_cast<const WidgetSettings*>(widget);
    return inPage_.count(w) ? const_cast<WidgetSettings*>(w) : nullptr;
}

void WebToolkit::nativeCreate(WidgetSettings& w, const WidgetSettings*) {
    w.native = &w;
    inPage_.insert(&w);
    send(DomOp::Create, &w, widgetLook(w));
}

void WebToolkit::nativeDestroy(WidgetSettings& w) {
    forgetFocus(w);
    if (w.native) send(DomOp::Destroy, &w, "{}");
    inPage_.erase(&w);
    w.native = nullptr;
}

void WebToolkit::nativeCreateGrid(WidgetSettings& anchor) {
    gridAnchor_ = &anchor;
    cellsDirty_ = true;
}

void WebToolkit::nativeChanged(WidgetSettings& w, Change) {
    if (w.native) send(DomOp::Update, &w, widgetLook(w));
}

void WebToolkit::surfaceChanged(SurfaceChange, const PixelRect&) { send(DomOp::Surface, nullptr, surfaceLook()); }

bool WebToolkit::tabKey(bool shift) {
    // In a page the Tab key goes on to the page's elements past the last stop.
    return tabMove(!shift, false);
}

// -- What the page reports ------------------------------------------------------

void WebToolkit::pageFocused(uintptr_t widget, bool byTab, bool backwards) {
    markShown();
    if (widget == kStartSentinel || widget == kEndSentinel) {
        // The Tab key arrives from the page: the first stop, or the last one
        // from behind. With no stop the focus stays where the page put it.
        const bool next = widget == kStartSentinel;
        if (!tabMove(next, false)) takeFocus(nullptr, false, next ? FocusReason::Tab : FocusReason::Backtab);
        focusDirty_ = true;
        return;
    }
    WidgetSettings* w = widgetOf(widget);
    const FocusReason reason = byTab ? (backwards ? FocusReason::Backtab : FocusReason::Tab) : FocusReason::Mouse;
    if (!w || !takesClickFocus(*w)) {
        focusDirty_ = true;  // back where the model has it
        return;
    }
    if (w->cell) focusCell(*w, reason);
    else takeFocus(w, false, reason);
}

void WebToolkit::pageBlurred() {
    domFocus_ = 0;
    takeFocus(nullptr, false, FocusReason::Other);
}

bool WebToolkit::pageKey(uintptr_t widget, int vk, int shift) {
    WidgetSettings* w = widgetOf(widget);
    if (!w || focusedWidget() != w || !isPressableKey(vk)) return false;
    reportKey(*w, vk, int16_t(shift));
    if (!alive()) return true;
    if (vk == 9) {
        if (tabKey((shift & 1) != 0)) return true;
        // Past the last stop the page's own order goes on, from the
        // surface's end that way.
        takeFocus(nullptr, false, (shift & 1) ? FocusReason::Backtab : FocusReason::Tab);
        domFocus_ = (shift & 1) ? kStartSentinel : kEndSentinel;
        send(DomOp::Focus, reinterpret_cast<const WidgetSettings*>(domFocus_), "{\"leave\":true}");
        focusDirty_ = false;
        return false;
    }
    if (w->kind == WidgetKind::VScrollBar && focusedWidget() == w)
        if (const std::optional<ScrollStep> step = scrollStepOfKey(vk)) reportScroll(*w, scrolledValue(*w, *step));
    // A text box's reading keys scroll its element; Ctrl+C copies its text
    // or the focused cell's. The report may have moved the focus.
    if (focusedWidget() == w) {
        const TextBoxKey key = textBoxKeyOf(vk, int16_t(shift), w->cell);
        static constexpr const char* kNames[] = {"", "rowUp", "rowDown", "pageUp", "pageDown", "top", "end", "copy"};
        if (key == TextBoxKey::Copy) {
            send(DomOp::TextKey, w, nlohmann::json{{"key", "copy"}, {"text", toUtf8(copiedText(*w))}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            return true;
        }
        if (key != TextBoxKey::None && w->kind == WidgetKind::TextBox)
            send(DomOp::TextKey, w, nlohmann::json{{"key", kNames[size_t(key)]}}.dump());
    }
    // Arrows, pages, Home and End belong to the form, not to the page's scrolling.
    return vk >= 33 && vk <= 40;
}

void WebToolkit::pageScroll(uintptr_t widget, int32_t value) {
    WidgetSettings* w = widgetOf(widget);
    if (w && w->kind == WidgetKind::VScrollBar && w->enabled && w->visible) reportScroll(*w, value);
}

void WebToolkit::flush() {
    if (!alive()) return;
    // What the control posted for the loop (its events for the host) runs
    // first; the page's module sets no listener, so nothing here destroys
    // the control.
    runPostedTasks();
    if (!alive()) return;
    if (cellsDirty_ && hasGrid()) {
        cellsDirty_ = false;
        send(DomOp::Cells, gridAnchor_, cellsLook());
        grid().painted();
    }
    if (focusDirty_) {
        focusDirty_ = false;
        const WidgetSettings* f = focusedWidget();
        const uintptr_t now = numberOf(f);
        if (now != domFocus_ || f) {
            domFocus_ = now;
            send(DomOp::Focus, f, "{}");
        }
    }
}

}  // namespace paperlet::web
