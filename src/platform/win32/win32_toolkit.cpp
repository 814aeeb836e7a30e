// The Win32 backend of the widget toolkit: native controls for the shared
// model, and the messages of their windows turned into the toolkit's reports.
// What the surface paints itself is in win32_paint.cpp.
//
// [SECTION] Helpers: colours, texts, keys
// [SECTION] Impl: window classes and messages
// [SECTION] Native widgets
// [SECTION] Focus and user actions

#include "platform/win32/win32_impl.h"

#include "platform/look.h"
#include "platform/outline.h"
#include "platform/shown_text.h"
#include "platform/text_box_keys.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace paperlet::win32 {

// [SECTION] Helpers ----------------------------------------------------------------

HWND hwndOf(const WidgetSettings& w) { return static_cast<HWND>(w.native); }

// [SECTION] What the system hands out -----------------------------------------------

namespace {

std::atomic<int> liveControlCount{0};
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
// The window a painted item is raised into, above a control made before it.
constexpr wchar_t kRaisedClass[] = L"PaperletRaised";
// Posted to the surface when painted items may need raising or lowering.
constexpr UINT kRestackMessage = WM_APP + 1;
// A drop-down list is this much taller than its closed field, for its list.
constexpr int kComboListHeight = 120;

// The module this code is linked into: the program, or a DLL that a host loads
// and may unload again.
HINSTANCE ownModule() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &m);
    return m;
}

// A button takes "&" as the mark of its access key; doubled, it shows as
// typed.
std::wstring withoutAccessKeys(std::u16string_view s) {
    std::wstring out;
    for (wchar_t c : withCrLf(s)) {
        out.push_back(c);
        if (c == L'&') out.push_back(L'&');
    }
    return out;
}

LONG_PTR editAlignment(const WidgetSettings& w) {
    switch (alignmentOf(w)) {
    case TextAlignment::Right: return ES_RIGHT;
    case TextAlignment::Centre: return ES_CENTER;
    default: return ES_LEFT;
    }
}

int16_t shiftState() {
    int16_t s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= modifier::Shift;
    if (GetKeyState(VK_CONTROL) < 0) s |= modifier::Control;
    if (GetKeyState(VK_MENU) < 0) s |= modifier::Alt;
    return s;
}

// A text box's rows where the other backends put them: inside the frame by
// the shared margins, from there to the bottom of the box, the last row cut
// where the box's inside ends if it fits only in part. The EDIT control insets
// the rectangle it is given by its own margins (and, under Wine, by a border
// it draws inside its client area); what it makes of the rectangle asked for
// is read back and the difference given to it. It keeps only whole rows of
// the rectangle, then ends it at the bottom of its client area, and paints
// the rows within it, inside its border: asked for a rectangle that reaches
// below the box, it keeps the row that fits in part and shows it cut there.
// It sets the rectangle afresh when it is resized or given a font.
void placeTextRows(HWND h, const WidgetSettings& w, double scale) {
    if (w.kind != WidgetKind::TextBox) return;
    SendMessageW(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    RECT window{}, client{};
    GetWindowRect(h, &window);
    GetClientRect(h, &client);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;  // the client area within the window
    const TextInsets in = outlineOf(w).text;
    const int width = window.right - window.left, height = window.bottom - window.top;
    auto dev = [scale](int v) { return int(std::lround(v * scale)); };
    const RECT want{dev(in.frame + in.left) - dx, dev(in.frame + in.top) - dy,
                    std::max(dev(in.frame + in.left), width - dev(in.frame + in.right)) - dx, 2 * height - dy};
    SendMessageW(h, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&want));
    RECT got{};
    SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    const int top = got.top - want.top, left = got.left - want.left, right = want.right - got.right;
    if (!top && !left && !right) return;
    const RECT asked{want.left - left, want.top - top, want.right + right, want.bottom + top};
    SendMessageW(h, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&asked));
}

// Labels, shapes and lines need nothing native: the surface paints them.
bool isPaintedItem(WidgetKind k) { return !isFocusKind(k); }

// The modifier keys (bit 0 Shift, bit 1 Ctrl, bit 2 Alt) held down while a
// synthetic key message is sent, as the user's fingers would hold them, for
// GetKeyState; the keyboard's state is given back afterwards.
class HeldModifiers {
public:
    explicit HeldModifiers(int16_t modifiers) {
        GetKeyboardState(saved_);
        BYTE held[256];
        std::copy(std::begin(saved_), std::end(saved_), std::begin(held));
        held[VK_SHIFT] = held[VK_LSHIFT] = modifiers & modifier::Shift ? 0x80 : 0;
        held[VK_CONTROL] = held[VK_LCONTROL] = modifiers & modifier::Control ? 0x80 : 0;
        held[VK_MENU] = held[VK_LMENU] = modifiers & modifier::Alt ? 0x80 : 0;
        SetKeyboardState(held);
    }
    ~HeldModifiers() { SetKeyboardState(saved_); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    BYTE saved_[256];
};

}  // namespace

// [SECTION] Impl -------------------------------------------------------------------

// The surface's message that runs the control's posted tasks.
constexpr UINT kRunTasks = WM_APP + 0x5E;
// Posted where a window passes the focus on or names a cell in its
// WM_SETFOCUS: the system reports the window's focus after that message, so
// what has the focus is reported again once it is done.
constexpr UINT kAnnounceFocus = WM_APP + 0x5F;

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

bool Win32Toolkit::Impl::outsideRoot(HWND other) const {
    return !other || GetAncestor(other, GA_ROOT) != GetAncestor(surface, GA_ROOT);
}

FocusReason Win32Toolkit::Impl::lossReason(HWND gaining) const {
    if (clearing) return FocusReason::Other;
    // Another window takes the focus for a while; the widget keeps it
    // within the form.
    return outsideRoot(gaining) ? FocusReason::ActiveWindow : FocusReason::Other;
}

LRESULT Win32Toolkit::Impl::colorMessage(HDC dc, HWND control) {
    auto it = byHwnd.find(control);
    if (it == byHwnd.end()) return 0;
    const WidgetSettings& w = *it->second;
    SetTextColor(dc, colorOf(w.foreColor));
    const COLORREF back = colorOf(w.backColor);
    SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(brushes.get(back));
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
    tk.grid().painted();
    const int saved = SaveDC(dc);
    drawInSurfacePixels(dc);
    const RECT dirty{surfacePx(ps.rcPaint.left), surfacePx(ps.rcPaint.top), int(std::ceil(ps.rcPaint.right / scale)),
                     int(std::ceil(ps.rcPaint.bottom / scale))};
    paintSurface(dc, dirty);
    RestoreDC(dc, saved);
    EndPaint(h, &ps);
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
        d->tipText = under && (under->cell || !isFocusKind(under->kind)) ? withCrLf(under->toolTip()) : std::wstring();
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

LRESULT CALLBACK Win32Toolkit::Impl::controlProc(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* d = reinterpret_cast<Impl*>(ref);
    if (m == WM_NCDESTROY) {
        RemoveWindowSubclass(h, &controlProc, 1);
        --liveControlCount;
        return DefSubclassProc(h, m, wp, lp);
    }
    auto it = d->byHwnd.find(h);
    if (it == d->byHwnd.end() || !d->tk.alive()) return DefSubclassProc(h, m, wp, lp);
    WidgetSettings& w = *it->second;
    Win32Toolkit& tk = d->tk;
    switch (m) {
    case WM_SETFOCUS: {
        const LRESULT r = DefSubclassProc(h, m, wp, lp);
        // A text box the focus reaches for the first time selects its text,
        // so the user sees where it is, with the caret at its start: the
        // view does not jump to the end. Later it keeps the caret and the
        // view where the user left them.
        if (w.kind == WidgetKind::TextBox) {
            DWORD from = 0, to = 0;
            SendMessageW(h, EM_GETSEL, WPARAM(&from), LPARAM(&to));
            if (from == 0 && to == 0) {
                const LRESULT top = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
                SendMessageW(h, EM_SETSEL, WPARAM(GetWindowTextLengthW(h)), 0);
                const LRESULT now = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
                if (now != top) SendMessageW(h, EM_LINESCROLL, 0, LPARAM(top - now));
            }
        }
        tk.reportFocusIn(w, FocusReason::Other);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = DefSubclassProc(h, m, wp, lp);
        d->gaining = reinterpret_cast<HWND>(wp);
        tk.reportFocusOut(w, d->lossReason(reinterpret_cast<HWND>(wp)));
        if (tk.alive()) d->gaining.reset();
        return r;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const int16_t modifiers = shiftState();
        tk.reportKey(w, int(wp), modifiers);
        if (!tk.alive()) return 0;
        // Everything but a scroll bar is a view; the bar steps as the form's
        // policy says, not by its own keys.
        const KeyAction action = keyAction(w.kind, int(wp), modifiers);
        if (action.tab) {
            d->tabKey(*action.tab);
            return 0;
        }
        if (w.kind == WidgetKind::VScrollBar) {
            if (action.scroll && GetFocus() == h) d->step(w, *action.scroll);
            return 0;
        }
        // A text box's reading keys move through its text and Ctrl+C copies
        // it. The report may have moved the focus (the totals' arrows).
        if (GetFocus() != h) return 0;
        switch (textBoxKeyOf(int(wp), modifiers, false)) {
        case TextBoxKey::None: return 0;
        case TextBoxKey::Copy: {
            DWORD from = 0, to = 0;
            if (w.kind == WidgetKind::TextBox) SendMessageW(h, EM_GETSEL, WPARAM(&from), LPARAM(&to));
            if (from != to) {
                // What the user selected, the control's own copy.
                SendMessageW(h, WM_COPY, 0, 0);
            } else {
                d->copyText(copiedText(w));
            }
            return 0;
        }
        default:
            // The read-only EDIT moves its caret and scrolls to it; a
            // combo box does not change its choice.
            return w.kind == WidgetKind::TextBox ? DefSubclassProc(h, m, wp, lp) : 0;
        }
    }
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        return 0;
    case WM_GETDLGCODE:
        return DefSubclassProc(h, m, wp, lp) | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_GETOBJECT:
        // Screen readers read the control as the form describes it.
        if (LRESULT r = d->accessibleObject(h, wp, lp)) return r;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click gives the focus and nothing else: a combo box opens no list.
        if (w.kind == WidgetKind::ComboBox) {
            if (IsWindowEnabled(h)) SetFocus(h);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(h, m, wp, lp);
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
    return impl_->windowOf(const_cast<WidgetSettings&>(*w));
}

std::optional<std::string> Win32Toolkit::itemAt(int32_t x, int32_t y) const {
    impl_->restack();
    const WidgetSettings* w = impl_->itemAt(x, y);
    if (!w) return std::nullopt;
    return nameOf(*w);
}

// [SECTION] Native widgets -----------------------------------------------------------

FontRef Win32Toolkit::makeFont(const FontSettings& settings) {
    auto f = std::make_shared<Win32Font>();
    f->settings = settings;
    LOGFONTW lf{};
    // Points to pixels at 96 dots per inch whatever the screen says, so that a
    // form lays out the same everywhere; the native controls get the same
    // font at the window's DPI (Impl::controlFont).
    lf.lfHeight = -fontPixels(settings.size);
    lf.lfWeight = settings.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = settings.italic;
    lf.lfUnderline = settings.underline;
    lf.lfStrikeOut = settings.strikethrough;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring name = wide(settings.name).substr(0, LF_FACESIZE - 1);
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    f->font = granted(CreateFontIndirectW(&lf));
    if (!f->font) throw std::bad_alloc();
    HDC dc = granted(CreateCompatibleDC(nullptr));
    if (!dc) throw std::bad_alloc();
    HGDIOBJ old = SelectObject(dc, f->font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    f->lineHeight = int(tm.tmHeight);
    return f;
}

// A widget gets its place in the stack now and its window, if it needs one,
// when it is first shown or its handle is asked for: a form may hold tens of
// thousands of hidden widgets, and a process only so many windows.
void Win32Toolkit::nativeCreate(WidgetSettings& w, const WidgetSettings*) {
    Impl& d = *impl_;
    const uint32_t place = d.nextPlace++;
    d.placeOf[&w] = place;
    if (isPaintedItem(w.kind)) d.painted.push_back({place, &w});
}

HWND Win32Toolkit::Impl::windowOf(WidgetSettings& w) {
    if (HWND h = hwndOf(w)) return h;
    if (w.cell || isPaintedItem(w.kind) || !surface) return nullptr;
    return realize(w);
}

HWND Win32Toolkit::Impl::realize(WidgetSettings& w) {
    if (HWND h = hwndOf(w)) return h;
    const wchar_t* cls = kRaisedClass;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    switch (w.kind) {
    case WidgetKind::TextBox:
        cls = L"EDIT";
        // Lines beyond the width fall outside the box: nothing wraps.
        style |= ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | editAlignment(w);
        if (hasFrame(w)) style |= WS_BORDER;
        break;
    case WidgetKind::ComboBox:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        break;
    case WidgetKind::CheckBox:
        cls = L"BUTTON";
        style |= BS_3STATE | BS_MULTILINE | BS_VCENTER | (alignmentOf(w) == TextAlignment::Right ? BS_LEFTTEXT | BS_RIGHT : 0);
        break;
    case WidgetKind::VScrollBar:
        cls = L"SCROLLBAR";
        style |= SBS_VERT;
        break;
    case WidgetKind::Label:
    case WidgetKind::Shape:
    case WidgetKind::Line:
        break;
    }
    const RECT b = devRect(w.bounds);
    const int height = b.bottom - b.top + (w.kind == WidgetKind::ComboBox ? dev(kComboListHeight) : 0);
    const bool raised = isPaintedItem(w.kind);
    // A process may own only so many windows: the form refuses more controls
    // than that rather than take the host's last ones.
    if (!raised && liveControlCount.load() >= native::kMostControls) throw std::bad_alloc();
    HWND h = createWindow(0, cls, L"", style, b.left, b.top, b.right - b.left, height, surface,
                          raised ? ownModule() : GetModuleHandleW(nullptr), raised ? this : nullptr);
    if (!h) throw std::bad_alloc();
    if (!raised) {
        // Counted down when it goes (controlProc, WM_NCDESTROY).
        ++liveControlCount;
        if (!SetWindowSubclass(h, &Impl::controlProc, 1, reinterpret_cast<DWORD_PTR>(this))) {
            DestroyWindow(h);
            --liveControlCount;
            throw std::bad_alloc();
        }
    }
    w.native = h;
    byHwnd[h] = &w;
    // Among the other windows by its place: a new window would go beneath
    // every older sibling.
    HWND above = nullptr;
    uint32_t nearest = UINT32_MAX;
    const uint32_t mine = place(w);
    for (const auto& [other, ow] : byHwnd) {
        const uint32_t p = place(*ow);
        if (other != h && p > mine && p < nearest) {
            nearest = p;
            above = other;
        }
    }
    SetWindowPos(h, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (raised) {
        shapeRaised(w);
        return h;
    }
    if (w.kind == WidgetKind::TextBox) framed[h] = hasFrame(w);
    if (!w.enabled) EnableWindow(h, FALSE);
    if (HFONT f = controlFont(w)) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    tk.nativeChanged(w, Change::Look);
    if (w.kind == WidgetKind::VScrollBar) tk.nativeChanged(w, Change::Scroll);
    tk.nativeChanged(w, Change::ToolTip);
    placeTextRows(h, w, scale);
    return h;
}

void Win32Toolkit::Impl::lower(WidgetSettings& w) {
    HWND h = hwndOf(w);
    if (!h) return;
    byHwnd.erase(h);
    w.native = nullptr;
    DestroyWindow(h);
    RECT r = devRect(w.bounds);
    InvalidateRect(surface, &r, FALSE);
}

double Win32Toolkit::Impl::windowScale() const {
    UINT dpi = surface ? GetDpiForWindow(surface) : 0;
    if (!dpi) {
        HDC screen = GetDC(nullptr);
        dpi = UINT(GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
    }
    return dpi ? dpi / 96.0 : 1.0;
}

void Win32Toolkit::Impl::drawInSurfacePixels(HDC dc, int dx, int dy) const {
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM x{FLOAT(scale), 0, 0, FLOAT(scale), FLOAT(-dx * scale), FLOAT(-dy * scale)};
    SetWorldTransform(dc, &x);
}

HFONT Win32Toolkit::Impl::controlFont(const WidgetSettings& w) const {
    if (!w.font) return nullptr;
    const auto& f = static_cast<const Win32Font&>(*w.font);
    if (scale == 1 || !f.font) return f.font;
    if (f.scaled && f.scaledAt == scale) return f.scaled;
    LOGFONTW lf{};
    GetObjectW(f.font, sizeof lf, &lf);
    lf.lfHeight = -fontPixels(f.settings.size, scale);
    HFONT made = CreateFontIndirectW(&lf);
    if (!made) return f.font;
    if (f.scaled) DeleteObject(f.scaled);
    f.scaled = made;
    f.scaledAt = scale;
    return made;
}

void Win32Toolkit::Impl::placeWindow(HWND h, const WidgetSettings& w) const {
    const RECT b = devRect(w.bounds);
    const int height = b.bottom - b.top + (w.kind == WidgetKind::ComboBox ? dev(kComboListHeight) : 0);
    SetWindowPos(h, nullptr, b.left, b.top, b.right - b.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Toolkit::Impl::rescale() {
    const double now = windowScale();
    if (now == scale || !surface) return;
    scale = now;
    tk.surfaceChanged(SurfaceChange::Size, {});
    for (const auto& [h, w] : byHwnd) {
        placeWindow(h, *w);
        if (isPaintedItem(w->kind)) {
            shapeRaised(*w);
            continue;
        }
        if (HFONT f = controlFont(*w)) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
        placeTextRows(h, *w, scale);
    }
    cutBeneathCells();
    InvalidateRect(surface, nullptr, TRUE);
}

HWND Win32Toolkit::Impl::toolTips() {
    if (tips || !surface) return tips;
    // Tool tips are a help the form works without.
    tips = createWindow(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, surface, GetModuleHandleW(nullptr), nullptr);
    if (!tips) return nullptr;
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400);
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = surface;
    ti.uId = reinterpret_cast<UINT_PTR>(surface);
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    return tips;
}

void Win32Toolkit::Impl::tabKey(TabDirection direction) {
    tk.tabKey(direction, [this](TabDirection d) { return leaveForm(d == TabDirection::Forward); });
}

namespace {

bool isDialog(HWND h) {
    wchar_t name[16] = {};
    GetClassNameW(h, name, 16);
    return std::wstring_view(name) == L"#32770";
}

}  // namespace

bool Win32Toolkit::Impl::leaveForm(bool next) {
    if (!surface || topLevel) return false;
    // The container's site first, which knows its own order of controls.
    if (leaving && leaving(next)) return true;
    // Else the window the host's controls live in: the nearest dialog, or the
    // top-level window, and the host's control after (before) the one that
    // holds the surface.
    HWND root = GetParent(surface);
    while (root && !isDialog(root) && (GetWindowLongPtrW(root, GWL_STYLE) & WS_CHILD)) root = GetParent(root);
    if (!root) return false;
    HWND from = surface;
    while (GetParent(from) && GetParent(from) != root) from = GetParent(from);
    HWND to = GetNextDlgTabItem(root, from, !next);
    // Round to the form itself: there is nothing else to go to.
    if (!to || to == from || IsChild(from, to)) return false;
    if (isDialog(root))
        SendMessageW(root, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(to), TRUE);
    else
        SetFocus(to);
    return true;
}

void Win32Toolkit::setLeaveHandler(std::function<bool(bool next)> handler) { impl_->leaving = std::move(handler); }

void Win32Toolkit::Impl::scheduleRestack() {
    if (restackDue || !surface) return;
    restackDue = true;
    PostMessageW(surface, kRestackMessage, 0, 0);
}

void Win32Toolkit::Impl::restack() {
    restackDue = false;
    if (!surface) return;
    std::vector<Placed> controls;
    bool anyRaised = false;
    for (const auto& [h, w] : byHwnd) {
        if (isPaintedItem(w->kind))
            anyRaised = true;
        else if (w->visible)
            controls.push_back({place(*w), w});
    }
    if (controls.empty() && !anyRaised) return;
    std::sort(controls.begin(), controls.end(), [](const Placed& a, const Placed& b) { return a.place < b.place; });
    std::vector<PixelRect> windows;  // the shown windows made before the item
    size_t next = 0;
    for (const Placed& p : painted) {
        while (next < controls.size() && controls[next].place < p.place) windows.push_back(controls[next++].w->bounds);
        WidgetSettings& w = *p.w;
        bool raise = false;
        if (w.visible)
            for (const PixelRect& r : windows)
                if (r.intersects(w.bounds)) {
                    raise = true;
                    break;
                }
        if (raise) {
            windows.push_back(w.bounds);
            if (!w.native)
                ShowWindow(realize(w), SW_SHOWNA);
            else if (p.place < gridPlace && tk.hasGrid())
                shapeRaised(w);  // the cells beneath it may have changed
        } else if (w.native) {
            lower(w);
        }
    }
    cutBeneathCells();
}

bool Win32Toolkit::Impl::windowsBeneathCells() const {
    if (!tk.hasGrid()) return false;
    for (const auto& [h, w] : byHwnd)
        if (place(*w) < gridPlace) return true;
    return false;
}

HRGN Win32Toolkit::Impl::cellsRegion() const {
    if (!tk.hasGrid()) return nullptr;
    HRGN all = nullptr;
    for (const std::vector<WidgetSettings*>* col : tk.grid().columns())
        for (const WidgetSettings* c : *col) {
            if (!c || !c->visible || c->bounds.empty()) continue;
            const RECT r = devRect(c->bounds);
            HRGN one = CreateRectRgnIndirect(&r);
            if (!one) continue;
            if (!all) {
                all = one;
                continue;
            }
            CombineRgn(all, all, one, RGN_OR);
            DeleteObject(one);
        }
    return all;
}

void Win32Toolkit::Impl::cutBeneathCells() {
    if (!tk.hasGrid() && cutByCells.empty()) return;
    HRGN cells = nullptr;
    bool looked = false;
    for (const auto& [h, w] : byHwnd) {
        if (isPaintedItem(w->kind)) continue;
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&r), 2);
        const bool beneath = w->visible && place(*w) < gridPlace;
        if (beneath && !looked) {
            cells = cellsRegion();
            looked = true;
        }
        if (beneath && cells && RectInRegion(cells, &r)) {
            HRGN shown = CreateRectRgn(0, 0, r.right - r.left, r.bottom - r.top);
            HRGN above = CreateRectRgn(0, 0, 0, 0);
            if (shown && above && CombineRgn(above, cells, nullptr, RGN_COPY) != ERROR) {
                OffsetRgn(above, -r.left, -r.top);
                CombineRgn(shown, shown, above, RGN_DIFF);
                // The window owns the region from now on.
                if (SetWindowRgn(h, shown, TRUE)) {
                    shown = nullptr;
                    cutByCells.insert(h);
                }
            }
            if (shown) DeleteObject(shown);
            if (above) DeleteObject(above);
        } else if (cutByCells.erase(h)) {
            SetWindowRgn(h, nullptr, TRUE);
        }
    }
    if (cells) DeleteObject(cells);
}

const WidgetSettings* Win32Toolkit::Impl::itemAt(int x, int y) const {
    const WidgetSettings* top = nullptr;
    uint32_t topPlace = 0;
    auto consider = [&](const WidgetSettings& w, uint32_t p) {
        if (w.visible && w.bounds.contains(x, y) && (!top || p > topPlace)) {
            top = &w;
            topPlace = p;
        }
    };
    for (const Placed& p : painted) consider(*p.w, p.place);
    for (const auto& [h, w] : byHwnd)
        if (!isPaintedItem(w->kind)) consider(*w, place(*w));
    if (tk.hasGrid())
        if (const WidgetSettings* c = tk.grid().cellAt(x, y); c && (!top || gridPlace > topPlace)) top = c;
    return top;
}

void Win32Toolkit::nativeDestroy(WidgetSettings& w) {
    Impl& d = *impl_;
    d.placeOf.erase(&w);
    HWND h = hwndOf(w);
    if (!h) return;
    // It reports nothing while it goes: the cell takes its place.
    d.forget(h);
    DestroyWindow(h);
}

void Win32Toolkit::Impl::forget(HWND h) {
    byHwnd.erase(h);
    framed.erase(h);
    cutByCells.erase(h);
    if (!tips) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = surface;
    ti.uId = reinterpret_cast<UINT_PTR>(h);
    SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// The cells are held and painted by the surface: there is no window to make.
// They lie where the first column's first box was made among the widgets.
void Win32Toolkit::nativeCreateGrid(WidgetSettings& anchor) { impl_->gridPlace = impl_->place(anchor); }

void Win32Toolkit::nativeChanged(WidgetSettings& w, Change c) {
    Impl& d = *impl_;
    if (d.deferring && c != Change::Scroll && c != Change::ToolTip) d.othersChanged = true;
    if (c == Change::Visible || c == Change::Geometry) d.scheduleRestack();
    if (isPaintedItem(w.kind)) {
        // Painted by the surface: wherever it was or is now.
        if (w.visible || c == Change::Visible) InvalidateRect(d.surface, nullptr, FALSE);
        if (HWND h = hwndOf(w)) {
            if (c == Change::Geometry) {
                d.placeWindow(h, w);
            }
            d.shapeRaised(w);
            InvalidateRect(h, nullptr, FALSE);
        }
        return;
    }
    // A control hidden so far has no window yet; it is made with every
    // setting when it is first shown.
    HWND h = c == Change::Visible && w.visible ? d.windowOf(w) : hwndOf(w);
    if (!h) return;
    switch (c) {
    case Change::Geometry: {
        d.placeWindow(h, w);
        if (HFONT f = d.controlFont(w))
            if (reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != f)
                SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
        placeTextRows(h, w, d.scale);
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    case Change::Look: {
        // Text, colours, alignment, border and value: what the control shows.
        LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        LONG_PTR want = style;
        switch (w.kind) {
        case WidgetKind::TextBox: {
            want &= ~LONG_PTR(ES_RIGHT | ES_CENTER);
            want |= editAlignment(w);
            auto framed = d.framed.find(h);
            if (framed != d.framed.end() && framed->second != hasFrame(w)) {
                if (GetFocus() != h) {
                    // The EDIT control takes its frame from the style it was
                    // made with (Wine keeps drawing it whatever the style says
                    // later): a box without the focus is made afresh.
                    d.forget(h);
                    w.native = nullptr;
                    DestroyWindow(h);
                    HWND made = d.realize(w);
                    if (w.visible) ShowWindow(made, SW_SHOWNA);
                    return;
                }
                want = (want & ~LONG_PTR(WS_BORDER)) | (hasFrame(w) ? WS_BORDER : 0);
                framed->second = hasFrame(w);
            }
            const std::wstring t = withCrLf(shownText(w));
            SetWindowTextW(h, t.c_str());
            break;
        }
        case WidgetKind::ComboBox: {
            SendMessageW(h, CB_RESETCONTENT, 0, 0);
            const std::wstring t = withCrLf(shownText(w));
            const std::wstring first = t.substr(0, t.find(L'\r'));
            SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first.c_str()));
            SendMessageW(h, CB_SETCURSEL, 0, 0);
            break;
        }
        case WidgetKind::CheckBox: {
            want &= ~LONG_PTR(BS_LEFTTEXT | BS_RIGHT);
            want |= alignmentOf(w) == TextAlignment::Right ? BS_LEFTTEXT | BS_RIGHT : 0;
            const std::wstring t = withoutAccessKeys(shownText(w));
            SetWindowTextW(h, t.c_str());
            SendMessageW(h, BM_SETCHECK, checkStateOf(w) == CheckState::Ticked ? BST_CHECKED : checkStateOf(w) == CheckState::Greyed ? BST_INDETERMINATE : BST_UNCHECKED, 0);
            break;
        }
        default:
            break;
        }
        if (want != style) {
            SetWindowLongPtrW(h, GWL_STYLE, want);
            SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            placeTextRows(h, w, d.scale);
        }
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    case Change::Visible:
    case Change::Enabled:
        // A focused widget that is hidden or disabled has passed the focus on
        // already (ModelToolkit::passFocusOn).
        if (c == Change::Visible) {
            ShowWindow(h, w.visible ? SW_SHOWNA : SW_HIDE);
            return;
        }
        EnableWindow(h, w.enabled);
        InvalidateRect(h, nullptr, TRUE);
        return;
    case Change::ToolTip: {
        if (w.toolTip().empty() && !d.tips) return;
        if (!d.toolTips()) return;
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = d.surface;
        ti.uId = reinterpret_cast<UINT_PTR>(h);
        SendMessageW(d.tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        if (w.toolTip().empty()) return;
        // Plain text: the tool tip window shows it as it stands.
        std::wstring t = withCrLf(w.toolTip());
        ti.lpszText = t.data();
        SendMessageW(d.tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        return;
    }
    case Change::Scroll: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        // Not SIF_DISABLENOSCROLL: an empty range would disable the window,
        // which drops the focus behind the model's back; whether the bar is
        // enabled is the Enabled property's alone.
        si.fMask = SIF_RANGE | SIF_POS;
        si.nMin = std::min(w.min, w.max);
        si.nMax = std::max(w.min, w.max);
        si.nPos = barPosition(w, w.value);
        SetScrollInfo(h, SB_CTL, &si, TRUE);
        return;
    }
    }
}

void Win32Toolkit::cellsDirty(const PixelRect& r) {
    if (!impl_->surface || r.empty()) return;
    if (impl_->deferring) {
        impl_->heldBack = impl_->heldBack.united(r);
        return;
    }
    RECT rc = impl_->devRect(r);
    InvalidateRect(impl_->surface, &rc, FALSE);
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
    case SurfaceChange::BackColor: InvalidateRect(d.surface, nullptr, FALSE); return;
    case SurfaceChange::Backdrop: {
        RECT rc = d.devRect(r);
        InvalidateRect(d.surface, &rc, FALSE);
        return;
    }
    }
}

// [SECTION] Focus and user actions -------------------------------------------------

void Win32Toolkit::nativeFocus(WidgetSettings& w, FocusReason) {
    if (HWND h = impl_->windowOf(w)) SetFocus(h);
}

void Win32Toolkit::nativeFocusGrid(FocusReason reason) {
    Impl& d = *impl_;
    if (!d.surface) return;
    d.gridFocused = true;
    if (GetFocus() == d.surface) {
        reportGridFocusIn(reason);
        return;
    }
    SetFocus(d.surface);
}

void Win32Toolkit::nativeClearFocus(WidgetSettings* w) {
    Impl& d = *impl_;
    HWND h = w ? hwndOf(*w) : d.surface;
    if (!h || GetFocus() != h) {
        if (!w) d.gridFocused = false;
        return;
    }
    d.clearing = true;
    SetFocus(nullptr);
    d.clearing = false;
    if (!w) d.gridFocused = false;
}

WidgetSettings* Win32Toolkit::focusedWidget() const {
    const Impl& d = *impl_;
    HWND f = d.gaining ? *d.gaining : GetFocus();
    if (!f) return nullptr;
    if (f == d.surface) return d.gridFocused ? grid().current() : nullptr;
    auto it = d.byHwnd.find(f);
    if (it == d.byHwnd.end()) it = d.byHwnd.find(GetParent(f));
    return it == d.byHwnd.end() ? nullptr : it->second;
}

bool Win32Toolkit::gridHasFocus() const { return impl_->gridHasFocus(); }

// Screen readers follow the focus from cell to cell.
void Win32Toolkit::cellFocusMoved(WidgetSettings& cell) {
    const Impl& d = *impl_;
    if (!d.surface) return;
    const GridTable t = table();
    if (const std::optional<TableCell> at = t.placeOf(cell))
        NotifyWinEvent(EVENT_OBJECT_FOCUS, d.surface, kTableObjectId, childIdOf(t, *at));
}

// The rows show other lines: the bar's value changed, the table's cells on
// screen are others, and the focused cell is the place of another line.
void Win32Toolkit::linesScrolled() {
    const Impl& d = *impl_;
    if (!d.surface) return;
    if (const WidgetSettings* bar = cellsScrollBar(); bar && hwndOf(*bar))
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwndOf(*bar), OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_REORDER, d.surface, kTableObjectId, CHILDID_SELF);
    const GridTable t = table();
    if (const std::optional<TableCell> at = t.current(); at && d.gridHasFocus())
        NotifyWinEvent(EVENT_OBJECT_FOCUS, d.surface, kTableObjectId, childIdOf(t, *at));
}

bool Win32Toolkit::surfaceShown() const { return impl_->surface && IsWindowVisible(impl_->surface); }

bool Win32Toolkit::formEnabled() const {
    for (HWND h = impl_->surface; h; h = GetParent(h))
        if (!IsWindowEnabled(h)) return false;
    return impl_->surface != nullptr;
}

// The window the surface lives in, shown and active, as a user needs it.
void Win32Toolkit::activateWindow() {
    HWND root = GetAncestor(impl_->surface, GA_ROOT);
    if (!root) return;
    if (!IsWindowVisible(root)) ShowWindow(root, SW_SHOW);
    if (GetActiveWindow() != root) {
        SetForegroundWindow(root);
        SetActiveWindow(root);
        processMessages();
    }
}

void Win32Toolkit::pressKey(WidgetSettings& target, int vk, bool shift) {
    HWND h = target.cell ? impl_->surface : impl_->windowOf(target);
    if (!h) return;
    const HeldModifiers held(modifiersOfKey(vk, shift));
    SendMessageW(h, WM_KEYDOWN, WPARAM(vk), 1);
    if (alive()) {
        HWND now = GetFocus();
        SendMessageW(now ? now : h, WM_KEYUP, WPARAM(vk), LPARAM(0xC0000001u));
    }
}

void Win32Toolkit::pressTab(bool shift) {
    HWND f = GetFocus();
    const bool ours = f && (f == impl_->surface || IsChild(impl_->surface, f));
    const HeldModifiers held(modifiersOfKey(key::Tab, shift));
    if (ours) {
        SendMessageW(f, WM_KEYDOWN, key::Tab, 1);
    } else {
        // Nothing of the form has the focus: the window's Tab enters it.
        tabMove(!shift, false);
    }
}

void Win32Toolkit::dragScroll(WidgetSettings& bar, int32_t value) {
    // Dragging the thumb: the bar tells its parent where it went.
    if (HWND h = impl_->windowOf(bar))
        SendMessageW(impl_->surface, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(int16_t(barPosition(bar, value)))),
                     reinterpret_cast<LPARAM>(h));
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

void Win32Toolkit::Impl::copyText(std::u16string_view text) const {
    const std::wstring crlf = withCrLf(text);
    if (!OpenClipboard(surface)) return;
    EmptyClipboard();
    const size_t bytes = (crlf.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(mem)) {
            std::copy(crlf.c_str(), crlf.c_str() + crlf.size() + 1, static_cast<wchar_t*>(p));
            GlobalUnlock(mem);
            if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
        } else {
            GlobalFree(mem);
        }
    }
    CloseClipboard();
}

void Win32Toolkit::Impl::announceFocus() const {
    if (!surface || !tk.alive()) return;
    const HWND f = GetFocus();
    if (f == surface && gridHasFocus()) {
        const GridTable t = tk.table();
        if (const std::optional<TableCell> at = t.current())
            NotifyWinEvent(EVENT_OBJECT_FOCUS, surface, kTableObjectId, childIdOf(t, *at));
        return;
    }
    if (f && f != surface && byHwnd.count(f)) NotifyWinEvent(EVENT_OBJECT_FOCUS, f, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace paperlet::win32
