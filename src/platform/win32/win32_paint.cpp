// What the Win32 surface paints itself, in surface pixels: its background,
// the painted rectangles, shapes and lines, the grid's cells; the controls
// that do not draw into a foreign device context; and the surface rendered
// into an image.

#include "platform/win32/win32_impl.h"

#include "platform/outline.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace paperlet::win32 {

namespace {

// The inside style is a solid pen run along a rectangle inset by the outline;
// the pen itself stays centred on its path.
DWORD penStyle(LineStyle style) {
    switch (style) {
    case LineStyle::Dash: return PS_DASH;
    case LineStyle::Dot: return PS_DOT;
    case LineStyle::DashDot: return PS_DASHDOT;
    case LineStyle::DashDotDot: return PS_DASHDOTDOT;
    default: return PS_SOLID;
    }
}

// A pen or brush made for one paint and given back after it; null where the
// system refused it. It must outlive the device context's restore, which
// deselects it: a selected object cannot be deleted.
class PaintObject {
public:
    explicit PaintObject(HGDIOBJ h) : h_(h) {}
    ~PaintObject() {
        if (h_) DeleteObject(h_);
    }
    PaintObject(const PaintObject&) = delete;
    PaintObject& operator=(const PaintObject&) = delete;
    HGDIOBJ get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HGDIOBJ h_;
};

HPEN makePen(const Outline& o, COLORREF color) {
    if (!gdiGranted()) return nullptr;
    LOGBRUSH lb{BS_SOLID, color, 0};
    const DWORD cap = o.cap == LineCap::Round ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT;
    return ExtCreatePen(PS_GEOMETRIC | penStyle(o.style) | cap | PS_JOIN_MITER, DWORD(std::max(1, o.strokeWidth)), &lb,
                        0, nullptr);
}

// The brush a shape's fill pattern paints with; none for a transparent fill.
HBRUSH makeFill(const WidgetSettings& w) {
    int hatch = -1;
    switch (fillPatternOf(w)) {
    case FillPattern::Transparent: return nullptr;
    case FillPattern::Solid: break;
    case FillPattern::Horizontal: hatch = HS_HORIZONTAL; break;
    case FillPattern::Vertical: hatch = HS_VERTICAL; break;
    case FillPattern::UpwardDiagonal: hatch = HS_BDIAGONAL; break;
    case FillPattern::DownwardDiagonal: hatch = HS_FDIAGONAL; break;
    case FillPattern::Cross: hatch = HS_CROSS; break;
    case FillPattern::DiagonalCross: hatch = HS_DIAGCROSS; break;
    }
    if (!gdiGranted()) return nullptr;
    return hatch < 0 ? CreateSolidBrush(colorOf(w.fillColor)) : CreateHatchBrush(hatch, colorOf(w.fillColor));
}

UINT textAlignment(const WidgetSettings& w) {
    switch (alignmentOf(w)) {
    case TextAlignment::Right: return DT_RIGHT;
    case TextAlignment::Centre: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// The rectangle inside a box's frame, and inside its margins as well.
RECT insideFrame(RECT all, const TextInsets& in) {
    return RECT{all.left + in.frame, all.top + in.frame, all.right - in.frame, all.bottom - in.frame};
}
RECT insideMargins(RECT all, const TextInsets& in) {
    const RECT r = insideFrame(all, in);
    return RECT{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
}

}  // namespace

// -- The surface's own painting: background, painted rectangles, shapes,
// lines and the grid's cells, in surface pixels.
void Win32Toolkit::Impl::paintSurface(HDC dc, const RECT& dirty) const {
    FillRect(dc, &dirty, const_cast<Brushes&>(brushes).get(colorOf(tk.backColor())));
    for (const BackdropRect& r : tk.backdropRects()) {
        RECT px = rectOf(pixelRect(r));
        RECT hit;
        if (IntersectRect(&hit, &px, &dirty)) FillRect(dc, &px, const_cast<Brushes&>(brushes).get(colorOf(r.color)));
    }
    const WidgetSettings* current = gridFocused && GetFocus() == surface ? tk.grid().current() : nullptr;
    auto cells = [&] {
        if (!tk.hasGrid()) return;
        for (const std::vector<WidgetSettings*>* col : tk.grid().columns())
            for (const WidgetSettings* c : *col) {
                if (!c || !c->visible) continue;
                RECT b = rectOf(c->bounds), hit;
                if (IntersectRect(&hit, &b, &dirty)) paintCell(dc, *c, c == current);
            }
    };
    bool cellsDone = false;
    for (const Placed& p : painted) {
        if (!cellsDone && p.place > gridPlace) {
            cells();
            cellsDone = true;
        }
        const WidgetSettings& w = *p.w;
        // A raised item is its window's to paint.
        if (!w.visible || w.native) continue;
        RECT b = rectOf(w.bounds), hit;
        if (IntersectRect(&hit, &b, &dirty)) paintItem(dc, w);
    }
    if (!cellsDone) cells();
}

void Win32Toolkit::Impl::paintItem(HDC dc, const WidgetSettings& w) const {
    switch (w.kind) {
    case WidgetKind::Label: paintLabel(dc, w, rectOf(w.bounds)); break;
    case WidgetKind::Shape: paintShape(dc, w); break;
    case WidgetKind::Line: paintLine(dc, w); break;
    default: break;
    }
}

// The pixels an item paints, found by painting it twice over two different
// colours: a pixel it leaves alone keeps each.
void Win32Toolkit::Impl::shapeRaised(WidgetSettings& w) {
    HWND h = hwndOf(w);
    const RECT device = devRect(w.bounds);
    const PixelRect b{w.bounds.x, w.bounds.y, device.right - device.left, device.bottom - device.top};
    if (!h || b.empty()) return;
    constexpr COLORREF kFirst = RGB(1, 2, 3), kSecond = RGB(254, 253, 252);
    auto paintOver = [&](COLORREF under, std::vector<uint32_t>& px) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = b.w;
        bi.bmiHeader.biHeight = -b.h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bmp) {
            DeleteDC(dc);
            return false;
        }
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all{0, 0, b.w, b.h};
        HBRUSH brush = CreateSolidBrush(under);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        drawInSurfacePixels(dc, b.x, b.y);
        paintItem(dc, w);
        GdiFlush();
        const auto* src = static_cast<const uint32_t*>(bits);
        px.assign(src, src + size_t(b.w) * size_t(b.h));
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        return true;
    };
    std::vector<uint32_t> first, second;
    if (!paintOver(kFirst, first) || !paintOver(kSecond, second)) return;
    auto dibColor = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
    const uint32_t a = dibColor(kFirst), z = dibColor(kSecond);
    // The runs of painted pixels, row by row, in window pixels.
    std::vector<RECT> runs;
    for (int y = 0; y < b.h; ++y) {
        const size_t row = size_t(y) * size_t(b.w);
        for (int x = 0; x < b.w;) {
            auto mine = [&](int i) { return (first[row + size_t(i)] & 0xFFFFFFu) != a || (second[row + size_t(i)] & 0xFFFFFFu) != z; };
            if (!mine(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < b.w && mine(x)) ++x;
            runs.push_back(RECT{start, y, x, y + 1});
        }
    }
    std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* rd = reinterpret_cast<RGNDATA*>(data.data());
    rd->rdh.dwSize = sizeof(RGNDATAHEADER);
    rd->rdh.iType = RDH_RECTANGLES;
    rd->rdh.nCount = DWORD(runs.size());
    rd->rdh.nRgnSize = DWORD(runs.size() * sizeof(RECT));
    rd->rdh.rcBound = RECT{0, 0, b.w, b.h};
    std::copy(runs.begin(), runs.end(), reinterpret_cast<RECT*>(rd->Buffer));
    HRGN region = ExtCreateRegion(nullptr, DWORD(data.size()), rd);
    // Made before the grid, it lies beneath the grid's cells.
    if (region && place(w) < gridPlace)
        if (HRGN cells = cellsRegion()) {
            OffsetRgn(cells, -device.left, -device.top);
            CombineRgn(region, region, cells, RGN_DIFF);
            DeleteObject(cells);
        }
    // The window owns the region from now on.
    if (region && !SetWindowRgn(h, region, TRUE)) DeleteObject(region);
}

void Win32Toolkit::Impl::paintCell(HDC dc, const WidgetSettings& c, bool focused) const {
    RECT all = rectOf(c.bounds);
    FillRect(dc, &all, const_cast<Brushes&>(brushes).get(colorOf(c.backColor)));
    const TextInsets insets = outlineOf(c).text;
    if (insets.frame) FrameRect(dc, &all, const_cast<Brushes&>(brushes).get(GetSysColor(COLOR_3DSHADOW)));
    if (c.text.empty()) return;
    RECT text = insideMargins(all, insets);
    const RECT inner = insideFrame(all, insets);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    SelectObject(dc, hfontOf(c));
    SetBkMode(dc, TRANSPARENT);
    UINT flags = DT_NOPREFIX | DT_TOP | textAlignment(c);
    const std::wstring t = withCrLf(shownText(c, TextFlow::Rows));
    if (focused) {
        // A cell the focus reaches shows its text selected, as a text box does.
        RECT ink = text;
        DrawTextW(dc, t.c_str(), int(t.size()), &ink, flags | DT_CALCRECT);
        const int w = ink.right - ink.left;
        if (alignmentOf(c) == TextAlignment::Right) ink = RECT{text.right - w, ink.top, text.right, ink.bottom};
        if (alignmentOf(c) == TextAlignment::Centre) ink = RECT{(text.left + text.right - w) / 2, ink.top, (text.left + text.right + w) / 2, ink.bottom};
        FillRect(dc, &ink, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, colorOf(c.foreColor));
    }
    DrawTextW(dc, t.c_str(), int(t.size()), &text, flags);
    RestoreDC(dc, saved);
}

// A pen or brush the system refuses leaves out the part of the figure it
// would paint (back, fill or outline), rather than paint that part with
// whatever the device context held.
void Win32Toolkit::Impl::paintShape(HDC dc, const WidgetSettings& w) const {
    const Outline o = outlineOf(w);
    if (o.figure.empty()) return;
    const int l = int(o.figure.x), t = int(o.figure.y);
    const int r = l + int(o.figure.w), b = t + int(o.figure.h);
    // GDI's figures end a pixel before their right and bottom: one is added
    // so that the edge pixels are the figure's.
    const int corner = int(2 * o.cornerRadius);
    auto figure = [&](int inset) {
        switch (o.form) {
        case FigureForm::Ellipse: Ellipse(dc, l + inset, t + inset, r - inset + 1, b - inset + 1); break;
        case FigureForm::Rounded: RoundRect(dc, l + inset, t + inset, r - inset + 1, b - inset + 1, corner, corner); break;
        case FigureForm::Rectangle: Rectangle(dc, l + inset, t + inset, r - inset + 1, b - inset + 1); break;
        }
    };
    Brushes& shared = const_cast<Brushes&>(brushes);
    const PaintObject fill(makeFill(w));
    const PaintObject pen(o.stroked && !o.strokeFills ? makePen(o, colorOf(w.borderColor)) : nullptr);
    const int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetBkMode(dc, TRANSPARENT);
    if (isOpaque(w))
        if (HBRUSH back = shared.get(colorOf(w.backColor))) {
            SelectObject(dc, back);
            figure(0);
        }
    if (fill) {
        SelectObject(dc, fill.get());
        figure(0);
    }
    if (o.strokeFills) {
        if (HBRUSH border = shared.get(colorOf(w.borderColor))) {
            SelectObject(dc, border);
            figure(0);
        }
    } else if (pen) {
        SelectObject(dc, pen.get());
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        // The stroke's centre in whole pixels: the edge pixels' own, or as far
        // inside as half the outline for the inside style.
        figure(int(std::floor(o.strokeInset)));
    }
    RestoreDC(dc, saved);
}

void Win32Toolkit::Impl::paintLine(HDC dc, const WidgetSettings& w) const {
    const Outline o = outlineOf(w);
    if (!o.stroked) return;
    // Refused: no line, rather than one in the device context's own pen.
    const PaintObject pen(makePen(o, colorOf(w.borderColor)));
    if (!pen) return;
    const int saved = SaveDC(dc);
    SelectObject(dc, pen.get());
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, o.x1, o.y1, nullptr);
    LineTo(dc, o.x2, o.y2);
    // Both end points are pixels of the line; LineTo leaves out the last.
    SetPixel(dc, o.x2, o.y2, colorOf(w.borderColor));
    RestoreDC(dc, saved);
}

// A label as its STATIC control draws it: background unless transparent,
// the thin frame, then the text, word-wrapped, with no access keys.
void Win32Toolkit::Impl::paintLabel(HDC dc, const WidgetSettings& w, RECT all) const {
    const int saved = SaveDC(dc);
    if (isOpaque(w)) FillRect(dc, &all, const_cast<Brushes&>(brushes).get(colorOf(w.backColor)));
    const TextInsets insets = outlineOf(w).text;
    if (insets.frame) FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT inner = insideMargins(all, insets);
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    SelectObject(dc, hfontOf(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, w.enabled ? colorOf(w.foreColor) : GetSysColor(COLOR_GRAYTEXT));
    const std::wstring t = withCrLf(shownText(w, TextFlow::Wrapped));
    const UINT flags = DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL | textAlignment(w);
    DrawTextW(dc, t.c_str(), int(t.size()), &inner, flags);
    RestoreDC(dc, saved);
}

// A check box as its BUTTON draws it: the box on its side, the caption
// beside it, greyed while the box is disabled.
void Win32Toolkit::Impl::paintCheckBox(HDC dc, const WidgetSettings& w, RECT all) const {
    const int saved = SaveDC(dc);
    FillRect(dc, &all, const_cast<Brushes&>(brushes).get(colorOf(w.backColor)));
    const int side = 13;
    const int top = (all.top + all.bottom - side) / 2;
    const bool right = alignmentOf(w) == TextAlignment::Right;
    RECT box = right ? RECT{all.right - side, top, all.right, top + side} : RECT{all.left, top, all.left + side, top + side};
    UINT state = DFCS_BUTTONCHECK;
    if (checkStateOf(w) == CheckState::Ticked) state |= DFCS_CHECKED;
    if (checkStateOf(w) == CheckState::Greyed) state = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (!w.enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT text = right ? RECT{all.left, all.top, box.left - 4, all.bottom} : RECT{box.right + 4, all.top, all.right, all.bottom};
    IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
    SelectObject(dc, hfontOf(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, w.enabled ? colorOf(w.foreColor) : GetSysColor(COLOR_GRAYTEXT));
    const std::wstring t = withCrLf(shownText(w, TextFlow::WrappedCentred));
    UINT flags = DT_NOPREFIX | DT_WORDBREAK | (right ? DT_RIGHT : DT_LEFT);
    RECT measure = text;
    DrawTextW(dc, t.c_str(), int(t.size()), &measure, flags | DT_CALCRECT);
    const int h = measure.bottom - measure.top;
    text.top = std::max(text.top, (all.top + all.bottom - h) / 2);
    DrawTextW(dc, t.c_str(), int(t.size()), &text, flags);
    RestoreDC(dc, saved);
}

// A vertical scroll bar: the two arrow buttons, the track and the thumb.
void Win32Toolkit::Impl::paintScrollBar(HDC dc, const WidgetSettings& w, RECT all) const {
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
    const int y = up.bottom + int((int64_t(barPosition(w, w.value) - lo) * (track - thumb)) / (hi - lo));
    RECT t{all.left, y, all.right, y + thumb};
    DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
}

// -- The surface rendered into an image -------------------------------------------

Image Win32Toolkit::nativeRender(double, RenderSize size) const {
    Image out;
    impl_->restack();
    const Impl& d = *impl_;
    if (!d.surface) return out;
    // Drawn at the window's DPI, as the controls are, then brought to the
    // size asked for.
    const int w = d.dev(surfacePixelWidth()), h = d.dev(surfacePixelHeight());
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

    // A DC or bitmap the system refuses gives no image, which the caller
    // reports as a failure; never a part of one.
    HDC screen = GetDC(nullptr);
    if (!screen) return out;
    HDC dc = granted(CreateCompatibleDC(screen));
    void* bits = nullptr;
    HBITMAP bmp = dc ? granted(dib(screen, w, h, &bits)) : nullptr;
    if (!bmp) {
        if (dc) DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return out;
    }
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, surfacePixelWidth(), surfacePixelHeight()};
    {
        const int saved = SaveDC(dc);
        d.drawInSurfacePixels(dc);
        d.paintSurface(dc, all);
        RestoreDC(dc, saved);
    }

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
            r.bottom = r.top + d.dev(found->second->bounds.h);  // the closed field, not its list
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        // What the window shows of itself: a raised item's pixels, a control
        // less the grid's cells that lie above it.
        if (HRGN shown = CreateRectRgn(0, 0, 0, 0)) {
            if (GetWindowRgn(c, shown) != ERROR) {
                OffsetRgn(shown, r.left, r.top);
                ExtSelectClipRgn(dc, shown, RGN_AND);
            }
            DeleteObject(shown);
        }
        if (found != d.byHwnd.end() && !isFocusKind(found->second->kind)) {
            // A raised item: painted as the surface paints it.
            d.drawInSurfacePixels(dc);
            d.paintItem(dc, *found->second);
            RestoreDC(dc, saved);
            continue;
        }
        SetViewportOrgEx(dc, r.left, r.top, nullptr);
        // Check boxes and the scroll bar do not draw into a foreign DC under
        // every version of the platform; they are drawn here as the controls
        // draw themselves.
        const RECT own{0, 0, found != d.byHwnd.end() ? found->second->bounds.w : 0,
                       found != d.byHwnd.end() ? found->second->bounds.h : 0};
        if (found != d.byHwnd.end() && (found->second->kind == WidgetKind::CheckBox ||
                                        found->second->kind == WidgetKind::VScrollBar)) {
            // In the widget's own surface pixels, as the surface paints.
            SetViewportOrgEx(dc, 0, 0, nullptr);
            SetGraphicsMode(dc, GM_ADVANCED);
            const XFORM x{FLOAT(d.scale), 0, 0, FLOAT(d.scale), FLOAT(r.left), FLOAT(r.top)};
            SetWorldTransform(dc, &x);
            if (found->second->kind == WidgetKind::CheckBox)
                d.paintCheckBox(dc, *found->second, own);
            else
                d.paintScrollBar(dc, *found->second, own);
        } else
            SendMessageW(c, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        RestoreDC(dc, saved);
    }
    GdiFlush();

    HBITMAP final = bmp;
    void* finalBits = bits;
    HDC scaledDc = nullptr;
    HBITMAP scaled = nullptr;
    if (int(sw) != w || int(sh) != h) {
        scaledDc = granted(CreateCompatibleDC(screen));
        scaled = scaledDc ? granted(dib(screen, int(sw), int(sh), &finalBits)) : nullptr;
        // Not the image at another scale in place of the one asked for.
        if (!scaled) finalBits = nullptr;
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

namespace paperlet::win32 {

// -- Measuring: how much of a text shows, as GDI lays it out ----------------
//
// The rectangle each kind draws its text in, as the controls and the paint
// functions above lay it out; then DrawText with DT_CALCRECT for its rows. An
// edit control (and a cell, which paints as one) shows a row for each line,
// none wrapped; a label and a check box wrap at words, and with
// DT_EDITCONTROL a label leaves a row that would be cut out altogether.
std::optional<TextFit> Win32Toolkit::measureText(const WidgetSettings& w) const {
    if (w.text.empty()) return TextFit{};
    HFONT font = hfontOf(w);
    if (!font) return std::nullopt;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return std::nullopt;
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int rowHeight = std::max<int>(1, tm.tmHeight);
    const RECT all = rectOf(PixelRect{0, 0, w.bounds.w, w.bounds.h});
    const TextInsets insets = outlineOf(w).text;
    const std::wstring t = withCrLf(w.text);

    TextFit fit;
    // Rows one below the other from `top`, each whole when it lies inside
    // `clip` and, unwrapped, is no wider than its box.
    auto rows = [&](const RECT& box, const RECT& clip, bool firstOnly) {
        size_t start = 0;
        int top = box.top;
        for (;;) {
            size_t end = t.find(L"\r\n", start);
            const std::wstring_view row(t.data() + start, (end == std::wstring::npos ? t.size() : end) - start);
            ++fit.lines;
            if (!firstOnly || fit.lines == 1) {
                SIZE size{};
                GetTextExtentPoint32W(dc, row.data(), int(row.size()), &size);
                const bool across = size.cx <= (box.right - box.left) || row.empty();
                if (across && top >= clip.top && top + rowHeight <= clip.bottom) ++fit.shown;
            }
            top += rowHeight;
            if (end == std::wstring::npos || fit.lines >= int32_t(kMaxTextRows)) break;
            start = end + 2;
        }
    };
    // A wrapped text: its rows' count from the height DrawText finds.
    auto wrapped = [&](RECT box, UINT flags) {
        RECT measure = box;
        DrawTextW(dc, t.c_str(), int(t.size()), &measure, flags | DT_CALCRECT);
        return std::max<int>(1, (measure.bottom - measure.top + rowHeight - 1) / rowHeight);
    };
    switch (w.kind) {
    case WidgetKind::TextBox: {
        RECT box = insideMargins(all, insets);
        RECT clip = insideFrame(all, insets);
        if (HWND h = w.cell ? nullptr : hwndOf(w)) {
            // The edit control's own formatting rectangle, inside its frame.
            RECT client{};
            GetClientRect(h, &client);
            SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
            clip = client;
        }
        rows(box, clip, false);
        break;
    }
    case WidgetKind::ComboBox: {
        // The selection field beside the drop-down button, inside the frame.
        const int button = GetSystemMetrics(SM_CXVSCROLL);
        const RECT field{all.left + 3, all.top + 3, all.right - 3 - button, all.bottom - 3};
        const int top = int(field.top + field.bottom - rowHeight) / 2;
        rows(RECT{field.left, top, field.right, top + rowHeight}, all, true);
        break;
    }
    case WidgetKind::Label: {
        const RECT box = insideMargins(all, insets);
        const UINT flags = DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL | textAlignment(w);
        fit.lines = wrapped(box, flags);
        fit.shown = std::min(fit.lines, int32_t(std::max<LONG>(0, box.bottom - box.top) / rowHeight));
        break;
    }
    case WidgetKind::CheckBox: {
        const int side = 13;
        const bool right = alignmentOf(w) == TextAlignment::Right;
        const RECT box = right ? RECT{all.left, all.top, all.right - side - 4, all.bottom}
                               : RECT{all.left + side + 4, all.top, all.right, all.bottom};
        fit.lines = wrapped(box, DT_NOPREFIX | DT_WORDBREAK | (right ? DT_RIGHT : DT_LEFT));
        const int top = std::max<int>(box.top, (all.top + all.bottom - fit.lines * rowHeight) / 2);
        fit.shown = std::min(fit.lines, int32_t(std::max(0, int(all.bottom) - top) / rowHeight));
        break;
    }
    default:
        SelectObject(dc, old);
        DeleteDC(dc);
        return std::nullopt;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return fit;
}

}  // namespace paperlet::win32
