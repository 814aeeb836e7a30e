// The tab order of a finished form, read two ways: as the dump lists it, and
// by pressing Tab and Shift+Tab through the shown form as a user does. Also
// how the Tab key of a host window enters the form and leaves it again.

#include "host/qt/paperlet_internal.h"
#include "host/widget_dump.h"

#include <paperlet/PaperletWidget.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace paperlet::host {
namespace {

using json = nlohmann::json;

// Placed items, each visible at its own place with its tab settings.
const char* const kCombo = R"(["AddCombo"], ["cSetDimensions", 10, 10, 100], ["cVisible", true])";
const char* const kText = R"(["AddTextBox"], ["tbSetDimensions", 10, 40, 100, 21], ["tbVisible", true])";
const char* const kCheck = R"(["AddCheckBox"], ["cbSetDimensions", 10, 70, 100, 17], ["cbVisible", true])";
const char* const kGrid =
    R"(["FormType", 1], ["tDisplayLines", 3], ["tSetDimensions", 10, 100, 585], ["TransactionCount", 3])";

struct TabCase {
    const char* name;
    std::string calls;  // the form before Finish, without its brackets
    std::vector<std::string> order;  // where the Tab key stops
    std::vector<std::string> places = {};  // the first places of the whole order, stops or not
};

std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

const TabCase kCases[] = {
    {"combo A 1, text box B 2, check box C 3",
     join({kCombo, R"(["cTabStop", true], ["cTabIndex", 1])", kText, R"(["tbTabStop", true], ["tbTabIndex", 2])",
           kCheck, R"(["cbTabStop", true], ["cbTabIndex", 3])"}),
     // Check boxes are disabled: C follows B in the order, and Tab passes it.
     {"Combos[0]", "Texts[0]"},
     {"Combos[0]", "Texts[0]", "Checks[0]"}},
    {"text boxes D and E share index 1: the later first",
     join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText, R"(["tbTabStop", true], ["tbTabIndex", 1])"}),
     {"Texts[1]", "Texts[0]"}},
    {"the grid's first cell before a text box of its index",
     join({kGrid, kText, R"(["tbTabStop", true], ["tbTabIndex", 2])", R"(["tTabIndex", 2])"}),
     {"InventNo[0]", "Texts[0]", "InvoiceVScroll"}},
    {"no index above 0: only the grid's first cell becomes a stop",
     join({kGrid, kText, R"(["tbTabStop", true])", kCheck, R"(["cbTabStop", true])"}),
     {"InventNo[0]", "InvoiceVScroll"}},
    {"a text box that is no tab stop, whatever its index",
     join({kText, R"(["tbTabStop", false], ["tbTabIndex", 1])", kText, R"(["tbTabStop", true], ["tbTabIndex", 2])"}),
     {"Texts[1]"}},
};

// Play calls (without their brackets) on a control; every one must succeed.
void playOn(Paperlet& form, const std::string& calls) {
    const LoadedForm f = parseForm("[" + calls + "]");
    ASSERT_TRUE(f.ok) << f.error;
    for (const CallResult& r : play(f.calls, form, &PaperletAccess::toolkit(form)).calls)
        ASSERT_EQ(r.status, Status::Success) << r.member << ": " << r.detail;
}

class TabOrder : public ::testing::TestWithParam<TabCase> {
protected:
    qt::QtToolkit& toolkit() { return PaperletAccess::toolkit(widget); }
    std::string focus() { return toolkit().focusName().value_or("(none)"); }

    Paperlet widget;
};

TEST_P(TabOrder, IsTheDumpsOrderAndTheOrderTheTabKeyWalks) {
    const TabCase& c = GetParam();
    playOn(widget, c.calls + R"(, ["Finish"])");

    const json dumped = json::parse(dumpText(dumpWidgets(toolkit(), {})));
    EXPECT_EQ(dumped["tabOrder"].get<std::vector<std::string>>(), c.order);
    for (size_t i = 0; i < c.places.size(); ++i) {
        const auto& widgets = dumped["widgets"];
        const auto w = std::find_if(widgets.begin(), widgets.end(), [&](const json& x) { return x["name"] == c.places[i]; });
        ASSERT_NE(w, widgets.end()) << c.places[i];
        EXPECT_EQ((*w)["tabIndex"], i) << c.places[i];
    }

    // Shown and activated with nothing focused, the window gives the focus to
    // the first stop; Tab walks on from there and comes round to it.
    QWidget* window = toolkit().surface()->window();
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_EQ(focus(), c.order.front());
    std::vector<std::string> walked;
    for (size_t i = 0; i < c.order.size(); ++i) {
        ASSERT_EQ(toolkit().userTab(false), Status::Success);
        walked.push_back(focus());
    }
    std::vector<std::string> expected(c.order.begin() + 1, c.order.end());
    expected.push_back(c.order.front());
    EXPECT_EQ(walked, expected);

    // Shift+Tab walks it backwards, round past the start to the end.
    walked.clear();
    for (size_t i = 0; i < c.order.size(); ++i) {
        ASSERT_EQ(toolkit().userTab(true), Status::Success);
        walked.push_back(focus());
    }
    expected.assign(c.order.rbegin(), c.order.rend());
    EXPECT_EQ(walked, expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, TabOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// A host window: a field before the form (unless left out), the form, and a
// field after it, shown and active.
struct HostWindow {
    explicit HostWindow(bool fieldBefore = true) {
        auto* layout = new QVBoxLayout(&window);
        if (fieldBefore) {
            before = new QLineEdit;
            before->setObjectName("before");
            layout->addWidget(before);
        }
        form = new Paperlet;
        layout->addWidget(form);
        after = new QLineEdit;
        after->setObjectName("after");
        layout->addWidget(after);
    }
    void show() {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    QLineEdit* before = nullptr;
    Paperlet* form = nullptr;
    QLineEdit* after = nullptr;
};

// Tab (Shift+Tab with `back`) pressed where the focus is; the name of the
// widget that has the focus after it.
std::string pressTab(bool back) {
    QWidget* w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr);
    if (!w) return "(none)";
    QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(w, &key);
    QWidget* now = QApplication::focusWidget();
    return now ? now->objectName().toStdString() : "(none)";
}

// The window's Tab key goes into the form at the first stop and out of it
// after the last, and Shift+Tab the other way round.
TEST(HostTabKey, EntersTheFormAndLeavesItAtEitherEnd) {
    HostWindow host;
    playOn(*host.form, join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText,
                             R"(["tbTabStop", true], ["tbTabIndex", 2])", R"(["Finish"])"}));
    host.show();
    host.before->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), host.before);

    std::vector<std::string> forward;
    for (int i = 0; i < 4; ++i) forward.push_back(pressTab(false));
    EXPECT_EQ(forward, (std::vector<std::string>{"Texts[0]", "Texts[1]", "after", "before"}));

    host.after->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> backward;
    for (int i = 0; i < 3; ++i) backward.push_back(pressTab(true));
    EXPECT_EQ(backward, (std::vector<std::string>{"Texts[1]", "Texts[0]", "before"}));
}

// An embedding that keeps the Tab key in the form: past the last stop (before
// the first) it goes round the form, though the window has widgets of its own
// on either side.
TEST(HostTabKey, WrapAroundKeepsTheTabKeyInTheForm) {
    HostWindow host;
    playOn(*host.form, join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText,
                             R"(["tbTabStop", true], ["tbTabIndex", 2])", R"(["Finish"])"}));
    PaperletAccess::toolkit(*host.form).setTabPastEnd(TabPastEnd::WrapAround);
    host.show();
    host.before->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> forward;
    for (int i = 0; i < 3; ++i) forward.push_back(pressTab(false));
    EXPECT_EQ(forward, (std::vector<std::string>{"Texts[0]", "Texts[1]", "Texts[0]"}));
    EXPECT_EQ(pressTab(true), "Texts[1]");
}

// First in its window's chain, the form takes the focus when the window is
// activated, at its first stop.
TEST(HostTabKey, AFormFirstInTheWindowHasTheFocusWhenItOpens) {
    HostWindow host(false);
    playOn(*host.form, join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", R"(["Finish"])"}));
    host.show();
    EXPECT_EQ(PaperletAccess::toolkit(*host.form).focusName(), std::optional<std::string>("Texts[0]"));
}

// A focused widget hidden or disabled passes the focus to the form's next
// stop, round past the last one, as on every backend: it does not leave for
// the host's widget after the form, where Qt would send it of its own accord.
TEST(HostTabKey, AHiddenOrDisabledLastStopPassesTheFocusRoundTheForm) {
    for (Prop p : {Prop::Visible, Prop::Enabled}) {
        HostWindow host;
        playOn(*host.form, join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText,
                                 R"(["tbTabStop", true], ["tbTabIndex", 2])", R"(["Finish"])"}));
        host.show();
        host.after->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(pressTab(true), "Texts[1]");
        qt::QtToolkit& tk = PaperletAccess::toolkit(*host.form);
        const std::optional<WidgetState> last = tk.widgetState("Texts[1]");
        ASSERT_TRUE(last);
        ASSERT_EQ(tk.setBool({last->id, 1}, p, false), Status::Success);
        EXPECT_EQ(tk.focusName(), std::optional<std::string>("Texts[0]")) << int(p);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Texts[0]") << int(p);
    }
}

// A form without a tab stop does not hold the host's Tab key.
TEST(HostTabKey, PassesAFormWithoutTabStops) {
    HostWindow host;
    ASSERT_EQ(host.form->Finish(), Status::Success);
    host.show();
    host.before->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(pressTab(false), "after");
    EXPECT_EQ(pressTab(true), "before");
}

// A control that is a window of its own finds without the window's focus
// chain that nothing else takes the Tab key; a widget a host adds to it is
// still found past the form's last stop.
TEST(HostTabKey, AControlThatIsItsOwnWindowKeepsTheTabOrHandsItToAWidgetAdded) {
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "a host's field added" : "the control alone");
        Paperlet form;
        QLineEdit* field = nullptr;
        if (added) {
            field = new QLineEdit(&form);
            field->setObjectName("added");
        }
        playOn(form, join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText,
                           R"(["tbTabStop", true], ["tbTabIndex", 2])", R"(["Finish"])"}));
        form.show();
        QApplication::setActiveWindow(&form);
        qt::QtToolkit& tk = PaperletAccess::toolkit(form);
        ASSERT_EQ(tk.userFocus("Texts", 1), Status::Success);
        ASSERT_EQ(tk.userTab(false), Status::Success);
        QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(now ? now->objectName().toStdString() : "(none)", added ? "added" : "Texts[0]");
    }
}

// Entering the form is one change of focus, from the host's widget to the
// form's stop, as between any two widgets of a window: the surface that
// Qt's chain passes through is never reported.
TEST(HostTabKey, EnteringTheFormIsOneFocusChange) {
    struct {
        const char* name;
        std::string calls;
        bool back;
        const char* from;
        const char* to;
    } const kCases[] = {
        {"Tab to the first text box", join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText,
                                            R"(["tbTabStop", true], ["tbTabIndex", 2])"}),
         false, "before", "Texts[0]"},
        {"Shift+Tab to the last text box", join({kText, R"(["tbTabStop", true], ["tbTabIndex", 1])", kText,
                                                  R"(["tbTabStop", true], ["tbTabIndex", 2])"}),
         true, "after", "Texts[1]"},
        {"Tab to the grid's first cell", kGrid, false, "before", "InventNo[0]"},
        // Without a stop the form passes the Tab key on, in one change too.
        {"Tab past a form without stops", join({kText, R"(["tbTabStop", false])"}), false, "before", nullptr},
        {"Shift+Tab past a form without stops", join({kText, R"(["tbTabStop", false])"}), true, "after", nullptr},
    };
    for (const auto& c : kCases) {
        HostWindow host;
        playOn(*host.form, c.calls + R"(, ["Finish"])");
        host.show();
        QLineEdit* from = std::string(c.from) == "before" ? host.before : host.after;
        from->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), from) << c.name;

        std::vector<std::pair<QWidget*, QWidget*>> changes;
        const QMetaObject::Connection watch =
            QObject::connect(qApp, &QApplication::focusChanged,
                             [&](QWidget* old, QWidget* now) { changes.emplace_back(old, now); });
        pressTab(c.back);
        QObject::disconnect(watch);
        ASSERT_EQ(changes.size(), 1u) << c.name;
        EXPECT_EQ(changes[0].first, from) << c.name;
        ASSERT_NE(changes[0].second, nullptr) << c.name;
        EXPECT_EQ(changes[0].second, QApplication::focusWidget()) << c.name;
        if (c.to) {
            EXPECT_EQ(PaperletAccess::toolkit(*host.form).focusName(), std::optional<std::string>(c.to)) << c.name;
        } else {
            EXPECT_EQ(changes[0].second, c.back ? host.before : host.after) << c.name;
            EXPECT_EQ(PaperletAccess::toolkit(*host.form).focusName(), std::nullopt) << c.name;
        }
        // The widget that took the focus heard of its gain: it paints as focused.
        EXPECT_TRUE(changes[0].second->hasFocus()) << c.name;
    }
}

// A form taller than the room the window gives it scrolls the widget the
// focus goes to into sight.
TEST(HostTabKey, ScrollsTheFocusedWidgetIntoSight) {
    HostWindow host;
    playOn(*host.form, join({R"(["Height", 2000])", kText, R"(["tbTabStop", true], ["tbTabIndex", 1])",
                             R"(["AddTextBox"], ["tbSetDimensions", 10, 1800, 100, 21], ["tbVisible", true])",
                             R"(["tbTabStop", true], ["tbTabIndex", 2])", R"(["Finish"])"}));
    host.window.resize(400, 300);
    host.show();
    host.before->setFocus(Qt::OtherFocusReason);
    QWidget* surface = PaperletAccess::toolkit(*host.form).surface();
    EXPECT_EQ(pressTab(false), "Texts[0]");
    EXPECT_EQ(surface->mapTo(host.form, QPoint(0, 0)).y(), 0);
    EXPECT_EQ(pressTab(false), "Texts[1]");
    const int top = 1800 + surface->mapTo(host.form, QPoint(0, 0)).y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + 21, host.form->height());
    EXPECT_EQ(pressTab(true), "Texts[0]");
    EXPECT_GE(40 + surface->mapTo(host.form, QPoint(0, 0)).y(), 0);
}

}  // namespace
}  // namespace paperlet::host
