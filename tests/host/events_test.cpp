// The form's events through the Qt widget's signals and the C interface's
// handler: real keys and mouse clicks sent through Qt's event path, the
// values and order of what is heard, empty rows, handlers that call members
// or destroy the control, and events told from the event loop.

#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>
#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace paperlet {
namespace {

using nlohmann::json;

// The invoice: 8 rows of its 24 stored lines.
json invoice() {
    const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
    EXPECT_TRUE(form.ok) << form.error;
    return form.calls;
}

// The invoice with a store of 12 slots and only 3 lines in it: rows 3 to 7
// show no stored line.
json shortInvoice() {
    json out = json::array();
    for (const json& c : invoice()) {
        const std::string name = c[0].get<std::string>();
        if (name == "AddTrans" || name == "TransactionCount") continue;
        if (name == "Finish") {
            out.push_back({"TransactionCount", 12});
            for (int n = 0; n < 3; ++n) out.push_back({"AddTrans", "A" + std::to_string(n), "Item", "pcs", 1, 2, 0, 0, 0, 2});
        }
        out.push_back(c);
    }
    return out;
}

// A key pressed and released where the focus is, as the keyboard sends it.
void pressKey(int key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(now, &release);
    }
}

// A click (or a double click) in the middle of a cell, as the mouse sends it.
void clickCell(QWidget* surface, const qt::QtToolkit& toolkit, const std::string& cell, bool twice) {
    const std::optional<WidgetState> s = toolkit.widgetState(cell);
    ASSERT_TRUE(s) << cell;
    const QPointF at(s->left + s->width / 2, s->top + s->height / 2);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent ev(type, at, at, surface->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(surface, &ev);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// -- The Qt widget's signals ------------------------------------------------------

// A window with the form and a line edit of the host's beside it.
struct QtHost {
    QWidget window;
    QLineEdit* edit = new QLineEdit;
    QPointer<Paperlet> form = new Paperlet;
    std::vector<std::string> heard;

    explicit QtHost(const json& calls) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(form);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        for (const host::CallResult& r : host::play(calls, *form, &PaperletAccess::toolkit(*form)).calls)
            EXPECT_FALSE(failed(r.status)) << r.member;
        QObject::connect(form, &Paperlet::focusMoved, [this](const QString& w, int index, int line) {
            heard.push_back("focusMoved " + w.toStdString() + " " + std::to_string(index) + " " + std::to_string(line));
        });
        QObject::connect(form, &Paperlet::focusLeft, [this] { heard.push_back("focusLeft"); });
        QObject::connect(form, &Paperlet::lineActivated, [this](const QString& c, int row, int line) {
            heard.push_back("lineActivated " + c.toStdString() + " " + std::to_string(row) + " " + std::to_string(line));
        });
        QObject::connect(form, &Paperlet::scrolled, [this](int value, int first) {
            heard.push_back("scrolled " + std::to_string(value) + " " + std::to_string(first));
        });
    }

    QWidget* surface() { return PaperletAccess::toolkit(*form).surface(); }
    void click(const std::string& cell, bool twice = false) {
        clickCell(surface(), PaperletAccess::toolkit(*form), cell, twice);
    }
    // What the loop told since the last look.
    std::vector<std::string> told() {
        QApplication::processEvents();
        return std::exchange(heard, {});
    }
};

TEST(QtEvents, KeysAndClicksAreSignalledWithTheirValuesInOrder) {
    QtHost host(invoice());
    host.click("Qty[6]");
    EXPECT_EQ(host.told(), std::vector<std::string>{"focusMoved Qty 6 7"});
    pressKey(Qt::Key_Down);
    EXPECT_EQ(host.told(), std::vector<std::string>{"focusMoved Qty 7 8"});
    // The last row: the lines scroll, then the focused cell shows the next one.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(host.told(), (std::vector<std::string>{"scrolled 1 2", "focusMoved Qty 7 9"}));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(host.told(), std::vector<std::string>{"lineActivated Qty 7 9"});
    host.click("Total[2]", true);
    EXPECT_EQ(host.told(), (std::vector<std::string>{"focusMoved Total 2 4", "lineActivated Total 2 4"}));
    pressKey(Qt::Key_Left);
    EXPECT_EQ(host.told(), std::vector<std::string>{"focusMoved Tax 2 4"});
    // A key the form does nothing with tells nothing.
    pressKey(Qt::Key_F5);
    EXPECT_EQ(host.told(), std::vector<std::string>{});
    // The host's own widget takes the focus.
    host.edit->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(host.told(), std::vector<std::string>{"focusLeft"});
}

TEST(QtEvents, EnterOnAnEmptyRowIsNotSignalled) {
    QtHost host(shortInvoice());
    host.click("Description[2]");
    pressKey(Qt::Key_Enter);
    EXPECT_EQ(host.told(), (std::vector<std::string>{"focusMoved Description 2 3", "lineActivated Description 2 3"}));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    host.click("Unit[5]", true);
    EXPECT_EQ(host.told(), (std::vector<std::string>{"focusMoved Description 3 -1", "focusMoved Unit 5 -1"}));
}

// A slot may make member calls, and delete the widget outright.
TEST(QtEvents, ASlotMayCallMembersAndDeleteTheWidget) {
    QtHost host(invoice());
    host.click("Qty[7]");
    host.told();
    QObject::connect(host.form, &Paperlet::scrolled, host.form, [&host](int value, int) {
        EXPECT_EQ(host.form->TTotal(QString::number(value).toStdU16String()), Status::Success);
        delete host.form.data();
    });
    pressKey(Qt::Key_Down);
    // Gone in the slot: the focus move after the scroll is not signalled.
    EXPECT_EQ(host.told(), std::vector<std::string>{"scrolled 1 2"});
    EXPECT_TRUE(host.form.isNull());
}

// An event raised inside a member call is signalled when the call returns.
TEST(QtEvents, AnEventOfAMemberCallIsSignalledWhenTheCallReturns) {
    QtHost host(invoice());
    ASSERT_EQ(PaperletAccess::toolkit(*host.form).userScroll("InvoiceVScroll", 16), Status::Success);
    host.told();
    bool returned = false;
    QObject::connect(host.form, &Paperlet::scrolled, [&](int, int) { EXPECT_FALSE(returned); });
    // A smaller store pulls the bar's value down to its new maximum.
    EXPECT_EQ(host.form->TransactionCount(10), Status::Success);
    returned = true;
    EXPECT_EQ(host.heard, std::vector<std::string>{"scrolled 2 3"});
}

// -- The C interface's handler ------------------------------------------------------

struct Heard {
    std::vector<std::string> events;
    // When set, the handler destroys the control at this event.
    int destroyAt = 0;
};

void handler(paperlet_control* c, const paperlet_event* e, void* data) {
    auto* heard = static_cast<Heard*>(data);
    std::string text = paperlet_event_name(e->kind);
    switch (e->kind) {
    case PAPERLET_EVENT_FOCUS_MOVED:
        text += std::string(" ") + e->data.focus_moved.widget + " " + std::to_string(e->data.focus_moved.index) + " " +
                std::to_string(e->data.focus_moved.line);
        break;
    case PAPERLET_EVENT_LINE_ACTIVATED:
        text += std::string(" ") + e->data.line_activated.column + " " + std::to_string(e->data.line_activated.row) +
                " " + std::to_string(e->data.line_activated.line);
        break;
    case PAPERLET_EVENT_SCROLLED:
        text += " " + std::to_string(e->data.scrolled.value) + " " + std::to_string(e->data.scrolled.first_line);
        break;
    default: break;
    }
    heard->events.push_back(text);
    if (heard->destroyAt == e->kind) {
        EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    }
}

paperlet_control* playedControl(const json& calls) {
    paperlet_control* c = nullptr;
    EXPECT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    for (const json& call : calls) {
        std::vector<paperlet_variant> args;
        std::vector<std::string> texts;
        texts.reserve(call.size());
        for (size_t i = 1; i < call.size(); ++i) {
            paperlet_variant v{};
            const json& a = call[i];
            if (a.is_boolean()) {
                v.vt = PAPERLET_VT_BOOL;
                v.value.boolean = a.get<bool>() ? -1 : 0;
            } else if (a.is_number_integer()) {
                v.vt = PAPERLET_VT_I4;
                v.value.i4 = a.get<int32_t>();
            } else if (a.is_number()) {
                v.vt = PAPERLET_VT_R8;
                v.value.r8 = a.get<double>();
            } else if (a.is_string()) {
                texts.push_back(a.get<std::string>());
                v.vt = PAPERLET_VT_UTF8;
                v.length = -1;
                v.value.utf8 = texts.back().c_str();
            }
            args.push_back(v);
        }
        EXPECT_EQ(paperlet_invoke(c, call[0].get<std::string>().c_str(), args.data(), args.size()), PAPERLET_OK)
            << call.dump() << ": " << paperlet_last_error();
    }
    return c;
}

TEST(CEvents, UserActionsTellTheHandlerWithTheirValuesInOrder) {
    paperlet_control* c = playedControl(invoice());
    Heard heard;
    ASSERT_EQ(paperlet_set_event_handler(c, &handler, &heard), PAPERLET_OK);
    // The widget behind the handle still signals, the handler set or not.
    void* widget = nullptr;
    ASSERT_EQ(paperlet_qwidget(c, &widget), PAPERLET_OK);
    auto* form = qobject_cast<Paperlet*>(static_cast<QWidget*>(widget));
    ASSERT_NE(form, nullptr);
    int signalled = 0;
    QObject::connect(form, &Paperlet::lineActivated, [&](const QString&, int, int) { ++signalled; });
    ASSERT_EQ(paperlet_user_focus(c, "Qty", 6), PAPERLET_OK);
    heard.events.clear();  // the window's first focus, then the click
    ASSERT_EQ(paperlet_user_key(c, "Qty", 6, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_key(c, "Qty", 7, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_key(c, "Qty", 7, PAPERLET_KEY_ENTER, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_double_click(c, "Total", 2), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_scroll(c, 16), PAPERLET_OK);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"focus_moved Qty 7 8", "scrolled 1 2", "focus_moved Qty 7 9",
                                                       "line_activated Qty 7 9", "focus_moved Total 2 4",
                                                       "line_activated Total 2 4", "scrolled 16 17",
                                                       "focus_moved Total 2 19"}));
    EXPECT_EQ(paperlet_user_double_click(c, "TotalTotal", 0), PAPERLET_E_INVALID_ARG);
    EXPECT_EQ(signalled, 2);
    // Without a handler nothing is told to it; the widget still signals.
    ASSERT_EQ(paperlet_set_event_handler(c, nullptr, nullptr), PAPERLET_OK);
    heard.events.clear();
    ASSERT_EQ(paperlet_user_key(c, "Total", 2, PAPERLET_KEY_ENTER, 0), PAPERLET_OK);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(signalled, 3);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    EXPECT_EQ(paperlet_event_name(0), nullptr);
    EXPECT_EQ(paperlet_event_name(5), nullptr);
}

TEST(CEvents, EnterOnAnEmptyRowTellsNothing) {
    paperlet_control* c = playedControl(shortInvoice());
    Heard heard;
    ASSERT_EQ(paperlet_set_event_handler(c, &handler, &heard), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_focus(c, "Unit", 4), PAPERLET_OK);
    heard.events.clear();
    ASSERT_EQ(paperlet_user_key(c, "Unit", 4, PAPERLET_KEY_ENTER, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_double_click(c, "Unit", 6), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_key(c, "Unit", 6, PAPERLET_KEY_UP, 0), PAPERLET_OK);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"focus_moved Unit 6 -1", "focus_moved Unit 5 -1"}));
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
}

// Keys the user presses in the event loop are told from the loop, and a
// handler may destroy the control there as well as inside a user action.
TEST(CEvents, AHandlerMayDestroyTheControlInAUserActionOrFromTheLoop) {
    for (const bool fromLoop : {false, true}) {
        paperlet_control* c = playedControl(invoice());
        Heard heard{{}, PAPERLET_EVENT_SCROLLED};
        ASSERT_EQ(paperlet_user_focus(c, "Qty", 7), PAPERLET_OK);
        ASSERT_EQ(paperlet_set_event_handler(c, &handler, &heard), PAPERLET_OK);
        void* widget = nullptr;
        ASSERT_EQ(paperlet_qwidget(c, &widget), PAPERLET_OK);
        QPointer<QWidget> alive(static_cast<QWidget*>(widget));
        if (fromLoop) {
            pressKey(Qt::Key_Down);
            EXPECT_TRUE(heard.events.empty()) << "told before the loop ran";
            ASSERT_EQ(paperlet_process_events(), PAPERLET_OK);
        } else {
            ASSERT_EQ(paperlet_user_key(c, "Qty", 7, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
        }
        // Destroyed at the scroll: the focus move after it is not told.
        EXPECT_EQ(heard.events, std::vector<std::string>{"scrolled 1 2"}) << fromLoop;
        EXPECT_TRUE(alive.isNull()) << fromLoop;
        EXPECT_EQ(paperlet_user_key(c, "Qty", 7, PAPERLET_KEY_DOWN, 0), PAPERLET_E_INVALID_ARG);
    }
}

}  // namespace
}  // namespace paperlet

namespace paperlet {
namespace {

// A handler that makes a member call at every event it hears, as a host
// that reads the form back would.
struct Caller {
    int heard = 0;
    std::vector<paperlet_status> statuses;
};

void callingHandler(paperlet_control* c, const paperlet_event*, void* data) {
    auto* caller = static_cast<Caller*>(data);
    ++caller->heard;
    paperlet_variant v{};
    v.vt = PAPERLET_VT_I4;
    v.value.i4 = 3;
    caller->statuses.push_back(paperlet_invoke(c, "BackColor", &v, 1));
}

// A Qt host puts the widget in its window's layout, and the window then owns
// it: either may go first, the handle or the window, with a handler set.
TEST(CEvents, TheHostsWindowMayOwnTheWidgetInEitherOrder) {
    for (const bool windowFirst : {true, false}) {
        SCOPED_TRACE(windowFirst ? "the window deleted first" : "the handle destroyed first");
        paperlet_control* c = playedControl(invoice());
        Caller caller;
        ASSERT_EQ(paperlet_set_event_handler(c, &callingHandler, &caller), PAPERLET_OK);
        void* widget = nullptr;
        ASSERT_EQ(paperlet_qwidget(c, &widget), PAPERLET_OK);
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(static_cast<QWidget*>(widget));
        window->show();
        ASSERT_EQ(paperlet_user_focus(c, "Qty", 2), PAPERLET_OK);
        EXPECT_GT(caller.heard, 0);
        if (windowFirst) {
            delete window;
            // Every call says what happened, and destroying the handle frees
            // the rest without touching the widget.
            EXPECT_EQ(paperlet_user_key(c, "Qty", 2, PAPERLET_KEY_DOWN, 0), PAPERLET_E_INVALID_ARG);
            EXPECT_NE(std::string(paperlet_last_error()).find("the host deleted the control's widget"),
                      std::string::npos)
                << paperlet_last_error();
            paperlet_variant v{};
            v.vt = PAPERLET_VT_I4;
            v.value.i4 = 1;
            EXPECT_EQ(paperlet_invoke(c, "BackColor", &v, 1), PAPERLET_E_INVALID_ARG);
            void* again = nullptr;
            EXPECT_EQ(paperlet_qwidget(c, &again), PAPERLET_E_INVALID_ARG);
            EXPECT_EQ(again, nullptr);
            EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
            EXPECT_EQ(paperlet_destroy(c), PAPERLET_E_INVALID_ARG);
        } else {
            QPointer<QWidget> form(static_cast<QWidget*>(widget));
            EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
            EXPECT_TRUE(form.isNull());
            EXPECT_EQ(layout->count(), 0);
            delete window;
        }
        for (const paperlet_status s : caller.statuses) EXPECT_EQ(s, PAPERLET_OK);
    }
}

// A slot of the widget's own signal deletes it while the C handler is set:
// the handler hears nothing more, and the handle answers every call with the
// status of a widget that is gone.
TEST(CEvents, ASlotThatDeletesTheWidgetLeavesAHandleThatSaysSo) {
    paperlet_control* c = playedControl(invoice());
    Caller caller;
    ASSERT_EQ(paperlet_user_focus(c, "Qty", 7), PAPERLET_OK);
    ASSERT_EQ(paperlet_set_event_handler(c, &callingHandler, &caller), PAPERLET_OK);
    void* widget = nullptr;
    ASSERT_EQ(paperlet_qwidget(c, &widget), PAPERLET_OK);
    auto* form = qobject_cast<Paperlet*>(static_cast<QWidget*>(widget));
    ASSERT_NE(form, nullptr);
    QObject::connect(form, &Paperlet::scrolled, [form](int, int) { delete form; });
    EXPECT_EQ(paperlet_user_key(c, "Qty", 7, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    EXPECT_EQ(caller.heard, 0);
    EXPECT_EQ(paperlet_user_key(c, "Qty", 7, PAPERLET_KEY_DOWN, 0), PAPERLET_E_INVALID_ARG);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
}

}  // namespace
}  // namespace paperlet
