// The finished invoice under a long random run of a user's keys, Tab presses,
// clicks and scrolling, mixed with the host changing the grid while the user
// is in it (fewer rows, hidden columns, new lines, Finish again). Nothing may
// crash, every action must report a status, and the form must stay usable:
// the focus, when there is one, is on a widget the Tab key or a click could
// reach, and the focused cell is the one in the selection colours.

#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace paperlet::host {
namespace {

using json = nlohmann::json;

TEST(KeyboardSoak, ARandomRunOverTheInvoiceLeavesTheFormUsable) {
    Paperlet widget;
    qt::QtToolkit& toolkit = PaperletAccess::toolkit(widget);
    const LoadedForm form = readForm(PAPERLET_SOURCE_DIR "/examples/invoice.json");
    ASSERT_TRUE(form.ok) << form.error;
    ASSERT_FALSE(play(form.calls, widget, &toolkit).anyFailed());

    const char* const columns[] = {"InventNo", "Description", "Unit", "Qty", "UnitPrice",
                                   "Discount", "SubTotal",    "Tax",  "Total"};
    const char* const boxes[] = {"DiscountTotal", "SubTotalTotal", "TaxTotal", "TotalTotal", "Deposit", "FinalTotal"};
    const char* const keys[] = {"Left", "Up", "Right", "Down", "Tab"};

    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 1500; ++step) {
        json call;
        switch (pick(10)) {
        case 0: call = {"@focus", columns[pick(9)], pick(10)}; break;
        case 1: call = {"@focus", boxes[pick(6)]}; break;
        case 2: call = {"@tab"}; break;
        case 3: call = {"@tab", "Shift"}; break;
        case 4: call = {"@scroll", pick(20) - 2}; break;
        case 5: {
            // The key goes to whatever has the focus, as from the keyboard.
            const std::string focused = toolkit.focusName().value_or("Qty[0]");
            const auto open = focused.find('[');
            call = {"@key", focused.substr(0, open)};
            if (open == std::string::npos)
                call.push_back(nullptr);
            else
                call.push_back(std::stoi(focused.substr(open + 1)));
            call.push_back(keys[pick(5)]);
            if (pick(2)) call.push_back("Shift");
            break;
        }
        case 6: {
            // Fewer rows take; more fail once their elements exist.
            const int counts[] = {-1, 0, 1, 5, 12};
            call = {"tDisplayLines", counts[pick(5)]};
            break;
        }
        case 7: {
            call = {"tSetColumnWidths"};
            for (int k = 0; k < 9; ++k) call.push_back(pick(4) == 0 ? 0 : 40 + pick(40));
            break;
        }
        case 8: call = {"TransactionCount", pick(30)}; break;
        case 9: call = pick(2) ? json{"Finish"} : json{"tSetDimensions", 13, 150, 620}; break;
        }
        const CallResult r = playCall(call, widget, &toolkit);
        SCOPED_TRACE("step " + std::to_string(step) + ": " + call.dump());
        // Refusals are fine (a hidden cell cannot be clicked); a crash or an
        // internal failure is not.
        ASSERT_NE(r.status, Status::Unexpected) << r.detail;

        if (const auto focused = toolkit.focusName()) {
            const auto state = toolkit.widgetState(*focused);
            ASSERT_TRUE(state.has_value()) << *focused;
            EXPECT_TRUE(state->visible) << *focused << " has the focus while hidden";
            EXPECT_TRUE(state->enabled) << *focused << " has the focus while disabled";
        }
    }

    // Still usable: Tab reaches the grid's first cell, and the arrow keys move on from it.
    ASSERT_EQ(playCall(json::parse(R"(["tSetColumnWidths", 68, 115, 41, 41, 64, 64, 64, 64, 64])"), widget, &toolkit).status,
              Status::Success);
    ASSERT_EQ(playCall(json{"tSetDimensions", 13, 150, 620}, widget, &toolkit).status, Status::Success);
    ASSERT_EQ(playCall(json{"Finish"}, widget, &toolkit).status, Status::Success);
    const int rows = PaperletAccess::control(widget).control().state().Grid.DisplayLines;
    if (rows < 1) return;  // no row to move in
    ASSERT_EQ(toolkit.userFocus("InventNo", 0), Status::Success);
    ASSERT_EQ(toolkit.userKey("InventNo", 0, 40, false), Status::Success);
    const std::string now = rows >= 2 ? "InventNo[1]" : "InventNo[0]";
    EXPECT_EQ(toolkit.focusName(), std::optional<std::string>(now));
    EXPECT_EQ(toolkit.widgetState(now)->backColor, int32_t(0x8000000D));
    if (rows >= 2) {
        EXPECT_NE(toolkit.widgetState("InventNo[0]")->backColor, int32_t(0x8000000D));
    }
}

}  // namespace
}  // namespace paperlet::host
