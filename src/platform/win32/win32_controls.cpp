// The native controls of the Win32 toolkit: made when a widget is first
// shown, placed, given their fonts and colours, and kept in step with the
// widget's settings.

#include "platform/win32/win32_impl.h"
#include "platform/win32/win32_toolkit_parts.h"

#include "platform/look.h"
#include "platform/outline.h"
#include "platform/shown_text.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace paperlet::win32 {

namespace {

// A drop-down list is this much taller than its closed field, for its list.
constexpr int kComboListHeight = 120;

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

}  // namespace

LRESULT Win32Toolkit::Impl::colorMessage(HDC dc, HWND control) {
    auto it = byHwnd.find(control);
    if (it == byHwnd.end()) return 0;
    const WidgetSettings& w = *it->second;
    SetTextColor(dc, colorOf(w.foreColor));
    const COLORREF back = colorOf(w.backColor);
    SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(brushes.get(back));
}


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
    if (isPaintedItem(w.kind) || w.kind == WidgetKind::TextBox) d.painted.push_back({place, &w});
}

HWND Win32Toolkit::Impl::windowOf(WidgetSettings& w) {
    HWND h = hwndOf(w);
    if (h && (w.kind != WidgetKind::TextBox || isEdit(h))) return h;
    if (w.cell || isPaintedItem(w.kind) || !surface) return nullptr;
    if (h) {
        // A text box raised above a control: its EDIT takes the window's place.
        forget(h);
        w.native = nullptr;
        DestroyWindow(h);
    }
    HWND made = realize(w);
    // Shown, a text box has had no window until now.
    if (w.visible && w.kind == WidgetKind::TextBox) ShowWindow(made, SW_SHOWNA);
    return made;
}

void Win32Toolkit::Impl::giveBackEdits() {
    std::vector<HWND> going;
    for (HWND h : focusEdits)
        if (GetFocus() != h) going.push_back(h);
    for (HWND h : going) {
        focusEdits.erase(h);
        auto it = byHwnd.find(h);
        if (it == byHwnd.end()) continue;
        WidgetSettings& w = *it->second;
        forget(h);
        w.native = nullptr;
        DestroyWindow(h);
        // The surface paints it again, raised again where need be.
        RECT r = devRect(w.bounds);
        if (!wholeInvalid) InvalidateRect(surface, &r, FALSE);
        scheduleRestack();
    }
}

HWND Win32Toolkit::Impl::realize(WidgetSettings& w, bool asControl) {
    if (HWND h = hwndOf(w)) return h;
    const wchar_t* cls = kRaisedClass;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    const bool raised = isPaintedItem(w.kind) || !asControl;
    if (!raised) switch (w.kind) {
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
        if (isRaised(h, *w)) {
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
    focusEdits.erase(h);
    invalidControls.erase(h);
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
    if (d.paintedNow(w)) {
        // Painted by the surface: wherever it was or is now. A text box's
        // settings but its place change only its own pixels.
        if (w.kind == WidgetKind::TextBox && c != Change::Visible && c != Change::Geometry) {
            RECT r = d.devRect(w.bounds);
            if (w.visible && !d.wholeInvalid) InvalidateRect(d.surface, &r, FALSE);
        } else if (w.visible || c == Change::Visible) {
            d.invalidateSurface();
        }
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
    // setting when it is first shown (a text box when it takes the focus).
    HWND h = c == Change::Visible && w.visible && w.kind != WidgetKind::TextBox ? d.windowOf(w) : hwndOf(w);
    if (!h) return;
    switch (c) {
    case Change::Geometry: {
        d.placeWindow(h, w);
        if (HFONT f = d.controlFont(w))
            if (reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != f)
                SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
        placeTextRows(h, w, d.scale);
        d.invalidateControl(h);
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
                    const bool forFocus = d.focusEdits.count(h) != 0;
                    d.forget(h);
                    w.native = nullptr;
                    DestroyWindow(h);
                    if (forFocus) {
                        // Painted by the surface until it has the focus again.
                        d.invalidateSurface();
                        return;
                    }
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
        d.invalidateControl(h);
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
        d.invalidateControl(h);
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

}  // namespace paperlet::win32
