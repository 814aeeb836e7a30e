// Check boxes: the cb* setters on the current check box and the CheckBox data
// setter, which ticks or clears a check box from a text read as a truth value.

#include "items/recorded_items.h"

#include <gtest/gtest.h>

namespace paperlet {
namespace {

using test::boolean;
using test::i16;
using test::i32;
using test::SetterCase;
using test::str;

using CheckCase = SetterCase<CheckItem>;

// Checks two ways into a check box: setters that act on the one added last, and a data call that
// addresses a loaded element by its index. Each table row pairs a member and its arguments with
// the widget operations it should log and a predicate over the stored record, and the same rows
// serve three shared checks: success, a refusing widget, and no check box added yet. The CheckData
// tests compare the toolkit's log and the element's Value instead, and they set a form type first
// because the data call depends on it.
const std::vector<CheckCase>& checkSetters() {
    // In the expected operations {} stands for the widget's name, such as Checks[0]. An empty list
    // means that the setter changes the record and logs no widget operation, as for cbTabStop.
    // Colours are logged in decimal, so 0x00112233 appears as 1122867. Flags stay in the record as
    // received, -1 or 1, while the widget gets true.
    static const std::vector<CheckCase> kCases = {
        {"cbBackColor", {i32(0x00112233)}, {"set {}.BackColor=1122867"},
         [](const CheckItem& r) { return r.BackColor == 0x00112233; }},
        {"cbFontName", {str(u"Arial")}, {"set {}.FontName=\"Arial\""},
         [](const CheckItem& r) { return r.FontName == u"Arial"; }},
        {"cbText", {str(u"&Paid <i>in full</i>")}, {"set {}.Text=\"&Paid <i>in full</i>\""},
         [](const CheckItem& r) { return r.Text == u"&Paid <i>in full</i>"; }},
        {"cbFontSize", {i16(11)}, {"set {}.FontSize=11"}, [](const CheckItem& r) { return r.FontSize == 11; }},
        {"cbFontBold", {boolean(-1)}, {"set {}.FontBold=true"}, [](const CheckItem& r) { return r.FontBold == -1; }},
        {"cbFontItalic", {boolean(1)}, {"set {}.FontItalic=true"},
         [](const CheckItem& r) { return r.FontItalic == 1; }},
        {"cbFontStrikeThrough", {boolean(-1)}, {"set {}.FontStrikethru=true"},
         [](const CheckItem& r) { return r.FontStrikeThrough == -1; }},
        {"cbFontUnderline", {boolean(-1)}, {"set {}.FontUnderline=true"},
         [](const CheckItem& r) { return r.FontUnderline == -1; }},
        {"cbForeColor", {i32(255)}, {"set {}.ForeColor=255"}, [](const CheckItem& r) { return r.ForeColor == 255; }},
        {"cbSetDimensions",
         {i32(10), i32(20), i32(100), i32(17)},
         {"set {}.Left=10", "set {}.Top=20", "set {}.Width=100", "set {}.Height=17"},
         [](const CheckItem& r) { return r.Height == 17 && r.Left == 10 && r.Top == 20 && r.Width == 100; }},
        {"cbTabStop", {boolean(-1)}, {}, [](const CheckItem& r) { return r.TabStop == -1; }},
        {"cbPrintIt", {boolean(-1)}, {}, [](const CheckItem& r) { return r.PrintIt == -1; }},
        {"cbTabIndex", {i16(2)}, {}, [](const CheckItem& r) { return r.TabIndex == 2; }},
        {"cbToolTip", {str(u"Tick when paid")}, {"set {}.ToolTipText=\"Tick when paid\""},
         [](const CheckItem& r) { return r.ToolTip == u"Tick when paid"; }},
        {"cbVisible", {boolean(1)}, {}, [](const CheckItem& r) { return r.Visible == 1; }},
    };
    return kCases;
}

class CheckSetters : public test::RecordedItems {};

TEST_F(CheckSetters, StoreInTheCurrentRecordThenApplyToItsWidget) {
    expectStoreThenApply("AddCheckBox", state().Checks, "Checks", checkSetters());
}

TEST_F(CheckSetters, AWidgetThatRefusesLeavesTheRecordUpdated) {
    expectRefusalKeepsTheRecord("AddCheckBox", state().Checks, "Checks", checkSetters());
}

TEST_F(CheckSetters, FailBeforeTheFirstCheckBoxAndChangeNothing) {
    expectNothingBeforeTheFirstItem("AddCheckBox", state().Checks, checkSetters());
}

// The record takes the index as given, but the form-wide highest only grows: after 5 and then 3
// the record holds 3 and the highest remains 5.
TEST_F(CheckSetters, TabIndexRaisesTheHighestAndNeverLowersIt) {
    add("AddCheckBox");
    ASSERT_EQ(call("cbTabIndex", {i16(5)}), Status::Success);
    ASSERT_EQ(call("cbTabIndex", {i16(3)}), Status::Success);
    EXPECT_EQ(state().Checks[0].TabIndex, 3);
    EXPECT_EQ(state().HighestTabIndex, 5);
}

// -- CheckBox(Index) ---------------------------------------------------------

class CheckData : public test::RecordedItems {
protected:
    // Six check boxes give elements 0 to 5, so 5 is the current one and 6 is the first index that
    // is not loaded.
    void SetUp() override { add("AddCheckBox", 6); }
    int32_t value(int index) const { return prop<int32_t>(Checks, index, Prop::Value); }
};

// Of the form types tried, only 1 and 2 let the data call through. The others still return
// Success, so the log and not the status tells whether the widget was reached.
TEST_F(CheckData, ActsForTheFormTypesWithAGridOnly) {
    struct {
        int32_t formType;
        bool acts;
    } const kTable[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {7, false}, {-1, false}};
    for (const auto& row : kTable) {
        SCOPED_TRACE("FormType " + std::to_string(row.formType));
        ASSERT_EQ(call("FormType", {i32(row.formType)}), Status::Success);
        // Cleared after FormType and before the data call, so that the comparison below sees only
        // what CheckBox did.
        toolkit.clearLog();
        EXPECT_EQ(call("CheckBox", {i16(0), str(u"1")}), Status::Success);
        if (row.acts)
            EXPECT_EQ(toolkit.log, std::vector<std::string>{"set Checks[0].Value=1"});
        else
            EXPECT_TRUE(toolkit.log.empty());
        // Where it does nothing, it does not even read the text.
        EXPECT_EQ(call("CheckBox", {i16(0), str(u"")}), row.acts ? Status::TypeMismatch : Status::Success);
    }
}

// A number ticks the box when it is not zero, so 2.5 gives 1 and " 0.0 " gives 0. A text that is
// neither a number nor true or false, the empty one included, ends in TypeMismatch with no widget
// operation.
TEST_F(CheckData, ReadsTheTextAsATruthValue) {
    struct {
        std::u16string_view text;
        Status status;
        int32_t value;  // -1: no widget change
    } const kTexts[] = {
        {u"1", Status::Success, 1},       {u"-1", Status::Success, 1},    {u"0", Status::Success, 0},
        {u"2.5", Status::Success, 1},     {u" 0.0 ", Status::Success, 0}, {u"true", Status::Success, 1},
        {u"True", Status::Success, 1},    {u"FALSE", Status::Success, 0}, {u"", Status::TypeMismatch, -1},
        {u"yes", Status::TypeMismatch, -1}, {u"1|0", Status::TypeMismatch, -1}, {u"truex", Status::TypeMismatch, -1},
    };
    ASSERT_EQ(call("FormType", {i32(1)}), Status::Success);
    for (const auto& c : kTexts) {
        // Copying each 16-bit character into a char is enough here because the texts in the table
        // are ASCII.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        toolkit.clearLog();
        EXPECT_EQ(call("CheckBox", {i16(5), str(c.text)}), c.status);
        if (c.value < 0)
            EXPECT_TRUE(toolkit.log.empty());
        else
            EXPECT_EQ(toolkit.log, std::vector<std::string>{"set Checks[5].Value=" + std::to_string(c.value)});
    }
}

TEST_F(CheckData, AddressesAnyLoadedElementAndNoRecord) {
    ASSERT_EQ(call("FormType", {i32(2)}), Status::Success);
    ASSERT_EQ(call("CheckBox", {i16(5), str(u"-1")}), Status::Success);
    EXPECT_EQ(value(5), 1);
    ASSERT_EQ(call("CheckBox", {i16(2), str(u"1")}), Status::Success);
    ASSERT_EQ(call("CheckBox", {i16(2), str(u"0")}), Status::Success);
    EXPECT_EQ(value(2), 0);
    // Element 5 keeps its tick although element 2 was written twice in between, so a write by
    // index does not spill over to the current check box.
    EXPECT_EQ(value(5), 1);
    // With the log emptied here, it must stay empty through both bad indexes, one past the end and
    // one below zero.
    toolkit.clearLog();
    EXPECT_EQ(call("CheckBox", {i16(6), str(u"1")}), Status::ElementNotLoaded);
    EXPECT_EQ(call("CheckBox", {i16(-1), str(u"1")}), Status::ElementNotLoaded);
    EXPECT_TRUE(toolkit.log.empty());
}

}  // namespace
}  // namespace paperlet
