// Start and Finish: the loading notice, the tab order, the grid's visibility
// and the placed items marked visible.

#include "support/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace paperlet {
namespace {

using test::ControlFixture;
using test::False;
using test::True;

// Most numeric members are called with a 16-bit value here, and a plain int literal would make a
// 32-bit Variant.
Variant i16(int v) { return Variant(int16_t(v)); }

// Position in the tab order (0 first) of a widget by array and element.
int tabPosition(ControlFixture& f, Widget w, int index = 0) {
    // If the read fails, -1 is returned, which is no position in the tab order, so the caller's
    // comparison fails as well.
    int32_t v = -1;
    EXPECT_EQ(f.toolkit().getInt(element(w, index), Prop::TabIndex, v), Status::Success);
    return v;
}

TEST(Start, ShowsTheLoadingNoticeAtTheTopLeft) {
    ControlFixture f;
    ASSERT_EQ(f.call("Start"), Status::Success);
    const auto notice = f.widget("Starting");
    EXPECT_TRUE(notice.visible);
    EXPECT_EQ(notice.text, u"Loading Form.  Please wait...");
    // The notice is designed at 229, 2; Start moves it to the corner and leaves its size of 207 by
    // 33 as it was.
    EXPECT_EQ(notice.left, 0);
    EXPECT_EQ(notice.top, 0);
    EXPECT_EQ(notice.width, 207);
    EXPECT_EQ(notice.height, 33);
}

// No form type was set and no item added, so once the notice is gone every widget on the surface
// must be hidden.
TEST(Finish, AfterStartHidesTheNoticeAndShowsNothingElse) {
    ControlFixture f;
    ASSERT_EQ(f.call("Start"), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    for (const auto& w : f.toolkit().widgetStates()) EXPECT_FALSE(w.visible) << w.name;
}

// Finish counts down from the highest tab index and moves each matching tab stop to the front. C
// (3) moves first, then B (2), then A (1), so the lowest index ends at position 0.
TEST(Finish, OrdersTheTabStopsByTabIndex) {
    ControlFixture f;
    // Combo box A with 1, text box B with 2, check box C with 3.
    ASSERT_EQ(f.call("AddCombo"), Status::Success);
    ASSERT_EQ(f.call("cTabStop", {True()}), Status::Success);
    ASSERT_EQ(f.call("cTabIndex", {i16(1)}), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
    ASSERT_EQ(f.call("tbTabIndex", {i16(2)}), Status::Success);
    ASSERT_EQ(f.call("AddCheckBox"), Status::Success);
    ASSERT_EQ(f.call("cbTabStop", {True()}), Status::Success);
    ASSERT_EQ(f.call("cbTabIndex", {i16(3)}), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_EQ(tabPosition(f, Combos), 0);
    EXPECT_EQ(tabPosition(f, Texts), 1);
    EXPECT_EQ(tabPosition(f, Checks), 2);
    EXPECT_TRUE(f.widget("Texts[0]").tabStop);
}

// Both boxes belong to the same round and are moved to the front in item order: first D, then E
// before it. That is why the later item wins a tie.
TEST(Finish, AmongEqualTabIndexesTheLastAddedComesFirst) {
    ControlFixture f;
    for (int i = 0; i < 2; ++i) {  // text boxes D and E
        ASSERT_EQ(f.call("AddTextBox"), Status::Success);
        ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
        ASSERT_EQ(f.call("tbTabIndex", {i16(1)}), Status::Success);
    }
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_EQ(tabPosition(f, Texts, 1), 0);
    EXPECT_EQ(tabPosition(f, Texts, 0), 1);
}

// Within one round the grid's first cell is moved after the items, so it ends in front of a text
// box that has the same index 2.
TEST(Finish, TheGridsFirstCellComesBeforeItemsOfItsTabIndex) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
    ASSERT_EQ(f.call("tbTabIndex", {i16(2)}), Status::Success);
    ASSERT_EQ(f.call("tTabIndex", {i16(2)}), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_LT(tabPosition(f, InventNo), tabPosition(f, Texts));
    EXPECT_EQ(tabPosition(f, InventNo), 0);
}

// The highest tab index is still 0 here, so there is no round in which the text box could be moved
// or its tab stop flag applied. The grid's cell does not depend on that.
TEST(Finish, WithoutTabIndexesOnlyTheGridsFirstCellBecomesATabStop) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {Variant(2)}), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
    // The position is read before Finish, because the claim is that Finish leaves it unchanged,
    // not that it has a certain value.
    const int before = tabPosition(f, Texts);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_FALSE(f.widget("Texts[0]").tabStop);  // the flag waits for a tab index above 0
    EXPECT_EQ(tabPosition(f, Texts), before);
    EXPECT_TRUE(f.widget("InventNo[0]").tabStop);
}

// The first box has the lower index but is no tab stop, so it is passed over in its round. The
// second box, with index 2, therefore ends at position 0.
TEST(Finish, AnItemThatIsNoTabStopStaysNoneWhateverItsTabIndex) {
    ControlFixture f;
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbTabStop", {False()}), Status::Success);
    ASSERT_EQ(f.call("tbTabIndex", {i16(1)}), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
    ASSERT_EQ(f.call("tbTabIndex", {i16(2)}), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_FALSE(f.widget("Texts[0]").tabStop);
    EXPECT_TRUE(f.widget("Texts[1]").tabStop);
    EXPECT_EQ(tabPosition(f, Texts, 1), 0);
}

TEST(Finish, ShowsTheGridColumnsOfPositiveWidth) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
    // The sixth of the nine widths is 0, which hides the Discount column; the other eight are
    // positive.
    ASSERT_EQ(f.call("tSetColumnWidths", {i16(68), i16(115), i16(41), i16(41), i16(64), i16(0), i16(64), i16(64),
                                          i16(64)}),
              Status::Success);
    ASSERT_EQ(f.call("tDisplayLines", {i16(3)}), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    // tDisplayLines was given 3, so rows 0 to 2 are the ones Finish works on.
    for (int r = 0; r < 3; ++r) {
        const std::string row = "[" + std::to_string(r) + "]";
        EXPECT_FALSE(f.widget("Discount" + row).visible) << r;
        EXPECT_TRUE(f.widget("InventNo" + row).visible) << r;
        EXPECT_TRUE(f.widget("Total" + row).visible) << r;
        EXPECT_TRUE(f.widget("Qty" + row).locked) << r;
    }
    // A column's total follows its cells: with width 0, the total box under Discount stays hidden
    // too.
    EXPECT_FALSE(f.widget("DiscountTotal").visible);
    EXPECT_TRUE(f.widget("SubTotalTotal").visible);
    EXPECT_TRUE(f.widget("TotalTotal").visible);
    // The dividers, frame lines and scroll bar belong to the grid as a whole, so a column of width
    // 0 does not take them away.
    for (const char* line : {"LineDiv5", "LineDiv6", "LineLeft", "LineTop", "LineBottom2", "InvoiceVScroll"})
        EXPECT_TRUE(f.widget(line).visible) << line;
}

TEST(Finish, FollowsTheShowFlagsForDepositAndFinalTotal) {
    struct {
        bool deposit, total;
    } const kCases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : kCases) {
        // Each combination needs its own control, since Finish shows widgets but does not hide
        // them again; a deposit box shown by one case would still be visible in the next.
        ControlFixture f;
        ASSERT_EQ(f.call("FormType", {Variant(2)}), Status::Success);
        ASSERT_EQ(f.call("tShowDeposit", {Variant::fromBool(c.deposit)}), Status::Success);
        ASSERT_EQ(f.call("tShowTotal", {Variant::fromBool(c.total)}), Status::Success);
        ASSERT_EQ(f.call("Finish"), Status::Success);
        // Each box and the line that goes with it follow one flag, so the two flags must act
        // independently in all four combinations.
        EXPECT_EQ(f.widget("Deposit").visible, c.deposit);
        EXPECT_EQ(f.widget("LineBottom3").visible, c.deposit);
        EXPECT_EQ(f.widget("FinalTotal").visible, c.total);
        EXPECT_EQ(f.widget("LineBottom4").visible, c.total);
        EXPECT_TRUE(f.widget("Deposit").locked);
        // No rows: no cell changes, the frame and scroll bar show all the same.
        EXPECT_FALSE(f.widget("InventNo[0]").visible);
        EXPECT_TRUE(f.widget("LineRight").visible);
        EXPECT_TRUE(f.widget("InvoiceVScroll").visible);
    }
}

// Form type 3 has no grid, so visibility depends on the item flags alone. The second label was
// never marked and has to stay hidden beside the first.
TEST(Finish, AFormWithoutGridShowsOnlyTheItemsMarkedVisible) {
    ControlFixture f;
    ASSERT_EQ(f.call("FormType", {Variant(3)}), Status::Success);
    ASSERT_EQ(f.call("AddLabel"), Status::Success);
    ASSERT_EQ(f.call("llVisible", {True()}), Status::Success);
    ASSERT_EQ(f.call("AddLabel"), Status::Success);
    ASSERT_EQ(f.call("AddShape"), Status::Success);
    ASSERT_EQ(f.call("sVisible", {Variant::boolean(1)}), Status::Success);  // any non-zero value
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_TRUE(f.widget("Labels[0]").visible);
    EXPECT_FALSE(f.widget("Labels[1]").visible);
    EXPECT_TRUE(f.widget("Shapes[0]").visible);
    for (const char* grid : {"InventNo[0]", "TotalTotal", "LineTop", "InvoiceVScroll"})
        EXPECT_FALSE(f.widget(grid).visible) << grid;
}

// cVisible only stores the flag. The widget changes when Finish runs, and Finish may be called
// more than once.
TEST(Finish, AVisibleFlagGivenAfterFinishWaitsForTheNextFinish) {
    ControlFixture f;
    ASSERT_EQ(f.call("AddCombo"), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    ASSERT_EQ(f.call("cVisible", {True()}), Status::Success);
    EXPECT_FALSE(f.widget("Combos[0]").visible);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_TRUE(f.widget("Combos[0]").visible);
}

// The visibility setters only record; Finish shows what is marked and hides
// nothing, so a shown text box marked hidden stays shown, Finish or not.
TEST(Finish, AnItemMarkedHiddenAfterFinishStaysShown) {
    ControlFixture f;
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbVisible", {True()}), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    ASSERT_EQ(f.call("tbVisible", {False()}), Status::Success);
    EXPECT_TRUE(f.widget("Texts[0]").visible);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_TRUE(f.widget("Texts[0]").visible);
}

TEST(Finish, ManyItemsWithHighTabIndexesEndInTabIndexOrder) {
    // A countdown from 32767 over thousands of items: the finished order is
    // the same as the round-by-round walk would give.
    ControlFixture f;
    // The indexes run from 32767 for item 0 down to 29768 for item 2999, the reverse of the order
    // in which the boxes are added. The finished order must therefore be the exact reverse of the
    // element order: item 2999 at 0 and item 0 at 2999.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(f.call("AddTextBox"), Status::Success);
        ASSERT_EQ(f.call("tbTabStop", {True()}), Status::Success);
        ASSERT_EQ(f.call("tbTabIndex", {i16(32767 - i)}), Status::Success);
    }
    ASSERT_EQ(f.call("Finish"), Status::Success);
    EXPECT_EQ(tabPosition(f, Texts, 2999), 0);  // the lowest index ends first
    EXPECT_EQ(tabPosition(f, Texts, 0), 2999);
}

// The whole Tab order of the surface, by widget name, first to last.
std::vector<std::string> wholeTabOrder(ControlFixture& f) {
    // The position is the first member of each pair, so sorting the pairs sorts by position; the
    // name would matter only for equal positions. Labels, shapes and lines are left out, as they
    // are not among the widgets a user can tab to.
    std::vector<std::pair<int32_t, std::string>> places;
    for (const auto& w : f.toolkit().widgetStates())
        if (w.kind == WidgetKind::TextBox || w.kind == WidgetKind::ComboBox || w.kind == WidgetKind::CheckBox ||
            w.kind == WidgetKind::VScrollBar)
            places.emplace_back(w.tabIndex, w.name);
    std::sort(places.begin(), places.end());
    std::vector<std::string> names;
    for (auto& [place, name] : places) names.push_back(std::move(name));
    return names;
}

// Finish against the round-by-round countdown, played on a plain list: for c
// from HighestTabIndex down to 1, each tab stop whose index is c (combo boxes,
// check boxes, text boxes in item order, then the grid's first cell) moves to
// the front. Random forms, small indexes so that many items share one.
TEST(Finish, GivesTheOrderOfTheRoundByRoundCountdown) {
    // The fixed seed gives the same 40 forms in each run, and the form number in the trace is
    // enough to find a failing one again.
    std::mt19937 random(20261222);
    for (int form = 0; form < 40; ++form) {
        SCOPED_TRACE("form " + std::to_string(form));
        ControlFixture f;
        // Odd forms have a grid, even ones have none. The grid's tab index lies between -1 and 4.
        const bool grid = form % 2 == 1;
        if (grid) {
            ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
            ASSERT_EQ(f.call("tTabIndex", {i16(int(random() % 6) - 1)}), Status::Success);
        }
        // The test's own record of what it told the control; the expected order is worked out from
        // these records and not from the control's item tables.
        struct Item {
            std::string name;
            bool stop;
            int index;
        };
        std::vector<Item> combos, checks, texts;
        const int count = 1 + int(random() % 12);
        for (int i = 0; i < count; ++i) {
            const int kind = int(random() % 3);
            // About three items in four are tab stops, with indexes from -1 to 5. That mixes ties,
            // items that are passed over and indexes below 1, which no round reaches.
            const bool stop = random() % 4 != 0;
            const int index = int(random() % 7) - 1;
            // This array and the four after it are all indexed by kind, so their entries must stay
            // in the same sequence: combo box, check box, text box.
            const char* add[] = {"AddCombo", "AddCheckBox", "AddTextBox"};
            const char* tabStop[] = {"cTabStop", "cbTabStop", "tbTabStop"};
            const char* tabIndex[] = {"cTabIndex", "cbTabIndex", "tbTabIndex"};
            const char* array[] = {"Combos", "Checks", "Texts"};
            std::vector<Item>* lists[] = {&combos, &checks, &texts};
            ASSERT_EQ(f.call(add[kind]), Status::Success);
            ASSERT_EQ(f.call(tabStop[kind], {Variant::fromBool(stop)}), Status::Success);
            ASSERT_EQ(f.call(tabIndex[kind], {i16(index)}), Status::Success);
            std::vector<Item>& list = *lists[kind];
            // The list's size before the push is the new item's element index: the third text box
            // finds two in the list and is named Texts[2].
            list.push_back({std::string(array[kind]) + "[" + std::to_string(list.size()) + "]", stop, index});
        }

        // The starting order has to be read after all items are loaded, since loading adds widgets
        // to it, and before Finish, which changes it.
        std::vector<std::string> order = wholeTabOrder(f);
        const int highest = f.state().HighestTabIndex;
        const int gridIndex = f.state().Grid.GridTabIndex;
        // Rotating the range from the start up to and including the item puts it first and shifts
        // those before it by one, keeping their order: with C chosen, A B C D becomes C A B D. A
        // failed assertion leaves only this lambda, not the whole test.
        const auto toFront = [&](const std::string& name) {
            auto it = std::find(order.begin(), order.end(), name);
            ASSERT_NE(it, order.end()) << name;
            std::rotate(order.begin(), it, it + 1);
        };
        // The countdown ends at 1, so items with index 0 or -1 are never moved and keep their
        // order behind the moved ones.
        for (int c = highest; c >= 1; --c) {
            for (const auto* list : {&combos, &checks, &texts})
                for (const Item& item : *list)
                    if (item.stop && item.index == c) toFront(item.name);
            // The grid's cell comes last in the round, which puts it in front of the items that
            // share its index.
            if (grid && gridIndex == c) toFront("InventNo[0]");
        }

        ASSERT_EQ(f.call("Finish"), Status::Success);
        EXPECT_EQ(wholeTabOrder(f), order);
        // With no tab index above 0 Finish does not apply the items' tab stop flags, so there is
        // nothing to compare for such a form.
        if (highest < 1) continue;
        // Once there is at least one round, the flags are applied to all items, including those
        // whose own index is 0 or -1.
        for (const auto* list : {&combos, &checks, &texts})
            for (const Item& item : *list) EXPECT_EQ(f.widget(item.name).tabStop, item.stop) << item.name;
    }
}

}  // namespace
}  // namespace paperlet
