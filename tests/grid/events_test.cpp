// The events the handlers raise for the host, straight from the toolkit's
// events on the recording toolkit: their values, their order, and when the
// listener hears them (after the call that raised them, or from the message
// loop). The same through real widgets is in tests/host/events_test.cpp.

#include "grid/recorded_grid.h"

#include <memory>
#include <string>
#include <vector>

namespace paperlet {
namespace {

constexpr int16_t kEnter = 13, kDown = 40, kUp = 38;

// 6 rows over a store of 10 slots, of which the first 8 hold lines.
class GridEvents : public test::RecordedGrid {
protected:
    std::vector<std::string> heard;

    void SetUp() override {
        ASSERT_EQ(control.FormType(1), Status::Success);
        ASSERT_EQ(control.tDisplayLines(6), Status::Success);
        ASSERT_EQ(control.TransactionCount(10), Status::Success);
        for (int i = 1; i <= 8; ++i)
            ASSERT_EQ(control.AddTrans(u"L", u"Desc", u"pc", i, 3, 0, 0, 0, 3.0 * i), Status::Success);
        control.setEventListener([this](const ControlEvent& e) { heard.push_back(describe(e)); });
        ASSERT_NE(toolkit.sink, nullptr);
    }
    ToolkitEvents& sink() { return *toolkit.sink; }
    // The message loop runs what was posted to it.
    std::vector<std::string> told() {
        std::vector<std::function<void()>> tasks = std::exchange(toolkit.posted, {});
        for (auto& t : tasks) t();
        return std::exchange(heard, {});
    }
    void scrollBy(int32_t to) {
        toolkit.props[{element(InvoiceVScroll), Prop::Value}] = to;
        sink().valueChanged(element(InvoiceVScroll));
    }
};

TEST_F(GridEvents, AWidgetEventOutsideACallIsToldFromTheMessageLoopOnce) {
    sink().lostFocus(element(Qty, 1));
    sink().gotFocus(element(Qty, 2));
    sink().keyDown(element(Qty, 2), kEnter, 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(toolkit.posted.size(), 1u);  // one delivery for what waits
    EXPECT_EQ(told(), (std::vector<std::string>{"focus_moved widget=Qty index=2 line=3",
                                                "line_activated column=Qty row=2 line=3"}));
}

TEST_F(GridEvents, TheStoredLineOfARowFollowsTheScroll) {
    struct {
        int32_t value, row, line;
    } const kCases[] = {
        {0, 0, 1}, {0, 5, 6}, {2, 5, 8},
        {4, 3, 8},      // the last line added
        {4, 4, kNone},  // slot 9 of the store was never written
        {4, 5, kNone},
        {0, 6, kNone},  // no row 6
        {0, -1, kNone},
    };
    for (const auto& c : kCases) {
        toolkit.props[{element(InvoiceVScroll), Prop::Value}] = c.value;
        EXPECT_EQ(control.control().storedLineOfRow(c.row), c.line) << c.value << ", row " << c.row;
    }
}

// Enter on a row without a stored line, or on a total box, tells nothing.
TEST_F(GridEvents, EnterActivatesOnlyARowThatShowsAStoredLine) {
    toolkit.props[{element(InvoiceVScroll), Prop::Value}] = 4;
    sink().keyDown(element(Unit, 3), kEnter, 0);
    sink().keyDown(element(Unit, 4), kEnter, 0);
    sink().keyDown(element(TotalTotal), kEnter, 0);
    sink().doubleClicked(element(Tax, 5));
    sink().doubleClicked(element(Total, 0));
    EXPECT_EQ(told(), (std::vector<std::string>{"line_activated column=Unit row=3 line=8",
                                                "line_activated column=Total row=0 line=5"}));
}

TEST_F(GridEvents, AScrollUnderTheFocusedCellTellsTheScrollThenTheFocusMove) {
    sink().gotFocus(element(Description, 5));
    told();
    scrollBy(1);
    EXPECT_EQ(told(), (std::vector<std::string>{"scrolled value=1 first_line=2",
                                                "focus_moved widget=Description index=5 line=7"}));
    // Into the empty slots: the cell then shows no stored line.
    scrollBy(4);
    EXPECT_EQ(told(), (std::vector<std::string>{"scrolled value=4 first_line=5",
                                                "focus_moved widget=Description index=5 line=-1"}));
    // The focus elsewhere: the scroll alone.
    sink().lostFocus(element(Description, 5));
    sink().gotFocus(element(TotalTotal));
    told();
    scrollBy(0);
    EXPECT_EQ(told(), std::vector<std::string>{"scrolled value=0 first_line=1"});
}

TEST_F(GridEvents, WidgetsAreNamedAsTheDumpNamesThem) {
    sink().gotFocus(element(Texts, 3));
    sink().gotFocus(element(TotalTotal));
    sink().gotFocus(element(InvoiceVScroll));
    sink().lostFocus(element(InvoiceVScroll));
    sink().focusLeft();
    EXPECT_EQ(told(), (std::vector<std::string>{"focus_moved widget=Texts index=3 line=-1",
                                                "focus_moved widget=TotalTotal index=-1 line=-1",
                                                "focus_moved widget=InvoiceVScroll index=-1 line=-1",
                                                "focus_left"}));
}

// Raised while a call is in progress (a member that lets messages run, a
// user action): told when the outermost call returns, not posted.
TEST_F(GridEvents, AnEventRaisedInACallIsToldWhenTheCallReturns) {
    const Status s = control.guarded([&] {
        sink().gotFocus(element(Qty, 5));
        const Status inner = control.guarded([&] { sink().keyDown(element(Qty, 5), kUp, 0); });
        EXPECT_EQ(inner, Status::Success);
        EXPECT_TRUE(heard.empty());
    });
    EXPECT_EQ(s, Status::Success);
    EXPECT_TRUE(toolkit.posted.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"focus_moved widget=Qty index=5 line=6"}));
}

// A listener's calls run as calls: what they raise is told after it returns,
// and a destruction it asks for waits until it has returned; the events
// still waiting are then dropped.
TEST_F(GridEvents, AListenerMayCallAndDestroyTheControl) {
    test::RecordingToolkit tk;
    auto* c = new ControlInterface(tk, locale);
    ASSERT_EQ(c->FormType(1), Status::Success);
    ASSERT_EQ(c->tDisplayLines(6), Status::Success);
    ASSERT_EQ(c->TransactionCount(10), Status::Success);
    ASSERT_EQ(c->AddTrans(u"L", u"Desc", u"pc", 1, 3, 0, 0, 0, 3), Status::Success);
    bool destroyed = false;
    std::vector<std::string> got;
    c->setEventListener([&](const ControlEvent& e) {
        got.push_back(describe(e));
        if (e.kind == EventKind::FocusMoved) {
            // A nested widget event through a call of the listener's.
            EXPECT_EQ(c->guarded([&] { tk.sink->keyDown(element(Qty, 0), kEnter, 0); }), Status::Success);
            EXPECT_EQ(got.size(), 1u);
        }
        if (e.kind == EventKind::LineActivated) {
            c->whenIdle([&] {
                delete c;
                destroyed = true;
            });
            EXPECT_FALSE(destroyed);
        }
    });
    tk.sink->gotFocus(element(Qty, 0));
    tk.sink->keyDown(element(Qty, 0), kDown, 0);
    for (auto& t : std::exchange(tk.posted, {})) t();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(got, (std::vector<std::string>{"focus_moved widget=Qty index=0 line=1",
                                             "line_activated column=Qty row=0 line=1"}));
}

}  // namespace
}  // namespace paperlet
