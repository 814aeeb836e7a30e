#include "platform/qt/qt_accessible.h"

#include "platform/outline.h"
#include "platform/qt/qt_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWindow>

namespace paperlet::qt {

namespace {

class ElementAccessible final : public QAccessibleWidget {
public:
    explicit ElementAccessible(PaintedWidget* w) : QAccessibleWidget(w, roleOf(w->e ? w->e->kind : WidgetKind::Label)) {}

    QString text(QAccessible::Text t) const override {
        if (!settings()) return QAccessibleWidget::text(t);
        const WidgetSettings& e = *settings();
        switch (t) {
        case QAccessible::Name:
            // What a screen reader says first: a caption, else the tool tip,
            // else the widget's name.
            if ((e.kind == WidgetKind::Label || e.kind == WidgetKind::CheckBox) && !e.text.empty())
                return withLineFeeds(qtext(e.text)).simplified();
            if (!e.toolTip().empty()) return qtext(e.toolTip()).simplified();
            return widget()->accessibleName();
        case QAccessible::Value:
            return QString::fromStdU16String(e.text);
        case QAccessible::Description:
            return QString::fromStdU16String(e.toolTip());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!settings()) return s;
        const WidgetSettings& e = *settings();
        if (e.kind == WidgetKind::TextBox || e.kind == WidgetKind::ComboBox) s.readOnly = true;
        if (e.kind == WidgetKind::CheckBox) {
            s.checkable = true;
            s.checked = checkStateOf(e) == CheckState::Ticked;
            s.checkStateMixed = checkStateOf(e) == CheckState::Greyed;
        }
        return s;
    }

private:
    const WidgetSettings* settings() const { return static_cast<const PaintedWidget*>(widget())->e; }

    static QAccessible::Role roleOf(WidgetKind k) {
        switch (k) {
        case WidgetKind::TextBox: return QAccessible::EditableText;
        case WidgetKind::ComboBox: return QAccessible::ComboBox;
        case WidgetKind::CheckBox: return QAccessible::CheckBox;
        case WidgetKind::Label: return QAccessible::StaticText;
        case WidgetKind::Shape:
        case WidgetKind::Line: return QAccessible::Graphic;
        case WidgetKind::VScrollBar: return QAccessible::ScrollBar;
        }
        return QAccessible::Client;
    }
};

// One cell of the grid, which has no widget of its own: a child of the
// grid's interface with the cell's name, text and state.
class CellAccessible final : public QAccessibleInterface {
public:
    CellAccessible(CellGridWidget* grid, WidgetSettings* cell) : grid_(grid), cell_(cell) {}

    bool isValid() const override { return !grid_.isNull(); }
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
        if (!grid_) return QString();
        switch (t) {
        case QAccessible::Name: return QString::fromStdString(grid_->cells().cellName(*cell_));
        case QAccessible::Value: return QString::fromStdU16String(cell_->text);
        case QAccessible::Description: return QString::fromStdU16String(cell_->toolTip());
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}  // the form is a view
    QRect rect() const override {
        if (!grid_) return QRect();
        const QRect r = toQRect(cell_->bounds);
        return QRect(grid_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = cell_->enabled;
        s.disabled = !cell_->enabled;
        s.invisible = !cell_->visible;
        s.focused = grid_ && grid_->hasFocus() && grid_->cells().current() == cell_;
        return s;
    }

private:
    QPointer<CellGridWidget> grid_;
    WidgetSettings* cell_;
};

// The grid: its children are its visible cells, column by column.
class CellGridAccessible final : public QAccessibleWidget {
public:
    explicit CellGridAccessible(CellGridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~CellGridAccessible() override {
        for (auto& [cell, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(grid()->cells().visibleCells().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<WidgetSettings*> cells = grid()->cells().visibleCells();
        if (index < 0 || size_t(index) >= cells.size()) return nullptr;
        return interfaceFor(cells[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<WidgetSettings*> cells = grid()->cells().visibleCells();
        for (size_t i = 0; i < cells.size(); ++i)
            if (ids_.count(cells[i]) && QAccessible::accessibleInterface(ids_.at(cells[i])) == child) return int(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        WidgetSettings* c = grid()->cells().current();
        return c && grid()->hasFocus() ? interfaceFor(c) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        WidgetSettings* c = grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)));
        return c ? interfaceFor(c) : nullptr;
    }

private:
    CellGridWidget* grid() const { return static_cast<CellGridWidget*>(widget()); }
    QAccessibleInterface* interfaceFor(WidgetSettings* cell) const {
        auto it = ids_.find(cell);
        if (it == ids_.end())
            it = ids_.emplace(cell, QAccessible::registerAccessibleInterface(new CellAccessible(grid(), cell))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    mutable std::unordered_map<WidgetSettings*, QAccessible::Id> ids_;

    friend void paperlet::qt::announceCellFocus(CellGridWidget* grid, WidgetSettings* cell);
};

QAccessibleInterface* accessibleFor(const QString&, QObject* o) {
    if (auto* w = qobject_cast<PaintedWidget*>(o)) return new ElementAccessible(w);
    if (auto* g = qobject_cast<CellGridWidget*>(o)) return new CellGridAccessible(g);
    return nullptr;
}

}  // namespace

// Qt reports the grid widget's own focus; moves between its cells are the
// grid's to report.
void announceCellFocus(CellGridWidget* grid, WidgetSettings* cell) {
    // Qt passes the event on only to an assistive technology that listens.
    if (!cell) return;
    auto* a = dynamic_cast<CellGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    if (!a) return;
    QAccessibleEvent ev(a->interfaceFor(cell), QAccessible::Focus);
    QAccessible::updateAccessibility(&ev);
}

void installAccessibility() {
    static const bool installed = (QAccessible::installFactory(&accessibleFor), true);
    (void)installed;
}

}  // namespace paperlet::qt
