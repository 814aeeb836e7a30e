// Check boxes: the cb* setters and the CheckBox data setter.
//
// Every cb* setter acts on the current check box, the one added last: it
// finds its record (SubscriptOutOfRange before anything changes when no check
// box was added), stores the value there, and then applies it to the widget,
// so a widget that refuses the value leaves the record updated. The tab,
// print and visibility setters only store; Finish applies them.
//
// The record does not hold the ticked state: only the widget does, and only
// CheckBox(Index) changes it. Every check box is disabled, so the user cannot.

#include "core/control.h"

namespace paperlet {

namespace {
WidgetRef currentCheck(int16_t count) { return element(Checks, count - 1); }
}  // namespace

void Control::cbBackColor(Int32 value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).BackColor = value;
    setInt(currentCheck(state_.ItemCounts.checkBoxes), Prop::BackColor, value);
}

void Control::cbFontName(const String& value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).FontName = value;
    setText(currentCheck(state_.ItemCounts.checkBoxes), Prop::FontName, value);
}

void Control::cbText(const String& value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).Text = value;
    setText(currentCheck(state_.ItemCounts.checkBoxes), Prop::Text, value);
}

void Control::cbFontSize(Int16 value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).FontSize = value;
    setFloat(currentCheck(state_.ItemCounts.checkBoxes), Prop::FontSize, static_cast<float>(value));
}

void Control::cbFontBold(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).FontBold = value;
    setBool(currentCheck(state_.ItemCounts.checkBoxes), Prop::FontBold, value != 0);
}

void Control::cbFontItalic(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).FontItalic = value;
    setBool(currentCheck(state_.ItemCounts.checkBoxes), Prop::FontItalic, value != 0);
}

void Control::cbFontStrikeThrough(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).FontStrikeThrough = value;
    setBool(currentCheck(state_.ItemCounts.checkBoxes), Prop::FontStrikethru, value != 0);
}

void Control::cbFontUnderline(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).FontUnderline = value;
    setBool(currentCheck(state_.ItemCounts.checkBoxes), Prop::FontUnderline, value != 0);
}

void Control::cbForeColor(Int32 value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).ForeColor = value;
    setInt(currentCheck(state_.ItemCounts.checkBoxes), Prop::ForeColor, value);
}

void Control::cbSetDimensions(Int32 Left, Int32 Top, Int32 Width, Int32 Height) {
    CheckItem& r = currentRecord(state_.Checks, state_.ItemCounts.checkBoxes);
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    r.Height = Height;
    setBounds(currentCheck(state_.ItemCounts.checkBoxes), Left, Top, Width, Height);
}

void Control::cbTabStop(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).TabStop = value;
}

void Control::cbPrintIt(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).PrintIt = value;
}

void Control::cbTabIndex(Int16 value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).TabIndex = value;
    noteTabIndex(value);
}

void Control::cbToolTip(const String& value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).ToolTip = value;
    setText(currentCheck(state_.ItemCounts.checkBoxes), Prop::ToolTipText, value);
}

void Control::cbVisible(Bool value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).Visible = value;
}

// Ticks or clears check box element Index (not the current one) for the
// forms with a grid; other form types ignore it. Any loaded element works.
void Control::CheckBox(Int16 Index, const String& value) {
    if (state_.FormType != 1 && state_.FormType != 2) return;
    bool ticked = false;
    if (failed(locale_.toBool(value, ticked))) raise(Status::TypeMismatch);
    setInt(element(Checks, Index), Prop::Value, ticked ? 1 : 0);
}

}  // namespace paperlet
