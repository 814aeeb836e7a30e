// Combo boxes: the c* setters and the Combo data setter.
//
// Every c* setter acts on the current combo box, the one added last: it finds
// its record (SubscriptOutOfRange before anything changes when no combo box
// was added), stores the value there, and then applies it to the widget, so a
// widget that refuses the value leaves the record updated. The tab, print and
// visibility setters only store; Finish applies tab stop, order and visibility.

#include "core/control.h"

namespace paperlet {

namespace {
WidgetRef currentCombo(int16_t count) { return element(Combos, count - 1); }
}  // namespace

void Control::cBackColor(Int32 value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::BackColor, value, Prop::BackColor);
}

void Control::cFontName(const String& value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::FontName, value, Prop::FontName);
}

void Control::cFontSize(Int16 value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::FontSize, value, Prop::FontSize);
}

void Control::cFontBold(Bool value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::FontBold, value, Prop::FontBold);
}

void Control::cFontItalic(Bool value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::FontItalic, value, Prop::FontItalic);
}

void Control::cFontStrikeThrough(Bool value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::FontStrikeThrough, value,
              Prop::FontStrikethru);
}

void Control::cFontUnderline(Bool value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::FontUnderline, value,
              Prop::FontUnderline);
}

void Control::cForeColor(Int32 value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::ForeColor, value, Prop::ForeColor);
}

// No member sets a combo box's height: it keeps the one the toolkit gives it.
void Control::cSetDimensions(Int32 Left, Int32 Top, Int32 Width) {
    ComboItem& r = currentRecord(state_.Combos, state_.ItemCounts.combos);
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    setBounds(currentCombo(state_.ItemCounts.combos), Left, Top, Width);
}

void Control::cTabStop(Bool value) { currentRecord(state_.Combos, state_.ItemCounts.combos).TabStop = value; }

void Control::cPrintBorder(Bool value) {
    currentRecord(state_.Combos, state_.ItemCounts.combos).PrintBorder = value;
}

void Control::cPrintIt(Bool value) { currentRecord(state_.Combos, state_.ItemCounts.combos).PrintIt = value; }

void Control::cTabIndex(Int16 value) {
    currentRecord(state_.Combos, state_.ItemCounts.combos).TabIndex = value;
    noteTabIndex(value);
}

void Control::cToolTip(const String& value) {
    setShared(state_.Combos, state_.ItemCounts.combos, Combos, &TextBearingItem::ToolTip, value, Prop::ToolTipText);
}

void Control::cVisible(Bool value) { currentRecord(state_.Combos, state_.ItemCounts.combos).Visible = value; }

// The header combo boxes of each form type: indexes 0 to the last one served.
namespace {
int lastComboServed(int32_t formType) {
    switch (formType) {
        case 1:
        case 2: return 1;
        case 3:
        case 4: return 3;
        case 5: return 2;
        default: return -1;
    }
}
}  // namespace

// Addresses combo box element Index, not the current one, and touches no
// record; an empty text empties the field.
void Control::Combo(Int16 Index, const String& value) {
    if (Index < 0 || Index > lastComboServed(state_.FormType)) return;
    setText(element(Combos, Index), Prop::Text, value);
}

}  // namespace paperlet
