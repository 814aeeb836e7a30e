// The focus of the Win32 toolkit's controls and the user's actions on them:
// the controls' own messages, Tab within the form and out of it, keys
// pressed for a test, and copying to the clipboard.

#include "platform/win32/win32_impl.h"
#include "platform/win32/win32_toolkit_parts.h"

#include "platform/text_box_keys.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace paperlet::win32 {

namespace {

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

bool Win32Toolkit::Impl::outsideRoot(HWND other) const {
    return !other || GetAncestor(other, GA_ROOT) != GetAncestor(surface, GA_ROOT);
}

FocusReason Win32Toolkit::Impl::lossReason(HWND gaining) const {
    if (clearing) return FocusReason::Other;
    // Another window takes the focus for a while; the widget keeps it
    // within the form.
    return outsideRoot(gaining) ? FocusReason::ActiveWindow : FocusReason::Other;
}

LRESULT CALLBACK Win32Toolkit::Impl::controlProc(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* d = reinterpret_cast<Impl*>(ref);
    if (m == WM_NCDESTROY) {
        RemoveWindowSubclass(h, &controlProc, 1);
        --liveControlCount;
        d->invalidControls.erase(h);
        return DefSubclassProc(h, m, wp, lp);
    }
    // Its paint takes its update region: the next change asks again.
    if (m == WM_PAINT) d->invalidControls.erase(h);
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
        // Not in its own message: the window goes once this one is done.
        if (tk.alive() && d->focusEdits.count(h) && d->surface) PostMessageW(d->surface, kGiveBackEdits, 0, 0);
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

// [SECTION] Focus and user actions -------------------------------------------------

void Win32Toolkit::nativeFocus(WidgetSettings& w, FocusReason) {
    Impl& d = *impl_;
    const bool made = w.kind == WidgetKind::TextBox && !d.isEdit(hwndOf(w));
    HWND h = d.windowOf(w);
    if (!h) return;
    // Made for the focus: given back when the focus leaves it.
    if (made) d.focusEdits.insert(h);
    SetFocus(h);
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
    // With no window of a widget and the cells without it, nothing of the
    // form has the focus; GetFocus is a trip to the server under Wine, and
    // the model asks as it makes each cell.
    if (!d.gaining && !d.gridFocused && d.byHwnd.empty()) return nullptr;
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
