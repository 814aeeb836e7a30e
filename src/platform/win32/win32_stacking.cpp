// The order of the Win32 toolkit's windows: a painted item raised into a
// window of its own where a control made before it lies beneath it, and
// lowered again; the controls beneath the cells cut by them; what lies on top
// at a point.

#include "platform/win32/win32_impl.h"
#include "platform/win32/win32_toolkit_parts.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

namespace paperlet::win32 {

void Win32Toolkit::Impl::lower(WidgetSettings& w) {
    HWND h = hwndOf(w);
    if (!h) return;
    byHwnd.erase(h);
    w.native = nullptr;
    DestroyWindow(h);
    RECT r = devRect(w.bounds);
    if (!wholeInvalid) InvalidateRect(surface, &r, FALSE);
}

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
        if (isRaised(h, *w))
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
        // A cell is the grid's; a text box with its EDIT is a control.
        if (w.cell || !paintedNow(w)) continue;
        bool raise = false;
        if (w.visible)
            for (const PixelRect& r : windows)
                if (r.intersects(w.bounds)) {
                    raise = true;
                    break;
                }
        if (raise) {
            windows.push_back(w.bounds);
            if (!w.native) {
                // Refused (many overlapping items may ask for many windows),
                // the item stays painted on the surface, beneath the window:
                // this runs in the surface's messages, where nothing may throw.
                HWND h = nullptr;
                try {
                    h = realize(w, false);
                } catch (const std::bad_alloc&) {
                }
                if (h) ShowWindow(h, SW_SHOWNA);
            }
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
        if (isRaised(h, *w)) continue;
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
    for (const Placed& p : painted)
        if (!p.w->cell) consider(*p.w, p.place);
    for (const auto& [h, w] : byHwnd)
        if (!isRaised(h, *w)) consider(*w, place(*w));
    if (tk.hasGrid())
        if (const WidgetSettings* c = tk.grid().cellAt(x, y); c && (!top || gridPlace > topPlace)) top = c;
    return top;
}

}  // namespace paperlet::win32
