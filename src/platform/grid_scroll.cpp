#include "platform/grid_scroll.h"

#include "platform/outline.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace paperlet {

namespace {

PixelRect intersected(const PixelRect& a, const PixelRect& b) {
    const int32_t l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    const int32_t r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    if (r <= l || bottom <= t) return {};
    return {l, t, r - l, bottom - t};
}

PixelRect shifted(const PixelRect& r, int dy) { return {r.x, r.y + dy, r.w, r.h}; }

}  // namespace

int rowPitch(const CellGrid& grid) {
    const auto& columns = grid.columns();
    if (columns.empty() || columns.front()->size() < 2) return 0;
    const WidgetSettings* a = (*columns.front())[0];
    const WidgetSettings* b = (*columns.front())[1];
    if (!a || !b) return 0;
    const int64_t pitch = int64_t(b->bounds.y) - a->bounds.y;
    return pitch > 0 && pitch < 4096 ? int(pitch) : 0;
}

void GridPixelScroll::Look::take(const WidgetSettings& cell, bool isFocused) {
    text.assign(cell.text);
    font = cell.font.get();
    backColor = cell.backColor;
    foreColor = cell.foreColor;
    alignment = cell.alignment;
    borderStyle = cell.borderStyle;
    focused = isFocused;
}

bool GridPixelScroll::Look::sameAs(const WidgetSettings& c, bool isFocused) const {
    return font == c.font.get() && backColor == c.backColor && foreColor == c.foreColor && alignment == c.alignment &&
           borderStyle == c.borderStyle && focused == isFocused && text.size() == c.text.size() &&
           std::equal(text.begin(), text.end(), c.text.begin());
}

bool GridPixelScroll::begin(const CellGrid& grid, const PixelRect& sight, const WidgetSettings* current) {
    count_ = 0;
    band_ = {};
    sight_ = sight;
    if (sight.empty()) return false;
    PixelRect rows;
    grid.forEachVisibleIn(sight, [&](const WidgetSettings& c) {
        rows = rows.united(c.bounds);
        if (count_ == shown_.size()) shown_.emplace_back();
        Shown& s = shown_[count_++];
        s.bounds = c.bounds;
        s.look.take(c, &c == current);
    });
    band_ = intersected(rows, sight);
    if (band_.empty()) count_ = 0;
    return count_ > 0;
}

std::optional<GridPixelScroll::Plan> GridPixelScroll::finish(const CellGrid& grid, const WidgetSettings* current,
                                                             const std::vector<BackdropRect>& backdrop,
                                                             std::span<const GridOverlay> overlays, int dy) {
    const size_t count = count_;
    count_ = 0;
    if (count == 0 || dy == 0 || std::abs(dy) >= band_.h) return std::nullopt;

    const PixelRect dest = intersected(band_, shifted(band_, dy));
    const PixelRect source = shifted(dest, -dy);
    Plan plan;
    plan.band = band_;
    const auto repaint = [&](const PixelRect& r) {
        const PixelRect in = intersected(r, dest);
        if (!in.empty()) plan.repaint.push_back(in);
    };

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
    for (size_t i = 0; i < count; ++i) {
        const PixelRect& r = shown_[i].bounds;
        before_.push_back({r.y, r.x, r.w, r.h, i});
    }
    std::sort(before_.begin(), before_.end(), byPlace);

    // Each cell in the moved rows keeps the pixels it is given when the cell
    // they come from showed what it shows now; the others are painted.
    after_.clear();
    size_t cells = 0, kept = 0;
    grid.forEachVisibleIn(band_, [&](const WidgetSettings& c) {
        after_.push_back({c.bounds.y, c.bounds.x, c.bounds.w, c.bounds.h, 0});
        if (!c.bounds.intersects(dest)) return;
        ++cells;
        const Placed* from = find(before_, c.bounds, -dy);
        if (from && shown_[from->index].look.sameAs(c, &c == current)) {
            ++kept;
            return;
        }
        repaint(c.bounds);
    });
    // Mostly new pictures (rows that keep their texts, a form type without
    // lines): a plain repaint costs less than a move and a repaint.
    if (kept * 2 < cells) return std::nullopt;
    // Pixels moved where no cell, or more than one, now is.
    std::sort(after_.begin(), after_.end(), byPlace);
    for (size_t i = 0; i < count; ++i) {
        const PixelRect& r = shown_[i].bounds;
        if (r.intersects(source) && !find(after_, r, dy)) repaint(shifted(r, dy));
    }

    // Whatever looks different a row further on: near a horizontal edge of a
    // painted rectangle, the ends of a plain vertical rule, anywhere over any
    // other widget. A pixel takes the one |dy| away, and the two differ when
    // an edge at `y` runs between them.
    const auto edge = [&](const PixelRect& r, int y) { repaint({r.x, dy < 0 ? y + dy : y, r.w, std::abs(dy)}); };
    for (const BackdropRect& b : backdrop) {
        const PixelRect r = pixelRect(b);
        if (!r.intersects(band_)) continue;
        edge(r, r.y);
        edge(r, r.y + r.h);
    }
    for (const GridOverlay& o : overlays) {
        const PixelRect& g = o.bounds;
        if (!g.intersects(band_)) continue;
        if (o.line) {
            const Outline line = outlineOf(*o.line);
            if (!line.stroked) continue;
            if (line.straight && line.x1 == line.x2 && line.style == LineStyle::Solid) {
                // The same all down but for its ends, caps and padding,
                // within its breadth of them.
                const int end = std::min(g.h, g.w + 2 + std::abs(dy));
                for (const PixelRect& r : {PixelRect{g.x, g.y, g.w, end}, PixelRect{g.x, g.y + g.h - end, g.w, end}})
                    repaint(r.united(shifted(r, dy)));
                continue;
            }
        }
        repaint(g.united(shifted(g, dy)));
    }
    return plan;
}

}  // namespace paperlet
