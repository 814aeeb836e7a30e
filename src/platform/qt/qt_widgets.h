#pragma once
// The widgets of the Qt backend: one small painted QWidget for every kind but
// the scroll bar, a QScrollBar for that, one widget for the grid of cells, and
// the surface they sit on.
//
// A form may hold tens of thousands of text boxes, so a widget paints itself
// from its settings in the shared widget model (`WidgetSettings`): no palette, style
// sheet, font or child widget of its own. Fonts are shared between all widgets
// that use the same one.

#include "platform/cell_grid.h"
#include "platform/qt/qt_cell_looks.h"
#include "platform/model_toolkit.h"
#include "platform/widget_model.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QPalette;

namespace paperlet::qt {

// A font of the model and the Qt font drawn with it.
struct QtFont final : Font {
    QFont font;  // sized in pixels at 96 dots per inch
};
const QFont& qfont(const WidgetSettings& w);

// What the widgets report to the toolkit that owns them.
class WidgetOwner {
public:
    virtual void widgetFocusIn(WidgetSettings& w, Qt::FocusReason reason) = 0;
    virtual void widgetFocusOut(WidgetSettings& w, Qt::FocusReason reason) = 0;
    virtual void widgetKeyPress(WidgetSettings& w, const QKeyEvent& key) = 0;
    // The user moved the bar.
    virtual void widgetScrolled(WidgetSettings& bar, int value) = 0;
    virtual void gridFocusIn(Qt::FocusReason reason) = 0;
    virtual void gridFocusOut(Qt::FocusReason reason) = 0;
    // A click on a cell.
    virtual void cellClicked(WidgetSettings& cell) = 0;
    // The second click of a double click on a cell, after cellClicked.
    virtual void cellDoubleClicked(WidgetSettings& cell) = 0;
    // The Tab key: see ModelToolkit::tabKey.
    virtual void surfaceTab(TabDirection direction, const std::function<bool(TabDirection)>& leave) = 0;
    // The same from the surface, which has just taken the focus from outside
    // the form: the focus goes on to the first (last) stop without a change
    // of its own reported.
    virtual bool surfaceEntered(bool next) = 0;
    // The bar the mouse wheel over the cells turns, if any.
    virtual QWidget* cellsScrollBar() = 0;
    virtual int32_t surfaceColor() const = 0;
    virtual const std::vector<BackdropRect>& surfaceRects() const = 0;
    virtual void surfaceDestroyed() = 0;
    // What assistive technology reads (accessible_form.h).
    virtual GridTable gridTable() const = 0;
    virtual QString accessibleNameOf(const WidgetSettings& w) const = 0;
    virtual QString accessibleValueOf(const WidgetSettings& w) const = 0;
    // The totals shown, the table's footer, and a widget's Qt widget.
    virtual std::vector<const WidgetSettings*> tableTotals() const = 0;
    virtual QWidget* nativeWidgetOf(const WidgetSettings& w) const = 0;

protected:
    ~WidgetOwner() = default;
};

// Text box, combo box, check box, label, shape and line.
class PaintedWidget final : public QWidget {
    Q_OBJECT
public:
    PaintedWidget(QWidget* parent, WidgetOwner* owner, WidgetSettings* settings);

    // Its settings; null once the widget is being taken away.
    WidgetSettings* e = nullptr;
    WidgetOwner* owner = nullptr;
    // The row of its text a text box shows at its top, as the user scrolled
    // it with the keys (text_box_keys.h); the view stays there.
    int32_t firstRow = 0;
    // The text as it paints: from the first row shown.
    size_t shownFrom() const;

protected:
    bool event(QEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
};

// The grid of cells as one widget (see CellGrid). It covers its whole sheet
// and is transparent where there is no cell. It holds the keyboard focus for
// one cell at a time and reports focus and keys as that cell's, just as a
// widget of its own would.
class CellGridWidget final : public QWidget {
    Q_OBJECT
public:
    CellGridWidget(QWidget* sheet, WidgetOwner* owner, CellGrid* cells);

    CellGrid& cells() const { return *cells_; }
    WidgetOwner* owner() const { return owner_; }
    const CellLooks& looks() const { return looks_; }
    // The visible cell at a point of the grid, the topmost if several.
    WidgetSettings* cellAt(QPoint p) const { return cells_->cellAt(p.x(), p.y()); }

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
    WidgetOwner* owner_;
    CellGrid* cells_;
    CellLooks looks_;
};

class ScrollBarWidget final : public QScrollBar {
    Q_OBJECT
public:
    ScrollBarWidget(QWidget* parent, WidgetOwner* owner, WidgetSettings* settings);

    WidgetSettings* e = nullptr;
    WidgetOwner* owner = nullptr;
    // Set while the toolkit brings the bar in line with `e`: no reports then.
    bool quiet = false;

    // Brings the bar in line with its settings without reporting a change.
    void sync();

protected:
    bool event(QEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void wheelEvent(QWheelEvent* ev) override;
    void sliderChange(SliderChange change) override;

private:
    // The thumb's rectangle at a value.
    QRect thumbAt(int value) const;
    // A user's step, as the bar's arrows make it.
    void step(ScrollStep s);

    WheelSteps wheel_;

    int shownValue_ = 0;  // the value the bar last drew or asked to draw
};

// A transparent sheet over the whole surface that holds a run of widgets in
// creation order. Qt paints sibling widgets recursively, one stack frame per
// sibling in the way, so tens of thousands of them on one parent overflow the
// stack; a few hundred on each of a few hundred sheets do not.
//
// The sheets let the mouse through, and with it their widgets: the surface
// finds the widget under the mouse itself and hands it the event.
class SheetWidget final : public QWidget {
    Q_OBJECT
public:
    explicit SheetWidget(QWidget* surface);

    int widgets = 0;  // how many it has taken
};

// The control's own surface: background colour, the painted rectangles behind
// every child, the sheets of widgets, the mouse and the Tab key.
class SurfaceWidget final : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(QWidget* parent, WidgetOwner* owner);
    ~SurfaceWidget() override;

    QPointer<CellGridWidget> grid;  // kept the size of the surface
    WidgetOwner* owner() const { return owner_; }

    // The sheet a new widget goes on: the newest, or a new one once it is full.
    QWidget* sheetForNewWidget();

    // The topmost widget that takes the mouse at a point of the surface.
    QWidget* widgetAt(QPoint p) const;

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
    // Whether nothing of the window but the form can take the Tab key: true
    // for a control that is a window of its own, found without the window's
    // focus chain, which runs through every widget of the form.
    bool windowHoldsOnlyTheForm() const;
    // Hand an event to a widget; whether it took it.
    bool forward(QWidget* target, QEvent& copy);
    bool forwardMouse(QWidget* target, QMouseEvent* ev);
    // The colour and the painted rectangles within `dirty`.
    void paintBackdrop(QPainter& p, const QRect& dirty);

    WidgetOwner* owner_;
    SheetWidget* newest_ = nullptr;
    QPointer<QWidget> mouseTarget_;  // the widget a pressed button belongs to
    bool forwarding_ = false;
};

// How many paint events the form's widgets have had: a count that moves
// whenever any of them painted.
uint64_t formPaints();

// The settings behind a widget of the backend, or null.
WidgetSettings* settingsOf(QObject* o);
// The toolkit a widget of the backend reports to, or null.
WidgetOwner* ownerOf(QObject* o);

QRect toQRect(const PixelRect& r);
// A host text as Qt draws it, without a copy: valid while the text lives.
QString qtext(const std::u16string& text);

// The text with CR LF, LF and CR all as LF, the line break Qt draws.
QString withLineFeeds(const QString& text);

// A host's tool tip as Qt shows it: plain text, whatever it looks like.
QString plainToolTip(const std::u16string& text);

}  // namespace paperlet::qt
