#include "platform/qt/qt_grid_scroll.h"

#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace paperlet::qt {

namespace {

PixelRect toPixelRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

bool GridScrollStep::begin(SurfaceWidget& surface, CellGridWidget& grid) {
    pixels_.cancel();
    if (!surface.isVisible() || !grid.isVisible() || !surface.updatesEnabled()) return false;
    // Pixels split between device pixels would not move whole.
    const qreal ratio = surface.devicePixelRatioF();
    if (ratio != std::floor(ratio)) return false;
    // The backing store must hold the form as it stands: whatever waits to be
    // painted (the bar's new thumb, at least) is painted now.
    QCoreApplication::sendPostedEvents(surface.window(), QEvent::UpdateRequest);
    if (grid.cells().anyMarked()) return false;
    const QRect sight = surface.visibleRegion().boundingRect();
    if (sight.isEmpty()) return false;
    const WidgetSettings* current = grid.hasFocus() ? grid.cells().current() : nullptr;
    if (!pixels_.begin(grid.cells(), toPixelRect(sight), current)) return false;
    sight_ = sight;
    at_ = surface.pos();
    focus_ = QApplication::focusWidget();
    paints_ = formPaints();
    return true;
}

bool GridScrollStep::finish(SurfaceWidget& surface, CellGridWidget& grid, const std::vector<BackdropRect>& backdrop,
                            int dy) {
    if (!pixels_.begun()) return false;
    // Painted meanwhile, or moved, or the focus went elsewhere: what is on
    // screen is no longer what was noted.
    if (formPaints() != paints_ || surface.pos() != at_ || QApplication::focusWidget() != focus_ ||
        !surface.isVisible() || !grid.isVisible() || surface.visibleRegion().boundingRect() != sight_) {
        pixels_.cancel();
        return false;
    }
    overlays_.clear();
    for (QObject* o : surface.children()) {
        const auto* sheet = qobject_cast<const SheetWidget*>(o);
        if (!sheet || sheet->isHidden()) continue;
        for (QObject* child : sheet->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (!w || w == &grid || w->isHidden()) continue;
            GridOverlay overlay{toPixelRect(w->geometry())};
            if (const auto* p = qobject_cast<const PaintedWidget*>(w); p && p->e && p->e->kind == WidgetKind::Line)
                overlay.line = p->e;
            overlays_.push_back(overlay);
        }
    }
    const WidgetSettings* current = grid.hasFocus() ? grid.cells().current() : nullptr;
    const std::optional<GridPixelScroll::Plan> plan = pixels_.finish(grid.cells(), current, backdrop, overlays_, dy);
    if (!plan) return false;
    QRegion repaint;
    for (const PixelRect& r : plan->repaint) repaint += toQRect(r);
    surface.scroll(0, dy, toQRect(plan->band));
    if (!repaint.isEmpty()) surface.update(repaint);
    // The refill's marks were never handed to Qt; the cells it marked are
    // taken care of above, and a cell changed from now on is marked afresh.
    grid.cells().painted();
    return true;
}

}  // namespace paperlet::qt
