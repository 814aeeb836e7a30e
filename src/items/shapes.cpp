// Shapes and lines: the s* and ln* setters.
//
// Every setter acts on the current item of its kind, the one added last: it
// finds its record (SubscriptOutOfRange before anything changes when none was
// added), stores the value there, and then applies it to the widget, so a
// widget that refuses the value leaves the record updated. The visibility and
// print setters only store; Finish shows the items marked visible.
//
// Style and figure codes are the toolkit's own; they are narrowed to 16 bits
// before they are stored (Overflow, nothing changed), and the toolkit says
// which it accepts. Widths are stored as the 32-bit value received and only
// narrowed on the way to the widget, so an overflowing width is kept in the
// record while the widget keeps its width.

#include "core/control.h"

namespace paperlet {

namespace {
WidgetRef currentShape(int16_t count) { return element(Shapes, count - 1); }
WidgetRef currentLine(int16_t count) { return element(Lines, count - 1); }
}  // namespace

// -- Shapes ------------------------------------------------------------------

void Control::sBackColor(Int32 value) {
    currentRecord(state_.Shapes, state_.ItemCounts.shapes).BackColor = value;
    setInt(currentShape(state_.ItemCounts.shapes), Prop::BackColor, value);
}

void Control::sBackStyle(Int32 value) {
    ShapeItem& r = currentRecord(state_.Shapes, state_.ItemCounts.shapes);
    r.BackStyle = narrow16(value);
    setInt(currentShape(state_.ItemCounts.shapes), Prop::BackStyle, r.BackStyle);
}

void Control::sBorderColor(Int32 value) {
    currentRecord(state_.Shapes, state_.ItemCounts.shapes).BorderColor = value;
    setInt(currentShape(state_.ItemCounts.shapes), Prop::BorderColor, value);
}

void Control::sBorderStyle(Int32 value) {
    ShapeItem& r = currentRecord(state_.Shapes, state_.ItemCounts.shapes);
    r.BorderStyle = narrow16(value);
    setInt(currentShape(state_.ItemCounts.shapes), Prop::BorderStyle, r.BorderStyle);
}

void Control::sBorderWidth(Int32 value) {
    currentRecord(state_.Shapes, state_.ItemCounts.shapes).BorderWidth = value;
    setInt(currentShape(state_.ItemCounts.shapes), Prop::BorderWidth, narrow16(value));
}

void Control::sFillColor(Int32 value) {
    currentRecord(state_.Shapes, state_.ItemCounts.shapes).FillColor = value;
    setInt(currentShape(state_.ItemCounts.shapes), Prop::FillColor, value);
}

void Control::sFillStyle(Int32 value) {
    ShapeItem& r = currentRecord(state_.Shapes, state_.ItemCounts.shapes);
    r.FillStyle = narrow16(value);
    setInt(currentShape(state_.ItemCounts.shapes), Prop::FillStyle, r.FillStyle);
}

void Control::sPrintIt(Bool value) { currentRecord(state_.Shapes, state_.ItemCounts.shapes).PrintIt = value; }

void Control::sShapeType(Int32 value) {
    ShapeItem& r = currentRecord(state_.Shapes, state_.ItemCounts.shapes);
    r.ShapeType = narrow16(value);
    setInt(currentShape(state_.ItemCounts.shapes), Prop::Shape, r.ShapeType);
}

void Control::sVisible(Bool value) { currentRecord(state_.Shapes, state_.ItemCounts.shapes).Visible = value; }

void Control::sSetDimensions(Int32 Left, Int32 Top, Int32 Width, Int32 Height) {
    ShapeItem& r = currentRecord(state_.Shapes, state_.ItemCounts.shapes);
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    r.Height = Height;
    setBounds(currentShape(state_.ItemCounts.shapes), Left, Top, Width, Height);
}

// -- Lines -------------------------------------------------------------------

// The end points come as start x, end x, start y, end y. Each is narrowed and
// stored in turn, so an end point out of the 16-bit range leaves the ones
// before it stored and the line on the screen where it was.
void Control::lnSetDimensions(Int32 x1, Int32 X2, Int32 y1, Int32 Y2) {
    LineItem& r = currentRecord(state_.Lines, state_.ItemCounts.lines);
    r.X1 = narrow16(x1);
    r.X2 = narrow16(X2);
    r.Y1 = narrow16(y1);
    r.Y2 = narrow16(Y2);
    const WidgetRef w = currentLine(state_.ItemCounts.lines);
    setFloat(w, Prop::X1, static_cast<float>(x1));
    setFloat(w, Prop::X2, static_cast<float>(X2));
    setFloat(w, Prop::Y1, static_cast<float>(y1));
    setFloat(w, Prop::Y2, static_cast<float>(Y2));
}

void Control::lnBorderColor(Int32 value) {
    currentRecord(state_.Lines, state_.ItemCounts.lines).BorderColor = value;
    setInt(currentLine(state_.ItemCounts.lines), Prop::BorderColor, value);
}

void Control::lnBorderStyle(Int32 value) {
    LineItem& r = currentRecord(state_.Lines, state_.ItemCounts.lines);
    r.BorderStyle = narrow16(value);
    setInt(currentLine(state_.ItemCounts.lines), Prop::BorderStyle, r.BorderStyle);
}

void Control::lnBorderWidth(Int32 value) {
    currentRecord(state_.Lines, state_.ItemCounts.lines).BorderWidth = value;
    setInt(currentLine(state_.ItemCounts.lines), Prop::BorderWidth, narrow16(value));
}

void Control::lnPrintIt(Bool value) { currentRecord(state_.Lines, state_.ItemCounts.lines).PrintIt = value; }

void Control::lnVisible(Bool value) { currentRecord(state_.Lines, state_.ItemCounts.lines).Visible = value; }

}  // namespace paperlet
