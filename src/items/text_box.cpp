// Text boxes: the tb* setters and the TextBox data setter.
//
// Every tb* setter acts on the current text box, the one added last: it finds
// its record (SubscriptOutOfRange before anything changes when no text box
// was added), stores the value there, and then applies it to the widget, so a
// widget that refuses the value leaves the record updated. The tab, print and
// visibility setters only store; Finish applies them. Every placed text box
// stays locked: the form shows the host's texts and the user edits none.

#include "core/control.h"
#include "items/text_markers.h"

namespace paperlet {

namespace {
WidgetRef currentText(int16_t count) { return element(Texts, count - 1); }
}  // namespace

void Control::tbBackColor(Int32 value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::BackColor, value, Prop::BackColor);
}

void Control::tbFontName(const String& value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::FontName, value, Prop::FontName);
}

void Control::tbFontSize(Int16 value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::FontSize, value, Prop::FontSize);
}

void Control::tbFontBold(Bool value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::FontBold, value, Prop::FontBold);
}

void Control::tbFontItalic(Bool value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::FontItalic, value, Prop::FontItalic);
}

void Control::tbFontStrikeThrough(Bool value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::FontStrikeThrough, value,
              Prop::FontStrikethru);
}

void Control::tbFontUnderline(Bool value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::FontUnderline, value,
              Prop::FontUnderline);
}

void Control::tbForeColor(Int32 value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::ForeColor, value, Prop::ForeColor);
}

void Control::tbSetDimensions(Int32 Left, Int32 Top, Int32 Width, Int32 Height) {
    TextItem& r = currentRecord(state_.Texts, state_.ItemCounts.textBoxes);
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    r.Height = Height;
    setBounds(currentText(state_.ItemCounts.textBoxes), Left, Top, Width, Height);
}

void Control::tbTabStop(Bool value) { currentRecord(state_.Texts, state_.ItemCounts.textBoxes).TabStop = value; }

void Control::tbPrintIt(Bool value) { currentRecord(state_.Texts, state_.ItemCounts.textBoxes).PrintIt = value; }

void Control::tbPrintBorder(Bool value) {
    currentRecord(state_.Texts, state_.ItemCounts.textBoxes).PrintBorder = value;
}

void Control::tbTabIndex(Int16 value) {
    currentRecord(state_.Texts, state_.ItemCounts.textBoxes).TabIndex = value;
    noteTabIndex(value);
}

void Control::tbToolTip(const String& value) {
    setShared(state_.Texts, state_.ItemCounts.textBoxes, Texts, &TextBearingItem::ToolTip, value, Prop::ToolTipText);
}

void Control::tbVisible(Bool value) { currentRecord(state_.Texts, state_.ItemCounts.textBoxes).Visible = value; }

// -- The data setter ---------------------------------------------------------

namespace {

// How TextBox(Index) treats a text: the header fields check that it reads as
// a date, a whole number or an amount and leave zero unshown; a note or a
// general field shows it with its markers turned into line breaks, and a
// general one also keeps it in the text box's record.
enum class Field : uint8_t { Date, WholeNumber, Amount, Note, General };

Field fieldOf(int32_t formType, int16_t index) {
    constexpr Field D = Field::Date, W = Field::WholeNumber, A = Field::Amount, N = Field::Note,
                    G = Field::General;
    // Indexes 0 to 5 of form types 1 to 5; every other index is general.
    static constexpr Field kHeader[5][6] = {
        {D, W, W, W, A, N},
        {D, W, W, A, N, G},
        {W, D, W, G, G, G},
        {W, D, W, G, G, G},
        {W, D, W, G, G, G},
    };
    if (index < 0 || index > 5) return Field::General;
    return kHeader[formType - 1][index];
}

}  // namespace

// Addresses text box element Index, not the current one. A header text goes
// to the widget exactly as the host wrote it: the conversion only checks it.
void Control::TextBox(Int16 Index, const String& value) {
    if (value.empty()) return;
    if (state_.FormType < 1 || state_.FormType > 5) return;

    const WidgetRef w = element(Texts, Index);
    switch (fieldOf(state_.FormType, Index)) {
        case Field::Date:
            check(locale_.toDate(value));
            setText(w, Prop::Text, value);
            return;
        case Field::WholeNumber: {
            int32_t number = 0;
            check(locale_.toInt32(value, number));
            if (number == 0) return;
            setText(w, Prop::Text, value);
            return;
        }
        case Field::Amount: {
            double amount = 0;
            check(locale_.toDouble(value, amount));
            if (amount == 0) return;
            setText(w, Prop::Text, value);
            return;
        }
        case Field::Note:
            setText(w, Prop::Text, withLineBreaks(value));
            return;
        case Field::General: {
            std::u16string text = withLineBreaks(value);
            setText(w, Prop::Text, text);
            record(state_.Texts, int64_t{Index} + 1).Text = std::move(text);
            return;
        }
    }
}

}  // namespace paperlet
