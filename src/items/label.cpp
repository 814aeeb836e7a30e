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
    currentRecord(state_.Labels, state_.ItemCounts.labels).BackColor = value;
    setInt(currentLabel(state_.ItemCounts.labels), Prop::BackColor, value);
}

// Any non-zero value frames the label with a single fixed border.
void Control::llBorder(Bool value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).Border = value;
    setInt(currentLabel(state_.ItemCounts.labels), Prop::BorderStyle, value != 0 ? 1 : 0);
}

void Control::llFontName(const String& value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).FontName = value;
    setText(currentLabel(state_.ItemCounts.labels), Prop::FontName, value);
}

void Control::llFontSize(Int16 value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).FontSize = value;
    setFloat(currentLabel(state_.ItemCounts.labels), Prop::FontSize, static_cast<float>(value));
}

void Control::llFontBold(Bool value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).FontBold = value;
    setBool(currentLabel(state_.ItemCounts.labels), Prop::FontBold, value != 0);
}

void Control::llFontItalic(Bool value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).FontItalic = value;
    setBool(currentLabel(state_.ItemCounts.labels), Prop::FontItalic, value != 0);
}

void Control::llFontStrikeThrough(Bool value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).FontStrikeThrough = value;
    setBool(currentLabel(state_.ItemCounts.labels), Prop::FontStrikethru, value != 0);
}

void Control::llFontUnderline(Bool value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).FontUnderline = value;
    setBool(currentLabel(state_.ItemCounts.labels), Prop::FontUnderline, value != 0);
}

void Control::llForeColor(Int32 value) {
    currentRecord(state_.Labels, state_.ItemCounts.labels).ForeColor = value;
    setInt(currentLabel(state_.ItemCounts.labels), Prop::ForeColor, value);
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
    currentRecord(state_.Labels, state_.ItemCounts.labels).ToolTip = value;
    setText(currentLabel(state_.ItemCounts.labels), Prop::ToolTipText, value);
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
