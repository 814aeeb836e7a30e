// The widget dump: what it lists and in which form, read back from a control
// on the real Qt backend.

#include "host/widget_dump.h"

#include "core/widgets.h"
#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace paperlet::host {
namespace {

using nlohmann::json;
using Json = Dump;

// Googletest builds a new fixture object for each test, so each starts from a control on which no
// call has been played. Tests that expect calls to succeed go through playAndDump; tests that need
// the call results, or expect failures, call parseForm and play themselves.
class WidgetDump : public ::testing::Test {
protected:
    // The checks in here are EXPECT, not ASSERT, because googletest's fatal assertions need a
    // function returning void. A form that fails to parse, or a call that fails, is therefore
    // recorded and the dump is still returned, so a test goes on to its own checks after such a
    // failure.
    Json playAndDump(const char* form) {
        const LoadedForm f = parseForm(form);
        EXPECT_TRUE(f.ok) << f.error;
        const PlayResult r = play(f.calls, widget, &PaperletAccess::toolkit(widget));
        // Failures are numbered from 1: r.calls[0] is reported as entry 1 of the form.
        for (size_t i = 0; i < r.calls.size(); ++i)
            EXPECT_EQ(r.calls[i].status, Status::Success) << describeFailure("form", i + 1, r.calls[i]);
        return dumpWidgets(PaperletAccess::toolkit(widget), r.calls);
    }

    // Returns a pointer into the caller's dump, so the dump must outlive it and stay unchanged. A
    // missing name gives nullptr without recording a failure, which lets a test assert that a
    // widget is absent, as is done for element 2 of each array.
    static const Json* lookUp(const Json& dump, const std::string& name) {
        for (const Json& w : dump["widgets"])
            if (w["name"] == name) return &w;
        return nullptr;
    }
    // For widgets that must be there: a missing one fails the test, but execution continues and
    // the result is still nullptr, so the caller has to check it before using it.
    static const Json* find(const Json& dump, const std::string& name) {
        const Json* w = lookUp(dump, name);
        if (!w) ADD_FAILURE() << "no widget " << name << " in the dump";
        return w;
    }

    Paperlet widget;
};

// The type is tested first because get<std::string>() throws on a value that is no string.
// regex_match has to cover the whole text and the digits must be upper case: "0x8000000F" passes,
// "0x8000000f" and "0xF" do not.
bool isColor(const Json& v) {
    static const std::regex kHex("0x[0-9A-F]{8}");
    return v.is_string() && std::regex_match(v.get<std::string>(), kHex);
}

TEST_F(WidgetDump, ListsEveryWidgetOfAFreshControlHidden) {
    const Json d = dumpWidgets(PaperletAccess::toolkit(widget), {});
    ASSERT_TRUE(d["widgets"].is_array());
    // The sets compared further down drop duplicates, so this count is what would notice a widget
    // listed twice.
    ASSERT_EQ(d["widgets"].size(), size_t(WidgetCount));
    std::set<std::string> expected, listed;
    // The design table has one row for an array, under its bare name, while the dump names
    // elements: "Texts" is expected as "Texts[0]", and "LineDiv5" stays as it is.
    for (const WidgetDesign& design : kDesignerSurface)
        expected.insert(std::string(design.name) + (design.isArray ? "[0]" : ""));
    for (const Json& w : d["widgets"]) {
        listed.insert(w["name"].get<std::string>());
        EXPECT_EQ(w["visible"], false) << w["name"];
    }
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(d["calls"].is_array() && d["calls"].empty());
    // With nothing focused the key is still present, holding null.
    EXPECT_TRUE(d["focus"].is_null());
    EXPECT_TRUE(d["tabOrder"].is_array());
    EXPECT_TRUE(d["backdrop"].is_array() && d["backdrop"].empty());
    ASSERT_TRUE(d["surface"].is_object());
    EXPECT_TRUE(d["surface"]["width"].is_number_integer());
    EXPECT_TRUE(d["surface"]["height"].is_number_integer());
    EXPECT_TRUE(isColor(d["surface"]["backColor"]));
}

TEST_F(WidgetDump, ReportsTheFieldsOfEachKindInTheirJsonTypes) {
    const Json d = dumpWidgets(PaperletAccess::toolkit(widget), {});
    enum Type { Int, Bool, Color, Text, Object };
    struct Field {
        const char* key;
        Type type;
    };
    // The groups are shared by the kinds: common goes with every case, box with all but the line,
    // and text with the four kinds that carry a caption and a font. Only presence and JSON type
    // are checked, so a field the dump has beyond these tables does not fail the test.
    const std::vector<Field> common = {{"name", Text}, {"kind", Text}, {"visible", Bool}, {"enabled", Bool}};
    const std::vector<Field> box = {{"left", Int}, {"top", Int}, {"width", Int}, {"height", Int}};
    const std::vector<Field> text = {{"text", Text},    {"backColor", Color}, {"foreColor", Color}, {"font", Object},
                                     {"toolTip", Text}, {"locked", Bool},     {"tabStop", Bool}};
    struct {
        const char* widget;
        const char* kind;
        std::vector<std::vector<Field>> fields;
    } const kCases[] = {
        {"Texts[0]", "TextBox", {common, box, text, {{"borderStyle", Int}, {"tabIndex", Int}}}},
        {"Combos[0]", "ComboBox", {common, box, text, {{"tabIndex", Int}}}},
        {"Checks[0]", "CheckBox", {common, box, text, {{"value", Int}, {"tabIndex", Int}}}},
        {"Labels[0]", "Label", {common, box, text, {{"alignment", Int}, {"borderStyle", Int}}}},
        {"Shapes[0]",
         "Shape",
         {common, box,
          {{"shape", Int}, {"backStyle", Int}, {"backColor", Color}, {"fillStyle", Int}, {"fillColor", Color},
           {"borderStyle", Int}, {"borderColor", Color}, {"borderWidth", Int}}}},
        {"Lines[0]",
         "Line",
         {common,
          {{"x1", Int}, {"y1", Int}, {"x2", Int}, {"y2", Int}, {"borderColor", Color}, {"borderStyle", Int},
           {"borderWidth", Int}}}},
        {"InvoiceVScroll",
         "VScrollBar",
         {common, box,
          {{"value", Int}, {"min", Int}, {"max", Int}, {"smallChange", Int}, {"largeChange", Int},
           {"tabStop", Bool}, {"tabIndex", Int}}}},
    };
    for (const auto& c : kCases) {
        const Json* w = find(d, c.widget);
        // The failure is already recorded by find; going on lets the remaining kinds be checked
        // too.
        if (!w) continue;
        EXPECT_EQ((*w)["kind"], c.kind) << c.widget;
        for (const auto& group : c.fields) {
            for (const Field& f : group) {
                // Indexing a const JSON object needs the key to exist, so its presence is asserted
                // before the value is read. A missing field ends the whole test, including the
                // checks after the loop.
                ASSERT_TRUE(w->contains(f.key)) << c.widget << " has no " << f.key;
                const Json& v = (*w)[f.key];
                switch (f.type) {
                    case Int: EXPECT_TRUE(v.is_number_integer()) << c.widget << "." << f.key << " = " << v; break;
                    case Bool: EXPECT_TRUE(v.is_boolean()) << c.widget << "." << f.key << " = " << v; break;
                    case Color: EXPECT_TRUE(isColor(v)) << c.widget << "." << f.key << " = " << v; break;
                    case Text: EXPECT_TRUE(v.is_string()) << c.widget << "." << f.key << " = " << v; break;
                    case Object: EXPECT_TRUE(v.is_object()) << c.widget << "." << f.key << " = " << v; break;
                }
            }
        }
    }
    // A line has end points and no box; a box has no end points.
    const Json* line = find(d, "LineDiv5");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->contains("left"));
    EXPECT_EQ((*line)["x1"], 341);
    EXPECT_EQ((*line)["y2"], 245);
    const Json* cell = find(d, "Qty[0]");
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->contains("x1"));
    const Json& font = (*cell)["font"];
    for (const char* key : {"bold", "italic", "strikethrough", "underline"}) EXPECT_TRUE(font[key].is_boolean());
    EXPECT_TRUE(font["name"].is_string());
    // Unlike the positions, the size may be fractional, so any JSON number will do.
    EXPECT_TRUE(font["size"].is_number());
}

TEST_F(WidgetDump, ShowsColoursAsTheValueLastSet) {
    // The second call must replace the first, 12648430 (0xC0FFEE). -2147483633 is dumped as its
    // 32-bit pattern without a sign: 4294967296 - 2147483633 = 2147483663, which is 0x8000000F.
    const Json d = playAndDump(R"([["BackColor", 12648430], ["BackColor", -2147483633]])");
    EXPECT_EQ(d["surface"]["backColor"], "0x8000000F");  // the top bit marks a system colour
    const Json* label = find(d, "Labels[0]");
    ASSERT_TRUE(label);
    // The form sets only the control's BackColor, so the label keeps a background of its own and
    // does not take on the surface's 0x8000000F.
    EXPECT_EQ((*label)["backColor"], "0x80000005");
    EXPECT_EQ((*label)["foreColor"], "0x80000008");
    const Json* finalTotal = find(d, "FinalTotal");
    ASSERT_TRUE(finalTotal);
    EXPECT_EQ((*finalTotal)["foreColor"], "0x00FF0000");
}

TEST_F(WidgetDump, ListsOneCallPerEntryOfTheFormUserActionsIncluded) {
    // Two of these entries are meant to fail, so the form is played directly: playAndDump would
    // report each failed status.
    const LoadedForm f = parseForm(R"([["Width", 320], ["@focus", "Nowhere"], [], ["Height", 200]])");
    ASSERT_TRUE(f.ok);
    const PlayResult r = play(f.calls, widget, &PaperletAccess::toolkit(widget));
    const Json d = dumpWidgets(PaperletAccess::toolkit(widget), r.calls);
    // The empty entry still takes a place, which keeps calls[i] in step with entry i of the form.
    ASSERT_EQ(d["calls"].size(), 4u);
    const char* kMembers[] = {"Width", "@focus", "", "Height"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(d["calls"][i]["member"], kMembers[i]);
    EXPECT_EQ(d["calls"][0]["status"], "0x00000000");
    EXPECT_FALSE(d["calls"][0].contains("message"));
    EXPECT_EQ(d["calls"][1]["status"], "0x800A0154");
    EXPECT_EQ(d["calls"][2]["status"], "0x80070057");
    EXPECT_TRUE(d["calls"][2]["message"].get<std::string>().find("member name") != std::string::npos);
    // Width came before the two failures and Height after them; both took effect, so a failed call
    // neither stops the play nor undoes earlier calls.
    EXPECT_EQ(d["surface"]["width"], 320);
    EXPECT_EQ(d["surface"]["height"], 200);
}

// Adding every kind of item twice loads element 1 of each array as a copy of
// element 0, and neither shows before Finish.
TEST_F(WidgetDump, ItemsAddedTwiceAreHiddenCopiesOfTheDesignerElement) {
    const Json d = playAndDump(R"([
        ["AddCombo"], ["AddTextBox"], ["AddShape"], ["AddLine"], ["AddCheckBox"], ["AddLabel"],
        ["AddCombo"], ["AddTextBox"], ["AddShape"], ["AddLine"], ["AddCheckBox"], ["AddLabel"]])");
    for (const char* array : {"Combos", "Texts", "Checks", "Labels", "Shapes", "Lines"}) {
        const Json* first = find(d, std::string(array) + "[0]");
        const Json* second = find(d, std::string(array) + "[1]");
        ASSERT_TRUE(first && second) << array;
        EXPECT_EQ((*first)["visible"], false) << array;
        EXPECT_EQ((*second)["visible"], false) << array;
        EXPECT_EQ(lookUp(d, std::string(array) + "[2]"), nullptr) << array;

        const WidgetDesign* design = nullptr;
        // Matched by the bare array name, as the table carries no index. The pointer refers to the
        // table's own row, not to a loop copy, so it stays valid after the loop.
        for (const WidgetDesign& w : kDesignerSurface)
            if (w.name == array) design = &w;
        ASSERT_TRUE(design);
        // The four design numbers mean different things by kind: two end points for a line, and
        // left, top, width and height for the rest.
        if (design->kind == WidgetKind::Line) {
            EXPECT_EQ((*first)["x1"], int(design->a)) << array;
            EXPECT_EQ((*first)["y1"], int(design->b)) << array;
            EXPECT_EQ((*first)["x2"], int(design->c)) << array;
            EXPECT_EQ((*first)["y2"], int(design->d)) << array;
        } else {
            EXPECT_EQ((*first)["left"], int(design->a)) << array;
            EXPECT_EQ((*first)["top"], int(design->b)) << array;
            EXPECT_EQ((*first)["width"], int(design->c)) << array;
            // A combo box's height is not held against the design, but the comparison of the two
            // elements below still requires both to have the same one.
            if (design->kind != WidgetKind::ComboBox) {
                EXPECT_EQ((*first)["height"], int(design->d)) << array;
            }
        }

        // A loaded element takes every setting but its place in the Tab order,
        // where it comes last.
        Json a = *first, b = *second;
        for (Json* j : {&a, &b}) {
            j->erase("name");
            j->erase("tabIndex");
            j->erase("accessibleName");  // without a label, the widget's own name
        }
        EXPECT_EQ(a, b) << array << ": element 1 differs from element 0";
    }
    // The check boxes stay disabled and the text boxes locked in the copies too.
    EXPECT_EQ((*find(d, "Checks[1]"))["enabled"], false);
    EXPECT_EQ((*find(d, "Texts[1]"))["locked"], true);
}

TEST_F(WidgetDump, TextIsUtf8AndPlain) {
    const LoadedForm f = parseForm(R"([["FormType", 3], ["AddTextBox"], ["AddTextBox"], ["AddTextBox"],
        ["AddTextBox"], ["TextBox", 3, "<b>Gr\u00fc\u00dfe</b> &amp; \ud83d\udcc4"]])");
    ASSERT_TRUE(f.ok) << f.error;
    const PlayResult r = play(f.calls, widget, &PaperletAccess::toolkit(widget));
    // Guards the reads of calls[5], the TextBox call.
    ASSERT_EQ(r.calls.size(), 6u);
    if (r.calls[5].status == Status::NotImplemented) GTEST_SKIP() << "TextBox is not built yet";
    ASSERT_EQ(r.calls[5].status, Status::Success);
    const Json d = dumpWidgets(PaperletAccess::toolkit(widget), r.calls);
    const Json* box = find(d, "Texts[3]");
    ASSERT_TRUE(box);
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it. The pair d83d dcc4 is U+1F4C4, four bytes in UTF-8. The
    // tags and &amp; come back exactly as set.
    EXPECT_EQ((*box)["text"], "<b>Gr\xC3\xBC\xC3\x9F" "e</b> &amp; \xF0\x9F\x93\x84");
    // The text as dumped is valid JSON again.
    const json reparsed = json::parse(dumpText(d));
    EXPECT_EQ(reparsed["widgets"].size(), d["widgets"].size());
}

// A text is dumped as set, also where it holds a surrogate without its other
// half (which UTF-8 cannot carry): JSON's escape gives the very code unit.
TEST_F(WidgetDump, LoneSurrogatesAreEscapedNotReplaced) {
    const LoadedForm f = parseForm(R"([["FormType", 3], ["AddLabel"], ["Finish"]])");
    ASSERT_TRUE(f.ok) << f.error;
    const PlayResult r = play(f.calls, widget, &PaperletAccess::toolkit(widget));
    ASSERT_FALSE(r.anyFailed());
    struct {
        std::u16string text;
        std::string dumped;
    } cases[] = {
        {u"\xD800", R"("\ud800")"},
        {u"a\xDFFF" u"b", R"("a\udfffb")"},
        {u"\xDC00\xD800", R"("\udc00\ud800")"},
        {u"\xD83D\xDCC4 \xD83D", "\"\xF0\x9F\x93\x84 \\ud83d\""},  // a pair, then a high half alone
        {u"\"\xDBFF\n", R"("\"\udbff\n")"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the text of the same label. It is set on the toolkit as UTF-16,
        // past the form player, so that unpaired halves reach the control.
        ASSERT_EQ(PaperletAccess::toolkit(widget).setText(element(Labels, 0), Prop::Text, c.text), Status::Success);
        std::ostringstream written;
        ASSERT_TRUE(writeDump(written, PaperletAccess::toolkit(widget), r.calls));
        const std::string built = dumpText(dumpWidgets(PaperletAccess::toolkit(widget), r.calls));
        // Comparing the two writers alone would pass if both escaped wrongly in the same way, so
        // the expected escape is also looked for in the text. For u"\xDC00\xD800" that is two
        // escapes, since a low half before a high one makes no pair.
        EXPECT_NE(written.str().find("\"text\": " + c.dumped), std::string::npos) << c.dumped << "\n" << written.str();
        EXPECT_EQ(written.str(), built) << c.dumped;
    }
}

// The dump written widget by widget, as the command and the C interface
// write it, is the very text of the dump built as one JSON value.
TEST(WidgetDumpWritten, IsTheTextOfTheDumpBuiltWhole) {
    // Call statuses are not checked here, only that both ways of writing agree. The failing form
    // puts a line break in a member name, which the dump has to escape, and a number too large for
    // a double, which parseForm must still accept.
    struct {
        std::string name;
        std::string form;
    } cases[] = {
        {"a fresh control", "[]"},
        {"texts that need escaping",
         R"([["FormType", 3], ["AddLabel"], ["Label", 0, "\"quoted\" \\ back\u0001\u001f\t\b\f\u007f|x"],
             ["AddTextBox"], ["TextBox", 0, "a pair \ud83d\udcc4"], ["tbToolTip", "\r\n"],
             ["cbFontName", "Gr\u00fc\u00dfe"], ["cbFontSize", 9], ["llFontSize", 11], ["Finish"]])"},
        {"failed calls and user actions",
         R"([["Width", "wide"], ["No\nSuch"], ["@focus", "Nowhere"], [], ["Height", 1e400], ["Finish"], ["@tab"]])"},
    };
    std::vector<std::pair<std::string, std::string>> forms;
    for (const auto& c : cases) forms.emplace_back(c.name, c.form);
    // Each .json file in the examples folder takes part, so a newly added one is covered without a
    // change here. The directory order is unspecified, which is why the file name goes along for
    // the failure messages.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PAPERLET_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // istreambuf_iterator copies the file's characters as they are, without skipping white
        // space as formatted reading would.
        forms.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    for (const auto& [name, text] : forms) {
        const LoadedForm f = parseForm(text);
        ASSERT_TRUE(f.ok) << name << ": " << f.error;
        // A control per form, so nothing set by one form shows in the dump of the next.
        Paperlet widget;
        const PlayResult r = play(f.calls, widget, &PaperletAccess::toolkit(widget));
        // A lone surrogate cannot come through JSON, but can through the C interface.
        ASSERT_EQ(PaperletAccess::toolkit(widget).setText(element(Labels, 0), Prop::ToolTipText, u"\xD800 lone \xDFFF"),
                  Status::Success);
        std::ostringstream written;
        ASSERT_TRUE(writeDump(written, PaperletAccess::toolkit(widget), r.calls)) << name;
        // Both dumps read the live control, so nothing may change it between the two.
        EXPECT_EQ(written.str(), dumpText(dumpWidgets(PaperletAccess::toolkit(widget), r.calls))) << name;
    }
}

}  // namespace
}  // namespace paperlet::host
