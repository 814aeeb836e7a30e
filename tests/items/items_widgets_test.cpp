// The placed items on the real Qt widgets: what the setters leave in the
// widgets, what the widgets refuse, and the example form that uses every
// item setter.

#include "host/form_player.h"
#include "support/fixture.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace paperlet {
namespace {

using test::ControlFixture;
using test::False;
using test::True;

// Runs the item setters and data calls against real Qt widgets and reads back both sides, the
// widget's properties through the fixture and the stored record through its state. Most tests add
// items, call setters that act on the item added last, and compare; Finish comes last where it
// matters, because visibility and tab order are applied only then. The final test plays a whole
// form from a JSON file and uses the library's member list to make sure that no item setter is
// left out of it.
Variant i16(int v) { return Variant(int16_t(v)); }
Variant i32(int32_t v) { return Variant(v); }

// Goes through the six kinds in turn on one form. Each setter acts on the newest item of its kind,
// so a kind has to be added before its setters are called.
TEST(PlacedItemsOnWidgets, TheLookSettersReachTheWidgets) {
    ControlFixture f;
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    // The second text box becomes the current one. The setters below must land in Texts[1] and
    // leave Texts[0] alone.
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbSetDimensions", {i32(30), i32(40), i32(200), i32(50)}), Status::Success);
    ASSERT_EQ(f.call("tbFontName", {Variant(u"DejaVu Serif")}), Status::Success);
    ASSERT_EQ(f.call("tbFontSize", {i16(9)}), Status::Success);
    ASSERT_EQ(f.call("tbFontBold", {True()}), Status::Success);
    ASSERT_EQ(f.call("tbFontStrikeThrough", {True()}), Status::Success);
    ASSERT_EQ(f.call("tbForeColor", {i32(0x000000FF)}), Status::Success);
    ASSERT_EQ(f.call("tbBackColor", {i32(0x00EEFFEE)}), Status::Success);
    // A copy of the widget's properties at this moment, so it has to be taken after the last
    // setter it is meant to show.
    const auto t = f.widget("Texts[1]");
    EXPECT_EQ(t.left, 30);
    EXPECT_EQ(t.top, 40);
    EXPECT_EQ(t.width, 200);
    EXPECT_EQ(t.height, 50);
    EXPECT_EQ(t.font.name, u"DejaVu Serif");
    EXPECT_EQ(t.font.size, 9.0f);
    EXPECT_TRUE(t.font.bold);
    EXPECT_TRUE(t.font.strikethrough);
    EXPECT_FALSE(t.font.italic);
    EXPECT_EQ(t.foreColor, 0x000000FF);
    EXPECT_EQ(t.backColor, 0x00EEFFEE);
    EXPECT_EQ(f.widget("Texts[0]").left, 4);  // the first text box keeps its place

    // A combo box moves and widens but keeps the toolkit's height.
    ASSERT_EQ(f.call("AddCombo"), Status::Success);
    // The height depends on the toolkit and the font, so it is measured before the move and
    // compared afterwards instead of being written as a number.
    const float comboHeight = f.widget("Combos[0]").height;
    ASSERT_EQ(f.call("cSetDimensions", {i32(10), i32(12), i32(150)}), Status::Success);
    const auto c = f.widget("Combos[0]");
    EXPECT_EQ(c.left, 10);
    EXPECT_EQ(c.top, 12);
    EXPECT_EQ(c.width, 150);
    EXPECT_EQ(c.height, comboHeight);

    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    ASSERT_EQ(f.call("cbSetDimensions", {i32(10), i32(20), i32(100), i32(17)}), Status::Success);
    ASSERT_EQ(f.call("cbText", {Variant(u"Paid")}), Status::Success);
    const auto cb = f.widget("Checks[0]");
    EXPECT_EQ(cb.left, 10);
    EXPECT_EQ(cb.top, 20);
    EXPECT_EQ(cb.width, 100);
    EXPECT_EQ(cb.height, 17);
    EXPECT_EQ(cb.text, u"Paid");
    // The record holds the same four numbers as the widget, and each differs from the others, so
    // swapped arguments would show up.
    const CheckItem& r = f.state().Checks[0];
    EXPECT_EQ(r.Height, 17);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Width, 100);

    ASSERT_EQ(f.call("AddLabel"), Status::Success);
    ASSERT_EQ(f.call("llAlignment", {Variant(u"Center")}), Status::Success);
    ASSERT_EQ(f.call("llBorder", {Variant::boolean(1)}), Status::Success);
    EXPECT_EQ(f.widget("Labels[0]").alignment, 2);
    EXPECT_EQ(f.widget("Labels[0]").borderStyle, 1);
    // The lower-case word is not recognised but still returns Success, so the widget stays at 2
    // from the exact "Center" before it.
    ASSERT_EQ(f.call("llAlignment", {Variant(u"center")}), Status::Success);
    EXPECT_EQ(f.widget("Labels[0]").alignment, 2);

    ASSERT_EQ(f.call("AddShape"), Status::Success);
    ASSERT_EQ(f.call("sShapeType", {i32(3)}), Status::Success);
    ASSERT_EQ(f.call("sFillStyle", {i32(7)}), Status::Success);
    ASSERT_EQ(f.call("sBackStyle", {i32(1)}), Status::Success);
    ASSERT_EQ(f.call("sBorderStyle", {i32(2)}), Status::Success);
    ASSERT_EQ(f.call("sBorderWidth", {i32(3)}), Status::Success);
    ASSERT_EQ(f.call("sFillColor", {i32(0x0000FF00)}), Status::Success);
    ASSERT_EQ(f.call("sBorderColor", {i32(0x00FF0000)}), Status::Success);
    ASSERT_EQ(f.call("sBackColor", {i32(0x00FFFFFF)}), Status::Success);
    // The order is left, top, width, height. Checking left (5) and height (80) covers both ends of
    // the argument list.
    ASSERT_EQ(f.call("sSetDimensions", {i32(5), i32(6), i32(70), i32(80)}), Status::Success);
    const auto s = f.widget("Shapes[0]");
    EXPECT_EQ(s.shape, 3);
    EXPECT_EQ(s.fillStyle, 7);
    EXPECT_EQ(s.backStyle, 1);
    EXPECT_EQ(s.borderStyle, 2);
    EXPECT_EQ(s.borderWidth, 3);
    EXPECT_EQ(s.fillColor, 0x0000FF00);
    EXPECT_EQ(s.borderColor, 0x00FF0000);
    EXPECT_EQ(s.backColor, 0x00FFFFFF);
    EXPECT_EQ(s.left, 5);
    EXPECT_EQ(s.height, 80);

    ASSERT_EQ(f.call("AddLine"), Status::Success);
    // A line takes both x values first and then both y values, so it runs from (10, 50) to (300,
    // 60) and not from (10, 300) to (50, 60).
    ASSERT_EQ(f.call("lnSetDimensions", {i32(10), i32(300), i32(50), i32(60)}), Status::Success);
    ASSERT_EQ(f.call("lnBorderStyle", {i32(3)}), Status::Success);
    ASSERT_EQ(f.call("lnBorderWidth", {i32(2)}), Status::Success);
    ASSERT_EQ(f.call("lnBorderColor", {i32(0x00808080)}), Status::Success);
    const auto l = f.widget("Lines[0]");
    EXPECT_EQ(l.x1, 10);
    EXPECT_EQ(l.x2, 300);
    EXPECT_EQ(l.y1, 50);
    EXPECT_EQ(l.y2, 60);
    EXPECT_EQ(l.borderStyle, 3);
    EXPECT_EQ(l.borderWidth, 2);
    EXPECT_EQ(l.borderColor, 0x00808080);
}

// A setter stores its value before it asks the widget, and a refusal does not undo that. The
// record can therefore hold a value that the widget does not show.
TEST(PlacedItemsOnWidgets, ValuesTheWidgetsRefuseLeaveTheRecordUpdated) {
    ControlFixture f;
    for (const char* add : {"AddCombo", "AddTextBox", "AddCheckBox", "AddLabel", "AddShape", "AddLine"})
        ASSERT_EQ(f.call(add), Status::Success);
    // Values outside what the widgets take: font sizes of zero, below zero and far too large,
    // style numbers past the end or negative, and border widths below 1.
    struct {
        const char* member;
        std::vector<Variant> args;
    } const kRefused[] = {
        {"cFontSize", {i16(0)}},        {"cbFontSize", {i16(-3)}},    {"tbFontSize", {i16(0)}},
        {"llFontSize", {i16(32767)}},   {"sShapeType", {i32(6)}},     {"sFillStyle", {i32(8)}},
        {"sBackStyle", {i32(2)}},       {"sBorderStyle", {i32(-1)}},  {"sBorderWidth", {i32(0)}},
        {"lnBorderStyle", {i32(7)}},    {"lnBorderWidth", {i32(-2)}},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(f.call(c.member, c.args), Status::InvalidPropertyValue);
    }
    // Held as a reference, so the checks after the later tbSetDimensions call read the updated
    // records through it as well.
    const ControlState& s = f.state();
    EXPECT_EQ(s.Combos[0].FontSize, 0);
    EXPECT_EQ(s.Checks[0].FontSize, -3);
    EXPECT_EQ(s.Labels[0].FontSize, 32767);
    EXPECT_EQ(s.Shapes[0].ShapeType, 6);
    EXPECT_EQ(s.Shapes[0].FillStyle, 8);
    EXPECT_EQ(s.Shapes[0].BorderWidth, 0);
    EXPECT_EQ(s.Lines[0].BorderStyle, 7);
    EXPECT_EQ(s.Lines[0].BorderWidth, -2);
    // The widgets kept what they had, and the controls go on working.
    EXPECT_EQ(f.widget("Shapes[0]").shape, 0);
    // A valid value after a refused one goes through as usual; the earlier failure leaves nothing
    // behind that blocks the widget.
    ASSERT_EQ(f.call("sShapeType", {i32(2)}), Status::Success);
    EXPECT_EQ(f.widget("Shapes[0]").shape, 2);
    ASSERT_EQ(f.call("tbFontSize", {i16(12)}), Status::Success);
    EXPECT_EQ(f.widget("Texts[0]").font.size, 12.0f);

    // A negative width: left and top have moved, the width and height not.
    const auto before = f.widget("Texts[0]");
    // The four numbers are stored together but applied one by one: left becomes 7, top becomes 8,
    // and the width of -5 is refused, which ends the call. The height of 30 is never applied,
    // though the record has it.
    EXPECT_EQ(f.call("tbSetDimensions", {i32(7), i32(8), i32(-5), i32(30)}), Status::InvalidPropertyValue);
    const auto after = f.widget("Texts[0]");
    EXPECT_EQ(after.left, 7);
    EXPECT_EQ(after.top, 8);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(s.Texts[0].Width, -5);
    EXPECT_EQ(s.Texts[0].Height, 30);
}

// Tags and ampersands must come back from the widgets exactly as the host sent them. Qt would
// otherwise be free to read the tags as rich text and the ampersand as a keyboard mnemonic.
TEST(PlacedItemsOnWidgets, HostTextsShowAsPlainText) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {i32(3)}), Status::Success);
    ASSERT_EQ(f.call("AddLabel"), Status::Success);
    ASSERT_EQ(f.call("llToolTip", {Variant(u"<b>&Bold</b>")}), Status::Success);
    ASSERT_EQ(f.call("Label", {i16(0), Variant(u"<i>&Terms</i>")}), Status::Success);
    EXPECT_EQ(f.widget("Labels[0]").text, u"<i>&Terms</i>");
    EXPECT_EQ(f.widget("Labels[0]").toolTip, u"<b>&Bold</b>");
    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    ASSERT_EQ(f.call("cbText", {Variant(u"&Paid")}), Status::Success);
    EXPECT_EQ(f.widget("Checks[0]").text, u"&Paid");
}

// Visible and TabStop only reach the record until Finish applies them. The lock belongs to the
// text box itself and is still there afterwards.
TEST(PlacedItemsOnWidgets, TextBoxesWithLineBreaksStayLockedAndOutOfTheTabOrderUntilFinish) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {i32(3)}), Status::Success);
    // Four text boxes make Texts[3] the current one, so the tb* setters and the TextBox call with
    // index 3 address the same element.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
    ASSERT_EQ(f.call("tbTabIndex", {i16(1)}), Status::Success);
    ASSERT_EQ(f.call("tbVisible", {True()}), Status::Success);
    // Each bar becomes a carriage return and a line feed, so this one text gives three lines.
    ASSERT_EQ(f.call("TextBox", {i16(3), Variant(u"Acme|4 Mill Lane|Shelbyville")}), Status::Success);
    auto t = f.widget("Texts[3]");
    EXPECT_EQ(t.text, u"Acme\r\n4 Mill Lane\r\nShelbyville");
    EXPECT_TRUE(t.locked);
    EXPECT_FALSE(t.tabStop);
    EXPECT_FALSE(t.visible);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    // The earlier copy does not follow the widget, so the properties have to be fetched again
    // after Finish.
    t = f.widget("Texts[3]");
    EXPECT_TRUE(t.visible);
    EXPECT_TRUE(t.tabStop);
    EXPECT_TRUE(t.locked);
}

// The widget is disabled for the user, yet the data call can still tick and clear it. Form type 1
// is set first because the call does nothing for types without a grid.
TEST(PlacedItemsOnWidgets, CheckBoxDataTicksTheWidgetTheUserCannot) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {i32(1)}), Status::Success);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    ASSERT_EQ(f.call("CheckBox", {i16(5), Variant(u"-1")}), Status::Success);
    EXPECT_EQ(f.widget("Checks[5]").value, 1);
    EXPECT_FALSE(f.widget("Checks[5]").enabled);
    ASSERT_EQ(f.call("CheckBox", {i16(5), Variant(u"0")}), Status::Success);
    EXPECT_EQ(f.widget("Checks[5]").value, 0);
    EXPECT_EQ(f.call("CheckBox", {i16(6), Variant(u"1")}), Status::ElementNotLoaded);
}

// Form type 3 serves these indexes, so the failures come from the missing elements and not from
// the form type. No item has been added at this point.
TEST(PlacedItemsOnWidgets, ADataSetterNeedsTheElementItAddresses) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {i32(3)}), Status::Success);
    EXPECT_EQ(f.call("Combo", {i16(1), Variant(u"x")}), Status::ElementNotLoaded);
    EXPECT_EQ(f.call("TextBox", {i16(4), Variant(u"x")}), Status::ElementNotLoaded);
    EXPECT_EQ(f.call("Label", {i16(2), Variant(u"x")}), Status::ElementNotLoaded);
    // Element 0 of the labels exists before the first AddLabel: its caption
    // changes, its record is missing.
    EXPECT_EQ(f.call("Label", {i16(0), Variant(u"x")}), Status::SubscriptOutOfRange);
    EXPECT_EQ(f.widget("Labels[0]").text, u"x");
}

// -- The example form ----------------------------------------------------------

TEST(ItemsExample, PlaysWithoutAFailureAndUsesEveryItemSetter) {
    // The path starts from PAPERLET_SOURCE_DIR, which the build has to define, so the test does
    // not depend on the directory it is run from.
    const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/items.json");
    ASSERT_TRUE(form.ok) << form.error;
    ControlFixture f;
    const host::PlayResult result = host::play(form.calls, f.iface(), &f.toolkit());
    std::set<std::string> used;
    // EXPECT and not ASSERT, so one run reports each failing call with its detail. The member
    // counts as used whatever its status.
    for (const auto& c : result.calls) {
        EXPECT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
        used.insert(c.member);
    }
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(result.calls.empty());
    EXPECT_EQ(result.calls.back().member, "Finish");

    // Every member of the six kinds, and the four data setters.
    const auto ofAnItemKind = [](std::string_view n) {
        // The size is tested before the third character is read, since a string_view does not
        // check its index. The cast keeps isupper away from negative char values, for which it is
        // undefined.
        for (std::string_view prefix : {"cb", "tb", "ll", "ln"})
            if (n.substr(0, 2) == prefix && n.size() > 2 && std::isupper(static_cast<unsigned char>(n[2]))) return true;
        return n.size() > 1 && (n[0] == 'c' || n[0] == 's') && std::isupper(static_cast<unsigned char>(n[1]));
    };
    int expected = 0;
    for (const MemberInfo& m : members()) {
        const std::string name(m.name);
        if (!ofAnItemKind(name) && name != "Combo" && name != "CheckBox" && name != "TextBox" && name != "Label")
            continue;
        // Counted whether or not the form uses the member, so the total checks the member list and
        // the line below checks the example.
        ++expected;
        EXPECT_TRUE(used.count(name)) << name << " is not used by examples/items.json";
    }
    // The sum is 80: 76 setters of the six kinds and the four data setters. Adding or removing a
    // member that matches the prefixes means changing this sum, and a new one must also be used in
    // the example form.
    EXPECT_EQ(expected, 15 + 15 + 15 + 14 + 11 + 6 + 4);

    // What a reader of the picture should see.
    EXPECT_EQ(f.widget("Texts[3]").text, u"Acme Corporation\r\nAttn: Goods In\r\n4 Mill Lane\r\nShelbyville 40065");
    EXPECT_EQ(f.widget("Checks[0]").value, 1);
    EXPECT_EQ(f.widget("Checks[1]").value, 0);
    // Shapes 2 to 7 of the example show the shape types 0 to 5 in order, so the position of these
    // shapes in the JSON file matters.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.state().Shapes[size_t(i) + 2].ShapeType, i);
    // Every placed item was marked visible, so Finish showed them all.
    const ItemCounts& n = f.state().ItemCounts;
    const struct {
        const char* array;
        int count;
    } kKinds[] = {{"Combos", n.combos}, {"Texts", n.textBoxes}, {"Checks", n.checkBoxes},
                  {"Labels", n.labels}, {"Shapes", n.shapes},   {"Lines", n.lines}};
    for (const auto& k : kKinds) {
        // At least three of each kind are required, which also keeps the loop below from passing
        // because it had nothing to look at.
        EXPECT_GT(k.count, 2) << k.array;
        for (int i = 0; i < k.count; ++i) {
            const std::string name = std::string(k.array) + "[" + std::to_string(i) + "]";
            EXPECT_TRUE(f.widget(name).visible) << name;
        }
    }
}

}  // namespace
}  // namespace paperlet
