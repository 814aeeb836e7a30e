#include "platform/qt/qt_grid_scroll.h"

#include "platform/outline.h"
#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace paperlet::qt {

namespace {

PixelRect toPixelRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void GridScrollStep::Look::take(const WidgetSettings& cell, bool isFocused) {
    text.assign(cell.text);
    font = cell.font.get();
    backColor = cell.backColor;
    foreColor = cell.foreColor;
    alignment = cell.alignment;
    borderStyle = cell.borderStyle;
    focused = isFocused;
}

bool GridScrollStep::Look::sameAs(const WidgetSettings& c, bool isFocused) const {
    return font == c.font.get() && backColor == c.backColor && foreColor == c.foreColor && alignment == c.alignment &&
           borderStyle == c.borderStyle && focused == isFocused && text.size() == c.text.size() &&
           std::equal(text.begin(), text.end(), c.text.begin());
}

bool GridScrollStep::begin(SurfaceWidget& surface, CellGridWidget& grid) {
    count_ = 0;
    band_ = {};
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
    PixelRect rows;
    grid.cells().forEachVisibleIn(toPixelRect(sight), [&](const WidgetSettings& c) {
        rows = rows.united(c.bounds);
        if (count_ == shown_.size()) shown_.emplace_back();
        Shown& s = shown_[count_++];
        s.bounds = c.bounds;
        s.look.take(c, &c == current);
    });
    band_ = toQRect(rows) & sight;
    sight_ = sight;
    at_ = surface.pos();
    focus_ = QApplication::focusWidget();
    paints_ = formPaints();
    return !band_.isEmpty();
}

bool GridScrollStep::finish(SurfaceWidget& surface, CellGridWidget& grid, const std::vector<BackdropRect>& backdrop,
                            int dy) {
    if (count_ == 0 || dy == 0 || std::abs(dy) >= band_.height()) return false;
    // Painted meanwhile, or moved, or the focus went elsewhere: what is on
    // screen is no longer what was noted.
    if (formPaints() != paints_ || surface.pos() != at_ || QApplication::focusWidget() != focus_ ||
        !surface.isVisible() || !grid.isVisible() || surface.visibleRegion().boundingRect() != sight_)
        return false;

    const QRect dest = band_ & band_.translated(0, dy);
    const QRect source = dest.translated(0, -dy);

    // Cells are found by place. Two in the same place (columns laid over
    // each other) make it ambiguous, and neither is taken as moved.
    const auto byPlace = [](const Placed& a, const Placed& b) {
        return std::tie(a.y, a.x, a.w, a.h) < std::tie(b.y, b.x, b.w, b.h);
    };
    const auto find = [&](const std::vector<Placed>& v, const PixelRect& r, int shift) -> const Placed* {
        const Placed key{r.y + shift, r.x, r.w, r.h, 0};
        auto it = std::lower_bound(v.begin(), v.end(), key, byPlace);
        if (it == v.end() || byPlace(key, *it)) return nullptr;
        if (auto next = it + 1; next != v.end() && !byPlace(key, *next)) return nullptr;
        return &*it;
    };
    before_.clear();
    for (size_t i = 0; i < count_; ++i) {
        const PixelRect& r = shown_[i].bounds;
        before_.push_back({r.y, r.x, r.w, r.h, i});
    }
    std::sort(before_.begin(), before_.end(), byPlace);

    // Each cell in the moved rows keeps the pixels it is given when the cell
    // they come from showed what it shows now; the others are painted.
    QRegion repaint;
    after_.clear();
    const WidgetSettings* current = grid.hasFocus() ? grid.cells().current() : nullptr;
    size_t cells = 0, kept = 0;
    grid.cells().forEachVisibleIn(toPixelRect(band_), [&](const WidgetSettings& c) {
        after_.push_back({c.bounds.y, c.bounds.x, c.bounds.w, c.bounds.h, 0});
        const QRect r = toQRect(c.bounds);
        if (!r.intersects(dest)) return;
        ++cells;
        const Placed* from = find(before_, c.bounds, -dy);
        if (from && shown_[from->index].look.sameAs(c, &c == current)) {
            ++kept;
            return;
        }
        repaint += r & dest;
    });
    // Mostly new pictures (rows that keep their texts, a form type without
    // lines): a plain repaint costs less than a move and a repaint.
    if (kept * 2 < cells) return false;
    // Pixels moved where no cell, or more than one, now is.
    std::sort(after_.begin(), after_.end(), byPlace);
    for (size_t i = 0; i < count_; ++i) {
        const QRect r = toQRect(shown_[i].bounds);
        if (r.intersects(source) && !find(after_, shown_[i].bounds, dy)) repaint += r.translated(0, dy) & dest;
    }

    // Whatever looks different a row further on: near a horizontal edge of a
    // painted rectangle, the ends of a plain vertical rule, anywhere over any
    // other widget. A pixel takes the one |dy| away, and the two differ when
    // an edge at `y` runs between them.
    const auto edge = [&](const QRect& r, int y) {
        repaint += QRect(r.x(), dy < 0 ? y + dy : y, r.width(), std::abs(dy)) & dest;
    };
    for (const BackdropRect& b : backdrop) {
        const QRect r = toQRect(pixelRect(b));
        if (!r.intersects(band_)) continue;
        edge(r, r.top());
        edge(r, r.bottom() + 1);
    }
    for (QObject* o : surface.children()) {
        const auto* sheet = qobject_cast<const SheetWidget*>(o);
        if (!sheet || sheet->isHidden()) continue;
        for (QObject* child : sheet->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (!w || w == &grid || w->isHidden()) continue;
            const QRect g = w->geometry();
            if (!g.intersects(band_)) continue;
            if (const auto* p = qobject_cast<const PaintedWidget*>(w); p && p->e && p->e->kind == WidgetKind::Line) {
                const Outline line = outlineOf(*p->e);
                if (!line.stroked) continue;
                if (line.straight && line.x1 == line.x2 && line.style == LineStyle::Solid) {
                    // The same all down but for its ends, caps and padding,
                    // within its breadth of them.
                    const int end = std::min(g.height(), g.width() + 2 + std::abs(dy));
                    for (const QRect& r :
                         {QRect(g.x(), g.top(), g.width(), end), QRect(g.x(), g.bottom() + 1 - end, g.width(), end)})
                        repaint += (r | r.translated(0, dy)) & dest;
                    continue;
                }
            }
            repaint += (g | g.translated(0, dy)) & dest;
        }
    }

    surface.scroll(0, dy, band_);
    if (!repaint.isEmpty()) surface.update(repaint);
    // The refill's marks were never handed to Qt; the cells it marked are
    // taken care of above, and a cell changed from now on is marked afresh.
    grid.cells().painted();
    count_ = 0;
    return true;
}

}  // namespace paperlet::qt
