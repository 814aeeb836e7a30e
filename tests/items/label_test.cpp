// Labels: the ll* setters on the current label, the alignment words and the
// border flag, and the Label data setter.

#include "items/recorded_items.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet {
namespace {

using test::boolean;
using test::i16;
using test::i32;
using test::SetterCase;
using test::str;

using LabelCase = SetterCase<LabelItem>;

// Checks the settings of the label added last and the caption that a data call writes to a label
// by index. The table drives the shared checks for storing, refusal and the missing first label,
// while alignment and border get tables of their own because many inputs lead to few widget
// values. The two paths differ in order: a setter writes the record and then the widget, whereas
// the data call writes the widget and then the record, so a failure leaves a different half
// changed.
const std::vector<LabelCase>& labelSetters() {
    // Two rows log something other than what they store: llAlignment keeps the words and sends the
    // widget a code, and llBorder keeps -1 and sends BorderStyle 1.
    static const std::vector<LabelCase> kCases = {
        {"llAlignment", {str(u"Right Justify")}, {"set {}.Alignment=1"},
         [](const LabelItem& r) { return r.Alignment == u"Right Justify"; }},
        {"llBackColor", {i32(0x00EEEEEE)}, {"set {}.BackColor=15658734"},
         [](const LabelItem& r) { return r.BackColor == 0x00EEEEEE; }},
        {"llBorder", {boolean(-1)}, {"set {}.BorderStyle=1"}, [](const LabelItem& r) { return r.Border == -1; }},
        {"llFontName", {str(u"Verdana")}, {"set {}.FontName=\"Verdana\""},
         [](const LabelItem& r) { return r.FontName == u"Verdana"; }},
        {"llFontSize", {i16(18)}, {"set {}.FontSize=18"}, [](const LabelItem& r) { return r.FontSize == 18; }},
        {"llFontBold", {boolean(-1)}, {"set {}.FontBold=true"}, [](const LabelItem& r) { return r.FontBold == -1; }},
        {"llFontItalic", {boolean(-1)}, {"set {}.FontItalic=true"},
         [](const LabelItem& r) { return r.FontItalic == -1; }},
        {"llFontStrikeThrough", {boolean(-1)}, {"set {}.FontStrikethru=true"},
         [](const LabelItem& r) { return r.FontStrikeThrough == -1; }},
        {"llFontUnderline", {boolean(1)}, {"set {}.FontUnderline=true"},
         [](const LabelItem& r) { return r.FontUnderline == 1; }},
        {"llForeColor", {i32(0x00800000)}, {"set {}.ForeColor=8388608"},
         [](const LabelItem& r) { return r.ForeColor == 0x00800000; }},
        {"llSetDimensions",
         {i32(300), i32(8), i32(120), i32(24)},
         {"set {}.Left=300", "set {}.Top=8", "set {}.Width=120", "set {}.Height=24"},
         [](const LabelItem& r) { return r.Left == 300 && r.Top == 8 && r.Width == 120 && r.Height == 24; }},
        {"llPrintIt", {boolean(-1)}, {}, [](const LabelItem& r) { return r.PrintIt == -1; }},
        {"llToolTip", {str(u"Company name")}, {"set {}.ToolTipText=\"Company name\""},
         [](const LabelItem& r) { return r.ToolTip == u"Company name"; }},
        {"llVisible", {boolean(-1)}, {}, [](const LabelItem& r) { return r.Visible == -1; }},
    };
    return kCases;
}

class LabelSetters : public test::RecordedItems {};

TEST_F(LabelSetters, StoreInTheCurrentRecordThenApplyToItsWidget) {
    expectStoreThenApply("AddLabel", state().Labels, "Labels", labelSetters());
}

TEST_F(LabelSetters, AWidgetThatRefusesLeavesTheRecordUpdated) {
    expectRefusalKeepsTheRecord("AddLabel", state().Labels, "Labels", labelSetters());
}

TEST_F(LabelSetters, FailBeforeTheFirstLabelAndChangeNothing) {
    expectNothingBeforeTheFirstItem("AddLabel", state().Labels, labelSetters());
}

// The match is exact in case and spacing. Any other word tried here still returns Success and is
// stored, but the widget keeps its alignment, so record and widget may disagree.
TEST_F(LabelSetters, AlignmentMovesTheCaptionOnlyForTheThreeExactWords) {
    struct {
        std::u16string_view text;
        int code;  // -1: the widget is not touched
    } const kWords[] = {
        {u"Left Justify", 0}, {u"Right Justify", 1}, {u"Center", 2},   {u"center", -1},
        {u"CENTER", -1},      {u" Center", -1},      {u"Center ", -1}, {u"Centre", -1},
        {u"Left", -1},        {u"", -1},             {u"2", -1},
    };
    add("AddLabel");
    for (const auto& w : kWords) {
        SCOPED_TRACE(std::string(w.text.begin(), w.text.end()));
        // One label serves the whole table, so the log is emptied for each word; otherwise an
        // earlier operation would hide that this word caused none.
        toolkit.clearLog();
        EXPECT_EQ(call("llAlignment", {str(w.text)}), Status::Success);
        EXPECT_EQ(state().Labels[0].Alignment, w.text);  // kept as given, recognised or not
        if (w.code < 0)
            EXPECT_TRUE(toolkit.log.empty());
        else
            EXPECT_EQ(toolkit.log, std::vector<std::string>{"set Labels[0].Alignment=" + std::to_string(w.code)});
    }
}

// The widget knows just 0 and 1, so the raw flag is reduced on its way there: -32768 is stored
// unchanged and sent as 1.
TEST_F(LabelSetters, AnyNonZeroBorderFramesTheLabel) {
    struct {
        int value;
        int style;
    } const kValues[] = {{-1, 1}, {1, 1}, {2, 1}, {-32768, 1}, {0, 0}};
    add("AddLabel");
    for (const auto& v : kValues) {
        SCOPED_TRACE(v.value);
        toolkit.clearLog();
        EXPECT_EQ(call("llBorder", {boolean(v.value)}), Status::Success);
        EXPECT_EQ(state().Labels[0].Border, v.value);
        EXPECT_EQ(toolkit.log, std::vector<std::string>{"set Labels[0].BorderStyle=" + std::to_string(v.style)});
    }
}

// -- Label(Index) ------------------------------------------------------------

class LabelData : public test::RecordedItems {
protected:
    // Short form of the data call. The int is narrowed to 16 bits, so the index has to fit that
    // range.
    Status put(int index, std::u16string_view value) { return call("Label", {i16(index), str(value)}); }
};

// The bar turns into a line break before the caption is stored, so the record and the widget hold
// the same final text.
TEST_F(LabelData, SetsTheCaptionOfElementIndexAndKeepsItInItsRecord) {
    add("AddLabel", 3);
    for (int32_t type : {0, 1, 3, 7}) {  // every form type alike
        ASSERT_EQ(call("FormType", {i32(type)}), Status::Success);
        // The form type's digit makes each caption different, so a call that did nothing could not
        // pass on the text left by the round before. The types have to stay single digits for
        // this.
        ASSERT_EQ(put(1, u"Invoice|No. " + std::u16string(1, char16_t(u'0' + type))), Status::Success);
        const std::u16string expected = u"Invoice\r\nNo. " + std::u16string(1, char16_t(u'0' + type));
        EXPECT_EQ(text(Labels, 1), expected);
        EXPECT_EQ(state().Labels[1].Caption, expected);
    }
    // The third label is the current one, and it stays empty because the data call goes by index.
    EXPECT_TRUE(state().Labels[2].Caption.empty());  // not the current label
    ASSERT_EQ(put(1, u""), Status::Success);
    EXPECT_EQ(text(Labels, 1), u"");
    EXPECT_EQ(state().Labels[1].Caption, u"");
    // Markup and mnemonics are texts like any other.
    ASSERT_EQ(put(0, u"<a href=x>&Terms</a>"), Status::Success);
    EXPECT_EQ(state().Labels[0].Caption, u"<a href=x>&Terms</a>");
}

// Widget element 0 is there before the first AddLabel, but its record is not. The caption is set
// first and the failure comes at the record, so the call returns an error and still changes the
// widget.
TEST_F(LabelData, ElementZeroBeforeTheFirstAddLabelTakesTheCaptionThenFails) {
    toolkit.clearLog();
    EXPECT_EQ(put(0, u"Bill to"), Status::SubscriptOutOfRange);
    EXPECT_EQ(toolkit.log, std::vector<std::string>{"set Labels[0].Text=\"Bill to\""});
    EXPECT_TRUE(state().Labels.empty());
}

TEST_F(LabelData, AnIndexWithoutAnElementFailsAndChangesNothing) {
    add("AddLabel");
    toolkit.clearLog();
    EXPECT_EQ(put(1, u"x"), Status::ElementNotLoaded);
    EXPECT_EQ(put(-1, u"x"), Status::ElementNotLoaded);
    EXPECT_TRUE(toolkit.log.empty());
    // The refusal names the exact operation, text included, so it only hits the call on the next
    // line.
    refuse("set Labels[0].Text=\"refused\"");
    EXPECT_EQ(put(0, u"refused"), Status::InvalidPropertyValue);
    EXPECT_TRUE(state().Labels[0].Caption.empty());  // the record follows the widget
}

// The length that counts is the one after each bar has become two characters.
TEST_F(LabelData, AMarkedCaptionTooLongForSixteenBitPositionsOverflowsAndChangesNothing) {
    add("AddLabel");
    // 32765 letters and one bar make 32766 characters, or 32767 once the bar is expanded, which
    // overflows. Without the first letter the expanded text has 32766 characters and still fits.
    std::u16string atLimit(32765, u'x');
    atLimit += u'|';
    toolkit.clearLog();
    EXPECT_EQ(put(0, atLimit), Status::Overflow);
    EXPECT_TRUE(toolkit.log.empty());
    EXPECT_TRUE(state().Labels[0].Caption.empty());
    ASSERT_EQ(put(0, atLimit.substr(1)), Status::Success);
    EXPECT_EQ(state().Labels[0].Caption.size(), 32766u);
}

TEST_F(LabelData, LongCaptionsFullOfMarkersJustWork) {
    // A search that went back to the start after every replacement would
    // rescan these texts once per marker.
    add("AddLabel");
    std::u16string fits, tooLong;
    for (int i = 0; i < 10000; ++i) {
        fits += u"a|";      // 20,000 characters, 30,000 with the line breaks
        tooLong += u"ab|";  // 30,000 characters, 40,000 with the line breaks
    }
    ASSERT_EQ(put(0, fits), Status::Success);
    // A reference, so it shows the record as it is now; the size after the refused longer text is
    // read from the state again.
    const std::u16string& caption = state().Labels[0].Caption;
    EXPECT_EQ(caption.size(), 30000u);
    EXPECT_EQ(caption.find(u'|'), std::u16string::npos);
    // The end of the text shows that the last bar was replaced too and that the letter between two
    // line breaks survived.
    EXPECT_EQ(caption.substr(caption.size() - 5), u"\r\na\r\n");
    // The raw text of 30,000 characters would fit, but its expanded 40,000 do not, and the caption
    // stored before stays whole.
    EXPECT_EQ(put(0, tooLong), Status::Overflow);
    EXPECT_EQ(state().Labels[0].Caption.size(), 30000u);
}

}  // namespace
}  // namespace paperlet
