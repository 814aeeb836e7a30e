// The session every embedding holds: the control over a toolkit and a
// locale, and the record of its calls and events that the dump reads.

#include "host/host_session.h"
#include "platform/headless/headless_toolkit.h"
#include "support/test_locale.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace paperlet::host {
namespace {

using Session = HostSession<headless::HeadlessToolkit, test::TestLocale>;

// Calls played are recorded, failures with them; an event reaches the
// record before the embedding hears of it; the dump reads both.
TEST(HostSession, RecordsCallsAndEventsForTheDump) {
    Session session(std::tuple<>(), std::make_tuple("C"));
    std::vector<size_t> recordedWhenHeard;
    session.onEvent([&](const ControlEvent&) { recordedWhenHeard.push_back(session.events().size()); });
    for (const char* call : {R"(["FormType", 1])", R"(["Start"])", R"(["NoSuchMember"])", R"(["AddTextBox"])",
                             R"(["tbSetDimensions", 10, 10, 80, 20])", R"(["tbVisible", true])",
                             R"(["tbTabStop", true])", R"(["Finish"])", R"(["@tab"])"})
        session.play(nlohmann::json::parse(call));
    ASSERT_EQ(session.calls().size(), 9u);
    EXPECT_EQ(session.calls()[2].member, "NoSuchMember");
    EXPECT_TRUE(failed(session.calls()[2].status));
    EXPECT_EQ(session.calls()[1].status, Status::Success);
    ASSERT_FALSE(recordedWhenHeard.empty());
    for (size_t i = 0; i < recordedWhenHeard.size(); ++i) EXPECT_EQ(recordedWhenHeard[i], i + 1);
    const Dump dump = session.dump();
    EXPECT_NE(dump.dump().find("NoSuchMember"), std::string::npos);
}

// A session that keeps a number of calls drops the oldest half past it.
TEST(HostSession, KeepsTheLatestCallsItIsToldTo) {
    Session session(std::tuple<>(), std::tuple<>(), 4);
    for (int i = 0; i < 5; ++i) session.recordCall({"call" + std::to_string(i), Status::Success, {}});
    ASSERT_EQ(session.calls().size(), 3u);
    EXPECT_EQ(session.calls().front().member, "call2");
    EXPECT_EQ(session.calls().back().member, "call4");
}

}  // namespace
}  // namespace paperlet::host
