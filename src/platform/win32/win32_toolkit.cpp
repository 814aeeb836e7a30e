// The Win32 backend of the widget toolkit: native controls for the shared model.
//
// [SECTION] Helpers: colours, brushes, fonts, keys
// [SECTION] Impl: window classes, the surface's painting, messages
// [SECTION] Native widgets
// [SECTION] Focus and user actions
// [SECTION] Rendering

#include "platform/win32/win32_toolkit.h"

#include "platform/win32/win32_accessible.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace paperlet::win32 {

// [SECTION] Helpers ----------------------------------------------------------------

namespace {

constexpr wchar_t kSurfaceClass[] = L"PaperletSurface";
// A drop-down list is this much taller than its closed field, for its list.
constexpr int kComboListHeight = 120;

HWND hwndOf(const WidgetSettings& w) { return static_cast<HWND>(w.native); }

// The module this code is linked into: the program, or a DLL that a host loads
// and may unload again.
HINSTANCE ownModule() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &m);
    return m;
}

// 0x00BBGGRR is a COLORREF already; with the top bit set the low byte is a
// system colour index.
COLORREF colorOf(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    if (v & 0x80000000u) return GetSysColor(int(v & 0xFFu));
    return COLORREF(v & 0x00FFFFFFu);
}

std::wstring wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

// Line breaks as an EDIT control shows them: CR LF.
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

int16_t shiftState() {
    int16_t s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= 1;
    if (GetKeyState(VK_CONTROL) < 0) s |= 2;
    if (GetKeyState(VK_MENU) < 0) s |= 4;
    return s;
}

// The modifier keys (bit 0 Shift, bit 1 Ctrl, bit 2 Alt) held down while a
// synthetic key message is sent, as the user's fingers would hold them, for
// GetKeyState; the keyboard's state is given back afterwards.
class HeldModifiers {
public:
    explicit HeldModifiers(int16_t modifiers) {
        GetKeyboardState(saved_);
        BYTE held[256];
        std::copy(std::begin(saved_), std::end(saved_), std::begin(held));
        held[VK_SHIFT] = held[VK_LSHIFT] = modifiers & 1 ? 0x80 : 0;
        held[VK_CONTROL] = held[VK_LCONTROL] = modifiers & 2 ? 0x80 : 0;
        held[VK_MENU] = held[VK_LMENU] = modifiers & 4 ? 0x80 : 0;
        SetKeyboardState(held);
    }
    ~HeldModifiers() { SetKeyboardState(saved_); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    BYTE saved_[256];
};

struct Win32Font final : Font {
    HFONT font = nullptr;
    ~Win32Font() override {
        if (font) DeleteObject(font);
    }
};

HFONT hfontOf(const WidgetSettings& w) { return w.font ? static_cast<const Win32Font&>(*w.font).font : nullptr; }

// Brushes shared by every widget of a colour.
class Brushes {
public:
    ~Brushes() {
        for (auto& [color, brush] : brushes_) DeleteObject(brush);
    }
    HBRUSH get(COLORREF c) {
        auto it = brushes_.find(c);
        if (it != brushes_.end()) return it->second;
        HBRUSH b = CreateSolidBrush(c);
        brushes_.emplace(c, b);
        return b;
    }

private:
    std::unordered_map<COLORREF, HBRUSH> brushes_;
};

RECT rectOf(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

}  // namespace

// [SECTION] Impl -------------------------------------------------------------------

struct Win32Toolkit::Impl {
    explicit Impl(Win32Toolkit& owner) : tk(owner) {}

    Win32Toolkit& tk;
    HWND surface = nullptr;
    HWND tips = nullptr;
    bool topLevel = false;
    bool gridFocused = false;  // the surface's focus is the current cell's
    bool clearing = false;     // the toolkit itself takes the focus away
    std::unordered_map<HWND, WidgetSettings*> byHwnd;
    Brushes brushes;
    CellsAccessible* accessible = nullptr;  // made when a screen reader first asks

    bool gridHasFocus() const { return gridFocused && GetFocus() == surface; }

    static LRESULT CALLBACK surfaceProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK controlProc(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

    static void registerClasses() {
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
            }
            ~SurfaceClass() { UnregisterClassW(kSurfaceClass, module); }
        };
        static const SurfaceClass registered;
        (void)registered;
    }

    bool outsideRoot(HWND other) const {
        return !other || GetAncestor(other, GA_ROOT) != GetAncestor(surface, GA_ROOT);
    }

    FocusReason lossReason(HWND gaining) const {
        if (clearing) return FocusReason::Other;
        // Another window takes the focus for a while; the widget keeps it
        // within the form.
        return outsideRoot(gaining) ? FocusReason::ActiveWindow : FocusReason::Other;
    }

    // -- The surface's own painting: background, painted rectangles, shapes,
    // lines and the grid's cells, in surface pixels.
    void paintSurface(HDC dc, const RECT& dirty) const {
        FillRect(dc, &dirty, const_cast<Brushes&>(brushes).get(colorOf(tk.backColor())));
        for (const BackdropRect& r : tk.backdropRects()) {
            RECT px = rectOf(pixelRect(r));
            RECT hit;
            if (IntersectRect(&hit, &px, &dirty)) FillRect(dc, &px, const_cast<Brushes&>(brushes).get(colorOf(r.color)));
        }
        tk.forEachWidget([&](const WidgetSettings& w) {
            if (!w.visible) return;
            RECT b = rectOf(w.bounds), hit;
            if (!IntersectRect(&hit, &b, &dirty)) return;
            if (w.kind == WidgetKind::Shape) paintShape(dc, w);
            if (w.kind == WidgetKind::Line) paintLine(dc, w);
        });
        if (!tk.hasGrid()) return;
        const WidgetSettings* current = gridFocused && GetFocus() == surface ? tk.grid().current() : nullptr;
        for (const std::vector<WidgetSettings*>* col : tk.grid().columns())
            for (const WidgetSettings* c : *col) {
                if (!c || !c->visible) continue;
                RECT b = rectOf(c->bounds), hit;
                if (IntersectRect(&hit, &b, &dirty)) paintCell(dc, *c, c == current);
            }
    }

    void paintCell(HDC dc, const WidgetSettings& c, bool focused) const {
        RECT all = rectOf(c.bounds);
        FillRect(dc, &all, const_cast<Brushes&>(brushes).get(colorOf(c.backColor)));
        if (c.borderStyle == 1) FrameRect(dc, &all, const_cast<Brushes&>(brushes).get(GetSysColor(COLOR_3DSHADOW)));
        if (c.text.empty()) return;
        const int b = c.borderStyle == 1 ? 1 : 0;
        RECT text{all.left + b + 2, all.top + b + 1, all.right - b - 2, all.bottom - b};
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, all.left + b, all.top + b, all.right - b, all.bottom - b);
        SelectObject(dc, hfontOf(c));
        SetBkMode(dc, TRANSPARENT);
        UINT flags = DT_NOPREFIX | DT_TOP | (c.alignment == 1 ? DT_RIGHT : c.alignment == 2 ? DT_CENTER : DT_LEFT);
        const std::wstring t = withCrLf(c.text);
        if (focused) {
            // A cell the focus reaches shows its text selected, as a text box does.
            RECT ink = text;
            DrawTextW(dc, t.c_str(), int(t.size()), &ink, flags | DT_CALCRECT);
            const int w = ink.right - ink.left;
            if (c.alignment == 1) ink = RECT{text.right - w, ink.top, text.right, ink.bottom};
            if (c.alignment == 2) ink = RECT{(text.left + text.right - w) / 2, ink.top, (text.left + text.right + w) / 2, ink.bottom};
            FillRect(dc, &ink, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, colorOf(c.foreColor));
        }
        DrawTextW(dc, t.c_str(), int(t.size()), &text, flags);
        RestoreDC(dc, saved);
    }

    static DWORD penStyle(int16_t borderStyle) {
        switch (borderStyle) {
        case 2: return PS_DASH;
        case 3: return PS_DOT;
        case 4: return PS_DASHDOT;
        case 5: return PS_DASHDOTDOT;
        case 6: return PS_INSIDEFRAME;
        default: return PS_SOLID;
        }
    }

    static HPEN makePen(const WidgetSettings& w, DWORD cap) {
        LOGBRUSH lb{BS_SOLID, colorOf(w.borderColor), 0};
        const DWORD style = w.borderStyle == 6 ? PS_SOLID : penStyle(w.borderStyle);
        return ExtCreatePen(PS_GEOMETRIC | style | cap | PS_JOIN_MITER, DWORD(std::max(1, int(w.borderWidth))), &lb, 0, nullptr);
    }

    void paintShape(HDC dc, const WidgetSettings& w) const {
        int l = roundPixel(w.left), t = roundPixel(w.top);
        int r = l + roundPixel(w.width), b = t + roundPixel(w.height);
        const bool squared = w.shape == 1 || w.shape == 3 || w.shape == 5;
        if (squared) {
            const int side = std::min(r - l, b - t);
            const int cx = (l + r) / 2, cy = (t + b) / 2;
            l = cx - side / 2, t = cy - side / 2, r = l + side, b = t + side;
        }
        if (r <= l || b <= t) return;
        const bool round = w.shape == 2 || w.shape == 3;
        const bool rounded = w.shape == 4 || w.shape == 5;
        const int radius = std::min(r - l, b - t) / 3;
        auto figure = [&](int inset) {
            if (round)
                Ellipse(dc, l + inset, t + inset, r - inset + 1, b - inset + 1);
            else if (rounded)
                RoundRect(dc, l + inset, t + inset, r - inset + 1, b - inset + 1, radius, radius);
            else
                Rectangle(dc, l + inset, t + inset, r - inset + 1, b - inset + 1);
        };
        const int saved = SaveDC(dc);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SetBkMode(dc, TRANSPARENT);
        if (w.backStyle == 1) {
            SelectObject(dc, const_cast<Brushes&>(brushes).get(colorOf(w.backColor)));
            figure(0);
        }
        static constexpr int kHatch[] = {-1, -1, HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS};
        HBRUSH fill = nullptr;
        if (w.fillStyle == 0) fill = CreateSolidBrush(colorOf(w.fillColor));
        else if (w.fillStyle >= 2 && w.fillStyle <= 7) fill = CreateHatchBrush(kHatch[w.fillStyle], colorOf(w.fillColor));
        if (fill) {
            SelectObject(dc, fill);
            figure(0);
        }
        if (w.borderStyle != 0) {
            HPEN pen = makePen(w, PS_ENDCAP_FLAT);
            SelectObject(dc, pen);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            figure(w.borderStyle == 6 ? w.borderWidth / 2 : 0);
            RestoreDC(dc, saved);
            DeleteObject(pen);
        } else {
            RestoreDC(dc, saved);
        }
        if (fill) DeleteObject(fill);
    }

    void paintLine(HDC dc, const WidgetSettings& w) const {
        if (w.borderStyle == 0) return;
        const bool solid = w.borderStyle == 1 || w.borderStyle == 6;
        HPEN pen = makePen(w, w.borderWidth > 1 && solid ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT);
        const int saved = SaveDC(dc);
        SelectObject(dc, pen);
        SetBkMode(dc, TRANSPARENT);
        const WidgetExtras& ends = w.extras();
        const int x1 = roundPixel(ends.x1), y1 = roundPixel(ends.y1), x2 = roundPixel(ends.x2), y2 = roundPixel(ends.y2);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        // Both end points are pixels of the line; LineTo leaves out the last.
        SetPixel(dc, x2, y2, colorOf(w.borderColor));
        RestoreDC(dc, saved);
        DeleteObject(pen);
    }

    // A label as its STATIC control draws it: background unless transparent,
    // the thin frame, then the text, word-wrapped, with no access keys.
    void paintLabel(HDC dc, const WidgetSettings& w, RECT all) const {
        const int saved = SaveDC(dc);
        if (w.backStyle == 1) FillRect(dc, &all, const_cast<Brushes&>(brushes).get(colorOf(w.backColor)));
        RECT inner = all;
        if (w.borderStyle == 1) {
            FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&inner, -1, -1);
        }
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        SelectObject(dc, hfontOf(w));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, w.enabled ? colorOf(w.foreColor) : GetSysColor(COLOR_GRAYTEXT));
        const std::wstring t = withCrLf(w.text);
        const UINT flags = DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL |
                           (w.alignment == 1 ? DT_RIGHT : w.alignment == 2 ? DT_CENTER : DT_LEFT);
        DrawTextW(dc, t.c_str(), int(t.size()), &inner, flags);
        RestoreDC(dc, saved);
    }

    // A check box as its BUTTON draws it: the box on its side, the caption
    // beside it, greyed while the box is disabled.
    void paintCheckBox(HDC dc, const WidgetSettings& w, RECT all) const {
        const int saved = SaveDC(dc);
        FillRect(dc, &all, const_cast<Brushes&>(brushes).get(colorOf(w.backColor)));
        const int side = 13;
        const int top = (all.top + all.bottom - side) / 2;
        const bool right = w.alignment == 1;
        RECT box = right ? RECT{all.right - side, top, all.right, top + side} : RECT{all.left, top, all.left + side, top + side};
        UINT state = DFCS_BUTTONCHECK;
        if (w.value == 1) state |= DFCS_CHECKED;
        if (w.value == 2) state = DFCS_BUTTON3STATE | DFCS_CHECKED;
        if (!w.enabled) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        RECT text = right ? RECT{all.left, all.top, box.left - 4, all.bottom} : RECT{box.right + 4, all.top, all.right, all.bottom};
        IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
        SelectObject(dc, hfontOf(w));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, w.enabled ? colorOf(w.foreColor) : GetSysColor(COLOR_GRAYTEXT));
        const std::wstring t = withCrLf(w.text);
        UINT flags = DT_NOPREFIX | DT_WORDBREAK | (right ? DT_RIGHT : DT_LEFT);
        RECT measure = text;
        DrawTextW(dc, t.c_str(), int(t.size()), &measure, flags | DT_CALCRECT);
        const int h = measure.bottom - measure.top;
        text.top = std::max(text.top, (all.top + all.bottom - h) / 2);
        DrawTextW(dc, t.c_str(), int(t.size()), &text, flags);
        RestoreDC(dc, saved);
    }

    // A vertical scroll bar: the two arrow buttons, the track and the thumb.
    void paintScrollBar(HDC dc, const WidgetSettings& w, RECT all) const {
        const int width = all.right - all.left, height = all.bottom - all.top;
        const int arrow = std::min(width, height / 2);
        FillRect(dc, &all, GetSysColorBrush(COLOR_SCROLLBAR));
        RECT up{all.left, all.top, all.right, all.top + arrow};
        RECT down{all.left, all.bottom - arrow, all.right, all.bottom};
        DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
        DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
        const int32_t lo = std::min(w.min, w.max), hi = std::max(w.min, w.max);
        const int track = height - 2 * arrow;
        const int thumb = std::max(8, std::min(track, width));
        if (track <= thumb || hi <= lo) return;
        const int y = up.bottom + int((int64_t(w.value - lo) * (track - thumb)) / (hi - lo));
        RECT t{all.left, y, all.right, y + thumb};
        DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
    }

    // -- Messages ------------------------------------------------------------

    LRESULT colorMessage(HDC dc, HWND control) {
        auto it = byHwnd.find(control);
        if (it == byHwnd.end()) return 0;
        const WidgetSettings& w = *it->second;
        SetTextColor(dc, colorOf(w.foreColor));
        if (w.kind == WidgetKind::Label && w.backStyle == 0) {
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        const COLORREF back = colorOf(w.backColor);
        SetBkColor(dc, back);
        return reinterpret_cast<LRESULT>(brushes.get(back));
    }

    void scrollMessage(WPARAM wp, HWND bar) {
        auto it = byHwnd.find(bar);
        if (it == byHwnd.end()) return;
        WidgetSettings& w = *it->second;
        int32_t v = w.value;
        switch (LOWORD(wp)) {
        case SB_LINEUP: v = scrolledValue(w, ScrollStep::LineUp); break;
        case SB_LINEDOWN: v = scrolledValue(w, ScrollStep::LineDown); break;
        case SB_PAGEUP: v = scrolledValue(w, ScrollStep::PageUp); break;
        case SB_PAGEDOWN: v = scrolledValue(w, ScrollStep::PageDown); break;
        case SB_TOP: v = scrolledValue(w, ScrollStep::Top); break;
        case SB_BOTTOM: v = scrolledValue(w, ScrollStep::Bottom); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            v = std::clamp<int32_t>(int16_t(HIWORD(wp)), std::min(w.min, w.max), std::max(w.min, w.max));
            break;
        default: return;
        }
        SetScrollPos(bar, SB_CTL, v, TRUE);
        tk.reportScroll(w, v);
    }

    void wheel(int delta, POINT screen) {
        ScreenToClient(surface, &screen);
        if (!tk.grid().cellAt(screen.x, screen.y)) return;
        const WidgetSettings* bar = tk.cellsScrollBar();
        if (!bar) return;
        const int notches = delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(notches) * kWheelLines && tk.alive(); ++i)
            scrollMessage(MAKEWPARAM(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0), hwndOf(*bar));
    }

    void paintNow(HWND h) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // BeginPaint takes the whole update region, the cells' with it.
        tk.grid().painted();
        paintSurface(dc, ps.rcPaint);
        EndPaint(h, &ps);
    }
};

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
        d->paintSurface(reinterpret_cast<HDC>(wp), all);
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        if (LRESULT r = d->colorMessage(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp))) return r;
        break;
    case WM_VSCROLL:
        if (lp) d->scrollMessage(wp, reinterpret_cast<HWND>(lp));
        return 0;
    case WM_MOUSEWHEEL:
        d->wheel(GET_WHEEL_DELTA_WPARAM(wp), POINT{short(LOWORD(lp)), short(HIWORD(lp))});
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Shapes and lines let the click through; a cell takes the focus.
        WidgetSettings* cell = tk.hasGrid() ? tk.grid().cellAt(short(LOWORD(lp)), short(HIWORD(lp))) : nullptr;
        if (cell && cell->enabled && tk.formEnabled()) tk.focusCell(*cell, FocusReason::Mouse);
        return 0;
    }
    case WM_SETFOCUS:
        if (d->gridFocused && tk.grid().current()) {
            tk.reportGridFocusIn(FocusReason::Other);
        } else {
            // The host's Tab entered the control: the form's first stop.
            tk.tabMove(true, false);
        }
        return 0;
    case WM_KILLFOCUS:
        if (d->gridFocused) {
            const FocusReason reason = d->lossReason(reinterpret_cast<HWND>(wp));
            if (reason != FocusReason::ActiveWindow) d->gridFocused = false;
            tk.reportGridFocusOut(reason);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (d->gridFocused && tk.grid().current()) tk.reportKey(*tk.grid().current(), int(wp), shiftState());
        if (tk.alive() && wp == VK_TAB) tk.tabMove((GetKeyState(VK_SHIFT) & 0x8000) == 0, true);
        return 0;
    case WM_CHAR:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_GETOBJECT:
        // The grid's cells for screen readers; everything else as the
        // platform describes any window.
        if (LONG(DWORD(lp)) == LONG(OBJID_CLIENT) && tk.hasGrid()) {
            if (!d->accessible) d->accessible = createCellsAccessible(h, tk.grid(), [d] { return d->gridHasFocus(); });
            return LresultFromObject(__uuidof(IAccessible), wp, asAccessible(d->accessible));
        }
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

LRESULT CALLBACK Win32Toolkit::Impl::controlProc(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* d = reinterpret_cast<Impl*>(ref);
    if (m == WM_NCDESTROY) {
        RemoveWindowSubclass(h, &controlProc, 1);
        return DefSubclassProc(h, m, wp, lp);
    }
    auto it = d->byHwnd.find(h);
    if (it == d->byHwnd.end() || !d->tk.alive()) return DefSubclassProc(h, m, wp, lp);
    WidgetSettings& w = *it->second;
    Win32Toolkit& tk = d->tk;
    switch (m) {
    case WM_SETFOCUS: {
        const LRESULT r = DefSubclassProc(h, m, wp, lp);
        // A text box the focus reaches selects its text, so the user sees where it is.
        if (w.kind == WidgetKind::TextBox) SendMessageW(h, EM_SETSEL, 0, -1);
        tk.reportFocusIn(w, FocusReason::Other);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = DefSubclassProc(h, m, wp, lp);
        tk.reportFocusOut(w, d->lossReason(reinterpret_cast<HWND>(wp)));
        return r;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        tk.reportKey(w, int(wp), shiftState());
        if (!tk.alive()) return 0;
        if (wp == VK_TAB) {
            tk.tabMove((GetKeyState(VK_SHIFT) & 0x8000) == 0, true);
            return 0;
        }
        // The scroll bar scrolls with its keys; everything else is a view.
        if (w.kind == WidgetKind::VScrollBar) return DefSubclassProc(h, m, wp, lp);
        return 0;
    }
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        return 0;
    case WM_GETDLGCODE:
        return DefSubclassProc(h, m, wp, lp) | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click gives the focus and nothing else: a combo box opens no list.
        if (w.kind == WidgetKind::ComboBox) {
            if (IsWindowEnabled(h)) SetFocus(h);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (w.kind == WidgetKind::Label && w.backStyle == 0) {
            // A transparent label shows the surface beneath it.
            HDC dc = reinterpret_cast<HDC>(wp);
            RECT r;
            GetClientRect(h, &r);
            POINT origin{0, 0};
            MapWindowPoints(h, d->surface, &origin, 1);
            POINT old;
            OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old);
            RECT dirty{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
            d->paintSurface(dc, dirty);
            SetViewportOrgEx(dc, old.x, old.y, nullptr);
            return 1;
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
    RECT r{0, 0, surfacePixelWidth(), surfacePixelHeight()};
    if (d.topLevel) {
        style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        AdjustWindowRectEx(&r, style, FALSE, 0);
    } else {
        style |= WS_CHILD | WS_VISIBLE;
    }
    d.surface = CreateWindowExW(WS_EX_CONTROLPARENT, kSurfaceClass, L"Paperlet", style, 0, 0, r.right - r.left,
                                r.bottom - r.top, owner, nullptr, ownModule(), &d);
    d.tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, d.surface, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (d.tips) SendMessageW(d.tips, TTM_SETMAXTIPWIDTH, 0, 400);
}

Win32Toolkit::~Win32Toolkit() {
    setEventSink(nullptr);
    surfaceGone();
    Impl& d = *impl_;
    if (d.tips) DestroyWindow(d.tips);
    if (d.surface) DestroyWindow(d.surface);
    if (d.accessible) {
        disconnect(d.accessible);
        asAccessible(d.accessible)->Release();
    }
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
}

void* Win32Toolkit::gridWindow() const { return hasGrid() ? impl_->surface : nullptr; }

void* Win32Toolkit::nativeWindow(std::string_view name) const {
    const WidgetSettings* w = findWidget(name);
    if (!w) return nullptr;
    return w->cell ? impl_->surface : w->native;
}

// [SECTION] Native widgets -----------------------------------------------------------

FontRef Win32Toolkit::makeFont(const FontSettings& settings) {
    auto f = std::make_shared<Win32Font>();
    f->settings = settings;
    LOGFONTW lf{};
    // Points to pixels at 96 dots per inch whatever the screen says, so that a
    // form lays out the same everywhere.
    lf.lfHeight = -std::max(1, int(std::lround(double(settings.size) * 96.0 / 72.0)));
    lf.lfWeight = settings.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = settings.italic;
    lf.lfUnderline = settings.underline;
    lf.lfStrikeOut = settings.strikethrough;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring name = wide(settings.name).substr(0, LF_FACESIZE - 1);
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    f->font = CreateFontIndirectW(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f->font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    f->lineHeight = int(tm.tmHeight);
    return f;
}

void Win32Toolkit::nativeCreate(WidgetSettings& w, const WidgetSettings*) {
    Impl& d = *impl_;
    // Shapes and lines are painted by the surface.
    if (isDrawing(w.kind)) return;
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    switch (w.kind) {
    case WidgetKind::TextBox:
        cls = L"EDIT";
        // Lines beyond the width fall outside the box: nothing wraps.
        style |= ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | (w.alignment == 1 ? ES_RIGHT : w.alignment == 2 ? ES_CENTER : ES_LEFT);
        if (w.borderStyle == 1) style |= WS_BORDER;
        break;
    case WidgetKind::ComboBox:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        break;
    case WidgetKind::CheckBox:
        cls = L"BUTTON";
        style |= BS_3STATE | BS_MULTILINE | BS_VCENTER | (w.alignment == 1 ? BS_LEFTTEXT | BS_RIGHT : 0);
        break;
    case WidgetKind::Label:
        cls = L"STATIC";
        style |= SS_NOPREFIX | SS_EDITCONTROL | (w.alignment == 1 ? SS_RIGHT : w.alignment == 2 ? SS_CENTER : SS_LEFT);
        if (w.borderStyle == 1) style |= WS_BORDER;
        break;
    case WidgetKind::VScrollBar:
        cls = L"SCROLLBAR";
        style |= SBS_VERT;
        break;
    default:
        return;
    }
    const PixelRect& b = w.bounds;
    const int height = w.kind == WidgetKind::ComboBox ? b.h + kComboListHeight : b.h;
    HWND h = CreateWindowExW(0, cls, L"", style, b.x, b.y, b.w, height, d.surface, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    if (!h) throw std::bad_alloc();
    // A new window goes beneath its older siblings; the form's widgets stack
    // in the order they were made, the newest on top, as on every backend.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    w.native = h;
    d.byHwnd[h] = &w;
    SetWindowSubclass(h, &Impl::controlProc, 1, reinterpret_cast<DWORD_PTR>(&d));
    if (!w.enabled) EnableWindow(h, FALSE);
    if (HFONT f = hfontOf(w)) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    nativeChanged(w, Change::Look);
    if (w.kind == WidgetKind::VScrollBar) nativeChanged(w, Change::Scroll);
    nativeChanged(w, Change::ToolTip);
}

void Win32Toolkit::nativeDestroy(WidgetSettings& w) {
    Impl& d = *impl_;
    HWND h = hwndOf(w);
    if (!h) return;
    // It reports nothing while it goes: the cell takes its place.
    d.byHwnd.erase(h);
    if (d.tips) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = d.surface;
        ti.uId = reinterpret_cast<UINT_PTR>(h);
        SendMessageW(d.tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    DestroyWindow(h);
}

// The cells are held and painted by the surface: there is no window to make.
void Win32Toolkit::nativeCreateGrid(WidgetSettings&) {}

void Win32Toolkit::nativeChanged(WidgetSettings& w, Change c) {
    Impl& d = *impl_;
    if (isDrawing(w.kind)) {
        // Painted by the surface: wherever it was or is now.
        InvalidateRect(d.surface, nullptr, FALSE);
        return;
    }
    HWND h = hwndOf(w);
    if (!h) return;
    switch (c) {
    case Change::Geometry: {
        const PixelRect& b = w.bounds;
        const int height = w.kind == WidgetKind::ComboBox ? b.h + kComboListHeight : b.h;
        SetWindowPos(h, nullptr, b.x, b.y, b.w, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (HFONT f = hfontOf(w))
            if (reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != f)
                SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    case Change::Look: {
        // Text, colours, alignment, border and value: what the control shows.
        LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        LONG_PTR want = style;
        switch (w.kind) {
        case WidgetKind::TextBox: {
            want &= ~LONG_PTR(ES_RIGHT | ES_CENTER | WS_BORDER);
            want |= (w.alignment == 1 ? ES_RIGHT : w.alignment == 2 ? ES_CENTER : ES_LEFT) | (w.borderStyle == 1 ? WS_BORDER : 0);
            const std::wstring t = withCrLf(w.text);
            SetWindowTextW(h, t.c_str());
            break;
        }
        case WidgetKind::ComboBox: {
            SendMessageW(h, CB_RESETCONTENT, 0, 0);
            const std::wstring t = withCrLf(w.text);
            const std::wstring first = t.substr(0, t.find(L'\r'));
            SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first.c_str()));
            SendMessageW(h, CB_SETCURSEL, 0, 0);
            break;
        }
        case WidgetKind::CheckBox: {
            want &= ~LONG_PTR(BS_LEFTTEXT | BS_RIGHT);
            want |= w.alignment == 1 ? BS_LEFTTEXT | BS_RIGHT : 0;
            const std::wstring t = withoutAccessKeys(w.text);
            SetWindowTextW(h, t.c_str());
            SendMessageW(h, BM_SETCHECK, w.value == 1 ? BST_CHECKED : w.value == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
            break;
        }
        case WidgetKind::Label: {
            want &= ~LONG_PTR(SS_RIGHT | SS_CENTER | WS_BORDER);
            want |= (w.alignment == 1 ? SS_RIGHT : w.alignment == 2 ? SS_CENTER : SS_LEFT) | (w.borderStyle == 1 ? WS_BORDER : 0);
            const std::wstring t = withCrLf(w.text);
            SetWindowTextW(h, t.c_str());
            break;
        }
        default:
            break;
        }
        if (want != style) {
            SetWindowLongPtrW(h, GWL_STYLE, want);
            SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    case Change::Visible:
    case Change::Enabled:
        // A focused widget that is hidden or disabled passes the focus on to
        // the next stop first, as on the other backends. Left to the system,
        // the focus would go to the surface, and from there to the first stop.
        if ((c == Change::Visible ? !w.visible : !w.enabled) && focusedWidget() == &w) {
            tabMove(true, true);
            if (!alive()) return;
        }
        if (c == Change::Visible) {
            ShowWindow(h, w.visible ? SW_SHOWNA : SW_HIDE);
            return;
        }
        EnableWindow(h, w.enabled);
        InvalidateRect(h, nullptr, TRUE);
        return;
    case Change::ToolTip: {
        if (!d.tips) return;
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
        si.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = std::min(w.min, w.max);
        si.nMax = std::max(w.min, w.max);
        si.nPos = w.value;
        SetScrollInfo(h, SB_CTL, &si, TRUE);
        return;
    }
    }
}

void Win32Toolkit::cellsDirty(const PixelRect& r) {
    if (!impl_->surface || r.empty()) return;
    RECT rc = rectOf(r);
    InvalidateRect(impl_->surface, &rc, FALSE);
}

void Win32Toolkit::surfaceChanged(SurfaceChange c, const PixelRect& r) {
    Impl& d = *impl_;
    if (!d.surface) return;
    switch (c) {
    case SurfaceChange::Size: {
        RECT rc{0, 0, surfacePixelWidth(), surfacePixelHeight()};
        if (d.topLevel) AdjustWindowRectEx(&rc, DWORD(GetWindowLongPtrW(d.surface, GWL_STYLE)), FALSE, 0);
        SetWindowPos(d.surface, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    case SurfaceChange::BackColor: InvalidateRect(d.surface, nullptr, FALSE); return;
    case SurfaceChange::Backdrop: {
        RECT rc = rectOf(r);
        InvalidateRect(d.surface, &rc, FALSE);
        return;
    }
    }
}

// [SECTION] Focus and user actions -------------------------------------------------

void Win32Toolkit::nativeFocus(WidgetSettings& w, FocusReason) {
    if (HWND h = hwndOf(w)) SetFocus(h);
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
    HWND f = GetFocus();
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
    const std::vector<WidgetSettings*> cells = grid().visibleCells();
    const auto it = std::find(cells.begin(), cells.end(), &cell);
    if (it != cells.end()) NotifyWinEvent(EVENT_OBJECT_FOCUS, d.surface, OBJID_CLIENT, LONG(it - cells.begin()) + 1);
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
    HWND h = target.cell ? impl_->surface : hwndOf(target);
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
    const HeldModifiers held(modifiersOfKey(9, shift));
    if (ours) {
        SendMessageW(f, WM_KEYDOWN, VK_TAB, 1);
    } else {
        // Nothing of the form has the focus: the window's Tab enters it.
        tabMove(!shift, false);
    }
}

void Win32Toolkit::dragScroll(WidgetSettings& bar, int32_t value) {
    // Dragging the thumb: the bar tells its parent where it went.
    if (HWND h = hwndOf(bar))
        SendMessageW(impl_->surface, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(int16_t(value))),
                     reinterpret_cast<LPARAM>(h));
}

void Win32Toolkit::processMessages() { pumpWaitingMessages(); }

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

// [SECTION] Rendering --------------------------------------------------------------

Image Win32Toolkit::nativeRender(double, RenderSize size) const {
    Image out;
    const Impl& d = *impl_;
    if (!d.surface) return out;
    const int w = surfacePixelWidth(), h = surfacePixelHeight();
    const double sw = size.width, sh = size.height;

    auto dib = [](HDC dc, int width, int height, void** bits) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
    };

    // Some controls draw nothing while they are not shown: a hidden window is
    // shown for the drawing, out of sight and without taking the activation.
    HWND root = GetAncestor(d.surface, GA_ROOT);
    RECT placed{};
    const bool hidden = root && !IsWindowVisible(root);
    if (hidden) {
        GetWindowRect(root, &placed);
        SetWindowPos(root, nullptr, -32000, -32000, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOREDRAW);
    }
    struct Rehide {
        HWND root;
        RECT placed;
        bool hidden;
        ~Rehide() {
            if (!hidden) return;
            ShowWindow(root, SW_HIDE);
            SetWindowPos(root, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } rehide{root, placed, hidden};

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bmp = dib(screen, w, h, &bits);
    if (!bmp) {
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return out;
    }
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    d.paintSurface(dc, all);

    // The controls from the bottom of the stack to its top, each drawn by
    // itself where it lies.
    std::vector<HWND> children;
    for (HWND c = GetWindow(d.surface, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        HWND c = *it;
        if (!(GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, d.surface, reinterpret_cast<POINT*>(&r), 2);
        auto found = d.byHwnd.find(c);
        if (found != d.byHwnd.end() && found->second->kind == WidgetKind::ComboBox)
            r.bottom = r.top + found->second->bounds.h;  // the closed field, not its list
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        SetViewportOrgEx(dc, r.left, r.top, nullptr);
        // Labels, check boxes and the scroll bar do not draw into a foreign DC under every
        // version of the platform; they are drawn here as the controls draw
        // themselves.
        if (found != d.byHwnd.end() && found->second->kind == WidgetKind::Label)
            d.paintLabel(dc, *found->second, RECT{0, 0, r.right - r.left, r.bottom - r.top});
        else if (found != d.byHwnd.end() && found->second->kind == WidgetKind::CheckBox)
            d.paintCheckBox(dc, *found->second, RECT{0, 0, r.right - r.left, r.bottom - r.top});
        else if (found != d.byHwnd.end() && found->second->kind == WidgetKind::VScrollBar)
            d.paintScrollBar(dc, *found->second, RECT{0, 0, r.right - r.left, r.bottom - r.top});
        else
            SendMessageW(c, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        RestoreDC(dc, saved);
    }
    GdiFlush();

    HBITMAP final = bmp;
    void* finalBits = bits;
    HDC scaledDc = nullptr;
    HBITMAP scaled = nullptr;
    if (int(sw) != w || int(sh) != h) {
        scaledDc = CreateCompatibleDC(screen);
        scaled = dib(screen, int(sw), int(sh), &finalBits);
        if (scaled) {
            HGDIOBJ old = SelectObject(scaledDc, scaled);
            SetStretchBltMode(scaledDc, HALFTONE);
            StretchBlt(scaledDc, 0, 0, int(sw), int(sh), dc, 0, 0, w, h, SRCCOPY);
            GdiFlush();
            final = scaled;
            (void)old;
        }
    }
    (void)final;
    if (finalBits) {
        out.width = scaled ? int(sw) : w;
        out.height = scaled ? int(sh) : h;
        out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
        const auto* src = static_cast<const uint8_t*>(finalBits);
        for (size_t i = 0, n = size_t(out.width) * size_t(out.height); i < n; ++i) {
            out.rgba[i * 4 + 0] = src[i * 4 + 2];
            out.rgba[i * 4 + 1] = src[i * 4 + 1];
            out.rgba[i * 4 + 2] = src[i * 4 + 0];
            out.rgba[i * 4 + 3] = 255;
        }
    }
    if (scaledDc) DeleteDC(scaledDc);
    if (scaled) DeleteObject(scaled);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
}

}  // namespace paperlet::win32
