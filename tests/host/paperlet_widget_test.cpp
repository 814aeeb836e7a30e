// The Qt widget and the C interface seen from C++: sizing, the three ways of
// dispatch, and a control destroyed while one of its calls is in progress.

#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>
#include <paperlet/members.h>
#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

namespace paperlet {
namespace {

// The view the widget scrolls its surface in, and its bars.
struct View {
    explicit View(Paperlet& p) : area(p.findChild<QScrollArea*>(QStringLiteral("PaperletView"))) {}
    QScrollArea* area;
    bool vertical() const { return area->verticalScrollBar()->isVisible(); }
    bool horizontal() const { return area->horizontalScrollBar()->isVisible(); }
};

// In a host's layout the widget asks for its surface's size, takes what the
// layout gives and scrolls what does not fit; the window keeps its size.
TEST(PaperletWidget, SitsInALayoutAndScrollsWhatDoesNotFit) {
    struct {
        int32_t width, height;  // the surface
        QSize window;           // what the host makes its window
        bool vertical, horizontal;
    } const kCases[] = {
        {640, 3520, {1024, 768}, true, false},   // a tall form: a vertical bar only
        {640, 400, {1024, 768}, false, false},   // room to spare: no bar
        {640, 400, {400, 300}, true, true},      // shrunk: both
        {2000, 300, {1024, 768}, false, true},   // a wide one
    };
    for (const auto& c : kCases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit);
        auto* p = new Paperlet;
        layout->addWidget(p);
        layout->addWidget(new QPushButton(QStringLiteral("OK")));
        window.resize(c.window);
        window.show();
        ASSERT_EQ(p->Width(c.width), Status::Success);
        ASSERT_EQ(p->Height(c.height), Status::Success);
        QCoreApplication::processEvents();
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);

        EXPECT_EQ(window.size(), c.window) << what;
        const QSize screen = p->screen()->availableGeometry().size();
        EXPECT_EQ(p->sizeHint(), QSize(c.width, c.height).boundedTo(screen)) << what;
        EXPECT_LE(p->minimumSizeHint().width(), 100) << what;
        EXPECT_LE(p->minimumSizeHint().height(), 100) << what;
        EXPECT_LT(p->height(), c.window.height()) << what;

        // The surface keeps its size in the top left corner of the widget.
        QWidget* surface = PaperletAccess::toolkit(*p).surface();
        EXPECT_EQ(surface->size(), QSize(c.width, c.height)) << what;
        EXPECT_EQ(surface->mapTo(p, QPoint(0, 0)), QPoint(0, 0)) << what;
        const View view(*p);
        ASSERT_TRUE(view.area) << what;
        EXPECT_EQ(view.vertical(), c.vertical) << what;
        EXPECT_EQ(view.horizontal(), c.horizontal) << what;

        // Scrolled, the surface moves under the widget.
        if (c.vertical) {
            QScrollBar* bar = view.area->verticalScrollBar();
            bar->setValue(bar->maximum());
            EXPECT_EQ(surface->mapTo(p, QPoint(0, 0)).y(), -bar->maximum()) << what;
            EXPECT_EQ(bar->maximum(), c.height - view.area->viewport()->height()) << what;
        }
    }
}

// The view takes no focus of its own and paints no background: around a
// surface smaller than the widget the host's window shows.
TEST(PaperletWidget, GrownLeavesTheSurfaceAtItsSizeOnTheWindowsBackground) {
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x80, 0x40));
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* p = new Paperlet;
    layout->addWidget(p);
    ASSERT_EQ(p->Width(200), Status::Success);
    ASSERT_EQ(p->Height(100), Status::Success);
    ASSERT_EQ(p->BackColor(0x0000FF), Status::Success);  // red
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(p->size(), QSize(400, 300));
    EXPECT_EQ(PaperletAccess::toolkit(*p).surface()->size(), QSize(200, 100));
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(300, 50), QColor(0x20, 0x80, 0x40));
    EXPECT_EQ(shown.pixelColor(10, 200), QColor(0x20, 0x80, 0x40));
    const QWidget* surface = PaperletAccess::toolkit(*p).surface();
    for (const QWidget* w : p->findChildren<QWidget*>())
        if (w != surface && !surface->isAncestorOf(w)) {
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->metaObject()->className();
        }
}

// To assistive technology the view is a pane of the form and of the bars it
// shows; its viewport and the bars' holders say nothing and are passed over.
TEST(PaperletWidget, ItsViewIsAPaneOfTheFormForAssistiveTechnology) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* p = new Paperlet;
    layout->addWidget(p);
    ASSERT_EQ(p->Width(300), Status::Success);
    ASSERT_EQ(p->Height(3000), Status::Success);
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(View(*p).area);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::Pane);
    ASSERT_EQ(view->childCount(), 2);  // the form and its vertical bar
    QAccessibleInterface* form = view->child(0);
    EXPECT_EQ(form->role(), QAccessible::Form);
    EXPECT_EQ(form->parent()->object(), view->object());
    EXPECT_EQ(view->child(1)->role(), QAccessible::ScrollBar);
    EXPECT_EQ(view->indexOfChild(form), 0);
}

// The surface may be as large as the interface allows; a window shown for it
// costs its own pixels. A window of its own stops at the screen, also once a
// user action has shown it, and scrolls the rest.
TEST(PaperletWidget, AsAWindowOfItsOwnIsNoLargerThanTheScreen) {
    struct {
        int32_t width, height;
    } const kCases[] = {{32767, 32767}, {640, 16711935}, {16777215, 16777215}, {300, 200}};
    for (const auto& c : kCases) {
        Paperlet p;
        ASSERT_EQ(p.Width(c.width), Status::Success);
        ASSERT_EQ(p.Height(c.height), Status::Success);
        const QSize screen = p.screen()->availableGeometry().size();
        const QSize expected = QSize(c.width, c.height).boundedTo(screen);
        EXPECT_EQ(p.size(), expected) << c.width << " x " << c.height;
        ASSERT_EQ(PaperletAccess::toolkit(p).userTab(false), Status::Success);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(p.size(), expected) << c.width << " x " << c.height;
        EXPECT_EQ(PaperletAccess::toolkit(p).surface()->size(), QSize(c.width, c.height));
        EXPECT_EQ(View(p).vertical(), c.height > expected.height()) << c.width << " x " << c.height;

        QWidget window;
        window.resize(400, 300);
        auto* child = new Paperlet(&window);
        ASSERT_EQ(child->Width(c.width), Status::Success);
        ASSERT_EQ(child->Height(c.height), Status::Success);
        ASSERT_EQ(PaperletAccess::toolkit(*child).userTab(false), Status::Success);
        EXPECT_EQ(window.size(), QSize(400, 300));
    }
}

// A form of no height (or width) keeps its window on the screen, a pixel of
// it, and the window stays active: the Tab key pressed in it after Finish
// goes to the first stop, as it would with any height.
TEST(PaperletWidget, AsAWindowOfItsOwnKeepsAFormOfNoSizeActive) {
    for (bool height : {true, false}) {
        Paperlet p;
        ASSERT_EQ(p.AddCombo(), Status::Success);
        ASSERT_EQ(p.cVisible(true), Status::Success);
        ASSERT_EQ(p.AddCombo(), Status::Success);
        ASSERT_EQ(p.cVisible(true), Status::Success);
        qt::QtToolkit& tk = PaperletAccess::toolkit(p);
        ASSERT_EQ(tk.userTab(false), Status::Success);  // shown and active, nothing to focus yet
        ASSERT_EQ(height ? p.Height(0) : p.Width(0), Status::Success);
        EXPECT_EQ(height ? p.height() : p.width(), 1);
        EXPECT_EQ(tk.surfaceWidth() * tk.surfaceHeight(), 0);
        ASSERT_EQ(p.Finish(), Status::Success);
        ASSERT_EQ(tk.userTab(false), Status::Success);
        EXPECT_EQ(tk.focusName(), "Combos[0]") << (height ? "height" : "width");
    }
}

// Each member has a Qt form: QString for a text, bool for a truth value. The
// interface's own forms stay.
TEST(PaperletWidget, TakesQtTextsAndTruthValues) {
    Paperlet p;
    ASSERT_EQ(p.FormType(1), Status::Success);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(p.AddTextBox(), Status::Success);  // the sixth holds the note
    EXPECT_EQ(p.tbSetDimensions(10, 10, 200, 20), Status::Success);
    EXPECT_EQ(p.tbFontName(QStringLiteral("Arial")), Status::Success);
    EXPECT_EQ(p.tbVisible(true), Status::Success);
    EXPECT_EQ(p.tbTabStop(false), Status::Success);
    EXPECT_EQ(PaperletAccess::control(p).control().state().Texts.at(5).TabStop, 0);
    EXPECT_EQ(p.TextBox(5, QStringLiteral("Grüße | 2")), Status::Success);
    EXPECT_EQ(p.tbToolTip(std::u16string(u"as before")), Status::Success);
    EXPECT_EQ(p.tbTabStop(int16_t(-1)), Status::Success);
    EXPECT_EQ(p.TextBox(0, QStringLiteral("no date")), Status::TypeMismatch);  // still checked as before
    const Control& control = PaperletAccess::control(p).control();
    EXPECT_EQ(control.state().Texts.at(5).Visible, -1);  // True as the interface stores it
    EXPECT_EQ(control.state().Texts.at(5).TabStop, -1);
    const nlohmann::json d = nlohmann::json::parse(p.dumpJson());
    const nlohmann::json* box = nullptr;
    for (const nlohmann::json& w : d["widgets"])
        if (w["name"] == "Texts[5]") box = &w;
    ASSERT_TRUE(box);
    EXPECT_EQ((*box)["text"], "Grüße \r\n 2");
    EXPECT_EQ((*box)["font"]["name"], "Arial");
    EXPECT_EQ((*box)["toolTip"], "as before");
}

// The usual end of a control in a Qt application: its window goes, and the
// window deletes its children; here before the window was ever shown.
TEST(PaperletWidget, GoesWithTheWindowItIsParentedInto) {
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* p = new Paperlet;
    layout->addWidget(p);
    ASSERT_EQ(p->AddTextBox(), Status::Success);
    ASSERT_EQ(p->AddTextBox(), Status::Success);
    QPointer<Paperlet> guard(p);
    delete window;
    EXPECT_TRUE(guard.isNull());
}

TEST(PaperletWidget, ReachesOneMemberByNameDispatchIdAndSlot) {
    Paperlet p;
    const MemberInfo* formType = findMember("FormType");
    ASSERT_TRUE(formType);
    const std::vector<Variant> v1 = {Variant(int32_t(1))}, v2 = {Variant(int32_t(2))}, v3 = {Variant(u"3")};
    EXPECT_EQ(p.invoke("FormType", v1), Status::Success);
    EXPECT_EQ(PaperletAccess::control(p).control().state().FormType, 1);
    EXPECT_EQ(p.invokeDispId(formType->dispid, v2), Status::Success);
    EXPECT_EQ(PaperletAccess::control(p).control().state().FormType, 2);
    EXPECT_EQ(p.invokeSlot(formType->slot, v3), Status::Success);  // a numeric text converts
    EXPECT_EQ(PaperletAccess::control(p).control().state().FormType, 3);

    EXPECT_EQ(p.invoke("NoSuchMember", v1), Status::UnknownName);
    EXPECT_EQ(p.invokeDispId(0x12345678, v1), Status::MemberNotFound);
    EXPECT_EQ(p.invokeSlot(0, v1), Status::InvalidArgument);
    EXPECT_EQ(p.invokeSlot(122, v1), Status::InvalidArgument);
    EXPECT_EQ(PaperletAccess::control(p).control().state().FormType, 3);
}

TEST(PaperletWidget, DumpsAndRendersItself) {
    Paperlet p;
    ASSERT_EQ(p.Width(200), Status::Success);
    ASSERT_EQ(p.Height(100), Status::Success);
    const nlohmann::json d = nlohmann::json::parse(p.dumpJson());
    EXPECT_EQ(d["surface"]["width"], 200);
    const QImage image = p.renderImage(2.0);
    EXPECT_EQ(image.size(), QSize(400, 200));
}

// Qt's widgets are the user-interface thread's: a call through the widget
// from another thread is refused with the platform's wrong-thread status
// before anything runs, as the C interface refuses it.
TEST(PaperletWidget, RefusesACallFromAnotherThreadAsTheCInterfaceDoes) {
    Paperlet p;
    ASSERT_EQ(p.Width(120), Status::Success);
    const std::vector<Variant> width = {Variant(int32_t(77))};
    const MemberInfo* member = findMember("Width");
    ASSERT_TRUE(member);
    std::vector<Status> statuses;
    bool imageNull = false;
    std::thread([&] {
        statuses = {p.Width(77), p.AddTextBox(), p.invoke("Width", width), p.invokeDispId(member->dispid, width),
                    p.invokeSlot(member->slot, width), p.setColumnHeader(0, QStringLiteral("Item"))};
        imageNull = p.renderImage().isNull();
    }).join();
    EXPECT_EQ(statuses, std::vector<Status>(6, Status::WrongThread));
    EXPECT_EQ(Status::WrongThread, Status(PAPERLET_E_WRONG_THREAD));
    EXPECT_TRUE(imageNull);
    const nlohmann::json d = nlohmann::json::parse(p.dumpJson());
    EXPECT_EQ(d["surface"]["width"], 120) << "a call from another thread ran";
    EXPECT_EQ(PaperletAccess::control(p).control().state().Texts.size(), 0u);
    EXPECT_EQ(p.Width(90), Status::Success);  // on its own thread as before
}

// -- The C interface -------------------------------------------------------------

paperlet_variant i4(int32_t v) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_I4;
    a.value.i4 = v;
    return a;
}

TEST(PaperletCInterface, DestroyingAControlDuringItsOwnCallWaitsForTheCallToReturn) {
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    void* raw = nullptr;
    ASSERT_EQ(paperlet_qwidget(c, &raw), PAPERLET_OK);
    QPointer<QWidget> widget(static_cast<QWidget*>(raw));

    // Start lets waiting messages run; one of them destroys the control.
    bool ran = false, aliveWhileInCall = false;
    paperlet_status destroyed = 1, callAfterDestroy = 0;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            ran = true;
            destroyed = paperlet_destroy(c);
            aliveWhileInCall = !widget.isNull();
            const paperlet_variant v = i4(1);
            callAfterDestroy = paperlet_invoke(c, "FormType", &v, 1);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(paperlet_invoke(c, "Start", nullptr, 0), PAPERLET_OK);
    ASSERT_TRUE(ran) << "Start did not let the waiting message run";
    EXPECT_EQ(destroyed, PAPERLET_OK);
    EXPECT_TRUE(aliveWhileInCall);
    EXPECT_EQ(callAfterDestroy, PAPERLET_E_INVALID_ARG);
    EXPECT_TRUE(widget.isNull()) << "the control was not freed when its call returned";

    // The handle is dead from now on.
    EXPECT_EQ(paperlet_invoke(c, "FormType", nullptr, 0), PAPERLET_E_INVALID_ARG);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_E_INVALID_ARG);
}

// A call remembers the handle it checked; a destruction makes every call
// check its handle again, whichever way it names the member.
TEST(PaperletCInterface, AHandleCalledBeforeIsRefusedOnceDestroyed) {
    const paperlet_variant width = i4(120);
    const MemberInfo& member = *findMember("Width");
    struct {
        const char* way;
        paperlet_status (*call)(paperlet_control*, const MemberInfo&, const paperlet_variant&);
    } const kWays[] = {
        {"by name", [](paperlet_control* c, const MemberInfo& m, const paperlet_variant& v) {
             return paperlet_invoke(c, m.name.data(), &v, 1);
         }},
        {"by dispatch id", [](paperlet_control* c, const MemberInfo& m, const paperlet_variant& v) {
             return paperlet_invoke_dispid(c, m.dispid, &v, 1);
         }},
        {"by slot", [](paperlet_control* c, const MemberInfo& m, const paperlet_variant& v) {
             return paperlet_invoke_slot(c, m.slot, &v, 1);
         }},
    };
    for (const auto& w : kWays) {
        SCOPED_TRACE(w.way);
        paperlet_control* kept = nullptr;
        paperlet_control* gone = nullptr;
        ASSERT_EQ(paperlet_create(nullptr, &kept), PAPERLET_OK);
        ASSERT_EQ(paperlet_create(nullptr, &gone), PAPERLET_OK);
        ASSERT_EQ(w.call(kept, member, width), PAPERLET_OK);
        ASSERT_EQ(w.call(gone, member, width), PAPERLET_OK);
        ASSERT_EQ(paperlet_destroy(gone), PAPERLET_OK);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(w.call(gone, member, width), PAPERLET_E_INVALID_ARG);
            EXPECT_NE(std::string(paperlet_last_error()).find("not a live control handle"), std::string::npos)
                << paperlet_last_error();
        }
        // A handle that never was one, after a call that succeeded.
        ASSERT_EQ(w.call(kept, member, width), PAPERLET_OK);
        EXPECT_EQ(w.call(reinterpret_cast<paperlet_control*>(uintptr_t(0x1000)), member, width),
                  PAPERLET_E_INVALID_ARG);
        // The control that lives on is called as before.
        EXPECT_EQ(w.call(kept, member, width), PAPERLET_OK);
        EXPECT_STREQ(paperlet_last_error(), "");
        EXPECT_EQ(paperlet_destroy(kept), PAPERLET_OK);
    }
}

// A handle checked on the user-interface thread is refused on another one.
TEST(PaperletCInterface, AHandleCalledOnThisThreadIsRefusedOnAnother) {
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    const paperlet_variant width = i4(120), other = i4(77);
    const uint32_t dispid = findMember("Width")->dispid;
    ASSERT_EQ(paperlet_invoke_dispid(c, dispid, &width, 1), PAPERLET_OK);
    paperlet_status status = PAPERLET_OK;
    std::string message;
    std::thread([&] {
        status = paperlet_invoke_dispid(c, dispid, &other, 1);
        message = paperlet_last_error();
    }).join();
    EXPECT_EQ(status, PAPERLET_E_WRONG_THREAD);
    EXPECT_NE(message.find("thread"), std::string::npos) << message;
    EXPECT_STREQ(paperlet_last_error(), "");
    char* json = nullptr;
    ASSERT_EQ(paperlet_dump_json(c, &json), PAPERLET_OK);
    EXPECT_EQ(nlohmann::json::parse(json)["surface"]["width"], 120) << "the call from another thread ran";
    paperlet_free_string(json);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
}

TEST(PaperletCInterface, DestroyingAnIdleControlFreesItAtOnce) {
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    void* raw = nullptr;
    ASSERT_EQ(paperlet_qwidget(c, &raw), PAPERLET_OK);
    QPointer<QWidget> widget(static_cast<QWidget*>(raw));
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    EXPECT_TRUE(widget.isNull());
}

}  // namespace
}  // namespace paperlet
