// Scrolling the grid's lines by moving the pixels of the rows in sight with
// ScrollWindowEx, as a list view scrolls: GridPixelScroll decides which
// pixels move and which are painted; this checks that the window shows what
// the form last painted from the step's start to its end, and moves them.

#include "platform/win32/win32_impl.h"

#include <cmath>
#include <cstdlib>

namespace paperlet::win32 {

namespace {

// The part of a window's client area that is on screen, in its pixels.
RECT inSight(HWND h) {
    RECT box{};
    if (HDC dc = GetDC(h)) {
        if (GetClipBox(dc, &box) == NULLREGION) box = {};
        ReleaseDC(h, dc);
    }
    return box;
}

}  // namespace

void Win32Toolkit::Impl::scrollCells(WidgetSettings& bar, int32_t value) {
    const int32_t before = bar.value;
    const bool moving = beginPixelScroll();
    deferring = moving;
    othersChanged = false;
    heldBack = {};
    tk.reportScroll(bar, value);
    deferring = false;
    if (!moving || !tk.alive() || !surface) return;  // or a handler destroyed the form
    const int dy = -int(int64_t(bar.value) - before) * rowPitch(tk.grid());
    if (!othersChanged && finishPixelScroll(dy)) return;
    pixelScroll.cancel();
    if (!heldBack.empty()) tk.cellsDirty(heldBack);
}

bool Win32Toolkit::Impl::beginPixelScroll() {
    pixelScroll.cancel();
    if (!surface || !tk.hasGrid() || !IsWindowVisible(surface)) return false;
    // Pixels split between device pixels would not move whole.
    if (scale != std::floor(scale)) return false;
    // The window must show the form as it stands: whatever waits to be
    // painted (the bar's new thumb, at least) is painted now.
    UpdateWindow(surface);
    if (GetUpdateRect(surface, nullptr, FALSE) || tk.grid().anyMarked()) return false;
    const RECT sight = inSight(surface);
    if (IsRectEmpty(&sight)) return false;
    // A window of the form over the rows (a control, a raised item) would
    // not move with them.
    bool covered = false;
    const PixelRect sightPx{surfacePx(sight.left), surfacePx(sight.top),
                            int32_t(std::ceil(sight.right / scale)) - surfacePx(sight.left),
                            int32_t(std::ceil(sight.bottom / scale)) - surfacePx(sight.top)};
    const PixelRect extent = gridExtent();
    tk.forEachWidget([&](const WidgetSettings& w) {
        if (!w.cell && w.native && w.visible && w.bounds.intersects(extent)) covered = true;
    });
    if (covered) return false;
    const WidgetSettings* current = gridFocused && GetFocus() == surface ? tk.grid().current() : nullptr;
    if (!pixelScroll.begin(tk.grid(), sightPx, current)) return false;
    scrollSight = sight;
    scrollFocus = GetFocus();
    paintsAtStep = surfacePaints;
    return true;
}

bool Win32Toolkit::Impl::finishPixelScroll(int dy) {
    if (!pixelScroll.begun()) return false;
    // Painted meanwhile, or the focus went elsewhere, or less of the window
    // is in sight: what is on screen is no longer what was noted.
    const RECT sight = inSight(surface);
    if (surfacePaints != paintsAtStep || GetFocus() != scrollFocus || !EqualRect(&sight, &scrollSight) ||
        !IsWindowVisible(surface))
        return false;
    overlays.clear();
    for (const Placed& p : painted) {
        const WidgetSettings& w = *p.w;
        if (!w.visible || w.native || w.cell) continue;
        overlays.push_back({w.bounds, w.kind == WidgetKind::Line ? &w : nullptr});
    }
    const WidgetSettings* current = gridFocused && GetFocus() == surface ? tk.grid().current() : nullptr;
    const std::optional<GridPixelScroll::Plan> plan =
        pixelScroll.finish(tk.grid(), current, tk.backdropRects(), overlays, dy);
    if (!plan) return false;
    const RECT band = devRect(plan->band);
    // What the move uncovers, and what it could not bring from out of sight,
    // is invalidated with it.
    ScrollWindowEx(surface, 0, dev(dy), &band, &band, nullptr, nullptr, SW_INVALIDATE);
    // One region for what to paint: each call to the window manager costs
    // more than the region's arithmetic.
    if (!plan->repaint.empty()) {
        HRGN all = CreateRectRgn(0, 0, 0, 0);
        HRGN one = CreateRectRgn(0, 0, 0, 0);
        for (const PixelRect& r : plan->repaint) {
            const RECT rc = devRect(r);
            SetRectRgn(one, rc.left, rc.top, rc.right, rc.bottom);
            CombineRgn(all, all, one, RGN_OR);
        }
        InvalidateRgn(surface, all, FALSE);
        DeleteObject(one);
        DeleteObject(all);
    }
    // The refill's marks were never handed to the window; the cells they
    // marked are taken care of above.
    tk.grid().painted();
    return true;
}

}  // namespace paperlet::win32
