// The control object: construction, the Add* methods and the container
// setters, and the routing of widget events to their handlers.

#include "core/control.h"

#include <algorithm>
#include <vector>
#include <utility>

namespace paperlet {

Control::Control(WidgetToolkit& toolkit, const LocaleConversions& locale)
    : toolkit_(toolkit), locale_(locale) {
    buildDesignerSurface();
    UserControl_Initialize();
    nameForScreenReaders();
    toolkit_.setEventSink(this);
    toolkit_.setGridLines(this);
}

Control::~Control() {
    toolkit_.setGridLines(nullptr);
    toolkit_.setEventSink(nullptr);
}

// The names say what a box holds, as the printed form's captions would; the
// widgets' own names are the interface's.
void Control::nameForScreenReaders() {
    static constexpr std::pair<Widget, std::u16string_view> kNames[] = {
        {DiscountTotal, u"Discount total"}, {SubTotalTotal, u"Subtotal"}, {TaxTotal, u"Tax total"},
        {TotalTotal, u"Total"},             {Deposit, u"Deposit"},        {FinalTotal, u"Amount due"},
        {InvoiceVScroll, u"Lines"},
    };
    for (const auto& [widget, name] : kNames) check(toolkit_.setAccessibleName(element(widget), name));
}

void Control::buildDesignerSurface() {
    // Shapes and lines are drawn on the surface beneath every other widget, so
    // they are created first: a frame drawn around fields never covers them.
    std::vector<const WidgetDesign*> order;
    for (const WidgetDesign& d : kDesignerSurface)
        if (d.kind == WidgetKind::Shape || d.kind == WidgetKind::Line) order.push_back(&d);
    for (const WidgetDesign& d : kDesignerSurface)
        if (d.kind != WidgetKind::Shape && d.kind != WidgetKind::Line) order.push_back(&d);

    for (const WidgetDesign* design : order) {
        const WidgetDesign& d = *design;
        check(toolkit_.createWidget(d.id, d.kind, d.name, d.isArray));
        const WidgetRef w = element(d.id);
        if (d.kind == WidgetKind::Line) {
            setFloat(w, Prop::X1, d.a);
            setFloat(w, Prop::Y1, d.b);
            setFloat(w, Prop::X2, d.c);
            setFloat(w, Prop::Y2, d.d);
        } else if (d.kind == WidgetKind::ComboBox) {
            // A combo box's height is the toolkit's own.
            check(toolkit_.move(w, d.a, d.b, d.c));
        } else {
            check(toolkit_.move(w, d.a, d.b, d.c, d.d));
        }
        setBool(w, Prop::Visible, false);
        if (d.kind == WidgetKind::TextBox) {
            // The form is a view: every text box is locked and no tab stop.
            setBool(w, Prop::Locked, true);
            setBool(w, Prop::TabStop, false);
        }
    }
    check(toolkit_.groupCells(kGridColumnIds));

    // Grid cells and total boxes draw no frame of their own: the one-pixel gaps
    // between them and the grid lines do that.
    for (Widget column : kGridColumns) setInt(element(column), Prop::BorderStyle, 0);
    for (Widget box : kTotalBoxes) setInt(element(box), Prop::BorderStyle, 0);

    setBool(element(Checks), Prop::Enabled, false);
    setText(element(Checks), Prop::Text, u"Check1");
    setText(element(Labels), Prop::Text, u"Label1");
    setInt(element(Labels), Prop::BackColor, systemColor(5));
    setInt(element(Labels), Prop::ForeColor, systemColor(8));
    setInt(element(FinalTotal), Prop::ForeColor, 0x00FF0000);  // pure blue, 0x00BBGGRR
    setInt(element(LineLeft), Prop::BorderColor, 0);
    setInt(element(LineRight), Prop::BorderColor, 0);
}

void Control::UserControl_Initialize() {
    state_ = ControlState{};
}

// -- Adding items ------------------------------------------------------------

template <typename Record>
void Control::addItem(int16_t& counter, std::vector<Record>& table, Widget array) {
    const int16_t n = add16(counter, 1);  // the 32768th item overflows, nothing changed
    counter = n;
    table.resize(static_cast<size_t>(n));
    if (n > 1) check(toolkit_.loadElement(array, n - 1));
}

void Control::AddCombo() { addItem(state_.ItemCounts.combos, state_.Combos, Combos); }
void Control::AddTextBox() { addItem(state_.ItemCounts.textBoxes, state_.Texts, Texts); }
void Control::AddShape() { addItem(state_.ItemCounts.shapes, state_.Shapes, Shapes); }
void Control::AddLine() { addItem(state_.ItemCounts.lines, state_.Lines, Lines); }
void Control::AddCheckBox() { addItem(state_.ItemCounts.checkBoxes, state_.Checks, Checks); }
void Control::AddLabel() { addItem(state_.ItemCounts.labels, state_.Labels, Labels); }

void Control::AddTransaction() { state_.ItemCounts.grid = 1; }

// -- Container settings ------------------------------------------------------

void Control::Width(Int32 value) {
    state_.Width = value;
    check(toolkit_.setSurfaceWidth(static_cast<float>(value)));
}

void Control::Height(Int32 value) {
    state_.Height = value;
    check(toolkit_.setSurfaceHeight(static_cast<float>(value)));
}

void Control::BackColor(Int32 value) {
    state_.BackColor = value;
    check(toolkit_.setSurfaceBackColor(value));
}

void Control::Zoom(Int32 value) { state_.Zoom = static_cast<float>(value); }

void Control::FormType(Int32 value) { state_.FormType = value; }

// -- Events ------------------------------------------------------------------

// Handlers run outside any member call, so an error inside one has no status
// to become: it ends the handler and the control stays usable.
namespace {
template <typename F>
void runHandler(F&& f) {
    try {
        f();
    } catch (...) {
    }
}
}  // namespace

// Each event goes to the handler named after its widget and the event.

void Control::gotFocus(WidgetRef w) {
    const Handling handling(*this);
    const auto row = int16_t(w.index);
    runHandler([&] {
        switch (w.id) {
#define PAPERLET_CELL(c) case c: c##_GotFocus(row); break;
#define PAPERLET_BOX(b) case b: b##_GotFocus(); break;
            PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_CELL)
            PAPERLET_FOR_EACH_TOTAL_BOX(PAPERLET_BOX)
#undef PAPERLET_BOX
#undef PAPERLET_CELL
            default: break;
        }
    });
    runHandler([&] { focusMovedTo(w); });
}

void Control::lostFocus(WidgetRef w) {
    const Handling handling(*this);
    if (focus_ == w) focus_.reset();
    const auto row = int16_t(w.index);
    runHandler([&] {
        switch (w.id) {
#define PAPERLET_CELL(c) case c: c##_LostFocus(row); break;
#define PAPERLET_BOX(b) case b: b##_LostFocus(); break;
            PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_CELL)
            PAPERLET_FOR_EACH_TOTAL_BOX(PAPERLET_BOX)
#undef PAPERLET_BOX
#undef PAPERLET_CELL
            default: break;
        }
    });
}

void Control::keyDown(WidgetRef w, int16_t key, int16_t shift) {
    const Handling handling(*this);
    const auto row = int16_t(w.index);
    runHandler([&] {
        switch (w.id) {
#define PAPERLET_CELL(c) case c: c##_KeyDown(row, key, shift); break;
#define PAPERLET_BOX(b) case b: b##_KeyDown(key, shift); break;
            PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_CELL)
            PAPERLET_FOR_EACH_TOTAL_BOX(PAPERLET_BOX)
#undef PAPERLET_BOX
#undef PAPERLET_CELL
            default: break;
        }
    });
}

void Control::valueChanged(WidgetRef w) {
    const Handling handling(*this);
    if (w.id == InvoiceVScroll) runHandler([this] { InvoiceVScroll_Change(); });
}

void Control::focusLeft() {
    const Handling handling(*this);
    focus_.reset();
    runHandler([&] { raiseEvent({EventKind::FocusLeft, {}, {kNone, kNone}}); });
}

void Control::doubleClicked(WidgetRef w) {
    const Handling handling(*this);
    if (w.id >= InventNo && w.id < InventNo + kGridColumns.size())
        runHandler([&] { activated(columnIndex(Widget(w.id)), int16_t(w.index)); });
}

// -- Events for the host --------------------------------------------------------

Control::Handling::~Handling() {
    if (--c.handling_ == 0 && !c.events_.empty() && c.eventsRaised_) c.eventsRaised_();
}

void Control::raiseEvent(ControlEvent e) { events_.push_back(std::move(e)); }

int32_t Control::storedLineOfRow(int32_t row) {
    const std::optional<TransactionArray>* array = state_.TransactionStore.arrayFor(state_.FormType);
    if (!array || !*array || row < 0 || row >= state_.Grid.DisplayLines) return kNone;
    const int64_t slot = int64_t(getInt(element(InvoiceVScroll), Prop::Value)) + row + 1;
    return (*array)->holds(slot) ? int32_t(slot) : kNone;
}

// A cell names its column and row, an element of a placed item's array its
// array and index, a single widget itself.
void Control::focusMovedTo(WidgetRef w) {
    focus_ = w;
    focusLine_ = kNone;
    const std::string name(widgetName(w.id));
    if (w.id >= InventNo && w.id < InventNo + kGridColumns.size()) {
        focusLine_ = storedLineOfRow(w.index);
        raiseEvent({EventKind::FocusMoved, name, {w.index, focusLine_}});
        return;
    }
    const bool isArray = w.id < kDesignerSurface.size() && kDesignerSurface[w.id].isArray;
    raiseEvent({EventKind::FocusMoved, name, {isArray ? w.index : kNone, kNone}});
}

// Only a row that shows a stored line has anything to open.
void Control::activated(size_t column, int16_t row) {
    const int32_t line = storedLineOfRow(row);
    if (line == kNone) return;
    raiseEvent({EventKind::LineActivated, std::string(widgetName(kGridColumns[column])), {row, line}});
}

// After a refill: the value and the first row's line, then the move of the
// focus when another line came into the focused cell.
void Control::scrolledTo(int32_t value) {
    raiseEvent({EventKind::Scrolled, {}, {value, storedLineOfRow(0)}});
    if (!focus_ || focus_->id < InventNo || focus_->id >= InventNo + kGridColumns.size()) return;
    const int32_t line = storedLineOfRow(focus_->index);
    if (line == focusLine_) return;
    focusLine_ = line;
    raiseEvent({EventKind::FocusMoved, std::string(widgetName(focus_->id)), {focus_->index, line}});
}

}  // namespace paperlet
