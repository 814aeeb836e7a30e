#pragma once
// The widgets of the Qt backend: one small painted QWidget for every kind but
// the scroll bar, a QScrollBar for that, and the surface they sit on.
//
// A form may hold tens of thousands of text boxes, so a widget keeps its
// settings in one compact record (`Element`) and paints itself from it: no
// palette, style sheet, font or child widget of its own. Fonts are shared
// between all widgets that use the same one.

#include "platform/qt/qt_toolkit.h"

#include <QFont>
#include <QRect>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QPalette;

namespace paperlet::qt {

// A font as set, and the Qt font drawn with it.
struct FontStyle {
    QString name;
    float size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    QFont font;          // sized in pixels at 96 dots per inch
    int lineHeight = 0;  // the font's height in pixels
};
using FontRef = std::shared_ptr<const FontStyle>;

class ElementOwner;
class CellGridWidget;

// Every setting of one widget, as last set.
struct Element {
    ElementOwner* owner = nullptr;
    QWidget* widget = nullptr;     // null for a cell of the grid
    CellGridWidget* grid = nullptr;  // the grid that holds and paints a cell
    QRect cellRect;                // a cell's pixels within the grid
    WidgetId id = 0;
    WidgetKind kind = WidgetKind::TextBox;
    int32_t index = 0;
    float left = 0, top = 0, width = 0, height = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    QString toolTip;  // raw, as the host gave it
    FontRef font;
    int32_t backColor = 0, foreColor = 0, fillColor = 0, borderColor = 0;
    int32_t value = 0, min = 0, max = 0, smallChange = 1, largeChange = 1;
    int32_t borderWidth = 1;
    int64_t tabKey = 0;  // place in the tab order: smaller goes first
    int16_t alignment = 0, borderStyle = 0, shape = 0, backStyle = 0, fillStyle = 0;
    bool visible = false;
    bool enabled = true;
    bool locked = false;
    bool tabStop = false;
};

// What the widgets report to the toolkit that owns them.
class ElementOwner {
public:
    virtual void elementFocusIn(Element& e, Qt::FocusReason reason) = 0;
    virtual void elementFocusOut(Element& e, Qt::FocusReason reason) = 0;
    virtual void elementKeyPress(Element& e, const QKeyEvent& key) = 0;
    virtual void elementValueChanged(Element& e) = 0;
    // The Tab key: move the focus to the next or previous tab stop of the
    // form, after the focused widget or from the start (the end) when none of
    // the form has it. With `wrap` the search goes round past the end; without,
    // it stops there. Whether a widget took the focus.
    virtual bool surfaceTabMove(bool next, bool wrap) = 0;
    // The scroll bar that the mouse wheel over the grid's cells turns: the
    // form's one vertical scroll bar while it is shown; none otherwise.
    virtual QWidget* cellsScrollBar() = 0;
    virtual void surfaceDestroyed() = 0;

protected:
    ~ElementOwner() = default;
};

// Text box, combo box, check box, label, shape and line.
class PaintedWidget final : public QWidget {
    Q_OBJECT
public:
    PaintedWidget(QWidget* parent, ElementOwner* owner, WidgetId id, WidgetKind kind, int32_t index);

    Element e;

protected:
    bool event(QEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;

private:
    void paintComboBox(QPainter& p);
    void paintCheckBox(QPainter& p);
    void paintLabel(QPainter& p);
    void paintShape(QPainter& p);
    void paintLine(QPainter& p);
};

// Many text boxes of a few arrays held and painted by one widget. Qt's cost of
// repainting or showing sibling widgets grows with the square of their
// number, and a grid of cells may hold tens of thousands of text boxes; as
// cells of one widget they cost what their pixels cost.
//
// The grid covers its whole sheet and is transparent where there is no cell.
// It holds the keyboard focus for one cell at a time and reports focus and
// keys as that cell's, just as a widget of its own would.
class CellGridWidget final : public QWidget {
    Q_OBJECT
public:
    CellGridWidget(QWidget* sheet, ElementOwner* owner);

    // The cells of one array, by index; painted in that order.
    void addColumn(const std::vector<Element*>* cells, const QString& name);
    const std::vector<const std::vector<Element*>*>& columns() const { return columns_; }
    // "Qty, row 6" for Qty[5]: the name a screen reader says for a cell.
    QString cellName(const Element& cell) const;

    // The visible cell at a point of the grid, the topmost if several.
    Element* cellAt(QPoint p) const;
    // The cell the grid holds the focus for, whether or not it has it now.
    Element* currentCell() const { return current_; }
    // Move the focus to a cell: lost for the cell that had it, then got.
    void focusCell(Element& cell, Qt::FocusReason reason);
    // Repaint the pixels of a cell, or any rectangle of the grid.
    void updateCell(const Element& cell) { updateRect(cell.cellRect); }
    void updateRect(const QRect& r);

protected:
    bool event(QEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;

private:
    ElementOwner* owner_;
    std::vector<const std::vector<Element*>*> columns_;
    std::vector<QString> columnNames_;
    Element* current_ = nullptr;
    // What was marked for repainting since the last paint.
    QRect pending_;
    int pendingCount_ = 0;
};

class ScrollBarWidget final : public QScrollBar {
    Q_OBJECT
public:
    ScrollBarWidget(QWidget* parent, ElementOwner* owner, WidgetId id, int32_t index);

    Element e;
    // Set while the toolkit brings the bar in line with `e`: no reports then.
    bool quiet = false;

protected:
    bool event(QEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;
    void sliderChange(SliderChange change) override;
};

// A transparent sheet over the whole surface that holds a run of widgets in
// creation order. Qt paints sibling widgets recursively, one stack frame per
// sibling in the way, so tens of thousands of them on one parent overflow the
// stack; a few hundred on each of a few hundred sheets do not.
//
// The sheets let the mouse through, and with it their widgets: the surface
// finds the widget under the mouse itself and hands it the event.
class LayerWidget final : public QWidget {
    Q_OBJECT
public:
    explicit LayerWidget(QWidget* surface);

    int widgets = 0;  // how many it has taken
};

// The control's own surface: background colour, the painted rectangles behind
// every child, the sheets of widgets, the mouse and the Tab key.
class SurfaceWidget final : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(QWidget* parent, ElementOwner* owner);
    ~SurfaceWidget() override;

    int32_t backColor = 0;
    std::vector<BackdropRect> rects;
    QPointer<CellGridWidget> grid;  // kept the size of the surface

    // The sheet a new widget goes on: the newest, or a new one once it is full.
    QWidget* sheetForNewWidget();

    // The topmost widget that takes the mouse at a point of the surface.
    QWidget* widgetAt(QPoint p) const;

    // The pixels a painted rectangle covers: both corners included.
    static QRect pixelRect(const BackdropRect& r);

protected:
    bool event(QEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* ev) override;

private:
    // The host's widget the Tab key (Shift+Tab) goes to from the form, if
    // the window has one outside the form.
    QWidget* tabStopOutside(bool next) const;
    // Hand an event to a widget; whether it took it.
    bool forward(QWidget* target, QEvent& copy);
    bool forwardMouse(QWidget* target, QMouseEvent* ev);

    ElementOwner* owner_;
    LayerWidget* newest_ = nullptr;
    QPointer<QWidget> mouseTarget_;  // the widget a pressed button belongs to
    bool forwarding_ = false;
};

// Gives the painted widgets their role, text and state for accessibility
// clients; the name is the widget's ("Texts[3]"). Once per process.
void installAccessibility();

// The element behind a widget of the backend, or null.
Element* elementOf(QObject* o);

// The pixel geometry a widget gets from its settings. Lines and shapes with a
// wide outline reach beyond their own rectangle by `outlinePad`.
QRect widgetGeometry(const Element& e);
int outlinePad(const Element& e);

// The height a combo box takes with its font.
int comboHeight(const FontStyle& font);

// The text with CR LF, LF and CR all as LF, the line break Qt draws.
QString withLineFeeds(const QString& text);

// A host's tool tip as Qt shows it: plain text, whatever it looks like.
QString plainToolTip(const QString& text);

// A text box drawn from its settings into `all`, colours from `palette`.
// `focused`: the widget or cell holds the focus and shows its text selected.
void paintTextBox(QPainter& p, const Element& e, const QRect& all, const QPalette& palette, bool focused = false);

}  // namespace paperlet::qt
