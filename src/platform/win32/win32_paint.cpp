// What the Win32 surface paints itself, in surface pixels: its background,
// the painted rectangles, shapes and lines, the grid's cells; the controls
// that do not draw into a foreign device context; and the surface rendered
// into an image.

#include "platform/win32/win32_impl.h"

#include "platform/look.h"
#include "platform/outline.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace paperlet::win32 {

namespace {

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

// A geometric pen of the op's width, cap and dashes; null where refused.
HPEN makePen(const DrawOp& op, COLORREF color) {
    if (!gdiGranted()) return nullptr;
    LOGBRUSH lb{BS_SOLID, color, 0};
    const DWORD cap = op.cap == LineCap::Round ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT;
    std::vector<DWORD> dashes;
    for (double d : op.dash) dashes.push_back(DWORD(std::max(1L, std::lround(d))));
    const DWORD style = dashes.empty() ? PS_SOLID : PS_USERSTYLE;
    return ExtCreatePen(PS_GEOMETRIC | style | cap | PS_JOIN_MITER, DWORD(std::max(1L, std::lround(op.width))), &lb,
                        DWORD(dashes.size()), dashes.empty() ? nullptr : dashes.data());
}

// Text is measured as GDI lays it out, in the font selected into `dc`.
class GdiMeasurer final : public TextMeasurer {
public:
    explicit GdiMeasurer(HDC dc) : dc_(dc) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        height_ = std::max<double>(1, tm.tmHeight);
    }
    double advance(const DrawnFont&, std::u16string_view row) const override {
        SIZE size{};
        const std::wstring t = wide(row);
        GetTextExtentPoint32W(dc_, t.c_str(), int(t.size()), &size);
        return size.cx;
    }
    double lineHeight(const DrawnFont&) const override { return height_; }

private:
    HDC dc_;
    double height_ = 1;
};

int px(double v) { return int(std::floor(v)); }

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

UINT textFlags(const DrawOp& op) {
    UINT flags = DT_NOPREFIX | (op.anchor == TextAnchor::End ? DT_RIGHT : op.anchor == TextAnchor::Centre ? DT_CENTER : DT_LEFT);
    if (op.rightToLeft) flags |= DT_RTLREADING;
    switch (op.flow) {
    case TextFlow::Rows: flags |= DT_TOP; break;
    case TextFlow::FirstRow: flags |= DT_SINGLELINE | DT_VCENTER; break;
    case TextFlow::Wrapped: flags |= DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL; break;
    case TextFlow::WrappedCentred: flags |= DT_WORDBREAK; break;
    }
    return flags;
}

}  // namespace

// A widget's draw list in the device context, its own top left at (ox, oy)
// of the surface's pixels; the text in the widget's font.
void Win32Toolkit::Impl::paintOps(HDC dc, const std::vector<DrawOp>& ops, int ox, int oy, HFONT font) const {
    Brushes& shared = const_cast<Brushes&>(brushes);
    // GDI's figures end a pixel before their right and bottom: a filled
    // figure (no pen) takes one more so that its edge pixels are its own.
    const auto figure = [&](const DrawOp& op, int l, int t, int r, int b) {
        switch (op.form) {
        case FigureForm::Ellipse: Ellipse(dc, l, t, r, b); break;
        case FigureForm::Rounded: {
            const int corner = int(2 * op.radius);
            RoundRect(dc, l, t, r, b, corner, corner);
            break;
        }
        case FigureForm::Rectangle: Rectangle(dc, l, t, r, b); break;
        }
    };
    const auto filled = [&](const DrawOp& op) {
        const int l = ox + px(op.rect.x), t = oy + px(op.rect.y);
        figure(op, l, t, l + int(std::lround(op.rect.w)) + 1, t + int(std::lround(op.rect.h)) + 1);
    };
    for (const DrawOp& op : ops) {
        const COLORREF color = colorOf(op.color);
        const int saved = SaveDC(dc);
        SetBkMode(dc, TRANSPARENT);
        switch (op.kind) {
        case DrawOpKind::Fill: {
            // A shape's fill pattern is a brush of its own, the rest the shared ones.
            const PaintObject own(op.part == LookPart::Pattern && gdiGranted() ? CreateSolidBrush(color) : nullptr);
            HBRUSH brush = op.part == LookPart::Pattern ? static_cast<HBRUSH>(own.get()) : shared.get(color);
            if (!brush) break;
            if (op.form == FigureForm::Rectangle) {
                const int l = ox + px(op.rect.x), t = oy + px(op.rect.y);
                const RECT r{l, t, l + int(std::lround(op.rect.w)), t + int(std::lround(op.rect.h))};
                FillRect(dc, &r, brush);
                break;
            }
            SelectObject(dc, GetStockObject(NULL_PEN));
            SelectObject(dc, brush);
            filled(op);
            break;
        }
        case DrawOpKind::Stroke: {
            const int l = ox + px(op.rect.x), t = oy + px(op.rect.y);
            if (op.part != LookPart::Outline && op.dash.empty() && op.width == 1) {
                // A frame a pixel wide: its edge pixels, exactly.
                const RECT r{l, t, l + int(std::lround(op.rect.w)) + 1, t + int(std::lround(op.rect.h)) + 1};
                if (HBRUSH brush = shared.get(color)) FrameRect(dc, &r, brush);
                break;
            }
            // A pen centred on the stroke's path through whole pixels.
            const PaintObject pen(makePen(op, color));
            if (!pen) break;
            SelectObject(dc, pen.get());
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            const double frac = op.rect.x - std::floor(op.rect.x);
            figure(op, l, t, l + int(std::lround(op.rect.w + 2 * frac)) + 1, t + int(std::lround(op.rect.h + 2 * frac)) + 1);
            break;
        }
        case DrawOpKind::Hatch: {
            // Lines a spacing apart inside the figure, lined up with the surface.
            SelectObject(dc, GetStockObject(NULL_PEN));
            BeginPath(dc);
            filled(op);
            EndPath(dc);
            SelectClipPath(dc, RGN_AND);
            const PaintObject pen(gdiGranted() ? CreatePen(PS_SOLID, 1, color) : nullptr);
            if (!pen) break;
            SelectObject(dc, pen.get());
            const double sp = std::max(1.0, op.spacing);
            const double x0 = ox + op.rect.x, y0 = oy + op.rect.y, x1 = x0 + op.rect.w + 1, y1 = y0 + op.rect.h + 1;
            const double gx = ox + op.origin.x, gy = oy + op.origin.y;
            const auto first = [&](double from, double o) { return o + std::floor((from - o) / sp) * sp + std::floor(sp / 2); };
            const auto line = [&](double ax, double ay, double bx, double by) {
                MoveToEx(dc, int(std::floor(ax)), int(std::floor(ay)), nullptr);
                LineTo(dc, int(std::floor(bx)), int(std::floor(by)));
            };
            const HatchKind h = op.hatch;
            if (h == HatchKind::Horizontal || h == HatchKind::Cross)
                for (double y = first(y0, gy); y < y1; y += sp) line(x0, y, x1, y);
            if (h == HatchKind::Vertical || h == HatchKind::Cross)
                for (double x = first(x0, gx); x < x1; x += sp) line(x, y0, x, y1);
            const double height = y1 - y0;
            if (h == HatchKind::UpwardDiagonal || h == HatchKind::DiagonalCross)
                for (double c = first(x0 + y0, gx + gy); c < x1 + y1 + sp; c += sp) line(c - y0 - 1, y0, c - y0 - height - 1, y1);
            if (h == HatchKind::DownwardDiagonal || h == HatchKind::DiagonalCross)
                for (double c = first(x0 - y1, gx - gy); c < x1 - y0 + sp; c += sp) line(c + y0, y0, c + y1, y1);
            break;
        }
        case DrawOpKind::Line: {
            // Refused: no line, rather than one in the device context's own pen.
            const PaintObject pen(makePen(op, color));
            if (!pen) break;
            SelectObject(dc, pen.get());
            const int ax = ox + px(op.x1), ay = oy + px(op.y1), bx = ox + px(op.x2), by = oy + px(op.y2);
            MoveToEx(dc, ax, ay, nullptr);
            LineTo(dc, bx, by);
            // Both end points are pixels of the line; LineTo leaves out the last.
            SetPixel(dc, bx, by, color);
            break;
        }
        case DrawOpKind::Polygon:
        case DrawOpKind::Polyline: {
            std::vector<POINT> pts;
            for (const PointF& p : op.points) pts.push_back(POINT{ox + int(std::lround(p.x)), oy + int(std::lround(p.y))});
            if (pts.empty()) break;
            const PaintObject pen(gdiGranted() ? CreatePen(PS_SOLID, int(std::lround(op.width)), color) : nullptr);
            if (!pen) break;
            SelectObject(dc, pen.get());
            if (op.kind == DrawOpKind::Polygon) {
                if (HBRUSH brush = shared.get(color)) SelectObject(dc, brush);
                Polygon(dc, pts.data(), int(pts.size()));
            } else {
                Polyline(dc, pts.data(), int(pts.size()));
            }
            break;
        }
        case DrawOpKind::Text: {
            const RECT clip{ox + px(op.clip.x), oy + px(op.clip.y), ox + px(op.clip.x + op.clip.w), oy + px(op.clip.y + op.clip.h)};
            IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
            if (font) SelectObject(dc, font);
            SetTextColor(dc, color);
            RECT box{ox + px(op.rect.x), oy + px(op.rect.y), ox + px(op.rect.x + op.rect.w), oy + px(op.rect.y + op.rect.h)};
            const std::wstring t = withCrLf(op.text);
            const UINT flags = textFlags(op);
            if (op.flow == TextFlow::WrappedCentred) {
                RECT measure = box;
                DrawTextW(dc, t.c_str(), int(t.size()), &measure, flags | DT_CALCRECT);
                box.top = std::max(box.top, (box.top + box.bottom - (measure.bottom - measure.top)) / 2);
            }
            DrawTextW(dc, t.c_str(), int(t.size()), &box, flags);
            break;
        }
        }
        RestoreDC(dc, saved);
    }
}

std::vector<DrawOp> Win32Toolkit::drawListOf(const WidgetSettings& w, const LookState& state) const {
    return impl_->opsOf(w, state);
}

std::u16string shownText(const WidgetSettings& w) {
    if (w.text.size() <= kWholeText) return w.text;
    LookState state;
    HFONT font = hfontOf(w);
    HDC dc = font ? CreateCompatibleDC(nullptr) : nullptr;
    std::vector<DrawOp> ops;
    if (dc) {
        const HGDIOBJ old = SelectObject(dc, font);
        ops = drawList(w, state, GdiMeasurer(dc));
        SelectObject(dc, old);
        DeleteDC(dc);
    } else {
        ops = drawList(w, state, ApproximateMeasurer{});
    }
    for (const DrawOp& op : ops)
        if (op.kind == DrawOpKind::Text) return op.text;
    return {};
}

// The draw list of a widget, its text measured in its own font.
std::vector<DrawOp> Win32Toolkit::Impl::opsOf(const WidgetSettings& w, bool focused) const {
    LookState state;
    state.focused = focused;
    state.enabled = tk.formEnabled();
    return opsOf(w, state);
}

std::vector<DrawOp> Win32Toolkit::Impl::opsOf(const WidgetSettings& w, const LookState& state) const {
    HFONT font = hfontOf(w);
    HDC dc = font ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) return drawList(w, state, ApproximateMeasurer{});
    const HGDIOBJ old = SelectObject(dc, font);
    std::vector<DrawOp> ops = drawList(w, state, GdiMeasurer(dc));
    SelectObject(dc, old);
    DeleteDC(dc);
    return ops;
}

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
        // A raised item is its window's to paint; a cell is painted below.
        if (!w.visible || w.native || w.cell) continue;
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
    case WidgetKind::TextBox: paintOps(dc, opsOf(w, false), w.bounds.x, w.bounds.y, hfontOf(w)); break;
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
    paintOps(dc, opsOf(c, focused), c.bounds.x, c.bounds.y, hfontOf(c));
}

// A pen or brush the system refuses leaves out the part of the figure it
// would paint (back, fill or outline), rather than paint that part with
// whatever the device context held.
void Win32Toolkit::Impl::paintShape(HDC dc, const WidgetSettings& w) const {
    paintOps(dc, opsOf(w, false), w.bounds.x, w.bounds.y, nullptr);
}

void Win32Toolkit::Impl::paintLine(HDC dc, const WidgetSettings& w) const {
    paintOps(dc, opsOf(w, false), w.bounds.x, w.bounds.y, nullptr);
}

void Win32Toolkit::Impl::paintLabel(HDC dc, const WidgetSettings& w, RECT all) const {
    paintOps(dc, opsOf(w, false), all.left, all.top, hfontOf(w));
}

void Win32Toolkit::Impl::paintCheckBox(HDC dc, const WidgetSettings& w, RECT all) const {
    paintOps(dc, opsOf(w, false), all.left, all.top, hfontOf(w));
}

void Win32Toolkit::Impl::paintScrollBar(HDC dc, const WidgetSettings& w, RECT all) const {
    paintOps(dc, opsOf(w, false), all.left, all.top, nullptr);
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
        if (found != d.byHwnd.end() && d.isRaised(c, *found->second)) {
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
        const int in = kComboFieldInset;
        const RECT field{all.left + in, all.top + in, all.right - in - kComboButtonWidth, all.bottom - in};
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
        const int gap = kCheckBoxSide + kCheckBoxGap;
        const bool right = alignmentOf(w) == TextAlignment::Right;
        const RECT box = right ? RECT{all.left, all.top, all.right - gap, all.bottom}
                               : RECT{all.left + gap, all.top, all.right, all.bottom};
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
