// Text boxes: the tb* setters on the current text box, and the TextBox data
// setter with its header fields (date, whole number, amount, note) and its
// general fields.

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

using TextCase = SetterCase<TextItem>;

// tbFontStrikeThrough is given 2 to tell the two destinations apart: the record must keep 2 while
// the widget gets true. The toolkit spells that property FontStrikethru. Rows with an empty list,
// such as tbTabStop and tbTabIndex, change the record without a widget call. As with shapes, the
// values must differ from those of a fresh record.
const std::vector<TextCase>& textSetters() {
    static const std::vector<TextCase> kCases = {
        {"tbBackColor", {i32(0x00FFFFFF)}, {"set {}.BackColor=16777215"},
         [](const TextItem& r) { return r.BackColor == 0x00FFFFFF; }},
        {"tbFontName", {str(u"Times")}, {"set {}.FontName=\"Times\""},
         [](const TextItem& r) { return r.FontName == u"Times"; }},
        {"tbFontSize", {i16(14)}, {"set {}.FontSize=14"}, [](const TextItem& r) { return r.FontSize == 14; }},
        {"tbFontBold", {boolean(-1)}, {"set {}.FontBold=true"}, [](const TextItem& r) { return r.FontBold == -1; }},
        {"tbFontItalic", {boolean(-1)}, {"set {}.FontItalic=true"},
         [](const TextItem& r) { return r.FontItalic == -1; }},
        {"tbFontStrikeThrough", {boolean(2)}, {"set {}.FontStrikethru=true"},
         [](const TextItem& r) { return r.FontStrikeThrough == 2; }},
        {"tbFontUnderline", {boolean(-1)}, {"set {}.FontUnderline=true"},
         [](const TextItem& r) { return r.FontUnderline == -1; }},
        {"tbForeColor", {i32(0x000000FF)}, {"set {}.ForeColor=255"},
         [](const TextItem& r) { return r.ForeColor == 0x000000FF; }},
        {"tbSetDimensions",
         {i32(-5), i32(40), i32(200), i32(60)},
         {"set {}.Left=-5", "set {}.Top=40", "set {}.Width=200", "set {}.Height=60"},
         [](const TextItem& r) { return r.Left == -5 && r.Top == 40 && r.Width == 200 && r.Height == 60; }},
        {"tbTabStop", {boolean(-1)}, {}, [](const TextItem& r) { return r.TabStop == -1; }},
        {"tbPrintIt", {boolean(-1)}, {}, [](const TextItem& r) { return r.PrintIt == -1; }},
        {"tbPrintBorder", {boolean(-1)}, {}, [](const TextItem& r) { return r.PrintBorder == -1; }},
        {"tbTabIndex", {i16(7)}, {}, [](const TextItem& r) { return r.TabIndex == 7; }},
        {"tbToolTip", {str(u"Due date")}, {"set {}.ToolTipText=\"Due date\""},
         [](const TextItem& r) { return r.ToolTip == u"Due date"; }},
        {"tbVisible", {boolean(-1)}, {}, [](const TextItem& r) { return r.Visible == -1; }},
    };
    return kCases;
}

class TextSetters : public test::RecordedItems {};

TEST_F(TextSetters, StoreInTheCurrentRecordThenApplyToItsWidget) {
    expectStoreThenApply("AddTextBox", state().Texts, "Texts", textSetters());
}

// The record is written before the widget here, so it keeps the new value after a refusal. Text
// set through TextBox goes the other way round, as a later test shows.
TEST_F(TextSetters, AWidgetThatRefusesLeavesTheRecordUpdated) {
    expectRefusalKeepsTheRecord("AddTextBox", state().Texts, "Texts", textSetters());
}

// The table includes tbTabIndex with 7, so the helper's final check that HighestTabIndex is 0
// shows that a failed call does not raise it.
TEST_F(TextSetters, FailBeforeTheFirstTextBoxAndChangeNothing) {
    expectNothingBeforeTheFirstItem("AddTextBox", state().Texts, textSetters());
}

// HighestTabIndex is a running maximum: 5 after the first box, then still 5 when the second gets
// 3. Each box keeps its own index in its record.
TEST_F(TextSetters, TabIndexOfALaterTextBoxDoesNotLowerTheHighest) {
    add("AddTextBox");
    ASSERT_EQ(call("tbTabIndex", {i16(5)}), Status::Success);
    add("AddTextBox");
    ASSERT_EQ(call("tbTabIndex", {i16(3)}), Status::Success);
    EXPECT_EQ(state().HighestTabIndex, 5);
    EXPECT_EQ(state().Texts[0].TabIndex, 5);
    EXPECT_EQ(state().Texts[1].TabIndex, 3);
}

// -- TextBox(Index) ----------------------------------------------------------

class TextData : public test::RecordedItems {
protected:
    // Gives boxes 0 to 7, enough for the header fields and general ones after them. Index 8 is
    // then the first without an element, which the ElementNotLoaded checks rely on.
    void SetUp() override { add("AddTextBox", 8); }

    Status put(int index, std::u16string_view value) { return call("TextBox", {i16(index), str(value)}); }
    // A failed ASSERT leaves this helper but not the test that called it.
    void formType(int32_t v) { ASSERT_EQ(call("FormType", {i32(v)}), Status::Success); }

    // Which handling (FormType, Index) gets, found from what it does with
    // three probe texts, each on a fresh widget text.
    char handlingOf(int index) {
        // Runs one text and reports its status, whether the widget text moved away from "before"
        // and whether the record text changed. The widget is reset each time, so an earlier probe
        // cannot count as shown.
        const auto probe = [&](std::u16string_view value) {
            toolkit.props[{element(Texts, index), Prop::Text}] = std::u16string(u"before");
            toolkit.props.erase({element(Texts, index), Prop::ToolTipText});
            const std::u16string recordBefore = state().Texts[size_t(index)].Text;
            const Status s = put(index, value);
            struct {
                Status status;
                bool shown;
                bool kept;
            } r{s, text(Texts, index) != u"before", state().Texts[size_t(index)].Text != recordBefore};
            return r;
        };
        // A text never used before, so that a record that keeps it shows.
        const std::string fresh = "probe " + std::to_string(++probes_) + "|";
        // The text is neither a date nor a number, so just notes and general fields accept it, and
        // the record tells those two apart. The counter matters because a box can be general under
        // several form types: the same text again would leave the record unchanged and look like a
        // note.
        const auto marker = probe(std::u16string(fresh.begin(), fresh.end()));
        if (marker.status == Status::Success) return marker.kept ? 'G' : 'N';
        // Tried before the number, so that a date field is settled first and what remains is an
        // amount or a whole number.
        if (probe(u"2024-03-15").status == Status::Success) return 'D';
        const auto small = probe(u"0.4");  // an amount, but the whole number 0
        if (small.status != Status::Success) return '?';
        // As an amount 0.4 is not zero and is shown. As a whole number it rounds to 0, which
        // succeeds but leaves the widget text alone.
        return small.shown ? 'A' : 'W';
    }

private:
    int probes_ = 0;
};

TEST_F(TextData, HandlesEachIndexAsItsFormTypeSays) {
    // Index 0 to 6 from left to right. D date, W whole number, A amount,
    // N note, G general; '-' nothing at all.
    struct {
        int32_t formType;
        const char* handling;
    } const kTable[] = {
        {1, "DWWWANG"}, {2, "DWWANGG"}, {3, "WDWGGGG"}, {4, "WDWGGGG"}, {5, "WDWGGGG"},
        {0, "-------"}, {6, "-------"}, {-3, "-------"},
    };
    for (const auto& row : kTable) {
        formType(row.formType);
        for (int index = 0; index <= 6; ++index) {
            SCOPED_TRACE("FormType " + std::to_string(row.formType) + ", Index " + std::to_string(index));
            // Both probes would leave a trace in a handled field: a date or number field rejects
            // them with TypeMismatch, and a note or general field writes them to the widget.
            if (row.handling[index] == '-') {
                toolkit.clearLog();
                EXPECT_EQ(put(index, u"a|b"), Status::Success);
                EXPECT_EQ(put(index, u"x"), Status::Success);
                EXPECT_TRUE(toolkit.log.empty());
            } else {
                // An answer of '?' matches no letter in the table, so a field that rejects the
                // three probes fails here.
                EXPECT_EQ(handlingOf(index), row.handling[index]);
            }
        }
    }
}

// The number decides whether the field is shown, but the widget gets the original characters. "
// 1,000 " keeps its spaces and comma, and "2.5" is shown as typed though it rounds to 2. "0.5"
// ties to the even 0 and stays unshown, while the amount "0.001" is not rounded away.
TEST_F(TextData, HeaderFieldsShowTheTextAsWrittenAndLeaveZeroUnshown) {
    struct {
        int32_t formType;
        int index;
        std::u16string_view value;
        Status status;
        bool shown;
    } const kCases[] = {
        // Whole numbers: the nearest integer, a tie to the even one.
        {1, 1, u"0", Status::Success, false},
        {1, 1, u"0.4", Status::Success, false},
        {1, 1, u"0.5", Status::Success, false},
        {1, 1, u"-0.5", Status::Success, false},
        {1, 1, u"1.5", Status::Success, true},
        {1, 1, u"2.5", Status::Success, true},
        {3, 2, u"12.5", Status::Success, true},
        {1, 2, u" 1,000 ", Status::Success, true},
        {1, 3, u"2147483647", Status::Success, true},
        {1, 3, u"2147483648", Status::Overflow, false},
        {1, 3, u"-2147483649", Status::Overflow, false},
        {1, 3, u"12 apples", Status::TypeMismatch, false},
        // Amounts.
        {1, 4, u"0.00", Status::Success, false},
        {1, 4, u"-0", Status::Success, false},
        {1, 4, u"0.001", Status::Success, true},
        {2, 3, u"-12.50", Status::Success, true},
        {2, 3, u"1e999", Status::Overflow, false},
        {2, 3, u"twelve", Status::TypeMismatch, false},
        // Dates.
        {2, 0, u"2024-03-15", Status::Success, true},
        {3, 1, u"15 Mar 2024", Status::Success, true},
        {2, 0, u"2024-02-30", Status::TypeMismatch, false},
        {2, 0, u"soon", Status::TypeMismatch, false},
        // The marker is only replaced at notes and general fields.
        {1, 0, u"2024-03-15|", Status::TypeMismatch, false},
        {1, 1, u"1|2", Status::TypeMismatch, false},
        {1, 4, u"|", Status::TypeMismatch, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("FormType " + std::to_string(c.formType) + ", Index " + std::to_string(c.index) + ", " +
                     std::string(c.value.begin(), c.value.end()));
        formType(c.formType);
        // Several rows use the same box, so the text left by the previous row has to be replaced
        // before the comparison below means anything.
        toolkit.props[{element(Texts, c.index), Prop::Text}] = std::u16string(u"before");
        toolkit.clearLog();
        EXPECT_EQ(put(c.index, c.value), c.status);
        EXPECT_EQ(text(Texts, c.index), c.shown ? std::u16string(c.value) : u"before");
        if (!c.shown) {
            EXPECT_TRUE(toolkit.log.empty());
        }
        // Header texts stay out of the records, even when the widget shows them.
        for (const TextItem& r : state().Texts) EXPECT_TRUE(r.Text.empty());
    }
}

// The empty text is accepted before form type and element matter: types 0 and 9 have no fields,
// and indexes -1 and 100 have no element, yet the call succeeds. A text such as "a|b" at -1 gives
// ElementNotLoaded under FormType 1.
TEST_F(TextData, AnEmptyTextChangesNothingAnywhere) {
    for (int32_t type : {0, 1, 2, 3, 4, 5, 9}) {
        formType(type);
        for (int index : {-1, 0, 1, 4, 5, 6, 100}) {
            toolkit.clearLog();
            EXPECT_EQ(put(index, u""), Status::Success);
            EXPECT_TRUE(toolkit.log.empty());
        }
    }
}

TEST_F(TextData, NotesAndGeneralFieldsTurnMarkersIntoLineBreaks) {
    formType(1);
    ASSERT_EQ(put(5, u"Thank you|for your order"), Status::Success);  // a note
    EXPECT_EQ(text(Texts, 5), u"Thank you\r\nfor your order");
    // A note differs from a general field in this: the widget shows the text, and the record stays
    // empty.
    EXPECT_TRUE(state().Texts[5].Text.empty());
    ASSERT_EQ(put(6, u"Ship to:|1 Main St||Springfield"), Status::Success);  // general
    EXPECT_EQ(text(Texts, 6), u"Ship to:\r\n1 Main St\r\n\r\nSpringfield");
    EXPECT_EQ(state().Texts[6].Text, u"Ship to:\r\n1 Main St\r\n\r\nSpringfield");
    // A text without markers is kept as it is, markup and mnemonics included.
    ASSERT_EQ(put(7, u"<b>&Total</b>"), Status::Success);
    EXPECT_EQ(state().Texts[7].Text, u"<b>&Total</b>");
}

TEST_F(TextData, AGeneralFieldKeepsItsTextInTheRecordOnlyAfterTheWidgetTookIt) {
    formType(1);
    // The string has to match the logged form of the operation exactly, quotes included, or
    // nothing is refused.
    refuse("set Texts[6].Text=\"refused\"");
    EXPECT_EQ(put(6, u"refused"), Status::InvalidPropertyValue);
    EXPECT_TRUE(state().Texts[6].Text.empty());
    refuseNothing();
    // A general index with no element: the toolkit's error, nothing changed.
    toolkit.clearLog();
    EXPECT_EQ(put(8, u"a|b"), Status::ElementNotLoaded);
    EXPECT_EQ(put(-1, u"a|b"), Status::ElementNotLoaded);
    // A failed operation is not logged, so an empty log means that no widget was changed.
    EXPECT_TRUE(toolkit.log.empty());
}

TEST_F(TextData, HeaderTextsAreCheckedBeforeTheElementIsLookedFor) {
    formType(2);
    toolkit.clearLog();
    // Box 0 exists here, so the failure comes from the text itself.
    EXPECT_EQ(put(0, u"not a date"), Status::TypeMismatch);
    EXPECT_TRUE(toolkit.log.empty());
    // Without any text box, a header text that converts reaches the toolkit,
    // which has no element 1, and one that does not convert stops before.
    test::RecordingToolkit tk;
    // A second control on its own toolkit, without the eight boxes from SetUp. The toolkit is
    // declared first so that it outlives the control that refers to it.
    ControlInterface fresh(tk, locale);
    ASSERT_EQ(fresh.FormType(3), Status::Success);
    // Under FormType 3, index 1 is a date. Element 1 is missing as well, but the conversion error
    // comes first. The next call converts and so gets as far as the missing element.
    EXPECT_EQ(fresh.TextBox(1, u"someday"), Status::TypeMismatch);
    EXPECT_EQ(fresh.TextBox(1, u"2024-03-15"), Status::ElementNotLoaded);
    EXPECT_EQ(fresh.TextBox(0, u"12"), Status::Success);  // element 0 exists from the start
}

TEST_F(TextData, AMarkedTextTooLongForSixteenBitPositionsOverflowsAndChangesNothing) {
    formType(1);
    std::u16string atLimit(32765, u'x');
    atLimit += u'|';  // 32,766 characters, 32,767 counting the marker as two
    // Dropping one x leaves 32,764 and the marker. With the break the text has 32,766 characters,
    // one fewer than atLimit would reach, and the last search ends within the 16-bit positions.
    std::u16string belowLimit = atLimit.substr(1);
    toolkit.props[{element(Texts, 6), Prop::Text}] = std::u16string(u"before");
    toolkit.clearLog();
    EXPECT_EQ(put(6, atLimit), Status::Overflow);
    // The markers are replaced before the widget is written, so an Overflow leaves both widget and
    // record as they were.
    EXPECT_TRUE(toolkit.log.empty());
    EXPECT_EQ(text(Texts, 6), u"before");
    EXPECT_TRUE(state().Texts[6].Text.empty());
    EXPECT_EQ(put(5, atLimit), Status::Overflow);  // a note likewise
    ASSERT_EQ(put(6, belowLimit), Status::Success);
    EXPECT_EQ(text(Texts, 6).size(), 32766u);
    // Without a marker there is no such limit.
    EXPECT_EQ(put(6, std::u16string(40000, u'y')), Status::Success);
    // The full 40,000 characters reach the record, so the bound belongs to the marker search and
    // not to the field.
    EXPECT_EQ(state().Texts[6].Text.size(), 40000u);
}

}  // namespace
}  // namespace paperlet
