// The C interface: opaque handles over embedded controls, the dispatch layer
// behind a C variant, and a per-thread last-error message. Every entry point
// catches everything: no exception may unwind into a foreign caller.
//
// Member calls go straight to the logic's own interface; the backend only
// supplies the embedding (host/embedding.h).

#include <paperlet/paperlet.h>

#include "core/arg_view.h"
#include "host/embedding.h"
#include "host/form_player.h"
#include "host/svg_file.h"
#include "host/widget_dump.h"
#include "platform/utf.h"

#include <paperlet/members.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

struct paperlet_control {
    std::unique_ptr<paperlet::host::EmbeddedControl> embedded;
    paperlet::ControlInterface* iface = nullptr;  // the embedded control's, kept for member calls
    paperlet_event_handler handler = nullptr;
    void* userData = nullptr;
    // The embedding's own listener (the Qt widget's signals), heard first.
    std::optional<paperlet::ControlInterface::EventListener> embedding;
};

namespace {

using paperlet::ArgView;
using paperlet::Status;
using paperlet::VariantType;

constexpr size_t kMaxArguments = 16;  // more than any member takes

// Handles that are alive and not yet destroyed. Only the user-interface thread
// changes it; the lock keeps a caller on a wrong thread from reading it torn.
std::mutex gLiveLock;
std::set<const paperlet_control*> gLive;
// Counts the destructions, so that a handle found live before one is looked
// up again after it.
std::atomic<uint64_t> gDestructions{0};

bool isLive(const paperlet_control* c) {
    std::lock_guard<std::mutex> lock(gLiveLock);
    return gLive.count(c) != 0;
}

// The message of a thread's last failed call. Its storage needs no
// destruction, so that a call reaches it without the bookkeeping a
// thread's std::string needs at its first use and at the thread's end;
// every message made here is far shorter.
class LastError {
public:
    void clear() { text_[0] = '\0'; }
    void set(std::string_view message) {
        const size_t n = std::min(message.size(), sizeof text_ - 1);
        std::memcpy(text_, message.data(), n);
        text_[n] = '\0';
    }
    const char* c_str() const { return text_; }

private:
    char text_[1024] = {};
};

// What the C interface keeps for each thread: the message of its last failed
// call, and the handle of its last member call that passed the checks, live
// and called on the user-interface thread as of `destructions`. A host calls
// one control many times in a row; each call after the first costs two
// compares rather than the lock and the set. A handle the host made up never
// matches, so nothing of it is read.
struct ThreadState {
    LastError lastError;
    const paperlet_control* checked = nullptr;
    uint64_t destructions = 0;
};
thread_local ThreadState tThread;

bool checkedBefore(const paperlet_control* c) {
    return c && c == tThread.checked && tThread.destructions == gDestructions.load(std::memory_order_acquire);
}

paperlet_status code(Status s) { return static_cast<paperlet_status>(s); }

// A name from the host as it goes into a message: bounded, printable.
std::string shown(const char* text) {
    std::string out;
    for (size_t i = 0; text[i] != '\0' && i < 64; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : char(c));
    }
    return out;
}

Status fail(Status s, const std::string& where, const std::string& why = {}) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(s));
    std::string message = where + ": " + hex + " " + std::string(paperlet::statusMessage(s));
    if (!why.empty()) message += ": " + why;
    tThread.lastError.set(message);
    return s;
}

Status result(Status s, const std::string& where) {
    if (paperlet::failed(s)) return fail(s, where);
    return Status::Success;
}

// Calls must come from the thread that runs the application's event loop.
Status checkThread(const char* where) {
    if (!paperlet::host::onUiThread()) return fail(Status::WrongThread, where, "called from a thread other than the user-interface thread");
    return Status::Success;
}

// A handle that is not live is refused as such on any thread: before the
// first control there is no user-interface thread to compare with, and the
// thread check would blame the caller's thread for a bad handle.
Status checkControl(const paperlet_control* c, const char* where) {
    if (!c) return fail(Status::InvalidPointer, where, "the control is NULL");
    if (!isLive(c)) return fail(Status::InvalidArgument, where, "not a live control handle");
    if (Status s = checkThread(where); paperlet::failed(s)) return s;
    if (c->embedded->widgetGone())
        return fail(Status::InvalidArgument, where,
                    "the host deleted the control's widget; only paperlet_destroy is left to call");
    return Status::Success;
}

// Set once paperlet_create has made the backend ready; until then no window
// of ours exists and there are no messages to process.
std::atomic<bool> gEmbeddingReady{false};

Status ensureApplication() {
    std::string why;
    if (Status s = paperlet::host::prepareEmbedding(why); paperlet::failed(s)) return fail(s, "paperlet_create", why);
    return Status::Success;
}

size_t textLength(const char* s, int32_t length) { return length >= 0 ? size_t(length) : std::strlen(s); }
size_t textLength(const uint16_t* s, int32_t length) {
    if (length >= 0) return size_t(length);
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// The UTF-16 copies of a call's UTF-8 texts, made one by one as they come;
// a UTF-16 text is seen where the host holds it.
class ConvertedTexts {
public:
    ConvertedTexts() {}
    ConvertedTexts(const ConvertedTexts&) = delete;
    ConvertedTexts& operator=(const ConvertedTexts&) = delete;
    ~ConvertedTexts() {
        for (size_t i = 0; i < made_; ++i) std::destroy_at(&texts_[i]);
    }

    std::u16string_view keep(std::u16string text) { return *std::construct_at(&texts_[made_++], std::move(text)); }

private:
    union {
        std::u16string texts_[kMaxArguments];  // the first made_ are made
    };
    size_t made_ = 0;
};

// What follows is the path of every member call through the C interface.
// `where()` names the call in a message and is asked only when the call
// fails: a call that succeeds builds no text and allocates nothing here. What
// only a first or a failing call does is kept out of line, so that the
// common call pays for none of it.

// A member call's failure, with the message naming the call.
template <typename Where>
[[gnu::noinline]] Status failCall(Status s, Where& where, const std::string& why = {}) {
    return fail(s, where(), why);
}

template <typename Where>
[[gnu::noinline]] Status failArgument(Status s, Where& where, size_t position, const std::string& why) {
    return fail(s, where(), "argument " + std::to_string(position + 1) + ": " + why);
}

template <typename Where>
[[gnu::noinline]] Status failVarType(uint16_t vt, size_t position, Where& where) {
    return failArgument(Status::BadVarType, where, position,
                        "variant type " + std::to_string(vt) + " is not one the interface takes");
}

// The checks of a handle not called on this thread since the last
// destruction: live, and called on the user-interface thread. One that
// passes is remembered, so that the next call needs only checkedBefore.
template <typename Where>
[[gnu::noinline]] Status checkFirstCall(const paperlet_control* c, Where& where) {
    const uint64_t destructions = gDestructions.load(std::memory_order_acquire);
    if (!c || !isLive(c) || !paperlet::host::onUiThread() || c->embedded->widgetGone())
        return checkControl(c, where().c_str());
    tThread.checked = c;
    tThread.destructions = destructions;
    return Status::Success;
}

template <typename Where>
[[gnu::noinline]] Status textView(const paperlet_variant& in, size_t position, ArgView& out, ConvertedTexts& texts,
                                  Where& where) {
    if (in.length < -1) return failArgument(Status::InvalidArgument, where, position, "a text length below -1");
    const bool utf16 = in.vt == PAPERLET_VT_BSTR;
    const void* p = utf16 ? static_cast<const void*>(in.value.utf16) : static_cast<const void*>(in.value.utf8);
    if (!p) {
        if (in.length == 0) {
            out = ArgView::ofText({});
            return Status::Success;
        }
        return failArgument(Status::InvalidPointer, where, position, "the text is NULL");
    }
    if (utf16) {
        const size_t n = textLength(in.value.utf16, in.length);
        out = ArgView::ofText(std::u16string_view(reinterpret_cast<const char16_t*>(in.value.utf16), n));
    } else {
        const size_t n = textLength(in.value.utf8, in.length);
        out = ArgView::ofText(texts.keep(paperlet::toUtf16(std::string_view(in.value.utf8, n))));
    }
    return Status::Success;
}

// A number, a Boolean or an omitted argument as the dispatch sees it: only
// the type and its own field are set, all the dispatch reads of it. False
// for any other variant type.
bool scalarView(const paperlet_variant& in, ArgView& out) {
    switch (in.vt) {
        case PAPERLET_VT_EMPTY: out.type = VariantType::Empty; return true;
        case PAPERLET_VT_I2:
            out.type = VariantType::Int16;
            out.int16 = in.value.i2;
            return true;
        case PAPERLET_VT_I4:
            out.type = VariantType::Int32;
            out.int32 = in.value.i4;
            return true;
        case PAPERLET_VT_R8:
            out.type = VariantType::Double;
            out.real = in.value.r8;
            return true;
        case PAPERLET_VT_BOOL:
            out.type = VariantType::Bool;
            out.int16 = in.value.boolean;
            return true;
        default: return false;
    }
}

// The rest of a call whose argument `first` is a text or of a type the
// interface does not take: its arguments seen from there on, and the call
// made. Apart from the common call, which then holds no storage for texts.
template <typename Where, typename Call>
[[gnu::noinline]] Status callWithTexts(paperlet_control* c, const paperlet_variant* args, size_t count,
                                       ArgView* views, size_t first, Where& where, Call& call) {
    ConvertedTexts texts;
    for (size_t i = first; i < count; ++i) {
        if (scalarView(args[i], views[i])) continue;
        const uint16_t vt = args[i].vt;
        const Status s = vt == PAPERLET_VT_BSTR || vt == PAPERLET_VT_UTF8 ? textView(args[i], i, views[i], texts, where)
                                                                         : failVarType(vt, i, where);
        if (paperlet::failed(s)) return s;
    }
    const Status s = call(*c->iface, std::span<const ArgView>(views, count));
    return paperlet::failed(s) ? failCall(s, where) : s;
}

// The common path of the three invoke entry points. `call` must not touch
// the handle: a destruction asked for during the call may free it on return.
template <typename Where, typename Call>
[[gnu::always_inline]] inline paperlet_status invokeWith(paperlet_control* c, const paperlet_variant* args,
                                                        size_t count, Where&& where, Call&& call) {
    try {
        tThread.lastError.clear();
        if (!checkedBefore(c))
            if (Status s = checkFirstCall(c, where); paperlet::failed(s)) return code(s);
        if (count > 0 && !args) return code(failCall(Status::InvalidPointer, where, "the arguments are NULL"));
        if (count > kMaxArguments)
            return code(failCall(Status::BadParamCount, where, "no member takes that many arguments"));
        ArgView views[kMaxArguments];  // only the first `count` are set
        size_t i = 0;
        while (i < count && scalarView(args[i], views[i])) ++i;
        if (i < count) return code(callWithTexts(c, args, count, views, i, where, call));
        const Status s = call(*c->iface, std::span<const ArgView>(views, count));
        return code(paperlet::failed(s) ? failCall(s, where) : s);
    } catch (const std::bad_alloc&) {
        return code(failCall(Status::OutOfMemory, where));
    } catch (...) {
        return code(failCall(Status::Unexpected, where));
    }
}

void freeControl(paperlet_control* c) { delete c; }

// The form of a live control drawn at `scale`, for the render entry points;
// on failure `image` stays null and the status says why.
Status drawForm(paperlet_control* c, double scale, const char* where, paperlet::Image& image) {
    if (!std::isfinite(scale) || scale <= 0 || scale > paperlet::kMaxRenderScale)
        return fail(Status::InvalidArgument, where, "the scale must be above 0 and at most 16");
    const paperlet::HostAccess& toolkit = c->embedded->access();
    const double w = std::ceil(double(toolkit.surfaceWidth()) * scale);
    const double h = std::ceil(double(toolkit.surfaceHeight()) * scale);
    if (!(w >= 1 && h >= 1)) return fail(Status::InvalidArgument, where, "the form has no area (set Width and Height)");
    if (w * h > paperlet::kMaxImagePixels) return fail(Status::InvalidArgument, where, "the image would be too large");
    image = toolkit.renderImage(scale);
    if (image.null()) return fail(Status::InvalidArgument, where, "the form cannot be drawn at this scale");
    return Status::Success;
}

void giveSize(const paperlet::Image& image, int32_t* width, int32_t* height) {
    if (width) *width = image.width;
    if (height) *height = image.height;
}

// A user action runs as a member call does, so that a destruction asked for
// while it lets window messages run waits until it has returned. `widget` is
// null for the actions that name none. Shift is the one modifier there is.
template <typename Action>
paperlet_status userAction(paperlet_control* c, const char* widget, int32_t index, uint32_t modifiers,
                           const char* where, Action&& action) {
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        if ((modifiers & ~PAPERLET_MODIFIER_SHIFT) != 0)
            return code(fail(Status::InvalidArgument, where, "the only modifier is PAPERLET_MODIFIER_SHIFT"));
        const bool shift = (modifiers & PAPERLET_MODIFIER_SHIFT) != 0;
        paperlet::HostAccess& toolkit = c->embedded->access();
        Status status = Status::Success;
        const Status raised = c->embedded->iface().guarded([&] { status = action(toolkit, shift); });
        // The handle may be gone now: touch nothing of it.
        if (paperlet::failed(raised)) return code(fail(raised, where));
        if (paperlet::failed(status) && widget)
            return code(fail(status, where, "widget " + shown(widget) + ", index " + std::to_string(index)));
        return code(result(status, where));
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

uint16_t variantTag(paperlet::ParamType t) {
    switch (t) {
        case paperlet::ParamType::Int16: return PAPERLET_VT_I2;
        case paperlet::ParamType::Int32: return PAPERLET_VT_I4;
        case paperlet::ParamType::Bool: return PAPERLET_VT_BOOL;
        case paperlet::ParamType::Double: return PAPERLET_VT_R8;
        case paperlet::ParamType::String: return PAPERLET_VT_BSTR;
    }
    return PAPERLET_VT_EMPTY;
}

const paperlet::ParamInfo* findParam(int32_t slot, int32_t index) {
    const paperlet::MemberInfo* m = paperlet::findMemberBySlot(slot);
    if (!m || index < 0 || size_t(index) >= m->params.size()) return nullptr;
    return &m->params[size_t(index)];
}

// paperlet.h has a kind and, but for focus_left, a struct for every event of
// events.def, numbered as it numbers them.
#define PAPERLET_EVENT(number, Name, key, dispid, ...) +1
constexpr int kEventCount = 0
#include <paperlet/events.def>
    ;
#undef PAPERLET_EVENT
static_assert(kEventCount == 4, "paperlet.h: a kind and a struct for every event of events.def");
static_assert(PAPERLET_EVENT_FOCUS_MOVED == int(paperlet::EventKind::FocusMoved));
static_assert(PAPERLET_EVENT_FOCUS_LEFT == int(paperlet::EventKind::FocusLeft));
static_assert(PAPERLET_EVENT_LINE_ACTIVATED == int(paperlet::EventKind::LineActivated));
static_assert(PAPERLET_EVENT_SCROLLED == int(paperlet::EventKind::Scrolled));

// An event as the C interface gives it; its text stays the event's.
paperlet_event cEvent(const paperlet::ControlEvent& e) {
    paperlet_event out{};
    out.kind = int32_t(e.kind);
    switch (e.kind) {
        case paperlet::EventKind::FocusMoved:
            out.data.focus_moved = {e.text.c_str(), e.numbers[0], e.numbers[1]};
            break;
        case paperlet::EventKind::LineActivated:
            out.data.line_activated = {e.text.c_str(), e.numbers[0], e.numbers[1]};
            break;
        case paperlet::EventKind::Scrolled: out.data.scrolled = {e.numbers[0], e.numbers[1]}; break;
        case paperlet::EventKind::FocusLeft: break;
    }
    return out;
}

}  // namespace

extern "C" {

paperlet_status paperlet_create(void* parent_window, paperlet_control** out) {
    const char* where = "paperlet_create";
    try {
        tThread.lastError.clear();
        if (!out) return code(fail(Status::InvalidPointer, where, "the place for the handle is NULL"));
        *out = nullptr;
        if (Status s = ensureApplication(); paperlet::failed(s)) return code(s);
        if (Status s = checkThread(where); paperlet::failed(s)) return code(s);
        gEmbeddingReady = true;

        Status status = Status::Success;
        std::string why;
        auto embedded = paperlet::host::embedControl(parent_window, status, why);
        if (!embedded) return code(fail(status, where, why));
        auto* c = new paperlet_control;
        c->embedded = std::move(embedded);
        c->iface = &c->embedded->iface();
        // A handle checked before is checked again once the widget is gone:
        // its member calls would reach the logic that went with it.
        c->embedded->onWidgetGone([] { gDestructions.fetch_add(1, std::memory_order_release); });
        {
            std::lock_guard<std::mutex> lock(gLiveLock);
            gLive.insert(c);
        }
        *out = c;
        return PAPERLET_OK;
    } catch (const paperlet::StatusError& e) {
        return code(fail(e.status(), where, "the control could not build its widgets"));
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_destroy(paperlet_control* c) {
    const char* where = "paperlet_destroy";
    try {
        tThread.lastError.clear();
        if (!c) return code(fail(Status::InvalidPointer, where, "the control is NULL"));
        if (!isLive(c)) return code(fail(Status::InvalidArgument, where, "not a live control handle"));
        if (Status s = checkThread(where); paperlet::failed(s)) return code(s);
        {
            std::lock_guard<std::mutex> lock(gLiveLock);
            gLive.erase(c);
            gDestructions.fetch_add(1, std::memory_order_release);
        }
        // The host deleted the widget, and the logic with it: what is left
        // is freed without touching either.
        if (c->embedded->widgetGone()) {
            freeControl(c);
            return PAPERLET_OK;
        }
        // A member call of this control may be in progress further up the
        // stack (a member that lets waiting messages run): free it when the
        // outermost call returns, not under that call's feet.
        c->embedded->iface().whenIdle([c] { freeControl(c); });
        return PAPERLET_OK;
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_invoke(paperlet_control* c, const char* name, const paperlet_variant* args, size_t count) {
    if (!name) {
        tThread.lastError.clear();
        return code(fail(Status::InvalidPointer, "paperlet_invoke", "the member name is NULL"));
    }
    auto where = [name] { return shown(name); };
    const paperlet::MemberInfo* m = paperlet::findMember(name);
    if (!m) {
        try {
            tThread.lastError.clear();
            if (Status s = checkControl(c, where().c_str()); paperlet::failed(s)) return code(s);
            return code(fail(Status::UnknownName, where(), "no member has that name"));
        } catch (...) {
            return code(Status::OutOfMemory);
        }
    }
    return invokeWith(c, args, count, where, [m](paperlet::Interface& target, std::span<const ArgView> v) {
        return paperlet::invokeViews(target, *m, v);
    });
}

paperlet_status paperlet_invoke_dispid(paperlet_control* c, uint32_t dispid, const paperlet_variant* args,
                                       size_t count) {
    auto where = [dispid] {
        char text[40];
        if (const paperlet::MemberInfo* m = paperlet::findMemberByDispId(dispid))
            std::snprintf(text, sizeof text, "%.*s", int(m->name.size()), m->name.data());
        else
            std::snprintf(text, sizeof text, "dispatch id 0x%08X", unsigned(dispid));
        return std::string(text);
    };
    return invokeWith(c, args, count, where, [dispid](paperlet::Interface& target, std::span<const ArgView> v) {
        return paperlet::invokeViewsByDispId(target, dispid, v);
    });
}

paperlet_status paperlet_invoke_slot(paperlet_control* c, int32_t slot, const paperlet_variant* args, size_t count) {
    auto where = [slot] {
        char text[40];
        if (const paperlet::MemberInfo* m = paperlet::findMemberBySlot(slot))
            std::snprintf(text, sizeof text, "%.*s", int(m->name.size()), m->name.data());
        else
            std::snprintf(text, sizeof text, "slot %d", int(slot));
        return std::string(text);
    };
    return invokeWith(c, args, count, where, [slot](paperlet::Interface& target, std::span<const ArgView> v) {
        return paperlet::invokeViewsBySlot(target, slot, v);
    });
}

const char* paperlet_last_error(void) { return tThread.lastError.c_str(); }

const char* paperlet_status_message(paperlet_status status) {
    // The messages are string literals, so the view is zero-terminated.
    return paperlet::statusMessage(static_cast<Status>(status)).data();
}

paperlet_status paperlet_render_png(paperlet_control* c, const char* path, double scale) {
    const char* where = "paperlet_render_png";
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        if (!path) return code(fail(Status::InvalidPointer, where, "the path is NULL"));
        paperlet::Image image;
        if (Status s = drawForm(c, scale, where, image); paperlet::failed(s)) return code(s);
        if (std::string why; !paperlet::host::savePng(image, path, why))
            return code(fail(Status::InvalidArgument, where, "cannot write " + shown(path) + ": " + why));
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_render_svg(paperlet_control* c, const char* path) {
    const char* where = "paperlet_render_svg";
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        if (!path) return code(fail(Status::InvalidPointer, where, "the path is NULL"));
        const paperlet::HostAccess& toolkit = c->embedded->access();
        if (!(toolkit.surfaceWidth() >= 1 && toolkit.surfaceHeight() >= 1))
            return code(fail(Status::InvalidArgument, where, "the form has no area (set Width and Height)"));
        if (std::string why; !paperlet::host::saveSvg(toolkit, path, why))
            return code(fail(Status::InvalidArgument, where, "cannot write " + shown(path) + ": " + why));
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

namespace {

// The last second of 9999, the latest date a PDF's date text can hold.
constexpr int64_t kLatestPdfDate = 253402300799;

Status printPdfAs(paperlet_control* c, const char* path, const char* pageSize, const paperlet::PdfOptions& given,
                  bool titled, const char* where) {
    if (Status s = checkControl(c, where); paperlet::failed(s)) return s;
    if (!path) return fail(Status::InvalidPointer, where, "the path is NULL");
    paperlet::PdfOptions options = given;
    if (pageSize) {
        options.size = paperlet::pageSizeByName(pageSize);
        if (!options.size)
            return fail(Status::InvalidArgument, where,
                        "no page size '" + shown(pageSize) + "' (A4, Letter, Legal, A5)");
    }
    if (!titled) {
        const std::u8string stem = std::filesystem::u8path(path).stem().u8string();
        options.title.assign(stem.begin(), stem.end());
    }
    const paperlet::HostAccess& toolkit = c->embedded->access();
    if (!(toolkit.surfaceWidth() >= 1 && toolkit.surfaceHeight() >= 1))
        return fail(Status::InvalidArgument, where, "the form has no area (set Width and Height)");
    std::string why;
    if (Status s = c->embedded->printPdf(path, options, why); paperlet::failed(s))
        return fail(s, where, s == Status::InvalidArgument ? "cannot write " + shown(path) + ": " + why : why);
    return Status::Success;
}

}  // namespace

paperlet_status paperlet_print_pdf(paperlet_control* c, const char* path, const char* page_size) {
    const char* where = "paperlet_print_pdf";
    try {
        tThread.lastError.clear();
        paperlet::PdfOptions options;
        options.created = paperlet::sourceDateEpoch();
        return code(printPdfAs(c, path, page_size, options, false, where));
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_print_pdf_ex(paperlet_control* c, const char* path, const paperlet_pdf_options* given) {
    const char* where = "paperlet_print_pdf_ex";
    try {
        tThread.lastError.clear();
        // A host built against an older header passes a shorter struct: the
        // fields past its end are the defaults.
        paperlet_pdf_options o{};
        o.struct_size = sizeof o;
        if (given) {
            if (given->struct_size < offsetof(paperlet_pdf_options, created) + sizeof(int64_t))
                return code(fail(Status::InvalidArgument, where,
                                 "struct_size is " + std::to_string(given->struct_size) +
                                     "; set it to sizeof(paperlet_pdf_options)"));
            std::memcpy(&o, given, std::min(given->struct_size, sizeof o));
        }
        paperlet::PdfOptions options;
        if (o.title) options.title = o.title;
        if (o.author) options.author = o.author;
        options.archival = o.archival != 0;
        if (o.date == PAPERLET_PDF_DATE_NONE) {
            options.created = paperlet::sourceDateEpoch();
        } else if (o.date == PAPERLET_PDF_DATE_GIVEN) {
            if (o.created < 0 || o.created > kLatestPdfDate)
                return code(fail(Status::InvalidArgument, where,
                                 "the date " + std::to_string(o.created) + " is not between 1970 and 9999"));
            options.created = o.created;
        } else {
            return code(
                fail(Status::InvalidArgument, where,
                     "date is " + std::to_string(o.date) + " (PAPERLET_PDF_DATE_NONE or PAPERLET_PDF_DATE_GIVEN)"));
        }
        return code(printPdfAs(c, path, o.page_size, options, o.title != nullptr, where));
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_render_image(paperlet_control* c, const char* path, const char* format, double scale) {
    const char* where = "paperlet_render_image";
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        if (!path) return code(fail(Status::InvalidPointer, where, "the path is NULL"));
        if (!format) return code(fail(Status::InvalidPointer, where, "the format is NULL"));
        using paperlet::host::ImageFormat;
        static constexpr std::pair<std::string_view, ImageFormat> kFormats[] = {{"png", ImageFormat::Png},
                                                                                {"jpeg", ImageFormat::Jpeg},
                                                                                {"bmp", ImageFormat::Bmp},
                                                                                {"tiff", ImageFormat::Tiff}};
        std::string name = format;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch); });
        const auto found =
            std::find_if(std::begin(kFormats), std::end(kFormats), [&](const auto& f) { return f.first == name; });
        if (found == std::end(kFormats))
            return code(
                fail(Status::InvalidArgument, where, "no image format '" + shown(format) + "' (png, jpeg, bmp, tiff)"));
        if (!paperlet::host::canWriteImage(found->second))
            return code(fail(Status::NotImplemented, where, "this build cannot write " + name));
        paperlet::Image image;
        if (Status s = drawForm(c, scale, where, image); paperlet::failed(s)) return code(s);
        if (std::string why; !paperlet::host::saveImage(image, path, found->second, why))
            return code(fail(Status::InvalidArgument, where, "cannot write " + shown(path) + ": " + why));
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_dump_json(paperlet_control* c, char** out_json) {
    const char* where = "paperlet_dump_json";
    try {
        tThread.lastError.clear();
        if (!out_json) return code(fail(Status::InvalidPointer, where, "the place for the text is NULL"));
        *out_json = nullptr;
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        // Written as it is made: the text is all a large form's dump costs.
        std::ostringstream written;
        paperlet::host::writeDump(written, c->embedded->access(), {});
        const std::string text = std::move(written).str();
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        if (!copy) return code(fail(Status::OutOfMemory, where));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *out_json = copy;
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

void paperlet_free_string(char* text) { std::free(text); }

namespace {

Status playJson(paperlet_control* c, const char* text, size_t length, paperlet_play_failure_handler handler,
                void* context, const char* where) {
    if (Status s = checkControl(c, where); paperlet::failed(s)) return s;
    if (!text) return fail(Status::InvalidPointer, where, "the text is NULL");
    paperlet::host::PlayedText played;
    // The whole form is one call: the events of its calls and a
    // destruction asked for meanwhile wait until it ends.
    const Status raised = c->embedded->iface().guarded([&] {
        played = paperlet::host::playFormText(std::string_view(text, length), *c->iface, &c->embedded->access(), where);
    });
    // The handle may be gone now: touch nothing of it.
    if (paperlet::failed(raised)) return fail(raised, where);
    if (handler)
        for (size_t i = 0; i < played.failed.size() && i < played.failures.size(); ++i) {
            const paperlet::host::PlayedText::Failed& f = played.failed[i];
            handler(context, f.number, f.member.c_str(), code(f.status), played.failures[i].c_str());
        }
    if (played.failures.empty()) return Status::Success;
    std::string message = played.failures.front();
    if (played.failures.size() > 1)
        message += " (and " + std::to_string(played.failures.size() - 1) + " more of " + std::to_string(played.calls) +
                   " calls failed)";
    tThread.lastError.set(message);
    return played.status;
}

}  // namespace

paperlet_status paperlet_play_json(paperlet_control* c, const char* text, size_t length) {
    const char* where = "paperlet_play_json";
    try {
        tThread.lastError.clear();
        return code(playJson(c, text, length, nullptr, nullptr, where));
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_play_json_each(paperlet_control* c, const char* text, size_t length,
                                        paperlet_play_failure_handler handler, void* context) {
    const char* where = "paperlet_play_json_each";
    try {
        tThread.lastError.clear();
        return code(playJson(c, text, length, handler, context, where));
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_qwidget(paperlet_control* c, void** out_widget) {
    const char* where = "paperlet_qwidget";
    try {
        tThread.lastError.clear();
        if (!out_widget) return code(fail(Status::InvalidPointer, where, "the place for the widget is NULL"));
        *out_widget = nullptr;
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        *out_widget = c->embedded->toolkitWidget();
        if (!*out_widget) return code(fail(Status::NotImplemented, where, "this backend has no QWidget"));
        return PAPERLET_OK;
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_set_visible(paperlet_control* c, int visible) {
    const char* where = "paperlet_set_visible";
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        std::string why;
        if (visible && !paperlet::host::canShowWindows(why)) return code(fail(Status::NotImplemented, where, why));
        c->embedded->setVisible(visible != 0);
        return PAPERLET_OK;
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_set_right_to_left(paperlet_control* c, int rtl) {
    const char* where = "paperlet_set_right_to_left";
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        c->embedded->setRightToLeft(rtl != 0);
        return PAPERLET_OK;
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_process_events(void) {
    const char* where = "paperlet_process_events";
    try {
        tThread.lastError.clear();
        if (!gEmbeddingReady) return PAPERLET_OK;
        if (Status s = checkThread(where); paperlet::failed(s)) return code(s);
        paperlet::host::processEvents();
        return PAPERLET_OK;
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

int32_t paperlet_member_count(void) { return static_cast<int32_t>(paperlet::members().size()); }

const char* paperlet_member_name(int32_t slot) {
    const paperlet::MemberInfo* m = paperlet::findMemberBySlot(slot);
    // Member names are string literals, so the view is zero-terminated.
    return m ? m->name.data() : nullptr;
}

uint32_t paperlet_member_dispid(int32_t slot) {
    const paperlet::MemberInfo* m = paperlet::findMemberBySlot(slot);
    return m ? m->dispid : 0;
}

int32_t paperlet_member_kind(int32_t slot) {
    const paperlet::MemberInfo* m = paperlet::findMemberBySlot(slot);
    if (!m) return 0;
    return m->kind == paperlet::MemberKind::Method ? PAPERLET_KIND_METHOD : PAPERLET_KIND_PROPERTY_PUT;
}

int32_t paperlet_member_param_count(int32_t slot) {
    const paperlet::MemberInfo* m = paperlet::findMemberBySlot(slot);
    return m ? static_cast<int32_t>(m->params.size()) : -1;
}

const char* paperlet_member_param_name(int32_t slot, int32_t index) {
    const paperlet::ParamInfo* p = findParam(slot, index);
    // Parameter names are string literals, so the view is zero-terminated.
    return p ? p->name.data() : nullptr;
}

uint16_t paperlet_member_param_type(int32_t slot, int32_t index) {
    const paperlet::ParamInfo* p = findParam(slot, index);
    return p ? variantTag(p->type) : uint16_t(PAPERLET_VT_EMPTY);
}

int32_t paperlet_member_param_optional(int32_t slot, int32_t index) {
    const paperlet::ParamInfo* p = findParam(slot, index);
    if (!p) return -1;
    return p->optional ? 1 : 0;
}

paperlet_status paperlet_find_member(const char* name, int32_t* out_slot, uint32_t* out_dispid) {
    const char* where = "paperlet_find_member";
    try {
        tThread.lastError.clear();
        if (out_slot) *out_slot = 0;
        if (out_dispid) *out_dispid = 0;
        if (!name) return code(fail(Status::InvalidPointer, where, "the member name is NULL"));
        const paperlet::MemberInfo* m = paperlet::findMember(name);
        if (!m) return code(fail(Status::UnknownName, shown(name), "no member has that name"));
        if (out_slot) *out_slot = m->slot;
        if (out_dispid) *out_dispid = m->dispid;
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

const char* paperlet_version(int32_t* major, int32_t* minor, int32_t* patch) {
    if (major) *major = PAPERLET_VERSION_MAJOR;
    if (minor) *minor = PAPERLET_VERSION_MINOR;
    if (patch) *patch = PAPERLET_VERSION_PATCH;
    return PAPERLET_VERSION_STRING;
}

paperlet_status paperlet_render_rgba(paperlet_control* c, double scale, uint8_t* buffer, size_t buffer_size,
                                     int32_t* out_width, int32_t* out_height) {
    const char* where = "paperlet_render_rgba";
    try {
        tThread.lastError.clear();
        if (out_width) *out_width = 0;
        if (out_height) *out_height = 0;
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        paperlet::Image image;
        if (Status s = drawForm(c, scale, where, image); paperlet::failed(s)) return code(s);
        giveSize(image, out_width, out_height);
        if (!buffer && buffer_size == 0) return PAPERLET_OK;
        if (!buffer) return code(fail(Status::InvalidPointer, where, "the buffer is NULL"));
        if (buffer_size < image.rgba.size())
            return code(fail(Status::InvalidArgument, where,
                             "the buffer holds " + std::to_string(buffer_size) + " bytes; the image needs " +
                                 std::to_string(image.rgba.size())));
        std::memcpy(buffer, image.rgba.data(), image.rgba.size());
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

paperlet_status paperlet_render_rgba_alloc(paperlet_control* c, double scale, uint8_t** out_pixels,
                                           int32_t* out_width, int32_t* out_height) {
    const char* where = "paperlet_render_rgba_alloc";
    try {
        tThread.lastError.clear();
        if (out_width) *out_width = 0;
        if (out_height) *out_height = 0;
        if (!out_pixels) return code(fail(Status::InvalidPointer, where, "the place for the pixels is NULL"));
        *out_pixels = nullptr;
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        paperlet::Image image;
        if (Status s = drawForm(c, scale, where, image); paperlet::failed(s)) return code(s);
        auto* pixels = static_cast<uint8_t*>(std::malloc(image.rgba.size()));
        if (!pixels) return code(fail(Status::OutOfMemory, where));
        std::memcpy(pixels, image.rgba.data(), image.rgba.size());
        *out_pixels = pixels;
        giveSize(image, out_width, out_height);
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

void paperlet_free_image(uint8_t* pixels) { std::free(pixels); }

paperlet_status paperlet_user_focus(paperlet_control* c, const char* widget, int32_t index) {
    const char* where = "paperlet_user_focus";
    if (!widget) {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        return code(fail(Status::InvalidPointer, where, "the widget name is NULL"));
    }
    return userAction(c, widget, index, 0, where,
                      [&](paperlet::HostAccess& t, bool) { return t.userFocus(widget, index); });
}

paperlet_status paperlet_user_key(paperlet_control* c, const char* widget, int32_t index, int32_t key,
                                  uint32_t modifiers) {
    const char* where = "paperlet_user_key";
    if (!widget) {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        return code(fail(Status::InvalidPointer, where, "the widget name is NULL"));
    }
    return userAction(c, widget, index, modifiers, where,
                      [&](paperlet::HostAccess& t, bool shift) { return t.userKey(widget, index, key, shift); });
}

paperlet_status paperlet_user_tab(paperlet_control* c, uint32_t modifiers) {
    return userAction(c, nullptr, 0, modifiers, "paperlet_user_tab",
                      [](paperlet::HostAccess& t, bool shift) { return t.userTab(shift); });
}

paperlet_status paperlet_user_double_click(paperlet_control* c, const char* widget, int32_t index) {
    const char* where = "paperlet_user_double_click";
    if (!widget) {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        return code(fail(Status::InvalidPointer, where, "the widget name is NULL"));
    }
    return userAction(c, widget, index, 0, where,
                      [&](paperlet::HostAccess& t, bool) { return t.userDoubleClick(widget, index); });
}

paperlet_status paperlet_set_event_handler(paperlet_control* c, paperlet_event_handler handler, void* user_data) {
    const char* where = "paperlet_set_event_handler";
    try {
        tThread.lastError.clear();
        if (Status s = checkControl(c, where); paperlet::failed(s)) return code(s);
        if (!c->embedding) c->embedding = c->iface->eventListener();
        c->handler = handler;
        c->userData = user_data;
        if (!handler) {
            c->iface->setEventListener(*c->embedding);
            return PAPERLET_OK;
        }
        // The handler and its data as they stand at each event: a handler
        // may set another one. The widget's signals are still emitted.
        c->iface->setEventListener([c, embedding = *c->embedding](const paperlet::ControlEvent& e) {
            if (embedding) embedding(e);
            // A slot of the widget's signal may have deleted the widget.
            if (!c->handler || !isLive(c) || c->embedded->widgetGone()) return;
            const paperlet_event event = cEvent(e);
            c->handler(c, &event, c->userData);
        });
        return PAPERLET_OK;
    } catch (const std::bad_alloc&) {
        return code(fail(Status::OutOfMemory, where));
    } catch (...) {
        return code(fail(Status::Unexpected, where));
    }
}

const char* paperlet_event_name(int32_t kind) {
    for (const paperlet::EventInfo& e : paperlet::eventTable())
        if (int32_t(e.kind) == kind) return e.key.data();  // a string literal, so zero-terminated
    return nullptr;
}

paperlet_status paperlet_user_scroll(paperlet_control* c, int32_t value) {
    // The grid's bar, as the form player's @scroll moves it.
    return userAction(c, nullptr, 0, 0, "paperlet_user_scroll",
                      [&](paperlet::HostAccess& t, bool) { return t.userScroll("InvoiceVScroll", value); });
}

paperlet_status paperlet_set_column_header(paperlet_control* c, int32_t column, const char* header) {
    return userAction(c, nullptr, 0, 0, "paperlet_set_column_header", [&](paperlet::HostAccess& t, bool) {
        return t.setColumnHeader(column, paperlet::toUtf16(header ? std::string_view(header) : std::string_view()));
    });
}

}  // extern "C"
