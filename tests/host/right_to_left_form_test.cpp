// The right-to-left invoice of the examples through the command: its dump
// mirrored (the first column's cells at the right, the grid's scroll bar at
// the left, Left moving to the cell seen to the left), what the locale
// implies, and the printed page mirrored as a PDF reader finds its words.

#include "support/command_output.h"

#include <paperlet/PaperletWidget.h>

#include <QWidget>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using paperlet::test::commandOutput;

fs::path cliPath() {
    if (const char* p = std::getenv("PAPERLET_CLI")) return p;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "paperlet";
}

const std::string kRtl = std::string(PAPERLET_SOURCE_DIR) + "/examples/rtl.json";

// The example with user actions after it, as a form of its own.
fs::path withActions(const std::string& actions) {
    std::ifstream in(kRtl);
    json form = json::parse(in);
    for (const json& a : json::parse(actions)) form.push_back(a);
    const fs::path p = fs::temp_directory_path() / ("paperlet_rtl_" + std::to_string(getpid()) + ".json");
    std::ofstream(p) << form.dump();
    return p;
}

json dump(const std::string& form, const std::string& options) {
    return json::parse(commandOutput("'" + cliPath().string() + "' dump '" + form + "' " + options));
}

const json& widget(const json& d, const std::string& name) {
    for (const json& w : d["widgets"])
        if (w["name"] == name) return w;
    static const json none;
    ADD_FAILURE() << "no widget " << name;
    return none;
}

double rightEdge(const json& w) { return w["left"].get<double>() + w["width"].get<double>(); }

TEST(RightToLeftForm, TheInvoiceIsMirroredAndItsArrowKeysMoveAsSeen) {
    const fs::path form = withActions(R"([["@focus", "Qty", 0], ["@key", "Qty", 0, "Left"]])");
    const json d = dump(form.string(), "--direction rtl");
    fs::remove(form);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["surface"]["direction"], "rtl");
    const double width = d["surface"]["width"];
    // The item number, the first column, at the right; the totals at the left.
    const json& first = widget(d, "InventNo[0]");
    const json& last = widget(d, "Total[0]");
    EXPECT_GT(first["left"].get<double>(), widget(d, "Description[0]")["left"].get<double>());
    EXPECT_GT(rightEdge(first), width - 20);
    EXPECT_LT(last["left"].get<double>(), 30);
    // Each total under its column, mirrored with it.
    EXPECT_EQ(widget(d, "TotalTotal")["left"], last["left"]);
    EXPECT_EQ(widget(d, "TaxTotal")["left"], widget(d, "Tax[0]")["left"]);
    // The grid's scroll bar at its left edge, left of every cell.
    const json& bar = widget(d, "InvoiceVScroll");
    EXPECT_LT(rightEdge(bar), last["left"].get<double>() + 1);
    // Left goes to the cell on the left: the next column, the unit price.
    EXPECT_EQ(d["focus"], "UnitPrice[0]");
    // The Tab order is the host's, whatever the direction.
    EXPECT_EQ(d["tabOrder"], dump(kRtl, "")["tabOrder"]);
}

TEST(RightToLeftForm, ARightToLeftLocaleImpliesItUnlessTheDirectionIsGiven) {
    struct Case {
        const char* options;
        bool mirrored;
    } const kCases[] = {
        {"", false},
        {"--locale he_IL", true},
        {"--locale ar_EG.UTF-8", true},
        {"--locale he_IL --direction ltr", false},
        {"--locale en_US --direction rtl", true},
        {"--locale en_US", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.options);
        const json d = dump(kRtl, c.options);
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d["surface"].contains("direction"), c.mirrored);
    }
    // A direction of another name is a usage error, not a guess.
    EXPECT_EQ(commandOutput("'" + cliPath().string() + "' dump '" + kRtl + "' --direction up 2>/dev/null; echo $?"), "2\n");
}

// The x of the first word of the printed page that is `word`.
double wordAt(const std::string& bbox, const std::string& word) {
    const std::regex re("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch m;
    if (!std::regex_search(bbox, m, re)) {
        ADD_FAILURE() << word << " is not on the page";
        return -1;
    }
    return std::stod(m[1]);
}

TEST(RightToLeftForm, ThePrintedPageIsMirrored) {
    const fs::path pdf = fs::temp_directory_path() / ("paperlet_rtl_" + std::to_string(getpid()) + ".pdf");
    const std::string cli = "'" + cliPath().string() + "' render '" + kRtl + "' -o '" + pdf.string() + "' ";
    ASSERT_EQ(commandOutput(cli + "--direction ltr; echo $?"), "0\n");
    const std::string ltr = commandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
    ASSERT_EQ(commandOutput(cli + "--direction rtl; echo $?"), "0\n");
    const std::string rtl = commandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
    fs::remove(pdf);
    // The first line's item number and its total change sides.
    EXPECT_LT(wordAt(ltr, "NY-A4-80"), wordAt(ltr, "351.00"));
    EXPECT_GT(wordAt(rtl, "NY-A4-80"), wordAt(rtl, "351.00"));
    // The invoice date's box, at the right of a left-to-right page, at its left.
    EXPECT_GT(wordAt(ltr, "2024-03-14"), 300);
    EXPECT_LT(wordAt(rtl, "2024-03-14"), 300);
}

// With the faces install-deps.sh brings, the Chinese invoice has a glyph
// for every character; a script without a face is told.
TEST(RightToLeftForm, TheChineseInvoiceHasAGlyphForEveryCharacter) {
    const json d = dump(std::string(PAPERLET_SOURCE_DIR) + "/examples/cjk.json", "");
    ASSERT_TRUE(d.is_object());
    int told = 0;
    for (const json& w : d["widgets"]) {
        if (!w.contains("missingGlyphs")) continue;
        EXPECT_EQ(w["missingGlyphs"], "") << w["name"];
        ++told;
    }
    EXPECT_GT(told, 20);
}

// The Qt widget follows its layoutDirection, its own or its parent's, as
// any Qt widget does, and turns back with it.
TEST(RightToLeftForm, TheQtWidgetFollowsItsLayoutDirection) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* p = new paperlet::Paperlet(&window);
    ASSERT_EQ(p->Width(200), paperlet::Status::Success);
    EXPECT_EQ(json::parse(p->dumpJson())["surface"].value("direction", "ltr"), "rtl");
    p->setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(json::parse(p->dumpJson())["surface"].value("direction", "ltr"), "ltr");
    window.setLayoutDirection(Qt::LeftToRight);
    p->setAttribute(Qt::WA_SetLayoutDirection, false);
    window.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(json::parse(p->dumpJson())["surface"].value("direction", "ltr"), "rtl");
}

}  // namespace
