// Reading a long text by keyboard and copying out of the form: a focused text
// box scrolls through its rows with Up, Down, Page Up, Page Down, Ctrl+Home
// and Ctrl+End and stays where the user left it; Ctrl+C copies a text box's
// or the focused cell's text. The text stays read-only, the grid's keys stay
// the interface's.

#include "platform/text_box_keys.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>

#include <string>

namespace paperlet {
namespace {

using test::ControlFixture;
using test::True;

Variant i16(int v) { return Variant(int16_t(v)); }

constexpr int kUp = 38, kDown = 40, kPageDown = 34;

TEST(TextBoxKeys, WhatEachKeyDoesInABoxAndInACell) {
    struct {
        int vk;
        int16_t modifiers;
        bool cell;
        TextBoxKey key;
    } const kCases[] = {
        {38, 0, false, TextBoxKey::RowUp},    {40, 0, false, TextBoxKey::RowDown},
        {33, 0, false, TextBoxKey::PageUp},   {34, 0, false, TextBoxKey::PageDown},
        {36, 2, false, TextBoxKey::Top},      {35, 2, false, TextBoxKey::End},
        {36, 0, false, TextBoxKey::None},     {'C', 2, false, TextBoxKey::Copy},
        {45, 2, false, TextBoxKey::Copy},     {'C', 0, false, TextBoxKey::None},
        {'C', 6, false, TextBoxKey::None},    {'C', 3, false, TextBoxKey::None},
        // A cell keeps its arrows; only Ctrl+C is added.
        {40, 0, true, TextBoxKey::None},      {35, 2, true, TextBoxKey::None},
        {'C', 2, true, TextBoxKey::Copy},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(textBoxKeyOf(c.vk, c.modifiers, c.cell), c.key) << c.vk << " " << c.modifiers << " " << c.cell;

    // 30 rows in a box of 3: never past the row that shows the last.
    EXPECT_EQ(scrolledRow(TextBoxKey::RowDown, 0, 30, 3), 1);
    EXPECT_EQ(scrolledRow(TextBoxKey::RowUp, 0, 30, 3), 0);
    EXPECT_EQ(scrolledRow(TextBoxKey::PageDown, 26, 30, 3), 27);
    EXPECT_EQ(scrolledRow(TextBoxKey::End, 0, 30, 3), 27);
    EXPECT_EQ(scrolledRow(TextBoxKey::Top, 27, 30, 3), 0);
    EXPECT_EQ(scrolledRow(TextBoxKey::RowDown, 0, 2, 3), 0);
    EXPECT_EQ(rowCount(u"a\r\nb\nc\rd"), 4);
    EXPECT_EQ(rowStart(u"a\r\nb\nc\rd", 2), 5u);
}

class ReadAndCopy : public ::testing::Test {
protected:
    // An invoice with one line, its number in Texts[1] and a note of 30 rows
    // in a box of 100 by 40 pixels (Texts[5]).
    void SetUp() override {
        ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
        ASSERT_EQ(f.call("tDisplayLines", {i16(3)}), Status::Success);
        ASSERT_EQ(f.call("tSetDimensions", {Variant(10), Variant(200), Variant(585)}), Status::Success);
        ASSERT_EQ(f.call("TransactionCount", {Variant(1)}), Status::Success);
        ASSERT_EQ(f.call("AddTrans", {Variant(u"A-1"), Variant(u"Bolts"), Variant(u"pcs"), Variant(2.0), Variant(0.5),
                                      Variant(), Variant(1.0), Variant(0.19), Variant(1.19)}),
                  Status::Success);
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(f.call("AddTextBox"), Status::Success);
            ASSERT_EQ(f.call("tbSetDimensions", {Variant(10 + 110 * (i % 3)), Variant(10 + 60 * (i / 3)), Variant(100),
                                                 Variant(40)}),
                      Status::Success);
            ASSERT_EQ(f.call("tbFontName", {Variant(u"Liberation Sans")}), Status::Success);
            ASSERT_EQ(f.call("tbVisible", {True()}), Status::Success);
        }
        ASSERT_EQ(f.call("TextBox", {i16(1), Variant(u"10482")}), Status::Success);
        std::u16string note;
        for (int i = 1; i <= 30; ++i) {
            const std::string row = "row " + std::to_string(i);
            note += (i > 1 ? u"|" : u"") + std::u16string(row.begin(), row.end());
        }
        ASSERT_EQ(f.call("TextBox", {i16(5), Variant(note)}), Status::Success);
        ASSERT_EQ(f.call("Finish"), Status::Success);
        f.toolkit().surface()->window()->show();
    }

    QWidget* widget(const char* name) { return f.toolkit().surface()->findChild<QWidget*>(QString::fromLatin1(name)); }

    // Ctrl and a key, pressed in the widget with the focus.
    void ctrl(Qt::Key key) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
        QApplication::sendEvent(w, &release);
    }

    // Whether row `n` (from 1) of the note is painted inside its box: its
    // first character has extents there.
    bool rowShows(int n) {
        QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(widget("Texts[5]"))->textInterface();
        const QString text = t->text(0, -1);
        const int at = text.indexOf(QStringLiteral("row %1").arg(n) + (n < 30 ? QStringLiteral("\n") : QString()));
        return at >= 0 && !t->characterRect(at).isEmpty();
    }

    ControlFixture f;
};

TEST_F(ReadAndCopy, TheThirtiethRowOfALongTextIsReadByKeyboard) {
    ASSERT_EQ(f.toolkit().userFocus("Texts", 5), Status::Success);
    EXPECT_TRUE(rowShows(1));
    EXPECT_FALSE(rowShows(30));
    ASSERT_EQ(f.toolkit().userKey("Texts", 5, kDown, false), Status::Success);
    EXPECT_FALSE(rowShows(1));
    EXPECT_TRUE(rowShows(2));
    ASSERT_EQ(f.toolkit().userKey("Texts", 5, kPageDown, false), Status::Success);
    EXPECT_FALSE(rowShows(2));
    ctrl(Qt::Key_End);
    EXPECT_TRUE(rowShows(30));
    // A reader's caret is at the first row shown, which it reads.
    QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(widget("Texts[5]"))->textInterface();
    auto caretRow = [&] {
        int start = 0, end = 0;
        return t->textAtOffset(t->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    const QString last = caretRow();
    EXPECT_TRUE(last.startsWith(QStringLiteral("row 2"))) << last.toStdString();
    EXPECT_TRUE(rowShows(last.mid(4).toInt()));
    ASSERT_EQ(f.toolkit().userKey("Texts", 5, kUp, false), Status::Success);
    EXPECT_EQ(caretRow(), QStringLiteral("row %1").arg(last.mid(4).toInt() - 1));

    // The view stays where the user left it when the focus goes and comes back.
    ASSERT_EQ(f.toolkit().userFocus("Texts", 1), Status::Success);
    ASSERT_EQ(f.toolkit().userFocus("Texts", 5), Status::Success);
    EXPECT_FALSE(rowShows(1));
    ctrl(Qt::Key_Home);
    EXPECT_TRUE(rowShows(1));
    // The text itself is as the host set it.
    EXPECT_EQ(f.widget("Texts[5]").text.substr(0, 11), u"row 1\r\nrow ");
}

TEST_F(ReadAndCopy, CtrlCCopiesATextBoxOrTheFocusedCell) {
    QApplication::clipboard()->clear();
    ASSERT_EQ(f.toolkit().userFocus("Texts", 1), Status::Success);
    ctrl(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10482"));
    ASSERT_EQ(f.toolkit().userFocus("Texts", 5), Status::Success);
    ctrl(Qt::Key_C);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("row 1\nrow 2\n")));
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("\nrow 30")));
    ASSERT_EQ(f.toolkit().userFocus("Description", 0), Status::Success);
    ctrl(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bolts"));
    // The grid's keys are the interface's: Ctrl+C moved nothing.
    EXPECT_EQ(f.toolkit().focusName().value_or(""), "Description[0]");
}

}  // namespace
}  // namespace paperlet
