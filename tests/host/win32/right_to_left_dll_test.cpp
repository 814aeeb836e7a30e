// A control under a host window laid out right to left (WS_EX_LAYOUTRTL):
// the right-to-left invoice mirrored once, by the shared layout, its arrow
// keys moving as they are seen, and turned back through the C interface.

#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string dump(paperlet_control* c) {
    char* json = nullptr;
    EXPECT_EQ(paperlet_dump_json(c, &json), PAPERLET_OK);
    std::string out = json ? json : "";
    paperlet_free_string(json);
    return out;
}

// The "left" of the widget `name` in a dump.
int leftOf(const std::string& d, const std::string& name) {
    std::smatch m;
    const std::regex re("\"name\": \"" + std::regex_replace(name, std::regex(R"([\[\]])"), R"(\$&)") +
                        "\"[^}]*?\"left\": (-?[0-9]+)");
    if (!std::regex_search(d, m, re)) {
        ADD_FAILURE() << "no left of " << name;
        return -1;
    }
    return std::stoi(m[1]);
}

TEST(RightToLeftDll, AHostWindowLaidOutRightToLeftMirrorsTheFormOnce) {
    HWND host = CreateWindowExW(WS_EX_LAYOUTRTL, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 700, 450, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(host, &c), PAPERLET_OK);
    // The surface draws left to right itself: the system does not mirror it again.
    HWND surface = GetWindow(host, GW_CHILD);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(surface, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);

    std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/examples/rtl.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string form = text.str();
    form = form.substr(0, form.rfind(']')) + R"(, ["@focus", "Qty", 0], ["@key", "Qty", 0, "Left"]])";
    ASSERT_EQ(paperlet_play_json(c, form.data(), form.size()), PAPERLET_OK) << paperlet_last_error();
    const std::string d = dump(c);
    EXPECT_NE(d.find("\"direction\": \"rtl\""), std::string::npos);
    EXPECT_GT(leftOf(d, "InventNo[0]"), leftOf(d, "Description[0]"));
    EXPECT_GT(leftOf(d, "Description[0]"), leftOf(d, "Total[0]"));
    EXPECT_LT(leftOf(d, "InvoiceVScroll"), leftOf(d, "Total[0]"));
    EXPECT_NE(d.find("\"focus\": \"UnitPrice[0]\""), std::string::npos);

    ASSERT_EQ(paperlet_set_right_to_left(c, 0), PAPERLET_OK);
    const std::string ltr = dump(c);
    EXPECT_EQ(ltr.find("\"direction\""), std::string::npos);
    EXPECT_LT(leftOf(ltr, "InventNo[0]"), leftOf(ltr, "Description[0]"));
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    DestroyWindow(host);
}

}  // namespace
