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
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::BackColor, value, Prop::BackColor);
}

void Control::cbFontName(const String& value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::FontName, value, Prop::FontName);
}

void Control::cbText(const String& value) {
    currentRecord(state_.Checks, state_.ItemCounts.checkBoxes).Text = value;
    setText(currentCheck(state_.ItemCounts.checkBoxes), Prop::Text, value);
}

void Control::cbFontSize(Int16 value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::FontSize, value, Prop::FontSize);
}

void Control::cbFontBold(Bool value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::FontBold, value, Prop::FontBold);
}

void Control::cbFontItalic(Bool value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::FontItalic, value,
              Prop::FontItalic);
}

void Control::cbFontStrikeThrough(Bool value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::FontStrikeThrough, value,
              Prop::FontStrikethru);
}

void Control::cbFontUnderline(Bool value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::FontUnderline, value,
              Prop::FontUnderline);
}

void Control::cbForeColor(Int32 value) {
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::ForeColor, value, Prop::ForeColor);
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
    setShared(state_.Checks, state_.ItemCounts.checkBoxes, Checks, &TextBearingItem::ToolTip, value, Prop::ToolTipText);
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
