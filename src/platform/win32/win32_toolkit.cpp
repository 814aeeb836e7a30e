// The Win32 backend of the widget toolkit: the surface the form lives on and
// the messages of its window turned into the toolkit's reports. The native
// controls are made and kept in win32_controls.cpp, their focus and the
// user's actions are in win32_focus.cpp, the order of the windows in
// win32_stacking.cpp; what the surface paints itself is in win32_paint.cpp.
//
// [SECTION] Helpers: colours, texts, keys
// [SECTION] Impl: window classes and messages
// [SECTION] The surface

#include "platform/win32/win32_impl.h"
#include "platform/win32/win32_toolkit_parts.h"

#include "platform/look.h"
#include "platform/text_box_keys.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace paperlet::win32 {

// [SECTION] Helpers ----------------------------------------------------------------

HWND hwndOf(const WidgetSettings& w) { return static_cast<HWND>(w.native); }

// [SECTION] What the system hands out -----------------------------------------------

namespace {

// The asks still to go before the one refused; 0 refuses none.
std::atomic<int> windowsToRefusal{0};
std::atomic<int> gdiToRefusal{0};

// Whether this ask is the one a test asked to be refused.
bool refusedNow(std::atomic<int>& countdown) {
    int left = countdown.load();
    while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

}  // namespace

std::atomic<int> liveControlCount{0};

namespace native {
int liveControls() { return liveControlCount.load(); }
void refuseWindow(int n) { windowsToRefusal = std::max(0, n); }
void refuseGdiObject(int n) { gdiToRefusal = std::max(0, n); }
}  // namespace native

HWND createWindow(DWORD exStyle, const wchar_t* cls, const wchar_t* title, DWORD style, int x, int y, int w, int h,
                  HWND parent, HINSTANCE module, void* param) {
    if (refusedNow(windowsToRefusal)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return CreateWindowExW(exStyle, cls, title, style, x, y, w, h, parent, nullptr, module, param);
}

bool gdiGranted() { return !refusedNow(gdiToRefusal); }

COLORREF colorOf(const LookColor& c) { return c.system ? GetSysColor(int(c.role)) : RGB(c.r, c.g, c.b); }

COLORREF colorOf(int32_t value) { return colorOf(decodeColor(value)); }

std::wstring wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::wstring withCrLf(std::u16string_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            out += L"\r\n";
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else if (s[i] == u'\n') {
            out += L"\r\n";
        } else {
            out.push_back(wchar_t(s[i]));
        }
    }
    return out;
}

HFONT hfontOf(const WidgetSettings& w) { return w.font ? static_cast<const Win32Font&>(*w.font).font : nullptr; }

RECT rectOf(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

namespace {

constexpr wchar_t kSurfaceClass[] = L"PaperletSurface";

}  // namespace

HINSTANCE ownModule() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &m);
    return m;
}

int16_t shiftState() {
    int16_t s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= modifier::Shift;
    if (GetKeyState(VK_CONTROL) < 0) s |= modifier::Control;
    if (GetKeyState(VK_MENU) < 0) s |= modifier::Alt;
    return s;
}

// [SECTION] Impl -------------------------------------------------------------------

void Win32Toolkit::Impl::registerClasses() {
    // The class belongs to the module that holds its window procedure, and
    // goes when that module is unloaded: a class left behind would keep the
    // address the procedure had before, and two modules that each link the
    // backend would share one procedure.
    struct SurfaceClass {
        HINSTANCE module = ownModule();
        SurfaceClass() {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
            InitCommonControlsEx(&icc);
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = &surfaceProc;
            wc.hInstance = module;
            wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
            wc.lpszClassName = kSurfaceClass;
            RegisterClassExW(&wc);
            wc.style = 0;
            wc.lpfnWndProc = &raisedProc;
            wc.lpszClassName = kRaisedClass;
            RegisterClassExW(&wc);
        }
        ~SurfaceClass() {
            UnregisterClassW(kRaisedClass, module);
            UnregisterClassW(kSurfaceClass, module);
        }
    };
    static const SurfaceClass registered;
    (void)registered;
}

void Win32Toolkit::Impl::scrollMessage(WPARAM wp, HWND bar) {
    auto it = byHwnd.find(bar);
    if (it == byHwnd.end()) return;
    WidgetSettings& w = *it->second;
    switch (LOWORD(wp)) {
    case SB_LINEUP: return step(w, ScrollStep::LineUp);
    case SB_LINEDOWN: return step(w, ScrollStep::LineDown);
    case SB_PAGEUP: return step(w, ScrollStep::PageUp);
    case SB_PAGEDOWN: return step(w, ScrollStep::PageDown);
    case SB_TOP: return step(w, ScrollStep::Top);
    case SB_BOTTOM: return step(w, ScrollStep::Bottom);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollTo(w, barPosition(w, std::clamp<int32_t>(int16_t(HIWORD(wp)), std::min(w.min, w.max),
                                                       std::max(w.min, w.max))));
        return;
    default: return;
    }
}

void Win32Toolkit::Impl::step(WidgetSettings& bar, ScrollStep s) { scrollTo(bar, scrolledValue(bar, s)); }

void Win32Toolkit::Impl::scrollTo(WidgetSettings& bar, int32_t v) {
    if (HWND h = hwndOf(bar)) SetScrollPos(h, SB_CTL, barPosition(bar, v), TRUE);
    if (&bar == tk.cellsScrollBar() && !deferring) return scrollCells(bar, v);
    tk.reportScroll(bar, v);
}

void Win32Toolkit::Impl::wheel(int delta, POINT screen) {
    ScreenToClient(surface, &screen);
    if (!tk.grid().cellAt(surfacePx(screen.x), surfacePx(screen.y))) return;
    WidgetSettings* bar = tk.cellsScrollBar();
    if (!bar) return;
    const int lines = wheelSteps.lines(delta);
    // A line at a time, as the bar's arrows step: the handler sees each.
    for (int i = 0; i < std::abs(lines) && tk.alive(); ++i) {
        bar = tk.cellsScrollBar();
        if (!bar) return;
        step(*bar, lines < 0 ? ScrollStep::LineUp : ScrollStep::LineDown);
    }
}

void Win32Toolkit::Impl::paintNow(HWND h) {
    if (restackDue) restack();
    ++surfacePaints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // BeginPaint takes the whole update region, the cells' with it.
    wholeInvalid = false;
    tk.grid().painted();
    const int saved = SaveDC(dc);
    drawInSurfacePixels(dc);
    const RECT dirty{surfacePx(ps.rcPaint.left), surfacePx(ps.rcPaint.top), int(std::ceil(ps.rcPaint.right / scale)),
                     int(std::ceil(ps.rcPaint.bottom / scale))};
    paintSurface(dc, dirty);
    RestoreDC(dc, saved);
    EndPaint(h, &ps);
}

void Win32Toolkit::Impl::invalidateSurface() {
    if (!surface || wholeInvalid) return;
    InvalidateRect(surface, nullptr, FALSE);
    wholeInvalid = true;
}

void Win32Toolkit::Impl::invalidateControl(HWND h) {
    if (invalidControls.insert(h).second) InvalidateRect(h, nullptr, TRUE);
}

LRESULT CALLBACK Win32Toolkit::Impl::surfaceProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* d = reinterpret_cast<Impl*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!d || !d->tk.alive()) return DefWindowProcW(h, m, wp, lp);
    Win32Toolkit& tk = d->tk;
    switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: d->paintNow(h); return 0;
    case WM_PRINTCLIENT: {
        RECT all{0, 0, tk.surfacePixelWidth(), tk.surfacePixelHeight()};
        HDC dc = reinterpret_cast<HDC>(wp);
        const int saved = SaveDC(dc);
        d->drawInSurfacePixels(dc);
        d->paintSurface(dc, all);
        RestoreDC(dc, saved);
        return 0;
    }
    case WM_DPICHANGED: {
        // A top-level surface moved to a monitor of another DPI.
        d->rescale();
        return 0;
    }
    case WM_DPICHANGED_AFTERPARENT:
        d->rescale();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        if (LRESULT r = d->colorMessage(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp))) return r;
        break;
    case WM_VSCROLL:
        if (lp) d->scrollMessage(wp, reinterpret_cast<HWND>(lp));
        return 0;
    case kRestackMessage:
        if (d->restackDue) d->restack();
        return 0;
    case WM_MOUSEMOVE: {
        // One tool tip speaks for every painted item and cell: its text is
        // the one of whatever lies under the mouse.
        const WidgetSettings* under = d->itemAt(d->surfacePx(short(LOWORD(lp))), d->surfacePx(short(HIWORD(lp))));
        if (under != d->tipItem && d->toolTips()) {
            d->tipItem = under;
            SendMessageW(d->tips, TTM_POP, 0, 0);
            SendMessageW(d->tips, TTM_UPDATE, 0, 0);
        }
        break;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->hwndFrom != d->tips || hdr->code != TTN_GETDISPINFOW) break;
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        const WidgetSettings* under = d->tipItem;
        // A control under the mouse has a tool of its own.
        d->tipText = under && (under->cell || d->paintedNow(*under)) ? withCrLf(under->toolTip()) : std::wstring();
        info->lpszText = d->tipText.data();
        info->szText[0] = 0;
        info->hinst = nullptr;
        return 0;
    }
    case WM_MOUSEWHEEL:
        d->wheel(GET_WHEEL_DELTA_WPARAM(wp), POINT{short(LOWORD(lp)), short(HIWORD(lp))});
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Shapes and lines let the click through; a cell takes the focus.
        const int x = d->surfacePx(short(LOWORD(lp))), y = d->surfacePx(short(HIWORD(lp)));
        WidgetSettings* cell = tk.hasGrid() ? tk.grid().cellAt(x, y) : nullptr;
        if (cell && cell->enabled && tk.formEnabled()) {
            tk.focusCell(*cell, FocusReason::Mouse);
            if (m == WM_LBUTTONDBLCLK && tk.alive()) tk.reportDoubleClick(*cell);
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (d->gridFocused && tk.grid().current()) {
            tk.reportGridFocusIn(FocusReason::Other);
        } else {
            // The host's Tab entered the control: the form's first stop, or
            // its last for Shift+Tab.
            tk.tabMove((shiftState() & modifier::Shift) == 0, false);
        }
        if (tk.alive()) PostMessageW(h, kAnnounceFocus, 0, 0);
        return 0;
    case kAnnounceFocus:
        d->announceFocus();
        return 0;
    case kGiveBackEdits:
        d->giveBackEdits();
        return 0;
    case WM_KILLFOCUS:
        if (d->gridFocused) {
            const FocusReason reason = d->lossReason(reinterpret_cast<HWND>(wp));
            if (reason != FocusReason::ActiveWindow) d->gridFocused = false;
            d->gaining = reinterpret_cast<HWND>(wp);
            tk.reportGridFocusOut(reason);
            if (tk.alive()) d->gaining.reset();
        }
        return 0;
    case kRunTasks:
        // The control's posted tasks; one may destroy this window.
        tk.runPostedTasks();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (d->gridFocused && tk.grid().current()) {
            WidgetSettings& cell = *tk.grid().current();
            const int16_t modifiers = shiftState();
            tk.reportKey(cell, int(wp), modifiers);
            const KeyAction action = keyAction(cell.kind, int(wp), modifiers);
            if (tk.alive() && action.tab) d->tabKey(*action.tab);
        } else if (wp == key::Tab) {
            d->tabKey(shiftState() & modifier::Shift ? TabDirection::Back : TabDirection::Forward);
        }
        // The cells keep the interface's keys; Ctrl+C copies the focused one.
        if (tk.alive() && d->gridHasFocus() && tk.grid().current() &&
            textBoxKeyOf(int(wp), shiftState(), true) == TextBoxKey::Copy)
            d->copyText(copiedText(*tk.grid().current()));
        return 0;
    case WM_CHAR:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_GETOBJECT:
        // The form and the grid's table for screen readers; everything else
        // as the platform describes any window.
        if (LRESULT r = d->accessibleObject(h, wp, lp)) return r;
        break;
    case WM_CLOSE:
        if (d->topLevel) {
            ShowWindow(h, SW_HIDE);
            PostQuitMessage(0);
            return 0;
        }
        break;
    case WM_DESTROY:
        tk.surfaceGone();
        d->surface = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(h, m, wp, lp);
}

// A raised item's window: it paints what lies beneath it on the surface and
// then the item, and lets the mouse through, as the surface does.
LRESULT CALLBACK Win32Toolkit::Impl::raisedProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* d = reinterpret_cast<Impl*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (m) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        auto it = d ? d->byHwnd.find(h) : decltype(d->byHwnd.end()){};
        if (d && it != d->byHwnd.end() && d->tk.alive()) {
            const WidgetSettings& w = *it->second;
            d->drawInSurfacePixels(dc, w.bounds.x, w.bounds.y);
            const RECT dirty{d->surfacePx(ps.rcPaint.left) + w.bounds.x, d->surfacePx(ps.rcPaint.top) + w.bounds.y,
                             int(std::ceil(ps.rcPaint.right / d->scale)) + w.bounds.x,
                             int(std::ceil(ps.rcPaint.bottom / d->scale)) + w.bounds.y};
            d->paintSurface(dc, dirty);
            d->paintItem(dc, w);
        }
        EndPaint(h, &ps);
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(h, m, wp, lp);
}

Win32Toolkit::Win32Toolkit(void* parent) : impl_(std::make_unique<Impl>(*this)) {
    Impl::registerClasses();
    initialize();
    Impl& d = *impl_;
    HWND owner = static_cast<HWND>(parent);
    d.topLevel = owner == nullptr;
    DWORD style = WS_CLIPCHILDREN | WS_TABSTOP;
    // The system's DPI until the window can say its own.
    d.scale = d.windowScale();
    RECT r{0, 0, d.dev(surfacePixelWidth()), d.dev(surfacePixelHeight())};
    if (d.topLevel) {
        style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        AdjustWindowRectEx(&r, style, FALSE, 0);
    } else {
        style |= WS_CHILD | WS_VISIBLE;
    }
    // One tab stop to the host's dialog manager, not a parent of controls it
    // would walk in its own order: the form keeps its own order of stops.
    d.surface = createWindow(0, kSurfaceClass, L"Paperlet", style, 0, 0, r.right - r.left, r.bottom - r.top, owner,
                             ownModule(), &d);
    // Without its surface the toolkit is dead: every call fails, none succeeds unseen.
    if (!d.surface) {
        surfaceGone();
        return;
    }
    d.rescale();
}

Win32Toolkit::~Win32Toolkit() {
    setEventSink(nullptr);
    surfaceGone();
    Impl& d = *impl_;
    if (d.tips) DestroyWindow(d.tips);
    if (d.surface) DestroyWindow(d.surface);
    d.cutAccessibleLink();
}

void* Win32Toolkit::surface() const { return impl_->surface; }

void Win32Toolkit::setParentWindow(void* parent) {
    Impl& d = *impl_;
    if (!d.surface) return;
    HWND p = static_cast<HWND>(parent);
    constexpr LONG_PTR kOwnFrame = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    LONG_PTR style = GetWindowLongPtrW(d.surface, GWL_STYLE);
    // A window must be a child before it is put into another, and stop being
    // one only once it is out.
    if (p) SetWindowLongPtrW(d.surface, GWL_STYLE, (style & ~kOwnFrame & ~LONG_PTR(WS_POPUP)) | WS_CHILD);
    SetParent(d.surface, p);
    if (!p) SetWindowLongPtrW(d.surface, GWL_STYLE, (style & ~LONG_PTR(WS_CHILD)) | kOwnFrame);
    d.topLevel = p == nullptr;
    SetWindowPos(d.surface, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    surfaceChanged(SurfaceChange::Size, {});
    d.rescale();  // a window on another monitor may have another DPI
}

void* Win32Toolkit::gridWindow() const { return hasGrid() ? impl_->surface : nullptr; }

void* Win32Toolkit::nativeWindow(std::string_view name) const {
    const WidgetSettings* w = findWidget(name);
    if (!w) return nullptr;
    if (w->cell) return impl_->surface;
    impl_->restack();
    // A host asking for the handle gets the control, made now if need be;
    // the settings are the toolkit's own, found by name.
    HWND h = impl_->windowOf(const_cast<WidgetSettings&>(*w));
    // The host keeps the handle: the window stays when the focus leaves.
    impl_->focusEdits.erase(h);
    return h;
}

std::optional<std::string> Win32Toolkit::itemAt(int32_t x, int32_t y) const {
    impl_->restack();
    const WidgetSettings* w = impl_->itemAt(x, y);
    if (!w) return std::nullopt;
    return nameOf(*w);
}

// [SECTION] The surface ------------------------------------------------------------

void Win32Toolkit::cellsDirty(const PixelRect& r) {
    if (!impl_->surface || r.empty()) return;
    if (impl_->deferring) {
        impl_->heldBack = impl_->heldBack.united(r);
        return;
    }
    RECT rc = impl_->devRect(r);
    if (!impl_->wholeInvalid) InvalidateRect(impl_->surface, &rc, FALSE);
    // A cell shown, hidden or moved over a window made before the grid.
    if (!impl_->restackDue && impl_->windowsBeneathCells()) impl_->scheduleRestack();
}

void Win32Toolkit::surfaceChanged(SurfaceChange c, const PixelRect& r) {
    Impl& d = *impl_;
    if (!d.surface) return;
    if (d.deferring) d.othersChanged = true;
    switch (c) {
    case SurfaceChange::Size: {
        RECT rc{0, 0, d.dev(surfacePixelWidth()), d.dev(surfacePixelHeight())};
        if (d.topLevel) AdjustWindowRectEx(&rc, DWORD(GetWindowLongPtrW(d.surface, GWL_STYLE)), FALSE, 0);
        SetWindowPos(d.surface, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    case SurfaceChange::BackColor: d.invalidateSurface(); return;
    case SurfaceChange::Backdrop: {
        RECT rc = d.devRect(r);
        if (!d.wholeInvalid) InvalidateRect(d.surface, &rc, FALSE);
        return;
    }
    }
}

bool Win32Toolkit::surfaceShown() const { return impl_->surface && IsWindowVisible(impl_->surface); }

bool Win32Toolkit::formEnabled() const {
    for (HWND h = impl_->surface; h; h = GetParent(h))
        if (!IsWindowEnabled(h)) return false;
    return impl_->surface != nullptr;
}

void Win32Toolkit::processMessages() { pumpWaitingMessages(); }

void Win32Toolkit::wakeForTasks() {
    if (impl_->surface) PostMessageW(impl_->surface, kRunTasks, 0, 0);
}

void pumpWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to take: the host's own loop must see it.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace paperlet::win32
