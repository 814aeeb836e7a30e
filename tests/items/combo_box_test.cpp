// Combo boxes: the c* setters on the current combo box and the Combo data
// setter by form type and index.

#include "items/recorded_items.h"

#include <gtest/gtest.h>

namespace paperlet {
namespace {

using test::boolean;
using test::i16;
using test::i32;
using test::SetterCase;
using test::str;

using ComboCase = SetterCase<ComboItem>;

// Checks how a combo box takes its settings, through setters that work on the one added last, and
// its text, through a data call that picks an element by form type and index. The table drives
// three shared checks: record first and widget second, a widget that refuses, and no combo box
// added yet. The ComboData tests set a form type, make the call and then compare the toolkit's log
// or the widget's text. Records and widget elements are separate, and several tests rest on one
// existing or changing without the other.
const std::vector<ComboCase>& comboSetters() {
    // Rows follow the pattern of member, arguments, expected operations and record predicate.
    // cFontUnderline is given 7 to show that the record keeps the exact number while the widget is
    // told just true. The colour 0x80000008 has its top bit set, so as a signed 32-bit value it is
    // logged as -2147483640.
    static const std::vector<ComboCase> kCases = {
        {"cBackColor", {i32(0x00C0FFEE)}, {"set {}.BackColor=12648430"},
         [](const ComboItem& r) { return r.BackColor == 0x00C0FFEE; }},
        {"cFontName", {str(u"Courier")}, {"set {}.FontName=\"Courier\""},
         [](const ComboItem& r) { return r.FontName == u"Courier"; }},
        {"cFontSize", {i16(9)}, {"set {}.FontSize=9"}, [](const ComboItem& r) { return r.FontSize == 9; }},
        // Booleans are kept as received; the widget only learns non-zero.
        {"cFontBold", {boolean(1)}, {"set {}.FontBold=true"}, [](const ComboItem& r) { return r.FontBold == 1; }},
        {"cFontItalic", {boolean(-1)}, {"set {}.FontItalic=true"},
         [](const ComboItem& r) { return r.FontItalic == -1; }},
        {"cFontStrikeThrough", {boolean(-1)}, {"set {}.FontStrikethru=true"},
         [](const ComboItem& r) { return r.FontStrikeThrough == -1; }},
        {"cFontUnderline", {boolean(7)}, {"set {}.FontUnderline=true"},
         [](const ComboItem& r) { return r.FontUnderline == 7; }},
        {"cForeColor", {i32(int32_t(0x80000008))}, {"set {}.ForeColor=-2147483640"},
         [](const ComboItem& r) { return r.ForeColor == int32_t(0x80000008); }},
        // Left, top and width, one operation each; the height stays the toolkit's.
        {"cSetDimensions",
         {i32(10), i32(20), i32(150)},
         {"set {}.Left=10", "set {}.Top=20", "set {}.Width=150"},
         [](const ComboItem& r) { return r.Left == 10 && r.Top == 20 && r.Width == 150; }},
        // Applied by Finish, not now.
        {"cTabStop", {boolean(-1)}, {}, [](const ComboItem& r) { return r.TabStop == -1; }},
        {"cPrintBorder", {boolean(-1)}, {}, [](const ComboItem& r) { return r.PrintBorder == -1; }},
        {"cPrintIt", {boolean(1)}, {}, [](const ComboItem& r) { return r.PrintIt == 1; }},
        {"cTabIndex", {i16(4)}, {}, [](const ComboItem& r) { return r.TabIndex == 4; }},
        {"cToolTip", {str(u"<b>Pick one</b>")}, {"set {}.ToolTipText=\"<b>Pick one</b>\""},
         [](const ComboItem& r) { return r.ToolTip == u"<b>Pick one</b>"; }},
        {"cVisible", {boolean(-1)}, {}, [](const ComboItem& r) { return r.Visible == -1; }},
    };
    return kCases;
}

class ComboSetters : public test::RecordedItems {};

TEST_F(ComboSetters, StoreInTheCurrentRecordThenApplyToItsWidget) {
    expectStoreThenApply("AddCombo", state().Combos, "Combos", comboSetters());
}

TEST_F(ComboSetters, AWidgetThatRefusesLeavesTheRecordUpdated) {
    expectRefusalKeepsTheRecord("AddCombo", state().Combos, "Combos", comboSetters());
}

TEST_F(ComboSetters, FailBeforeTheFirstComboAndChangeNothing) {
    expectNothingBeforeTheFirstItem("AddCombo", state().Combos, comboSetters());
}

TEST_F(ComboSetters, TabIndexRaisesTheHighestAndNeverLowersIt) {
    add("AddCombo");
    ASSERT_EQ(call("cTabIndex", {i16(5)}), Status::Success);
    ASSERT_EQ(call("cTabIndex", {i16(3)}), Status::Success);
    EXPECT_EQ(state().Combos[0].TabIndex, 3);
    EXPECT_EQ(state().HighestTabIndex, 5);
    // A negative index is accepted too, and it leaves the highest at 5 just as the lower positive
    // one did.
    ASSERT_EQ(call("cTabIndex", {i16(-2)}), Status::Success);
    EXPECT_EQ(state().HighestTabIndex, 5);
}

// The record is added before its widget element is loaded, so a failed AddCombo leaves a current
// record without a widget. A later setter then still stores its value and fails only when it
// reaches for the element.
TEST_F(ComboSetters, AComboWhoseElementFailedToLoadStoresAndThenFails) {
    add("AddCombo");
    // The first AddCombo uses element 0, which is there from the start, so the second one is the
    // first that has to load an element.
    refuse("load Combos[1]", Status::OutOfMemory);
    ASSERT_EQ(call("AddCombo"), Status::OutOfMemory);
    // Lifting the refusal makes sure that the next failure comes from the missing element and not
    // from the refused operation.
    refuseNothing();
    EXPECT_EQ(call("cFontSize", {i16(12)}), Status::ElementNotLoaded);
    EXPECT_EQ(state().Combos[1].FontSize, 12);
}

// -- Combo(Index) --------------------------------------------------------------

class ComboData : public test::RecordedItems {};

// The form type decides which indexes take a text, and an index outside that set returns Success
// without an operation. For form type 5 the row ".XXX.." serves the indexes 0, 1 and 2.
TEST_F(ComboData, ServesTheHeaderIndexesOfEachFormType) {
    // Index -1 to 4 from left to right; X: the text goes to element Index.
    struct {
        int32_t formType;
        const char* served;
    } const kTable[] = {
        {0, "......"}, {1, ".XX..."}, {2, ".XX..."}, {3, ".XXXX."},
        {4, ".XXXX."}, {5, ".XXX.."}, {6, "......"}, {-1, "......"},
    };
    // Five combo boxes load elements 0 to 4, so a silent index in that range is down to the form
    // type and not to a missing element. Index -1 has no element and still returns Success, so the
    // form type check comes before the lookup.
    add("AddCombo", 5);
    for (const auto& row : kTable) {
        ASSERT_EQ(call("FormType", {i32(row.formType)}), Status::Success);
        for (int index = -1; index <= 4; ++index) {
            SCOPED_TRACE("FormType " + std::to_string(row.formType) + ", Index " + std::to_string(index));
            toolkit.clearLog();
            EXPECT_EQ(call("Combo", {i16(index), str(u"Net 30")}), Status::Success);
            // The rows start at index -1, hence the shift by one: index 0 reads the second
            // character and index 4 the sixth.
            if (row.served[index + 1] == 'X')
                EXPECT_EQ(toolkit.log,
                          std::vector<std::string>{"set Combos[" + std::to_string(index) + "].Text=\"Net 30\""});
            else
                EXPECT_TRUE(toolkit.log.empty());
        }
    }
}

// The text goes to the widget alone. The bar in "a|b &c" stays a bar, unlike in a label's caption,
// and an empty text clears what was there.
TEST_F(ComboData, SetsTheTextOfElementIndexUnchangedAndTouchesNoRecord) {
    add("AddCombo", 3);
    ASSERT_EQ(call("FormType", {i32(3)}), Status::Success);
    ASSERT_EQ(call("Combo", {i16(0), str(u"a|b &c")}), Status::Success);
    EXPECT_EQ(text(Combos, 0), u"a|b &c");  // no marker substitution here
    ASSERT_EQ(call("Combo", {i16(0), str(u"")}), Status::Success);
    EXPECT_EQ(text(Combos, 0), u"");
    EXPECT_TRUE(text(Combos, 2).empty());  // the current combo box is not the one addressed
    for (const ComboItem& r : state().Combos) EXPECT_TRUE(r.ToolTip.empty() && r.FontName.empty());
}

TEST_F(ComboData, AServedIndexWithoutItsComboFailsAndChangesNothing) {
    ASSERT_EQ(call("FormType", {i32(3)}), Status::Success);
    // Element 0 exists before any AddCombo and takes the text.
    EXPECT_EQ(call("Combo", {i16(0), str(u"x")}), Status::Success);
    // This first AddCombo takes over element 0 and loads no second one, so index 1 is served by
    // form type 3 but has no element to write to.
    add("AddCombo");
    toolkit.clearLog();
    EXPECT_EQ(call("Combo", {i16(1), str(u"x")}), Status::ElementNotLoaded);
    EXPECT_TRUE(toolkit.log.empty());
}

}  // namespace
}  // namespace paperlet
