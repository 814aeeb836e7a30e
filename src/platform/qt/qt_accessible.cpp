// The accessible interfaces of the Qt backend. What they answer is decided in
// platform/accessible_form.h; this file maps it onto Qt's interfaces.
//
// [SECTION] Text: the read-only text interface every text-showing object has
// [SECTION] Placed widgets, the scroll bar and the surface
// [SECTION] The grid: a table of the stored lines, its cells and headers
// [SECTION] Events and the factory

#include "platform/qt/qt_accessible.h"

#include "platform/accessible_form.h"
#include "platform/outline.h"
#include "platform/qt/qt_paint.h"
#include "platform/qt/qt_widgets.h"
#include "platform/shown_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace paperlet::qt {

namespace {

// [SECTION] Text ---------------------------------------------------------------------

// The text interface of an object that shows a text and edits none: no
// caret, no selection, the text split by characters, words, sentences,
// lines or not at all as a client asks.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    // Every offset a client passes or gets counts UTF-16 units of this string, so
    // characterOnScreen() and caret() must count in the same one.
    virtual QString shownText() const = 0;
    // The character's box in screen coordinates; empty where it shows nowhere.
    virtual QRect characterOnScreen(int offset) const = 0;
    // Where a reader's caret is: at the first row shown.
    virtual int caret() const { return 0; }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return caret(); }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString t = shownText();
        // Both bounds are brought into the text and into order, and a negative end means the end
        // of the text. For "Total", (1, -1) gives "otal" and (4, 2) gives an empty string.
        start = std::clamp(start, 0, int(t.size()));
        end = end < 0 ? int(t.size()) : std::clamp(end, start, int(t.size()));
        return t.mid(start, end - start);
    }
    int characterCount() const override { return int(shownText().size()); }
    // Where the character is painted, on the screen: flat review and review
    // by word find the text by its extents.
    QRect characterRect(int offset) const override { return characterOnScreen(offset); }
    // The paragraph whose first and last characters span the point's height
    // first, then its characters: a layout each, so few of them.
    int offsetAtPoint(const QPoint& p) const override {
        const QString t = shownText();
        const int n = std::min(int(t.size()), int(kWholeText));
        for (int from = 0; from < n;) {
            int to = int(t.indexOf(u'\n', from));
            if (to < 0 || to > n) to = n;
            // An empty paragraph has from == to; the maximum then asks for its line feed rather
            // than for the character before it.
            const QRect first = characterRect(from), last = characterRect(std::max(from, to - 1));
            if (!first.isEmpty() && !last.isEmpty() && p.y() >= first.top() && p.y() <= last.bottom())
                for (int i = from; i < to; ++i)
                    if (characterRect(i).contains(p)) return i;
            from = to + 1;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // One run covers the whole text and its attributes are empty, so a client stepping from run to
    // run is done after the first.
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        (void)offset;
        return QString();
    }
    // The three lookups differ only in the step: piece() finds the piece at the offset and moves
    // 0, -1 or 1 pieces from it.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType b, int* start, int* end) const override {
        return piece(offset, b, 0, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType b, int* start, int* end) const override {
        return piece(offset, b, -1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType b, int* start, int* end) const override {
        return piece(offset, b, 1, start, end);
    }

private:
    // The piece of the text that holds `offset` (the one before it, after it).
    QString piece(int offset, QAccessible::TextBoundaryType b, int step, int* start, int* end) const {
        const QString t = shownText();
        *start = *end = -1;
        const std::vector<std::pair<int, int>> pieces = split(t, b);
        if (pieces.empty()) {
            *start = *end = 0;
            return QString();
        }
        // Starts from the last piece, so an offset at or past the end, such as a caret after the
        // last character, falls in it. For "ab\ncd" by line the pieces are (0, 3) and (3, 5):
        // offset 3 finds the second, and a step of -1 gives "ab" with its line feed.
        int at = int(pieces.size()) - 1;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (offset < pieces[i].second) {
                at = int(i);
                break;
            }
        at += step;
        // No neighbour on that side: start and end keep their -1, which tells this from an empty
        // text, where both are 0.
        if (at < 0 || at >= int(pieces.size())) return QString();
        *start = pieces[size_t(at)].first;
        *end = pieces[size_t(at)].second;
        return t.mid(*start, *end - *start);
    }

    // Cuts the text into [start, end) ranges that follow each other without gap or overlap and
    // reach its end. piece() relies on this, as it looks only at where a piece ends.
    static std::vector<std::pair<int, int>> split(const QString& t, QAccessible::TextBoundaryType b) {
        std::vector<std::pair<int, int>> out;
        const int n = int(t.size());
        if (n == 0) return out;
        switch (b) {
        case QAccessible::CharBoundary:
            for (int i = 0; i < n; ++i) out.emplace_back(i, i + 1);
            return out;
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary: {
            // Lines here are those the text itself breaks, not the rows it wraps into. The line
            // feed belongs to the line it ends, and a feed at the very end opens no further, empty
            // line.
            int from = 0;
            for (int i = 0; i < n; ++i)
                if (t[i] == u'\n') {
                    out.emplace_back(from, i + 1);
                    from = i + 1;
                }
            if (from < n) out.emplace_back(from, n);
            return out;
        }
        case QAccessible::WordBoundary:
        case QAccessible::SentenceBoundary: {
            QTextBoundaryFinder f(b == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                                  t);
            int from = 0;
            // toNextBoundary() returns -1 past the last boundary, which ends the loop. What lies
            // between two words is a piece as well: "Total 12" gives "Total", a space and "12".
            while (f.toNextBoundary() > 0) {
                out.emplace_back(from, int(f.position()));
                from = int(f.position());
            }
            if (from < n) out.emplace_back(from, n);
            return out;
        }
        case QAccessible::NoBoundary:
            break;
        }
        out.emplace_back(0, n);
        return out;
    }
};

// [SECTION] Placed widgets, the scroll bar and the surface --------------------------------

// A widget placed on the form: its parent is the surface, past the sheets
// that hold it.
class PlacedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Climbs to the surface however many widgets lie between. SurfaceAccessible lists these
    // widgets as direct children, so the way up must skip the sheets as the way down does; outside
    // a surface Qt's own parent is used.
    QAccessibleInterface* parent() const override {
        for (QWidget* p = widget()->parentWidget(); p; p = p->parentWidget())
            if (auto* s = qobject_cast<SurfaceWidget*>(p)) return QAccessible::queryAccessibleInterface(s);
        return QAccessibleWidget::parent();
    }
};

// Text box, combo box, check box, label; shapes and lines as nameless
// separators, which the surface does not list.
class ElementAccessible final : public PlacedAccessible, public ReadOnlyText {
public:
    explicit ElementAccessible(PaintedWidget* w) : PlacedAccessible(w, roleOf(w->e ? w->e->kind : WidgetKind::Label)) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        // A decoration offers no text interface. The cast is needed because the result travels as
        // void*: the text interface is a second base with an address of its own, and a plain
        // `this` would be read as the wrong object.
        if (t == QAccessible::TextInterface && settings() && !isDecoration(*settings()))
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        const WidgetSettings* e = settings();
        if (!e) return QAccessibleWidget::text(t);
        if (isDecoration(*e)) return QString();
        switch (t) {
        case QAccessible::Name: return owner() ? owner()->accessibleNameOf(*e) : widget()->accessibleName();
        case QAccessible::Value: return shownText();
        case QAccessible::Description: return QString::fromStdU16String(accessibleDescription(*e));
        default: return QAccessibleWidget::text(t);
        }
    }

    QString shownText() const override {
        const WidgetSettings* e = settings();
        return e ? withLineFeeds(QString::fromStdU16String(e->text)) : QString();
    }
    int caret() const override {
        const WidgetSettings* e = settings();
        // shownFrom() indexes the stored text, while a client counts in shownText(). The part
        // before it goes through the same conversion and its length is taken there, so the caret
        // fits the string the client reads.
        const size_t from = static_cast<const PaintedWidget*>(widget())->shownFrom();
        return e && from ? int(withLineFeeds(QString::fromStdU16String(e->text.substr(0, from))).size()) : 0;
    }
    QRect characterOnScreen(int offset) const override {
        const WidgetSettings* e = settings();
        if (!e || isDecoration(*e) || !widget()->isVisible()) return QRect();
        // A text box scrolled by its keys paints its text from a later row.
        const size_t from = static_cast<const PaintedWidget*>(widget())->shownFrom();
        std::optional<QRectF> box;
        if (from == 0) {
            box = characterBox(*e, *widget(), widget(), Look{}, offset);
        } else if (size_t(std::max(offset, 0)) >= withLineFeeds(QString::fromStdU16String(e->text.substr(0, from))).size()) {
            // A copy cut to the part shown is laid out, and the offset is counted from the cut:
            // with 10 characters before it, offset 13 is character 3 of the copy. Characters above
            // the cut get no box, and the widget's own settings stay as they are.
            WidgetSettings scrolled = *e;
            scrolled.text.erase(0, from);
            const int before = int(withLineFeeds(QString::fromStdU16String(e->text.substr(0, from))).size());
            box = characterBox(scrolled, *widget(), widget(), Look{}, offset - before);
        }
        if (!box) return QRect();
        // Rounded outwards to whole pixels, then clipped to the widget: a character scrolled or
        // cut out of view ends empty and so has no place on the screen.
        const QRect r = box->toAlignedRect().intersected(widget()->rect());
        return r.isEmpty() ? QRect() : QRect(widget()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const WidgetSettings* e = settings();
        if (!e) return s;
        // A text box has the role of editable text, so only this state tells a client that the
        // text is to be read.
        if (e->kind == WidgetKind::TextBox || e->kind == WidgetKind::ComboBox) s.readOnly = true;
        if (e->kind == WidgetKind::CheckBox) {
            s.checkable = true;
            s.checked = checkStateOf(*e) == CheckState::Ticked;
            s.checkStateMixed = checkStateOf(*e) == CheckState::Greyed;
        }
        return s;
    }

private:
    // The casts here hold because the constructor takes nothing but a PaintedWidget. `e` can be
    // null, so callers test the result.
    const WidgetSettings* settings() const { return static_cast<const PaintedWidget*>(widget())->e; }
    WidgetOwner* owner() const { return static_cast<const PaintedWidget*>(widget())->owner; }

    static QAccessible::Role roleOf(WidgetKind k) {
        switch (k) {
        case WidgetKind::TextBox: return QAccessible::EditableText;
        case WidgetKind::ComboBox: return QAccessible::ComboBox;
        case WidgetKind::CheckBox: return QAccessible::CheckBox;
        case WidgetKind::Label: return QAccessible::StaticText;
        case WidgetKind::Shape:
        case WidgetKind::Line: return QAccessible::Separator;
        case WidgetKind::VScrollBar: return QAccessible::ScrollBar;
        }
        return QAccessible::Client;
    }
};

// The scroll bar: its name and value, its range and step.
class BarAccessible final : public PlacedAccessible, public QAccessibleValueInterface {
public:
    explicit BarAccessible(ScrollBarWidget* w) : PlacedAccessible(w, QAccessible::ScrollBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        const ScrollBarWidget* b = bar();
        if (t == QAccessible::Name && b->e && b->owner) return b->owner->accessibleNameOf(*b->e);
        if (t == QAccessible::Value) return b->e && b->owner ? b->owner->accessibleValueOf(*b->e) : QString::number(b->value());
        // Qt's bridge gives a client the value as a number only: the line it
        // reads as goes in the description too, before the tool tip.
        if (t == QAccessible::Description && b->e) {
            const QString said = b->owner ? b->owner->accessibleValueOf(*b->e) : QString();
            const QString tip = QString::fromStdU16String(accessibleDescription(*b->e));
            if (said.isEmpty() || said == QString::number(b->value())) return tip;
            return tip.isEmpty() ? said : said + QStringLiteral(", ") + tip;
        }
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant&) override {}  // the user scrolls; a client only reads
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    const ScrollBarWidget* bar() const { return static_cast<const ScrollBarWidget*>(widget()); }
};

// An object whose children are a list of widgets it picks: the surface and
// the view. Every lookup goes through the one list.
class ListedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // The list is built anew for each call, so count, indexes and children follow what is shown at
    // that moment. An index a client kept can thus name another child after a widget is shown or
    // hidden.
    int childCount() const override { return int(listed().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> c = listed();
        return index >= 0 && size_t(index) < c.size() ? QAccessible::queryAccessibleInterface(c[size_t(index)])
                                                       : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const std::vector<QWidget*> c = listed();
        // Matched by the Qt object and not by interface pointer; an interface without an object,
        // such as a cell's, is not found.
        const auto it = std::find(c.begin(), c.end(), child->object());
        return it == c.end() ? -1 : int(it - c.begin());
    }

protected:
    // The order gives the child indexes. Entries must not be null, since indexOfChild() compares
    // them with objects that may be.
    virtual std::vector<QWidget*> listed() const = 0;
};

// The name a window of the form's goes by: its title, else "Paperlet".
QString windowName(const QWidget* w) {
    const QString title = w->window()->windowTitle();
    return title.isEmpty() ? QStringLiteral("Paperlet") : title;
}

// The surface: its children are the form's widgets that are shown and say
// something, in the order they lie on it; the sheets that hold them are
// the backend's and are passed over. It is called by its window.
class SurfaceAccessible final : public ListedAccessible {
public:
    explicit SurfaceAccessible(SurfaceWidget* w) : ListedAccessible(w, QAccessible::Form) {}

    // In a view that scrolls it, the surface lies on the view's viewport,
    // which says nothing: its parent is the view.
    QAccessibleInterface* parent() const override {
        QWidget* p = widget()->parentWidget();
        // A scroll area's viewport is the surface's Qt parent, so the view is one step further up.
        // Without a view the first parent is the answer already.
        if (p && qobject_cast<QAbstractScrollArea*>(p->parentWidget())) p = p->parentWidget();
        return p ? QAccessible::queryAccessibleInterface(p) : QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return windowName(widget());
        return QAccessibleWidget::text(t);
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const std::vector<QWidget*> c = listed();
        // Backwards, so that where two children overlap the later one in the list wins. The test
        // uses the child's accessible rectangle: a grid answers with the extent of its cells and
        // not of its widget.
        for (auto it = c.rbegin(); it != c.rend(); ++it) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(*it);
            if (a && a->rect().contains(x, y)) return a;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        for (QWidget* w : listed())
            if (w->hasFocus()) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                // Qt's focus rests on the grid widget as a whole; asking its interface further
                // leads to the focused cell. A child with nothing focused inside answers for
                // itself.
                QAccessibleInterface* inner = a ? a->focusChild() : nullptr;
                return inner ? inner : a;
            }
        return nullptr;
    }

private:
    std::vector<QWidget*> listed() const override {
        std::vector<QWidget*> out;
        // Two levels down: the surface's sheets, then the widgets on each. isHidden() is asked and
        // not isVisible(), so the list holds also while the window itself is not on screen.
        for (QObject* o : widget()->children()) {
            auto* sheet = qobject_cast<SheetWidget*>(o);
            if (!sheet || sheet->isHidden()) continue;
            for (QObject* c : sheet->children()) {
                auto* w = qobject_cast<QWidget*>(c);
                if (!w || w->isHidden()) continue;
                if (const WidgetSettings* e = settingsOf(w); e && isDecoration(*e)) continue;
                // A form without a grid's lines shows no cell: no table.
                if (auto* g = qobject_cast<CellGridWidget*>(w);
                    g && (g->cells().columns().empty() || !g->owner() || g->owner()->gridTable().rowCount() == 0))
                    continue;
                out.push_back(w);
            }
        }
        // In reading order, not in the order the host made them.
        std::vector<PixelRect> boxes;
        // One box for each entry of `out`, in the same order: readingOrder() returns indexes into
        // the boxes, which are then used on `out`.
        boxes.reserve(out.size());
        for (QWidget* w : out) {
            if (auto* g = qobject_cast<CellGridWidget*>(w)) {
                // The grid is placed by the cells it shows, since the widget's own rectangle need
                // not fit them.
                PixelRect all;
                g->cells().forEachVisibleIn(PixelRect{0, 0, g->width(), g->height()},
                                            [&](const WidgetSettings& c) { all = all.united(c.bounds); });
                boxes.push_back(all);
            } else {
                const WidgetSettings* e = settingsOf(w);
                boxes.push_back(e ? e->bounds : PixelRect{w->x(), w->y(), w->width(), w->height()});
            }
        }
        std::vector<QWidget*> sorted;
        sorted.reserve(out.size());
        for (size_t i : readingOrder(boxes)) sorted.push_back(out[i]);
        return sorted;
    }
};

// [SECTION] The grid -----------------------------------------------------------------

class CellGridAccessible;

// A column's header: its name, a child of the table.
class HeaderAccessible final : public QAccessibleInterface {
public:
    // Headers, cells, footer and totals have no widget of their own. They hold the grid by
    // QPointer, which turns null when the grid is destroyed, so a client that still holds one gets
    // empty answers.
    HeaderAccessible(CellGridWidget* grid, int column) : grid_(grid), column_(column) {}

    bool isValid() const override { return !grid_.isNull(); }
    // No QObject stands behind it, so Qt cannot tie its life to one: headerFor() registers it and
    // the table's destructor deletes it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!grid_ || !grid_->owner() || t != QAccessible::Name) return QString();
        return QString::fromStdU16String(grid_->owner()->gridTable().header(column_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<CellGridWidget> grid_;
    int column_;
};

// One place of the table: a stored line in a column. It shows through the
// cell that holds its line now, if any; off the screen it still reads.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface, public ReadOnlyText {
public:
    // `place` is a stored line and a column, not a cell on the screen, so scrolling leaves the
    // object as it is and changes only what shownCell() finds for it.
    CellAccessible(CellGridWidget* grid, TableCell place) : grid_(grid), place_(place) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    bool isValid() const override { return !grid_.isNull() && grid_->owner(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // A cell is called by what it shows ("blank" where it shows nothing), as
    // a table view's cells are; its column and line are its description and
    // its header cell.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        const GridTable table = grid_->owner()->gridTable();
        switch (t) {
        case QAccessible::Name: return QString::fromStdU16String(table.spokenText(place_));
        case QAccessible::Value: return QString::fromStdU16String(table.text(place_));
        case QAccessible::Description: return QString::fromStdU16String(table.description(place_));
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}  // the form is a view
    QRect rect() const override {
        if (!isValid()) return QRect();
        // Null for a line that no cell holds at the moment; it then has an empty rectangle.
        const WidgetSettings* c = grid_->owner()->gridTable().shownCell(place_);
        if (!c) return QRect();
        const QRect r = toQRect(c->bounds);
        return QRect(grid_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const GridTable table = grid_->owner()->gridTable();
        const WidgetSettings* c = table.shownCell(place_);
        // A line without a cell is both invisible and off the screen, and neither focusable nor
        // disabled, as those two come from the cell's settings.
        s.invisible = !c;
        s.offscreen = !c;
        s.focusable = c && c->enabled;
        s.disabled = c && !c->enabled;
        // current() alone is not enough: the place counts as focused only while the grid itself
        // holds the keyboard focus.
        s.focused = c && grid_->hasFocus() && table.current() == place_;
        return s;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return place_.column; }
    int rowIndex() const override { return place_.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // ReadOnlyText
    QString shownText() const override { return text(QAccessible::Value); }
    QRect characterOnScreen(int offset) const override {
        if (!isValid() || !grid_->isVisible()) return QRect();
        const WidgetSettings* c = grid_->owner()->gridTable().shownCell(place_);
        if (!c) return QRect();
        // The box comes back relative to the cell, whose corner is added before mapping to the
        // screen. In a cell at (40, 60) a character at (2, 1) lies at (42, 61) of the grid.
        const std::optional<QRectF> box = characterBox(*c, *grid_, grid_.data(), Look{}, offset);
        if (!box) return QRect();
        const QRect r = box->toAlignedRect().intersected(QRect(0, 0, c->bounds.w, c->bounds.h));
        return r.isEmpty() ? QRect() : QRect(grid_->mapToGlobal(QPoint(c->bounds.x, c->bounds.y) + r.topLeft()), r.size());
    }

private:
    QPointer<CellGridWidget> grid_;
    TableCell place_;
};

// The table's footer: the totals, each called by what it is and reading its
// value, as the table's summary. Its entries stand for the total boxes,
// which are the form's children too.
class TotalAccessible final : public QAccessibleInterface, public ReadOnlyText {
public:
    TotalAccessible(CellGridWidget* grid, int index) : grid_(grid), index_(index) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }
    // An entry whose index lies past the present totals is invalid until the list is that long
    // again.
    bool isValid() const override { return !grid_.isNull() && grid_->owner() && box(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const WidgetSettings* b = box();
        if (!b) return QString();
        if (t == QAccessible::Name) return grid_->owner()->accessibleNameOf(*b);
        if (t == QAccessible::Value) return shownText();
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // The entry itself is not painted: its place, like its character boxes, is that of the
        // total box's widget on the form.
        const QAccessibleInterface* a = widgetInterface();
        return a ? a->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
    QString shownText() const override {
        const WidgetSettings* b = box();
        return b ? withLineFeeds(QString::fromStdU16String(b->text)) : QString();
    }
    QRect characterOnScreen(int offset) const override {
        QAccessibleInterface* a = widgetInterface();
        QAccessibleTextInterface* t = a ? a->textInterface() : nullptr;
        return t ? t->characterRect(offset) : QRect();
    }

private:
    const WidgetSettings* box() const {
        if (!grid_ || !grid_->owner()) return nullptr;
        const std::vector<const WidgetSettings*> totals = grid_->owner()->tableTotals();
        return index_ >= 0 && size_t(index_) < totals.size() ? totals[size_t(index_)] : nullptr;
    }
    // The box's own interface, on the form.
    QAccessibleInterface* widgetInterface() const {
        const WidgetSettings* b = box();
        QWidget* w = b && grid_ ? grid_->owner()->nativeWidgetOf(*b) : nullptr;
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }

    QPointer<CellGridWidget> grid_;
    int index_;
};

// The table's summary, one child for each total box. The children are made when first asked for
// and kept by id in the order of their index, so totals_[i] is the entry of total i.
class FooterAccessible final : public QAccessibleInterface {
public:
    explicit FooterAccessible(CellGridWidget* grid) : grid_(grid) {}
    ~FooterAccessible() override {
        // The entries have no QObject whose end would make Qt drop them, so the footer that
        // registered them deletes them.
        for (QAccessible::Id id : totals_) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return !grid_.isNull() && grid_->owner(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    int childCount() const override { return isValid() ? int(grid_->owner()->tableTotals().size()) : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Fills up to the index asked for: a first call for child 2 makes 0, 1 and 2, which keeps
        // position and index the same.
        while (int(totals_.size()) <= index)
            totals_.push_back(QAccessible::registerAccessibleInterface(new TotalAccessible(grid_.data(), int(totals_.size()))));
        return QAccessible::accessibleInterface(totals_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        // Looks only at entries already made, as a client can hold no other. One made when there
        // were more totals lies past the count now and gives -1.
        for (size_t i = 0; i < totals_.size(); ++i)
            if (QAccessible::accessibleInterface(totals_[i]) == c) return int(i) < childCount() ? int(i) : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? QStringLiteral("Totals") : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect all;
        for (int i = 0; i < childCount(); ++i) all = all.united(child(i)->rect());
        return all;
    }
    QAccessible::Role role() const override { return QAccessible::Footer; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<CellGridWidget> grid_;
    mutable std::vector<QAccessible::Id> totals_;
};

// The grid: a table whose rows are the stored lines, children its places row
// by row, its extent the cells it shows.
class CellGridAccessible final : public PlacedAccessible, public QAccessibleTableInterface {
public:
    explicit CellGridAccessible(CellGridWidget* grid) : PlacedAccessible(grid, QAccessible::Table) {}
    ~CellGridAccessible() override {
        // Ends what this object registered with Qt: the cells made so far, the headers and the
        // footer, whose destructor in turn deletes the totals.
        for (auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
        for (QAccessible::Id id : headers_) QAccessible::deleteAccessibleInterface(id);
        if (footer_) QAccessible::deleteAccessibleInterface(footer_);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QString::fromUtf16(kGridTableName.data(), qsizetype(kGridTableName.size()));
        return QAccessibleWidget::text(t);
    }
    QRect rect() const override {
        PixelRect all;
        grid()->cells().forEachVisibleIn(PixelRect{0, 0, grid()->width(), grid()->height()},
                                         [&](const WidgetSettings& c) { all = all.united(c.bounds); });
        const QRect r = toQRect(all);
        return r.isEmpty() ? QRect() : QRect(grid()->mapToGlobal(r.topLeft()), r.size());
    }

    int childCount() const override {
        const GridTable t = table();
        // Multiplied in 64 bits and capped, as the interface counts in int: 3,000,000 rows of
        // 1,000 columns would be 3,000,000,000, above the largest int, 2,147,483,647.
        return int(std::min<int64_t>(int64_t(t.rowCount()) * t.columnCount(), INT32_MAX));
    }
    QAccessibleInterface* child(int index) const override {
        const int columns = table().columnCount();
        // Row by row: with 4 columns, child 9 is row 2, column 1. The test for columns comes
        // before the division, and cellAt() refuses a row past the end.
        return index >= 0 && columns > 0 ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only cells have an index; headers and the footer name the table as their parent too but
        // are no numbered children, so the role is tested.
        if (!child || child->role() != QAccessible::Cell || child->parent() != this) return -1;
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell) return -1;
        // The reverse of child(): row 2, column 1 of 4 columns is 2 * 4 + 1 = 9.
        return cell->rowIndex() * table().columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* focusChild() const override {
        const std::optional<TableCell> at = table().current();
        return at && grid()->hasFocus() ? interfaceFor(*at) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // From the screen to the grid's pixels, to the cell there, to the line that cell holds
        // now. A cell that holds no line answers with nothing.
        const WidgetSettings* c = grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)));
        const std::optional<TableCell> at = c ? table().placeOf(*c) : std::nullopt;
        return at ? interfaceFor(*at) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    // The totals, the table's footer.
    QAccessibleInterface* summary() const override {
        // Without totals there is no footer, even if one was made earlier; it is kept for when
        // totals return, as it counts its children anew each time.
        if (grid()->owner()->tableTotals().empty()) return nullptr;
        if (!footer_) footer_ = QAccessible::registerAccessibleInterface(new FooterAccessible(grid()));
        return QAccessible::accessibleInterface(footer_);
    }
    QAccessibleInterface* cellAt(int row, int column) const override {
        const GridTable t = table();
        // Refuses places outside the table here, because interfaceFor() makes an object for
        // whatever place it is given.
        if (row < 0 || column < 0 || row >= t.rowCount() || column >= t.columnCount()) return nullptr;
        return interfaceFor(TableCell{row, column});
    }
    QString columnDescription(int column) const override {
        return QString::fromStdU16String(table().header(column));
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return table().columnCount(); }
    int rowCount() const override { return table().rowCount(); }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // A place keeps its line whatever the rows show: nothing cached to drop.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    QAccessibleInterface* interfaceFor(TableCell at) const {
        // One object for each place, so that a client asking twice for a line gets the same cell.
        // It is made at the first request, registered for an id and kept until the table's
        // interface ends; the map grows with the places asked for.
        auto it = cells_.find(at);
        if (it == cells_.end())
            it = cells_.emplace(at, QAccessible::registerAccessibleInterface(new CellAccessible(grid(), at))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    QAccessibleInterface* headerFor(int column) const {
        // Fills the gap as far as `column`, which must not be negative, so that position and
        // column agree.
        while (int(headers_.size()) <= column)
            headers_.push_back(QAccessible::registerAccessibleInterface(new HeaderAccessible(grid(), int(headers_.size()))));
        return QAccessible::accessibleInterface(headers_[size_t(column)]);
    }

private:
    CellGridWidget* grid() const { return static_cast<CellGridWidget*>(widget()); }
    // Reads the owner without a test: accessibleFor() makes this interface only for a grid that
    // has one.
    GridTable table() const { return grid()->owner()->gridTable(); }

    // Mutable, as Qt's const queries are what fills them. Ids are kept rather than pointers: the
    // objects live in Qt's registry and are fetched from there by id.
    mutable std::map<TableCell, QAccessible::Id> cells_;
    mutable std::vector<QAccessible::Id> headers_;
    mutable QAccessible::Id footer_ = 0;
};

CellGridAccessible* gridInterface(CellGridWidget* grid) {
    // Null in any of these cases: no grid, no interface for it, or one of another class, which Qt
    // may supply for a grid that accessibleFor() turned down. The cast at run time tells that last
    // case apart.
    return grid ? dynamic_cast<CellGridAccessible*>(QAccessible::queryAccessibleInterface(grid)) : nullptr;
}

QAccessibleInterface* TotalAccessible::parent() const {
    // Goes through the table, so the parent is the very footer that lists this entry and not a
    // second one.
    CellGridAccessible* t = gridInterface(grid_.data());
    return t ? t->summary() : nullptr;
}

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
    CellGridAccessible* t = gridInterface(grid_.data());
    if (!t) return {};
    return {t->headerFor(place_.column)};
}

// The view the Qt widget scrolls its surface in: a pane of the surface and
// of the scroll bars it shows, without the viewport and the bars' holders.
class ViewAccessible final : public ListedAccessible {
public:
    explicit ViewAccessible(QScrollArea* v) : ListedAccessible(v, QAccessible::Pane) {}

private:
    std::vector<QWidget*> listed() const override {
        const auto* v = static_cast<const QScrollArea*>(widget());
        // The surface comes first, then the bars in view. A bar that is hidden leaves no gap: with
        // only the horizontal one shown, that is child 1.
        std::vector<QWidget*> c;
        if (QWidget* surface = v->widget()) c.push_back(surface);
        for (QScrollBar* bar : {v->verticalScrollBar(), v->horizontalScrollBar()})
            if (bar->isVisible()) c.push_back(bar);
        return c;
    }
};

// The Qt widget that holds the view. As a window of its own (paperlet
// show) it is the form's frame, called by its title.
class HolderAccessible final : public QAccessibleWidget {
public:
    explicit HolderAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}

    // Asked each time, since the same widget can be a window of its own or lie inside another one.
    QAccessible::Role role() const override { return widget()->isWindow() ? QAccessible::Window : QAccessible::Client; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->isWindow()) return windowName(widget());
        return QAccessibleWidget::text(t);
    }
};

// [SECTION] Events and the factory -------------------------------------------------------

QAccessibleInterface* accessibleFor(const QString& key, QObject* o) {
    // Qt hands over the class name and the object; for an object that is none of these the null
    // result leaves the answer to Qt. The new interface passes to Qt, which keeps it for the
    // object.
    if (auto* w = qobject_cast<PaintedWidget*>(o)) return new ElementAccessible(w);
    if (auto* b = qobject_cast<ScrollBarWidget*>(o)) return new BarAccessible(b);
    if (auto* g = qobject_cast<CellGridWidget*>(o)) return g->owner() ? new CellGridAccessible(g) : nullptr;
    if (auto* s = qobject_cast<SurfaceWidget*>(o)) return new SurfaceAccessible(s);
    if (auto* v = qobject_cast<QScrollArea*>(o); v && qobject_cast<SurfaceWidget*>(v->widget()))
        return new ViewAccessible(v);
    // Known by name: the widget is the host library's, above this one.
    if (auto* w = qobject_cast<QWidget*>(o); w && key == QLatin1String("paperlet::Paperlet"))
        return new HolderAccessible(w);
    return nullptr;
}

}  // namespace

// Qt reports the grid widget's own focus; moves between its cells are the
// grid's to report.
void announceCellFocus(CellGridWidget* grid, WidgetSettings* cell) {
    // Qt passes the event on only to an assistive technology that listens.
    CellGridAccessible* a = cell ? gridInterface(grid) : nullptr;
    if (!a || !grid->owner()) return;
    const std::optional<TableCell> at = grid->owner()->gridTable().placeOf(*cell);
    if (!at) return;
    // The event carries the interface, as a cell has no QObject to name; interfaceFor() makes it
    // if this is its first mention.
    QAccessibleEvent ev(a->interfaceFor(*at), QAccessible::Focus);
    QAccessible::updateAccessibility(&ev);
}

void announceTextScrolled(PaintedWidget* box) {
    if (!box || !QAccessible::isActive()) return;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface* text = a ? a->textInterface() : nullptr;
    if (!text) return;
    // The cursor event carries the offset of the first row shown, which stands in for a caret.
    // caret() works it out from shownFrom(), so the box must have scrolled before this is called.
    QAccessibleTextCursorEvent ev(box, text->cursorPosition());
    QAccessible::updateAccessibility(&ev);
}

void announceFocusLater(QWidget* from) {
    if (!from || !QAccessible::isActive()) return;
    // Queued, so it runs when control is back in the event loop and reports whoever holds the
    // focus then, which need not be `from`. That widget is the context: if it is destroyed first,
    // Qt drops the call.
    QMetaObject::invokeMethod(
        from,
        [] {
            QWidget* f = QApplication::focusWidget();
            if (!f) return;
            if (auto* g = qobject_cast<CellGridWidget*>(f)) {
                announceCellFocus(g, g->cells().current());
                return;
            }
            // Also makes the interface where Qt has none yet; a widget without one gets no event.
            if (!QAccessible::queryAccessibleInterface(f)) return;
            QAccessibleEvent ev(f, QAccessible::Focus);
            QAccessible::updateAccessibility(&ev);
        },
        Qt::QueuedConnection);
}

void announceLinesScrolled(CellGridWidget* grid) {
    CellGridAccessible* a = gridInterface(grid);
    if (!a || !grid->owner()) return;
    const GridTable table = grid->owner()->gridTable();
    // The change is given as new data over the whole table; the maxima keep the last row and
    // column at 0 when the table is empty.
    QAccessibleTableModelChangeEvent changed(grid, QAccessibleTableModelChangeEvent::DataChanged);
    changed.setFirstRow(0);
    changed.setLastRow(std::max(0, table.rowCount() - 1));
    changed.setFirstColumn(0);
    changed.setLastColumn(std::max(0, table.columnCount() - 1));
    QAccessible::updateAccessibility(&changed);
    // The focused cell shows another line: to a screen reader the focus moved.
    const std::optional<TableCell> at = table.current();
    // Only the focused grid reports this: without the test, scrolling would draw a reader to a
    // table the user is not in.
    if (!at || !grid->hasFocus()) return;
    QAccessibleEvent focus(a->interfaceFor(*at), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void installAccessibility() {
    // A local static is initialised once, so calling this again does not install the factory a
    // second time. The comma expression only turns the void call into a value.
    static const bool installed = (QAccessible::installFactory(&accessibleFor), true);
    (void)installed;
}

}  // namespace paperlet::qt
