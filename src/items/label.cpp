// Labels: the ll* setters and the Label data setter.
//
// Every ll* setter acts on the current label, the one added last: it finds
// its record (SubscriptOutOfRange before anything changes when no label was
// added), stores the value there, and then applies it to the widget, so a
// widget that refuses the value leaves the record updated. llVisible and
// llPrintIt only store; Finish shows the labels marked visible.

#include "core/control.h"
#include "items/text_markers.h"

#include <array>
#include <string_view>
#include <utility>

namespace paperlet {

namespace {
WidgetRef currentLabel(int16_t count) { return element(Labels, count - 1); }

// The alignment words a host may give, exactly as written, and the widget's code.
constexpr std::array<std::pair<std::u16string_view, int32_t>, 3> kAlignments = {{
    {u"Left Justify", 0},
    {u"Right Justify", 1},
    {u"Center", 2},
}};
}  // namespace

// The text is kept as given; only the three exact words move the caption, and
// any other text (another case, extra spaces, empty) leaves the widget as it is.
void Control::llAlignment(const String& value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).Alignment = value;
    for (const auto& [word, code] : kAlignments) {
        if (value == word) {
            setInt(currentLabel(state_.ItemCounts.labels), Prop::Alignment, code);
            return;
        }
    }
}

void Control::llBackColor(Int32 value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::BackColor, value, Prop::BackColor);
}

// Any non-zero value frames the label with a single fixed border.
void Control::llBorder(Bool value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).Border = value;
    setInt(currentLabel(state_.ItemCounts.labels), Prop::BorderStyle, value != 0 ? 1 : 0);
}

void Control::llFontName(const String& value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::FontName, value, Prop::FontName);
}

void Control::llFontSize(Int16 value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::FontSize, value, Prop::FontSize);
}

void Control::llFontBold(Bool value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::FontBold, value, Prop::FontBold);
}

void Control::llFontItalic(Bool value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::FontItalic, value, Prop::FontItalic);
}

void Control::llFontStrikeThrough(Bool value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::FontStrikeThrough, value,
              Prop::FontStrikethru);
}

void Control::llFontUnderline(Bool value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::FontUnderline, value,
              Prop::FontUnderline);
}

void Control::llForeColor(Int32 value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::ForeColor, value, Prop::ForeColor);
}

void Control::llSetDimensions(Int32 Left, Int32 Top, Int32 Width, Int32 Height) {
    LabelItem& r = currentRecord(state_.Labels, state_.ItemCounts.labels);
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    r.Height = Height;
    setBounds(currentLabel(state_.ItemCounts.labels), Left, Top, Width, Height);
}

void Control::llPrintIt(Bool value) { currentRecord(state_.Labels, state_.ItemCounts.labels).PrintIt = value; }

void Control::llToolTip(const String& value) {
    setShared(state_.Labels, state_.ItemCounts.labels, Labels, &TextBearingItem::ToolTip, value, Prop::ToolTipText);
}

void Control::llVisible(Bool value) { currentRecord(state_.Labels, state_.ItemCounts.labels).Visible = value; }

// Sets the caption of label element Index (not the current one), for every
// form type, and then keeps it in record Index + 1. Element 0 exists before
// the first AddLabel, so its caption can change although its record is
// missing; the setter then fails after the widget has changed.
void Control::Label(Int16 Index, const String& value) {
    std::u16string caption = withLineBreaks(value);
    setText(element(Labels, Index), Prop::Text, caption);
    // The record takes the text itself: a caption of megabytes is not copied again.
    record(state_.Labels, int64_t{Index} + 1).Caption = std::move(caption);
}

}  // namespace paperlet
