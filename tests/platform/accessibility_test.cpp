// What a screen reader learns of a finished form: the grid is a table of the
// stored lines with its headers, every text can be read, the widget or cell
// with the keyboard focus is the accessible focus as the user moves, and a
// scroll is heard as the focus coming to the line the cell shows now.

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

    // A grid of three rows over a store of six lines, five of them given,
    // with a text box, a label and a shape beside it, finished.
    void buildForm() {
        ASSERT_EQ(f.call("FormType", {Variant(1)}), Status::Success);
        ASSERT_EQ(f.call("tDisplayLines", {i16(3)}), Status::Success);
        ASSERT_EQ(f.call("tSetDimensions", {Variant(10), Variant(100), Variant(585)}), Status::Success);
        ASSERT_EQ(f.call("TransactionCount", {Variant(6)}), Status::Success);
        ASSERT_EQ(f.call("AddTrans", {Variant(u"A-1"), Variant(u"Bolts"), Variant(u"pcs"), Variant(2.0), Variant(0.5),
                                      Variant(), Variant(1.0), Variant(0.19), Variant(1.19)}),
                  Status::Success);
        for (const char16_t* item : {u"A-2", u"A-3", u"A-4", u"A-5"})
            ASSERT_EQ(f.call("AddTrans", {Variant(item), Variant(u"Nuts"), Variant(u"pcs"), Variant(1.5), Variant(3.0),
                                          Variant(), Variant(), Variant(), Variant(4.5)}),
                      Status::Success);
        ASSERT_EQ(f.call("AddShape"), Status::Success);
        ASSERT_EQ(f.call("sVisible", {True()}), Status::Success);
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

    QAccessibleInterface* grid() { return interfaceOf("Cells"); }

    // The row (from 1) and text of the grid's accessible focus, "4: 1.5".
    std::string focusedPlace() {
        QAccessibleInterface* cell = grid() ? grid()->focusChild() : nullptr;
        if (!cell || !cell->tableCellInterface()) return "(none)";
        return std::to_string(cell->tableCellInterface()->rowIndex() + 1) + ": " +
               cell->text(QAccessible::Value).toStdString();
    }

    ControlFixture f;
};

TEST_F(Accessibility, TheGridIsATableOfTheStoredLinesWithItsHeaders) {
    buildForm();
    QAccessibleInterface* g = grid();
    ASSERT_NE(g, nullptr);
    QAccessibleTableInterface* table = g->tableInterface();
    ASSERT_NE(table, nullptr);
    // Six lines in the store, three rows on screen.
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), 9);
    EXPECT_EQ(g->childCount(), 54);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c) {
        QAccessibleInterface* cell = table->cellAt(0, c);
        ASSERT_NE(cell, nullptr);
        const QList<QAccessibleInterface*> h = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(h.size(), 1);
        headers << h[0]->text(QAccessible::Name);
        // A cell is called by its text, its column and line its description.
        EXPECT_EQ(cell->text(QAccessible::Name), cell->text(QAccessible::Value).isEmpty()
                                                     ? QStringLiteral("blank")
                                                     : cell->text(QAccessible::Value));
        EXPECT_EQ(cell->text(QAccessible::Description), h[0]->text(QAccessible::Name) + QStringLiteral(", line 1 of 6"));
    }
    EXPECT_EQ(headers, (QStringList{"Item", "Description", "Unit", "Quantity", "Price", "Discount", "Subtotal", "Tax",
                                    "Total"}));

    // On screen a place reads as its cell shows it; off the screen, as a row
    // showing it would; an unwritten slot reads empty.
    struct {
        int row, column;
        const char* text;
        bool shown;
    } const kCases[] = {
        {0, 1, "Bolts", true}, {0, 3, "2.00", true}, {2, 0, "A-3", true},
        {4, 0, "A-5", false},  {4, 3, "1.5", false}, {4, 4, "3.00", false}, {4, 6, "", false},
        {5, 0, "", false},
    };
    for (const auto& c : kCases) {
        QAccessibleInterface* cell = table->cellAt(c.row, c.column);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(cell->text(QAccessible::Value).toStdString(), c.text) << c.row << "," << c.column;
        // An empty place says "blank", never its column's name.
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), *c.text ? c.text : "blank");
        ASSERT_NE(cell->textInterface(), nullptr);
        EXPECT_EQ(cell->textInterface()->text(0, -1).toStdString(), c.text);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->state().invisible, !c.shown) << c.row << "," << c.column;
        EXPECT_EQ(g->indexOfChild(cell), c.row * 9 + c.column);
    }
    EXPECT_EQ(table->cellAt(6, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 9), nullptr);

    // The grid's extent is its cells': three rows, not the whole form.
    const QRect extent = g->rect();
    EXPECT_EQ(extent.height(), 3 * 17 - 1);
    EXPECT_LT(extent.width(), 585);
}

TEST_F(Accessibility, TheFocusedCellIsTheAccessibleFocusAsTheArrowKeysMoveIt) {
    buildForm();
    ASSERT_EQ(f.toolkit().userFocus("Qty", 0), Status::Success);
    EXPECT_EQ(accessibleFocus(), "2.00");
    EXPECT_EQ(focusedPlace(), "1: 2.00");
    ASSERT_EQ(f.toolkit().userKey("Qty", 0, kDown, false), Status::Success);
    EXPECT_EQ(focusedPlace(), "2: 1.50");
    ASSERT_EQ(f.toolkit().userKey("Qty", 1, kRight, false), Status::Success);
    EXPECT_EQ(accessibleFocus(), "3.00");

    QAccessibleInterface* cell = grid()->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 4);
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Price, line 2 of 6"));
    EXPECT_TRUE(cell->state().focused);
    EXPECT_TRUE(cell->state().readOnly);
}

// Down in the last row scrolls: the cell keeps the focus on screen, and to a
// screen reader the focus comes to the next line, with its row and text.
// (Qt raises the events only while a client listens: scripts/a11y_check.py
// hears them over the real bridge.)
TEST_F(Accessibility, AScrollMovesTheAccessibleFocusToTheNextLine) {
    buildForm();
    ASSERT_EQ(f.call("Finish"), Status::Success);
    ASSERT_EQ(f.toolkit().userFocus("Qty", 2), Status::Success);
    EXPECT_EQ(focusedPlace(), "3: 1.50");
    ASSERT_EQ(f.toolkit().userKey("Qty", 2, kDown, false), Status::Success);
    EXPECT_EQ(focusedPlace(), "4: 1.5");
    QAccessibleInterface* cell = grid()->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 3);
    // Row 1 has gone off the screen and still reads.
    QAccessibleInterface* first = grid()->tableInterface()->cellAt(0, 0);
    EXPECT_TRUE(first->state().invisible);
    EXPECT_EQ(first->text(QAccessible::Value), QStringLiteral("A-1"));

    // The bar scrolls the same way, and back up to the top.
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 0), Status::Success);
    EXPECT_EQ(focusedPlace(), "3: 1.5");
    QAccessibleInterface* bar = interfaceOf("InvoiceVScroll");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Lines"));
    // The bar reads as the first line it shows.
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("line 1 of 6"));
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 2), Status::Success);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("line 3 of 6"));
    ASSERT_EQ(f.toolkit().userScroll("InvoiceVScroll", 0), Status::Success);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 3);
}

TEST_F(Accessibility, TotalsAndPlacedItemsAreReadByWhatTheyAreWithTheirText) {
    buildForm();
    ASSERT_EQ(f.call("TTotal", {Variant(u"1.19")}), Status::Success);
    ASSERT_EQ(f.call("FTotal", {Variant(u"12.5")}), Status::Success);
    struct {
        const char* widget;
        const char* name;
        const char* text;
    } const kCases[] = {
        {"TotalTotal", "Total", "1.19"},
        {"FinalTotal", "Amount due", "12.50"},
        {"DiscountTotal", "Discount total", ""},
        // A label says its caption, its line breaks as spaces.
        {"Labels[0]", "Invoice No.", "Invoice\nNo."},
    };
    for (const auto& c : kCases) {
        QAccessibleInterface* a = interfaceOf(c.widget);
        ASSERT_NE(a, nullptr) << c.widget;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
        ASSERT_NE(a->textInterface(), nullptr) << c.widget;
        EXPECT_EQ(a->textInterface()->text(0, -1).toStdString(), c.text);
    }

    // A text box's tool tip is its description, not its name: copies of
    // element 0 inherit it.
    ASSERT_EQ(f.call("TextBox", {i16(0), Variant(u"2024-03-14")}), Status::Success);
    ASSERT_EQ(f.call("tbToolTip", {Variant(u"Invoice date")}), Status::Success);
    QAccessibleInterface* text = interfaceOf("Texts[0]");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(QAccessible::Description), QStringLiteral("Invoice date"));
    EXPECT_NE(text->text(QAccessible::Name), QStringLiteral("Invoice date"));
    EXPECT_EQ(text->textInterface()->text(0, -1), QStringLiteral("2024-03-14"));

    ASSERT_EQ(f.toolkit().userFocus("FinalTotal", std::nullopt), Status::Success);
    EXPECT_EQ(accessibleFocus(), "Amount due");

    // The totals are the table's footer, its summary, each with its value.
    QAccessibleInterface* footer = grid()->tableInterface()->summary();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->role(), QAccessible::Footer);
    EXPECT_EQ(footer->parent(), grid());
    std::vector<std::string> totals;
    for (int i = 0; i < footer->childCount(); ++i) {
        QAccessibleInterface* t = footer->child(i);
        EXPECT_EQ(t->parent(), footer);
        EXPECT_EQ(footer->indexOfChild(t), i);
        totals.push_back(t->text(QAccessible::Name).toStdString() + " " + t->textInterface()->text(0, -1).toStdString());
    }
    EXPECT_NE(std::find(totals.begin(), totals.end(), "Total 1.19"), totals.end());
    EXPECT_NE(std::find(totals.begin(), totals.end(), "Amount due 12.50"), totals.end());
    EXPECT_EQ(totals.front().rfind("Discount total", 0), 0u);
}

// Flat review finds a text by its characters' extents: each lies where the
// character is painted, the second row below the first, and a point inside
// one leads back to its offset. A cell's characters lie in the cell.
TEST_F(Accessibility, EveryCharacterHasTheExtentsItIsPaintedAt) {
    buildForm();
    ASSERT_EQ(f.call("TextBox", {i16(0), Variant(u"2024-03-14")}), Status::Success);
    f.toolkit().surface()->window()->show();
    auto local = [](QWidget* w, const QRect& r) { return QRect(w->mapFromGlobal(r.topLeft()), r.size()); };

    // A label of two rows, "Invoice" over "No.".
    auto* label = f.toolkit().surface()->findChild<QWidget*>(QStringLiteral("Labels[0]"));
    ASSERT_NE(label, nullptr);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(label)->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->characterCount(), 11);  // "Invoice\nNo."
    std::vector<QRect> chars;
    for (int i = 0; i < text->characterCount(); ++i) {
        const QRect r = text->characterRect(i);
        chars.push_back(local(label, r));
        EXPECT_FALSE(r.isEmpty()) << i;
        if (i != 7) EXPECT_EQ(text->offsetAtPoint(r.center()), i) << i;
    }
    EXPECT_LE(chars[0].right(), chars[1].left());
    EXPECT_EQ(chars[0].top(), chars[6].top());
    EXPECT_GE(chars[8].top(), chars[0].bottom());
    EXPECT_EQ(chars[8].left(), chars[0].left());

    // The text box's ink lies within its characters' boxes, from the first.
    auto* box = f.toolkit().surface()->findChild<QWidget*>(QStringLiteral("Texts[0]"));
    ASSERT_NE(box, nullptr);
    QAccessibleTextInterface* date = QAccessible::queryAccessibleInterface(box)->textInterface();
    const QRect row = local(box, date->characterRect(0)).united(local(box, date->characterRect(9)));
    ASSERT_FALSE(row.isEmpty());
    const QImage shot = box->grab().toImage();
    QRect ink;
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x)
            if (qGray(shot.pixel(x, y)) < 128) ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(row.adjusted(-1, -1, 1, 1).contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width()
                                                         << "x" << ink.height() << " row " << row.x() << "," << row.y()
                                                         << " " << row.width() << "x" << row.height();
    EXPECT_LE(std::abs(ink.left() - row.left()), 2);
    EXPECT_LE(std::abs(ink.right() - row.right()), 2);

    // A cell's characters lie in the cell; a place off the screen shows nowhere.
    QAccessibleInterface* cell = grid()->tableInterface()->cellAt(0, 1);  // "Bolts"
    const QRect first = cell->textInterface()->characterRect(0);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_TRUE(cell->rect().contains(first));
    EXPECT_TRUE(grid()->tableInterface()->cellAt(4, 0)->textInterface()->characterRect(0).isEmpty());
}

// The form's tree holds what can be read: no shape, no line, no sheet.
TEST_F(Accessibility, DecorationAndTheSheetsStayOutOfTheTree) {
    buildForm();
    ASSERT_EQ(f.call("Finish"), Status::Success);
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(f.toolkit().surface());
    ASSERT_NE(surface, nullptr);
    std::vector<std::string> names;
    bool table = false;
    for (int i = 0; i < surface->childCount(); ++i) {
        QAccessibleInterface* c = surface->child(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(surface->indexOfChild(c), i);
        EXPECT_EQ(c->parent(), surface);
        EXPECT_NE(c->role(), QAccessible::Separator);
        EXPECT_NE(c->role(), QAccessible::Graphic);
        EXPECT_NE(c->role(), QAccessible::Client);
        EXPECT_FALSE(c->text(QAccessible::Name).isEmpty()) << i;
        table = table || c->role() == QAccessible::Table;
        names.push_back(c->text(QAccessible::Name).toStdString());
    }
    EXPECT_TRUE(table);
    f.toolkit().surface()->window()->show();
    // In reading order: a child further down starts below the middle of
    // the one before, one on the same row lies to its right.
    for (int i = 1; i < surface->childCount(); ++i) {
        const QRect a = surface->child(i - 1)->rect(), b = surface->child(i)->rect();
        EXPECT_TRUE(b.top() >= a.center().y() || b.left() >= a.left())
            << i << ": " << b.x() << "," << b.y() << " after " << a.x() << "," << a.y() << " " << a.width() << "x"
            << a.height();
    }
    for (const char* shown : {"Lines", "Total", "Amount due", "Invoice No.", "Texts[0]"})
        EXPECT_NE(std::find(names.begin(), names.end(), shown), names.end()) << shown;
}

// A form without a grid (a statement, form type 3) has no table to read.
TEST_F(Accessibility, AFormWithoutAGridHasNoTable) {
    ASSERT_EQ(f.call("FormType", {Variant(3)}), Status::Success);
    ASSERT_EQ(f.call("AddTextBox"), Status::Success);
    ASSERT_EQ(f.call("tbVisible", {True()}), Status::Success);
    ASSERT_EQ(f.call("Finish"), Status::Success);
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(f.toolkit().surface());
    ASSERT_NE(surface, nullptr);
    EXPECT_GT(surface->childCount(), 0);
    for (int i = 0; i < surface->childCount(); ++i) EXPECT_NE(surface->child(i)->role(), QAccessible::Table) << i;
}

TEST_F(Accessibility, AHostNamesTheColumnsInItsOwnWords) {
    buildForm();
    ASSERT_EQ(f.toolkit().setColumnHeader(3, u"Menge"), Status::Success);
    QAccessibleInterface* cell = grid()->tableInterface()->cellAt(0, 3);
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Menge, line 1 of 6"));
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Menge"));
    ASSERT_EQ(f.toolkit().setColumnHeader(3, u""), Status::Success);
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Quantity, line 1 of 6"));
    EXPECT_EQ(f.toolkit().setColumnHeader(9, u"Extra"), Status::InvalidArgument);
    EXPECT_EQ(f.toolkit().setColumnHeader(-1, u"Extra"), Status::InvalidArgument);
}

}  // namespace
}  // namespace paperlet
