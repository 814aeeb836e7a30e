/*
 * Works out what a screen reader is told about a form: a widget's name, the order things are read
 * in, and the grid as a table. labelOf picks a label by geometry, and its caption reaches
 * accessibleName when a caller passes that label in. GridTable caches nothing and holds references
 * to the cells and headers, so its answers follow their present state and both must outlive it.
 * Its rows are stored lines, while a cell's index is its row on screen; firstShownLine() is the
 * offset between the two.
 */
#include "platform/accessible_form.h"

#include <algorithm>

namespace paperlet {

namespace {

// Runs of white space, line breaks among them, as one space, none at the ends:
// a caption is said as one line.
std::u16string simplified(std::u16string_view text) {
    // White space is only noted here and written before the next visible character, so a trailing
    // run is dropped and a leading one is not noted while `out` is empty: " Total \r\n due "
    // becomes "Total due".
    std::u16string out;
    out.reserve(text.size());
    bool space = false;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v') {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(u' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::u16string accessibleName(const WidgetSettings& w, std::u16string_view fallback, const WidgetSettings* label) {
    // A label or check box holding only white space falls through to the sources below, where the
    // other kinds start. The name from extras() is returned as it is, not simplified.
    if (w.kind == WidgetKind::Label || w.kind == WidgetKind::CheckBox) {
        std::u16string caption = simplified(w.text);
        if (!caption.empty()) return caption;
    }
    if (!w.extras().accessibleName.empty()) return w.extras().accessibleName;
    if (label) {
        std::u16string caption = simplified(label->text);
        if (!caption.empty()) return caption;
    }
    return std::u16string(fallback);
}

namespace {

// Edges in the form's own units, which every backend shares.
struct Box {
    float left, top, right, bottom;
    explicit Box(const WidgetSettings& w) : left(w.left), top(w.top), right(w.left + w.width), bottom(w.top + w.height) {}
    float middleY() const { return (top + bottom) / 2; }
    float middleX() const { return (left + right) / 2; }
};

// A label that names a field: a caption, not a heading in a type half as
// large again as the field's, which titles a part of the form.
bool names(const WidgetSettings& label, const WidgetSettings& field) {
    if (label.kind != WidgetKind::Label || simplified(label.text).empty()) return false;
    // Sizes are compared only when both fonts are set. For a field of size 10, a label of 15 still
    // names it and one of 16 does not.
    if (label.font && field.font && label.font->settings.size > 1.5f * field.font->settings.size) return false;
    return true;
}

}  // namespace

const WidgetSettings* labelOf(const WidgetSettings& w, const std::vector<const WidgetSettings*>& others) {
    if (w.kind != WidgetKind::TextBox && w.kind != WidgetKind::ComboBox && w.kind != WidgetKind::VScrollBar)
        return nullptr;
    // Without a label nothing can name it.
    if (std::none_of(others.begin(), others.end(), [](const WidgetSettings* o) { return o && o->kind == WidgetKind::Label; }))
        return nullptr;
    const Box me(w);
    // On the same row: what stands nearest at the left, overlapping the
    // widget's middle line, or holding it in its own height.
    const WidgetSettings* left = nullptr;
    float leftEdge = 0;
    // Above: what stands nearest over it, overlapping it across, no further
    // off than its own height.
    const WidgetSettings* above = nullptr;
    float aboveEdge = 0;
    // Other kinds compete here too, not labels alone, and names() judges just the two winners
    // after the loop. That is how a text box standing nearer keeps a label beyond it from being
    // taken.
    for (const WidgetSettings* o : others) {
        if (!o || o == &w || !o->visible || o->cell || isDecoration(*o)) continue;
        const Box b(*o);
        const bool sameRow = (b.top <= me.middleY() && me.middleY() <= b.bottom) ||
                             (me.top <= b.middleY() && b.middleY() <= me.bottom);
        // The candidate may reach into the widget by half its width: with edges at 100 and 140,
        // its right edge may lie as far as 120 while its middle is left of 100. Once it fits here
        // it is not tried as a widget above, even if a nearer one beats it.
        if (sameRow && b.middleX() < me.left && b.right <= me.left + (me.right - me.left) / 2) {
            if (!left || b.right > leftEdge) left = o, leftEdge = b.right;
            continue;
        }
        const bool across = b.left < me.right && me.left < b.right;
        const float gap = me.top - b.bottom;
        // A candidate 12 high may end as much as 12 above the widget, or overlap its top by less
        // than 6.
        if (across && b.middleY() < me.top && gap <= std::max(b.bottom - b.top, 0.0f) && gap > -(b.bottom - b.top) / 2) {
            if (!above || b.bottom > aboveEdge) above = o, aboveEdge = b.bottom;
        }
    }
    if (left && names(*left, w)) return left;
    if (above && names(*above, w)) return above;
    return nullptr;
}

std::vector<size_t> readingOrder(const std::vector<PixelRect>& boxes) {
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].y < boxes[b].y; });
    for (size_t from = 0; from < order.size();) {
        const PixelRect& first = boxes[order[from]];
        // A first box at y 10 with height 20 has its middle at 20: a top at 19 joins the row, one
        // at 20 starts the next. The sum is 64-bit so that large coordinates do not overflow.
        const int64_t middle = int64_t(first.y) + std::max(first.h, 1) / 2;
        size_t to = from + 1;
        while (to < order.size() && boxes[order[to]].y < middle) ++to;
        // The sort is stable, so boxes with equal left edges stay in the order of their tops.
        std::stable_sort(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to),
                         [&](size_t a, size_t b) { return boxes[a].x < boxes[b].x; });
        from = to;
    }
    return order;
}

int32_t GridTable::shownRows() const {
    int32_t rows = 0;
    // Each column is searched from its end down to the count found so far, as lower rows cannot
    // raise it. With 5 rows found, a column of 8 has only elements 7, 6 and 5 looked at. Hidden
    // cells between visible ones still count as rows.
    for (const std::vector<WidgetSettings*>* column : cells_.columns())
        for (size_t i = column->size(); i-- > size_t(rows);)
            if ((*column)[i] && (*column)[i]->visible) {
                rows = int32_t(i) + 1;
                break;
            }
    return rows;
}

int32_t GridTable::rowCount() const {
    const int32_t shown = shownRows();
    if (!lines_) return shown;
    // A row on screen past the store's end still has its place.
    const int64_t rows = std::max<int64_t>(lines_->lineCount(), int64_t(firstShownLine()) + shown);
    return int32_t(std::min<int64_t>(rows, INT32_MAX));
}

std::u16string GridTable::header(int32_t column) const {
    if (column < 0 || column >= columnCount()) return {};
    if (size_t(column) < headers_.size() && !headers_[size_t(column)].empty()) return headers_[size_t(column)];
    if (lines_) {
        const std::u16string_view h = lines_->columnHeader(size_t(column));
        if (!h.empty()) return std::u16string(h);
    }
    const std::vector<WidgetSettings*>& cells = *cells_.columns()[size_t(column)];
    // Element 0 supplies the name, "Qty, row 1" giving "Qty"; a column without that element gets
    // an empty header.
    const std::string name = cells.empty() || !cells[0] ? std::string() : cells_.cellName(*cells[0]);
    // The array's own name: what comes before ", row".
    const std::string array = name.substr(0, name.find(','));
    return std::u16string(array.begin(), array.end());
}

const WidgetSettings* GridTable::shownCell(TableCell at) const {
    if (at.column < 0 || at.column >= columnCount()) return nullptr;
    const int64_t row = int64_t(at.row) - firstShownLine();
    const std::vector<WidgetSettings*>& cells = *cells_.columns()[size_t(at.column)];
    if (row < 0 || row >= int64_t(cells.size())) return nullptr;
    const WidgetSettings* c = cells[size_t(row)];
    return c && c->visible ? c : nullptr;
}

std::u16string GridTable::text(TableCell at) const {
    // A visible cell's text wins even when it is empty. The stored line is asked only for places
    // that are scrolled away or whose cell is hidden.
    if (const WidgetSettings* c = shownCell(at)) return c->text;
    std::u16string out;
    if (lines_ && at.row >= 0 && at.column >= 0 && at.column < columnCount())
        lines_->lineText(at.row, size_t(at.column), out);
    return out;
}

std::optional<TableCell> GridTable::placeOf(const WidgetSettings& cell) const {
    const auto& columns = cells_.columns();
    for (size_t k = 0; k < columns.size(); ++k) {
        const std::vector<WidgetSettings*>& cells = *columns[k];
        // Cells of different arrays can share an index, so the pointer must match as well.
        if (cell.index >= 0 && size_t(cell.index) < cells.size() && cells[size_t(cell.index)] == &cell)
            return TableCell{int32_t(std::min<int64_t>(int64_t(firstShownLine()) + cell.index, INT32_MAX)),
                             int32_t(k)};
    }
    return std::nullopt;
}

std::optional<TableCell> GridTable::current() const {
    const WidgetSettings* c = cells_.current();
    return c ? placeOf(*c) : std::nullopt;
}

std::u16string GridTable::spokenText(TableCell at) const {
    std::u16string t = text(at);
    // Simplifying serves only to test for blankness; text that has something in it is returned
    // with its spacing intact.
    if (simplified(t).empty()) return std::u16string(kBlankCell);
    return t;
}

namespace {
std::u16string decimal(int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}
}  // namespace

std::u16string GridTable::lineName(int32_t row) const {
    // Widened before adding 1, since the last possible row would overflow 32 bits.
    return u"Line " + decimal(int64_t(row) + 1) + u" of " + decimal(rowCount());
}

std::u16string GridTable::description(TableCell at) const {
    std::u16string out = header(at.column);
    std::u16string line = lineName(at.row);
    if (!out.empty()) {
        out += u", ";
        // The line now follows the column's name, so its capital goes; without a header it opens
        // the phrase and keeps it.
        line[0] = u'l';
    }
    out += line;
    if (const WidgetSettings* c = shownCell(at); c && !simplified(c->toolTip()).empty()) out += u", " + c->toolTip();
    return out;
}

}  // namespace paperlet
