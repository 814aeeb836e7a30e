// The headless toolkit, which the fuzz targets play forms on: what it reads
// back and where it puts the focus must be what the Qt backend gives for the
// same form, or what it finds would not be what a host meets.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"
#include "host/widget_dump.h"
#include "platform/headless/headless_toolkit.h"
#include "support/test_locale.h"

#include <paperlet/PaperletWidget.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace paperlet::headless {
namespace {

using host::Dump;
using nlohmann::json;

json example(const std::string& name) {
    std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/examples/" + name);
    return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

json joined(json calls, const json& more) {
    for (const json& c : more) calls.push_back(c);
    return calls;
}

// A combo box's height is measured from its font by each backend, and how
// much of a text shows by the backend that lays it out: the headless one
// lays out none and says so (null), which its own test checks.
void forgetComboHeights(Dump& d) {
    for (Dump& w : d["widgets"]) {
        if (w["kind"] == "ComboBox") w.erase("height");
        w.erase("lines");
        w.erase("linesShown");
    }
}

Dump onHeadless(const json& calls) {
    HeadlessToolkit toolkit;
    test::TestLocale locale("C");
    ControlInterface control(toolkit, locale);
    const host::PlayResult r = host::play(calls, control, &toolkit);
    Dump d = host::dumpWidgets(toolkit, r.calls);
    forgetComboHeights(d);
    return d;
}

Dump onQt(const json& calls) {
    Paperlet widget;
    const host::PlayResult r = host::play(calls, widget, &PaperletAccess::toolkit(widget));
    Dump d = host::dumpWidgets(PaperletAccess::toolkit(widget), r.calls);
    forgetComboHeights(d);
    return d;
}

TEST(HeadlessToolkit, ReadsBackWhatTheQtBackendDoesForTheSameForm) {
    const json invoice = example("invoice.json");
    const json items = example("items.json");
    const json keys = json::parse(R"([["@focus", "Qty", 0], ["@key", "Qty", null, "Down"], ["@key", "Qty", null, "Down"],
        ["@key", "Qty", null, "Right"], ["@key", "UnitPrice", null, "Left", "Shift"], ["@key", "Qty", null, "Up"],
        ["@focus", "TotalTotal"], ["@key", "TotalTotal", null, "Down"]])");
    json walk = json::array();
    for (int i = 0; i < 7; ++i) walk.push_back(json::array({"@tab"}));
    walk.push_back(json::parse(R"(["@tab", "Shift"])"));
    const struct {
        const char* name;
        json calls;
    } kCases[] = {
        {"invoice", invoice},
        {"items", items},
        {"tab order walked", joined(invoice, walk)},
        {"arrow keys and clicks", joined(invoice, keys)},
        {"scrolled", joined(invoice, json::parse(R"([["@scroll", 3], ["@scroll", 99], ["@focus", "Qty", 7],
                                                      ["@key", "Qty", 7, "Down"]])"))},
        {"items clicked", joined(items, json::parse(R"([["@focus", "Texts", 1], ["@tab"], ["@tab"], ["@focus", "Labels", 1],
                                                         ["@tab", "Shift"]])"))},
        {"hidden while focused", joined(invoice, json::parse(R"([["@focus", "Texts", 1], ["tbVisible", false],
                                                                 ["AddTextBox"], ["Finish"], ["@tab"]])"))},
    };
    // Which glyphs a font lacks is the font engine's to tell; the headless
    // toolkit has none, and says it cannot.
    const auto withoutGlyphs = [](Dump d) {
        for (Dump& w : d["widgets"]) w.erase("missingGlyphs");
        return d;
    };
    for (const auto& c : kCases) {
        const Dump qt = withoutGlyphs(onQt(c.calls));
        const Dump headless = withoutGlyphs(onHeadless(c.calls));
        EXPECT_EQ(headless["calls"], qt["calls"]) << c.name;
        EXPECT_EQ(headless["widgets"], qt["widgets"]) << c.name;
        EXPECT_EQ(headless["tabOrder"], qt["tabOrder"]) << c.name;
        EXPECT_EQ(headless["focus"], qt["focus"]) << c.name;
        EXPECT_EQ(headless["surface"], qt["surface"]) << c.name;
    }
}

// It draws nothing and lays out no text: how much of a text shows is unknown
// (null in the dump), but an empty text shows nothing for certain.
TEST(HeadlessToolkit, DrawsNothingAndMeasuresNoText) {
    HeadlessToolkit toolkit;
    EXPECT_TRUE(toolkit.renderImage(1.0).null());
    test::TestLocale locale("C");
    ControlInterface control(toolkit, locale);
    const host::PlayResult r = host::play(example("invoice.json"), control, &toolkit);
    const Dump d = host::dumpWidgets(toolkit, r.calls);
    int unknown = 0;
    for (const Dump& w : d["widgets"]) {
        if (!w.contains("lines")) continue;
        if (w["text"] == "") {
            EXPECT_EQ(w["lines"], 0) << w["name"];
            EXPECT_EQ(w["linesShown"], 0) << w["name"];
        } else {
            EXPECT_TRUE(w["lines"].is_null()) << w["name"];
            EXPECT_TRUE(w["linesShown"].is_null()) << w["name"];
            ++unknown;
        }
    }
    EXPECT_GT(unknown, 0);
}

}  // namespace
}  // namespace paperlet::headless
