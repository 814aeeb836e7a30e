// What only the Qt backend does: its widgets' places and names, the surface
// as a widget, clicks delivered as Qt delivers them, accessibility and tool
// tips. What the shared toolkit decides runs on every backend in
// toolkit_test.cpp.

#include "platform/qt/qt_toolkit.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QTextDocument>

#include <memory>

namespace paperlet::qt {
namespace {

using namespace paperlet::test;

// -- Native widgets ------------------------------------------------------------------
// What the shared toolkit holds is checked on every backend (toolkit_test.cpp);
// these are the Qt widgets that show it.

TEST_F(ToolkitTest, AWidgetLiesOnTheNearestWholePixelsOfItsPlace) {
    // Whole sides come from rounding: 10.4 goes to 10, 20.5 up to 21 and 80.6 to 81, while 16
    // stays as it is.
    ASSERT_EQ(tk.move({kText, 0}, 10.4f, 20.5f, 80.6f, 16.0f), Status::Success);
    EXPECT_EQ(widget("Texts[0]")->geometry(), QRect(10, 21, 81, 16));
    // Only the given sides change.
    ASSERT_EQ(tk.move({kText, 0}, 1, 2), Status::Success);
    // The two-number form sets left and top only, so the width of 81 and height of 16 must survive
    // from the first call.
    EXPECT_EQ(widget("Texts[0]")->geometry(), QRect(1, 2, 81, 16));

    // Its own setting says shown; the widget is not while the surface is not.
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Visible, true), Status::Success);
    // The stored setting and Qt's answer differ on purpose. isVisible() is true only when the
    // widget and its ancestors up to the window are shown, so it cannot be used to read the
    // setting back.
    EXPECT_TRUE(state("Checks[0]").visible);
    EXPECT_FALSE(widget("Checks[0]")->isVisible());
}

// The size is read last, so it also shows that the refused width of -1 left the earlier one
// standing: 612.4 was rounded to 612 and is still there.
TEST_F(ToolkitTest, TheSurfaceWidgetTakesTheSurfacesSize) {
    EXPECT_EQ(tk.setSurfaceWidth(612.4f), Status::Success);
    EXPECT_EQ(tk.setSurfaceHeight(340), Status::Success);
    EXPECT_EQ(tk.setSurfaceWidth(-1), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.surface()->size(), QSize(612, 340));
}

TEST_F(ToolkitTest, ALoadedElementsWidgetIsPlacedAsElementZeroWasAndHidden) {
    const WidgetRef first{kText, 0};
    ASSERT_EQ(tk.move(first, 4, 41, 81, 33), Status::Success);
    ASSERT_EQ(tk.setBool(first, Prop::Visible, true), Status::Success);
    ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
    // Element zero moves away after the load, so the next check proves two things: element 1 took
    // the place that held when it was loaded, and it does not follow element zero afterwards.
    ASSERT_EQ(tk.move(first, 100, 100), Status::Success);
    EXPECT_EQ(widget("Texts[1]")->geometry(), QRect(4, 41, 81, 33));
    // isHidden() asks about the widget itself. isVisible() would be false under an unshown surface
    // whatever the load did, and so would prove nothing. Element zero is set visible above, so
    // this setting is seen not to be carried over.
    EXPECT_TRUE(widget("Texts[1]")->isHidden());

    // Unlike Visible, Enabled is taken over from element zero.
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.loadElement(kCheck, 1), Status::Success);
    EXPECT_FALSE(widget("Checks[1]")->isEnabled());
}

// In the first case the parent is declared before the toolkit, so it is destroyed after it and the
// surface never loses its parent early.
TEST(ToolkitSurface, IsAChildOfTheGivenParentOrATopLevelWidget) {
    QWidget parent;
    QtToolkit child(&parent);
    EXPECT_EQ(child.surface()->parentWidget(), &parent);
    QtToolkit alone;
    EXPECT_TRUE(alone.surface()->isWindow());
}

TEST(ToolkitSurface, AToolkitWhoseSurfaceWasDeletedRefusesEverythingWithoutCrashing) {
    auto parent = std::make_unique<QWidget>();
    QtToolkit tk(parent.get());
    ASSERT_EQ(tk.createWidget(kText, WidgetKind::TextBox, "Texts", true), Status::Success);
    // Deleting a QWidget deletes its children, so the surface goes here while the toolkit object
    // lives on. From now on calls that report a Status give Unexpected, and those that return data
    // give an empty list or a null image.
    parent.reset();
    EXPECT_EQ(tk.surface(), nullptr);
    EXPECT_EQ(tk.setInt({kText, 0}, Prop::BackColor, 0), Status::Unexpected);
    EXPECT_EQ(tk.loadElement(kText, 1), Status::Unexpected);
    EXPECT_TRUE(tk.widgetStates().empty());
    EXPECT_TRUE(tk.render().isNull());
    EXPECT_EQ(tk.userFocus("Texts", 0), Status::Unexpected);
}

TEST_F(ToolkitTest, EveryWidgetIsNamedForTheDumpAndForAccessibility) {
    // Index 3 is loaded without 1 or 2 being loaded here, since element indexes may have gaps.
    // Elements are named with their index, as in Texts[3], while Bar and Note go by the bare name.
    ASSERT_EQ(tk.loadElement(kText, 3), Status::Success);
    for (const char* name : {"Texts[0]", "Texts[3]", "Bar", "Note", "Lines[0]"}) {
        QWidget* w = widget(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->accessibleName(), QString::fromUtf8(name));
        EXPECT_EQ(state(name).name, name);
    }
}

TEST_F(ToolkitTest, ACheckBoxDoesNotToggleWhenClicked) {
    for (bool enabled : {false, true}) {
        const WidgetRef check{kCheck, 0};
        show(check, 10, 10, 100, 20);
        ASSERT_EQ(tk.setBool(check, Prop::Enabled, enabled), Status::Success);
        // The value starts at 1 in both passes, so a toggle by the click or by the key would show
        // as a changed value at the end.
        ASSERT_EQ(tk.setInt(check, Prop::Value, 1), Status::Success);
        // Focus is accepted even in the disabled pass; it is the key below that a disabled check
        // box refuses, with InvalidArgument.
        ASSERT_EQ(tk.userFocus("Checks", 0), Status::Success);
        QWidget* w = widget("Checks[0]");
        const QPointF at(8, 10);
        // The buttons argument is the state after the event, as Qt defines it: the left button is
        // held on the press and no button is held on the release.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(t, at, w->mapToGlobal(at), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &click);
        }
        ASSERT_EQ(tk.userKey("Checks", 0, 32, false), enabled ? Status::Success : Status::InvalidArgument);
        EXPECT_EQ(state("Checks[0]").value, 1) << (enabled ? "enabled" : "disabled");
    }
}

// -- The mouse ---------------------------------------------------------------------------

// A click at a point of the surface's window, delivered the way Qt delivers one.
void click(QtToolkit& tk, QPoint at) {
    QWidget* surface = tk.surface();
    // The surface needs a native window before windowHandle() gives one to send to, and processing
    // events lets Qt finish showing it before the click arrives.
    surface->show();
    QCoreApplication::processEvents();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, at, surface->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // The event goes to the window, not to a widget, so Qt itself picks the child under the
        // point. Sending it straight to a widget would skip the choice that these tests are about.
        QApplication::sendEvent(surface->windowHandle(), &e);
    }
}

TEST_F(ToolkitTest, AClickFocusesTheTopmostWidgetThroughShapesAndLines) {
    show({kText, 0}, 10, 10, 100, 40);
    ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
    show({kText, 1}, 60, 10, 100, 40);  // later, so on top where they overlap
    // The shape spans 0 to 200 by 0 to 60 and so covers both click points below, yet must not take
    // either click.
    show({kShape, 0}, 0, 0, 200, 60);
    ASSERT_EQ(tk.setBool({kLine, 0}, Prop::Visible, true), Status::Success);
    click(tk, {30, 30});
    EXPECT_EQ(tk.focusName(), "Texts[0]");
    // Texts[0] spans x 10 to 110 and Texts[1] 60 to 160. The click at x 30 met only the first; x
    // 80 lies in both, and the later one wins.
    click(tk, {80, 30});
    EXPECT_EQ(tk.focusName(), "Texts[1]");
    click(tk, {300, 200});  // nothing there
    EXPECT_EQ(tk.focusName(), "Texts[1]");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]", "lost Texts[0]", "got Texts[1]"}));
}

TEST_F(ToolkitTest, AClickOnTheScrollBarsArrowStepsItsValue) {
    show({kBar, 0}, 300, 10, 14, 100);
    ASSERT_EQ(tk.setInt({kBar, 0}, Prop::Max, 10), Status::Success);
    // The bar spans x 300 to 314 and y 10 to 110, so this point is midway across and 5 above the
    // bottom, on the lower arrow. Focus is logged before the value change.
    click(tk, {307, 105});
    EXPECT_EQ(state("Bar").value, 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Bar", "value Bar"}));
}

TEST_F(ToolkitTest, WidgetsTellAccessibilityClientsTheirNameRoleAndText) {
    // The text must come out as the accessible value and not as the name, which stays Texts[0] in
    // the table below.
    ASSERT_EQ(tk.setText({kText, 0}, Prop::Text, u"12.50"), Status::Success);
    ASSERT_EQ(tk.setInt({kCheck, 0}, Prop::Value, 1), Status::Success);
    ASSERT_EQ(tk.setAccessibleName({kBar, 0}, u"Lines"), Status::Success);
    // A widget is read by its caption, else the logic's name for it, else
    // its own; a shape is decoration, a separator without a name.
    struct {
        const char* widget;
        QAccessible::Role role;
        const char* name;
    } const kCases[] = {
        {"Texts[0]", QAccessible::EditableText, "Texts[0]"}, {"Combos[0]", QAccessible::ComboBox, "Combos[0]"},
        {"Checks[0]", QAccessible::CheckBox, "Checks[0]"},   {"Labels[0]", QAccessible::StaticText, "Labels[0]"},
        {"Shapes[0]", QAccessible::Separator, ""},           {"Bar", QAccessible::ScrollBar, "Lines"},
    };
    for (const auto& c : kCases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(c.widget));
        ASSERT_NE(a, nullptr) << c.widget;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.widget;
        EXPECT_EQ(a->role(), c.role) << c.widget;
    }
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(widget("Texts[0]"));
    EXPECT_EQ(text->text(QAccessible::Value), QStringLiteral("12.50"));
    ASSERT_NE(text->textInterface(), nullptr);
    // The end offset of -1 reads through to the end of the text here.
    EXPECT_EQ(text->textInterface()->text(0, -1), QStringLiteral("12.50"));
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(widget("Checks[0]"))->state().checked);
    ASSERT_NE(QAccessible::queryAccessibleInterface(widget("Bar"))->valueInterface(), nullptr);
}

// -- Plain text ----------------------------------------------------------------------------

TEST_F(ToolkitTest, ToolTipsShowTheHostsTextLiterally) {
    const std::u16string raw = u"<img src=\"x.png\"><b>bold</b> & <a href='y'>link</a>";
    for (WidgetRef w : {WidgetRef{kText, 0}, WidgetRef{kLabel, 0}, WidgetRef{kBar, 0}}) {
        ASSERT_EQ(tk.setText(w, Prop::ToolTipText, raw), Status::Success);
    }
    for (const char* name : {"Texts[0]", "Labels[0]", "Bar"}) {
        EXPECT_EQ(state(name).toolTip, raw) << name;
        QTextDocument shown;
        // Qt takes a tool tip that looks like markup as rich text, so the widget's own string has
        // to be escaped while the state keeps the raw one. Reading it as HTML and back to plain
        // text gives what a user would see.
        shown.setHtml(widget(name)->toolTip());
        EXPECT_EQ(shown.toPlainText().toStdU16String(), raw) << name;
    }
    ASSERT_EQ(tk.setText({kText, 0}, Prop::ToolTipText, u""), Status::Success);
    EXPECT_TRUE(widget("Texts[0]")->toolTip().isEmpty());
}

}  // namespace
}  // namespace paperlet::qt
