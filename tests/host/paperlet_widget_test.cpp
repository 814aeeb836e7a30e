// The Qt widget and the C interface seen from C++: sizing, the three ways of
// dispatch, and a control destroyed while one of its calls is in progress.

#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>
#include <paperlet/members.h>
#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

namespace paperlet {
namespace {

TEST(PaperletWidget, TakesTheSizeOfItsSurface) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* p = new Paperlet;
    layout->addWidget(p);
    EXPECT_EQ(p->Width(640), Status::Success);
    EXPECT_EQ(p->Height(400), Status::Success);
    EXPECT_EQ(p->size(), QSize(640, 400));
    EXPECT_EQ(p->sizeHint(), QSize(640, 400));
    const QWidget* surface = PaperletAccess::toolkit(*p).surface();
    EXPECT_EQ(surface->parentWidget(), p);
    EXPECT_EQ(surface->pos(), QPoint(0, 0));

    // The same through dispatch.
    const std::vector<Variant> width = {Variant(int32_t(300))};
    EXPECT_EQ(p->invoke("width", width), Status::Success);
    EXPECT_EQ(p->width(), 300);
}

// The surface may be as large as the interface allows; a window shown for it
// costs its own pixels. A window of its own stops at the screen, also once a
// user action has shown it; a child takes the surface's size and the host's
// window clips it.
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

        QWidget window;
        window.resize(400, 300);
        auto* child = new Paperlet(&window);
        ASSERT_EQ(child->Width(c.width), Status::Success);
        ASSERT_EQ(child->Height(c.height), Status::Success);
        EXPECT_EQ(child->size(), QSize(c.width, c.height));
        ASSERT_EQ(PaperletAccess::toolkit(*child).userTab(false), Status::Success);
        EXPECT_EQ(window.size(), QSize(400, 300));
    }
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
