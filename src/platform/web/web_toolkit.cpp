#include "platform/web/web_toolkit.h"

#include "platform/look.h"
#include "platform/text_box_keys.h"
#include "platform/utf.h"

#include <nlohmann/json.hpp>

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    const double pixels = double(fontPixels(settings.size));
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
    if (lookFocus_ == &w) lookFocus_ = nullptr;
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
    const KeyAction action = keyAction(w->kind, vk, int16_t(shift));
    if (action.tab) {
        bool left = false;
        tabKey(*action.tab, [&](TabDirection direction) {
            // Past the last stop the page's own order goes on, from the
            // surface's end that way.
            const bool back = direction == TabDirection::Back;
            takeFocus(nullptr, false, back ? FocusReason::Backtab : FocusReason::Tab);
            domFocus_ = back ? kStartSentinel : kEndSentinel;
            send(DomOp::Focus, reinterpret_cast<const WidgetSettings*>(domFocus_), "{\"leave\":true}");
            focusDirty_ = false;
            left = true;
            return true;
        });
        return !left;
    }
    if (action.scroll && focusedWidget() == w) reportScroll(*w, scrolledValue(*w, *action.scroll));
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
    return action.ours;
}

bool WebToolkit::pageWheel(uintptr_t widget, int delta) {
    WidgetSettings* w = widgetOf(widget);
    if (!w || !w->cell || !cellsScrollBar()) return false;
    // At the end it turns towards the grid has nothing left to show: the
    // turn is the page's, which scrolls on.
    WidgetSettings* first = cellsScrollBar();
    const ScrollStep way = delta > 0 ? ScrollStep::LineUp : ScrollStep::LineDown;
    if (delta == 0 || scrolledValue(*first, way) == first->value) return false;
    const int lines = wheelSteps_.lines(delta);
    for (int i = 0; i < std::abs(lines) && alive(); ++i) {
        WidgetSettings* bar = cellsScrollBar();
        if (!bar) break;
        reportScroll(*bar, scrolledValue(*bar, lines < 0 ? ScrollStep::LineUp : ScrollStep::LineDown));
    }
    return true;
}

bool WebToolkit::pageBarPress(uintptr_t widget, double y) {
    WidgetSettings* w = widgetOf(widget);
    if (!w || w->kind != WidgetKind::VScrollBar || !w->enabled || !w->visible || !formEnabled()) return false;
    const BarPress press = barPressAt(*w, y);
    if (press.thumb) thumbGrab_ = y - barGeometry(*w).thumbTop;
    else if (press.step) reportScroll(*w, scrolledValue(*w, *press.step));
    return press.thumb;
}

void WebToolkit::pageBarDrag(uintptr_t widget, double y) {
    WidgetSettings* w = widgetOf(widget);
    if (!w || w->kind != WidgetKind::VScrollBar || !w->enabled || !w->visible) return;
    const int32_t value = barValueAtThumb(*w, y - thumbGrab_);
    if (value != w->value) reportScroll(*w, value);
}

void WebToolkit::pageDoubleClick(uintptr_t widget) {
    WidgetSettings* w = widgetOf(widget);
    if (w && w->cell && w->visible && w->enabled && formEnabled()) reportDoubleClick(*w);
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
        // A widget draws itself focused or not: the one that lost the focus
        // and the one that took it are drawn again.
        const WidgetSettings* drawn = gridHasFocus() ? grid().current() : f;
        if (drawn != lookFocus_) {
            bool cells = false;
            for (const WidgetSettings* w : {lookFocus_, drawn})
                if (w && w->cell)
                    cells = true;
                else if (w && w->native)
                    send(DomOp::Update, w, widgetLook(*w));
            if (cells && hasGrid()) {
                send(DomOp::Cells, gridAnchor_, cellsLook());
                grid().painted();
            }
            lookFocus_ = drawn;
        }
        const uintptr_t now = numberOf(f);
        if (now != domFocus_ || f) {
            domFocus_ = now;
            send(DomOp::Focus, f, "{}");
        }
    }
}

}  // namespace paperlet::web
