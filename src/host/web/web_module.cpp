// The WebAssembly module's entry points: a control per surface element of the
// page, member calls through the form player, the dump, and the page's events
// into the toolkit. The JavaScript side (web/src/paperlet.js) is the only
// caller; every function that takes a control takes one it made.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "host/host_session.h"
#include "host/widget_dump.h"
#include "platform/input_policy.h"
#include "platform/web/web_locale.h"
#include "platform/web/web_toolkit.h"

#include <paperlet/members.h>

#include <emscripten.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace paperlet;

// A control of the page: its session, with the page's locale.
struct WebControl {
    WebControl(int surface, std::string locale)
        : session(std::make_tuple(surface), std::make_tuple(std::move(locale))) {
        // The page tells the events once the module's call has returned.
        session.onEvent([this](const ControlEvent& e) {
            try {
                pending.push_back(host::dumpEvent(e));
            } catch (const std::bad_alloc&) {
                // The page misses this one; the record still has it.
            }
        });
    }
    host::HostSession<web::WebToolkit, web::WebLocaleConversions> session;
    web::WebToolkit& toolkit = session.toolkit;
    ControlInterface& iface = session.iface;
    host::Dump pending = host::Dump::array();
};

// The text a function hands to the page: valid until the next call.
std::string& answer() {
    static std::string text;
    return text;
}

const char* give(std::string text) {
    answer() = std::move(text);
    return answer().c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE WebControl* paperlet_create(int surface, const char* locale) {
    return new WebControl(surface, locale ? locale : "");
}

EMSCRIPTEN_KEEPALIVE void paperlet_destroy(WebControl* c) { delete c; }

// The bytes of the module's memory in use, so that a page can tell that
// forms it made and destroyed left nothing behind.
EMSCRIPTEN_KEEPALIVE int paperlet_heap_in_use() { return int(mallinfo().uordblks); }

// Where the Tab key goes past the form's last stop: on to the page's next
// element (0, the default), or round to the form's first stop (1).
EMSCRIPTEN_KEEPALIVE void paperlet_tab_wraps(WebControl* c, int wraps) {
    c->toolkit.setTabPastEnd(wraps ? TabPastEnd::WrapAround : TabPastEnd::LeaveForm);
}

// The form laid out right to left (1), mirrored about its width, or left to
// right (0): the page tells it from the element's computed direction.
EMSCRIPTEN_KEEPALIVE void paperlet_right_to_left(WebControl* c, int rtl) { c->toolkit.setRightToLeft(rtl != 0); }

// Plays a JSON array of calls; the results as a JSON array of
// {"member", "status", "message"} (the message only for a failed call).
EMSCRIPTEN_KEEPALIVE const char* paperlet_play(WebControl* c, const char* json) {
    host::LoadedForm form = host::parseForm(json);
    nlohmann::json out = nlohmann::json::array();
    if (!form.ok) {
        out.push_back({{"member", ""},
                       {"status", host::statusHex(Status::InvalidArgument)},
                       {"code", int32_t(Status::InvalidArgument)},
                       {"message", form.error}});
        return give(out.dump());
    }
    for (const nlohmann::json& call : form.calls) {
        host::CallResult r = c->session.play(call);
        c->toolkit.flush();
        nlohmann::json entry{{"member", r.member}, {"status", host::statusHex(r.status)}, {"code", int32_t(r.status)}};
        if (failed(r.status)) {
            std::string message(statusMessage(r.status));
            if (!r.detail.empty()) message += ": " + r.detail;
            entry["message"] = message;
        }
        out.push_back(std::move(entry));
    }
    return give(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The events raised since the last time, as the dump lists them; none, and
// no text, when there are none.
EMSCRIPTEN_KEEPALIVE const char* paperlet_take_events(WebControl* c) {
    if (c->pending.empty()) return nullptr;
    std::string text = c->pending.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    c->pending = host::Dump::array();
    return give(std::move(text));
}

EMSCRIPTEN_KEEPALIVE const char* paperlet_dump(WebControl* c) {
    return give(host::dumpText(c->session.dump()));
}

// Each shown widget's draw list, as `paperlet dump --looks` lists them.
EMSCRIPTEN_KEEPALIVE const char* paperlet_dump_looks(WebControl* c) {
    return give(host::dumpText(host::dumpLooks(c->toolkit)));
}

EMSCRIPTEN_KEEPALIVE void paperlet_focus(WebControl* c, uintptr_t widget, int byTab, int backwards) {
    c->toolkit.pageFocused(widget, byTab != 0, backwards != 0);
    c->toolkit.flush();
}

EMSCRIPTEN_KEEPALIVE void paperlet_blur(WebControl* c) {
    c->toolkit.pageBlurred();
    c->toolkit.flush();
}

// A key by the page's name for it: whether the page should leave it alone.
EMSCRIPTEN_KEEPALIVE int paperlet_key(WebControl* c, uintptr_t widget, const char* name, int shift) {
    const bool taken = c->toolkit.pageKey(widget, keyNamed(name ? name : ""), shift);
    c->toolkit.flush();
    return taken ? 1 : 0;
}

// The wheel turned over a widget, in the wheel's units (a notch is 120, away
// from the user positive): whether the page should leave the turn alone.
EMSCRIPTEN_KEEPALIVE int paperlet_wheel(WebControl* c, uintptr_t widget, int delta) {
    const bool taken = c->toolkit.pageWheel(widget, delta);
    c->toolkit.flush();
    return taken ? 1 : 0;
}

// The mouse pressed on a scroll bar, `y` pixels from its top: whether it
// holds the thumb, which paperlet_bar_drag then moves.
EMSCRIPTEN_KEEPALIVE int paperlet_bar_press(WebControl* c, uintptr_t widget, double y) {
    const bool thumb = c->toolkit.pageBarPress(widget, y);
    c->toolkit.flush();
    return thumb ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void paperlet_bar_drag(WebControl* c, uintptr_t widget, double y) {
    c->toolkit.pageBarDrag(widget, y);
    c->toolkit.flush();
}

EMSCRIPTEN_KEEPALIVE void paperlet_double_click(WebControl* c, uintptr_t widget) {
    c->toolkit.pageDoubleClick(widget);
    c->toolkit.flush();
}

EMSCRIPTEN_KEEPALIVE void paperlet_scroll(WebControl* c, uintptr_t widget, int value) {
    c->toolkit.pageScroll(widget, value);
    c->toolkit.flush();
}

}  // extern "C"
