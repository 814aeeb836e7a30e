// What a screen reader learns of a finished form: every cell and total box
// has a name it can say, placed items give their text, and the widget or cell
// with the keyboard focus is the accessible focus as the user moves.

#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace paperlet {
namespace {

using test::ControlFixture;
using test::True;

constexpr int kRight = 39, kDown = 40;

Variant i16(int v) { return Variant(int16_t(v)); }

class Accessibility : public ::testing::Test {
protected:

    // A grid of three rows with a text box beside it, finished.
    void buildForm() {
        ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
        ASSERT_EQ(f.call("tDisplayLines", {i16(3)}), Status::Success);
        ASSERT_EQ(f.call("tSetDimensions", {Variant(10), Variant(100), Variant(585)}), Status::Success);
        ASSERT_EQ(f.call("TransactionCount", {Variant(3)}), Status::Success);
        ASSERT_EQ(f.call("AddTrans", {Variant(u"A-1"), Variant(u"Bolts"), Variant(u"pcs"), Variant(2.0), Variant(0.5),
                                      Variant(), Variant(1.0), Variant(0.19), Variant(1.19)}),
                  Status::Success);
        ASSERT_EQ(f.call("AddTextBox"), Status::Success);
        ASSERT_EQ(f.call("tbVisible", {True()}), Status::Success);
        ASSERT_EQ(f.call("AddLabel"), Status::Success);
        ASSERT_EQ(f.call("Label", {i16(0), Variant(u"Invoice|No.")}), Status::Success);
        ASSERT_EQ(f.call("llVisible", {True()}), Status::Success);
        ASSERT_EQ(f.call("Finish"), Status::Success);
    }

    QAccessibleInterface* interfaceOf(const char* objectName) {
        auto* w = f.toolkit().surface()->findChild<QWidget*>(QString::fromLatin1(objectName));
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }

    // The accessible focus of the surface's window, down to the innermost.
    std::string accessibleFocus() {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.toolkit().surface()->window());
        while (a && a->focusChild() && a->focusChild() != a) a = a->focusChild();
        return a ? a->text(QAccessible::Name).toStdString() : "(none)";
    }

    ControlFixture f;
};

TEST_F(Accessibility, TheFocusedCellIsTheAccessibleFocusAsTheArrowKeysMoveIt) {
    buildForm();
    ASSERT_EQ(f.toolkit().userFocus("Qty", 0), Status::Success);
    EXPECT_EQ(accessibleFocus(), "Qty, row 1");
    ASSERT_EQ(f.toolkit().userKey("Qty", 0, kDown, false), Status::Success);
    EXPECT_EQ(accessibleFocus(), "Qty, row 2");
    ASSERT_EQ(f.toolkit().userKey("Qty", 1, kRight, false), Status::Success);
    EXPECT_EQ(accessibleFocus(), "UnitPrice, row 2");

    QAccessibleInterface* grid = interfaceOf("Cells");
    ASSERT_NE(grid, nullptr);
    QAccessibleInterface* cell = grid->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("UnitPrice, row 2"));
    EXPECT_TRUE(cell->state().focused);
    EXPECT_TRUE(cell->state().readOnly);

    // The row's text is its value: row 1 holds the stored line.
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* c = grid->child(i);
        if (c && c->text(QAccessible::Name) == QLatin1String("Description, row 1")) {
            EXPECT_EQ(c->text(QAccessible::Value), QStringLiteral("Bolts"));
        }
    }
}

TEST_F(Accessibility, TotalBoxesAndPlacedItemsAreNamedAndGiveTheirText) {
    buildForm();
    ASSERT_EQ(f.call("TTotal", {Variant(u"1.19")}), Status::Success);
    QAccessibleInterface* total = interfaceOf("TotalTotal");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(QAccessible::Name), QStringLiteral("TotalTotal"));
    EXPECT_EQ(total->text(QAccessible::Value), QStringLiteral("1.19"));

    // A label says its caption, its line breaks as spaces.
    QAccessibleInterface* label = interfaceOf("Labels[0]");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Invoice No."));

    // A text box says its tool tip as its name once it has one, and its text as its value.
    ASSERT_EQ(f.call("TextBox", {i16(0), Variant(u"2024-03-14")}), Status::Success);
    ASSERT_EQ(f.call("tbToolTip", {Variant(u"Invoice number")}), Status::Success);
    QAccessibleInterface* text = interfaceOf("Texts[0]");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Invoice number"));
    EXPECT_EQ(text->text(QAccessible::Value), QStringLiteral("2024-03-14"));

    ASSERT_EQ(f.toolkit().userFocus("TotalTotal", std::nullopt), Status::Success);
    EXPECT_EQ(accessibleFocus(), "TotalTotal");
}

}  // namespace
}  // namespace paperlet
