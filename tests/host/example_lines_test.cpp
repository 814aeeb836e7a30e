// Every line of the project's own examples shows whole: on the screen of the
// platform the tests run on (offscreen, and an X server when CTest runs them
// under Xvfb) and on a printed page. The check stops at the first cut line
// of a form, which it names with its text and box.

#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace paperlet::host {
namespace {

std::vector<std::string> exampleForms() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(PAPERLET_SOURCE_DIR) + "/examples"))
        if (e.path().extension() == ".json") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

// The first shown text widget of which a line is cut, as `measure` finds it;
// empty when every line shows.
using Measure = std::function<std::optional<TextFit>(const WidgetState&, const WidgetSettings&)>;

std::string firstCutLine(const qt::QtToolkit& tk, const Measure& measure) {
    for (const WidgetState& s : tk.widgetStates()) {
        if (!s.visible || s.text.empty()) continue;
        const WidgetSettings* w = tk.findWidget(s.name);
        if (!w) continue;
        const std::optional<TextFit> fit = measure(s, *w);
        if (!fit) return s.name + ": not measured";
        if (fit->shown != fit->lines)
            return s.name + " (" + std::to_string(int(s.width)) + " x " + std::to_string(int(s.height)) + ") shows " +
                   std::to_string(fit->shown) + " of " + std::to_string(fit->lines) + " lines whole of \"" +
                   utf8(s.text) + "\"";
    }
    return {};
}

TEST(ExampleLines, EveryLineOfEveryExampleShowsOnScreenAndOnPaper) {
    const std::vector<std::string> forms = exampleForms();
    ASSERT_FALSE(forms.empty());
    for (const std::string& path : forms) {
        SCOPED_TRACE(path);
        const LoadedForm form = readForm(path);
        ASSERT_TRUE(form.ok) << form.error;
        // As a host shows it: in a window's layout.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* p = new Paperlet;
        layout->addWidget(p);
        for (const CallResult& c : play(form.calls, *p, &PaperletAccess::toolkit(*p)).calls)
            ASSERT_EQ(c.status, Status::Success) << c.member << ": " << c.detail;
        window.show();
        const qt::QtToolkit& tk = PaperletAccess::toolkit(*p);

        // The dump says what the screen shows.
        EXPECT_EQ(firstCutLine(tk, [](const WidgetState& s, const WidgetSettings&) { return s.fit; }), "")
            << "on " << QGuiApplication::platformName().toStdString();

        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter paper(&pdf);
        EXPECT_EQ(firstCutLine(tk, [&](const WidgetState&, const WidgetSettings& w) { return tk.measureOnPaper(w, paper); }), "")
            << "on paper";
    }
}

// A box the host made too small still cuts its text, and the dump says so;
// the measure follows the box as it changes.
TEST(ExampleLines, ABoxTooSmallCutsItsTextAndTheDumpSaysHowMuch) {
    struct {
        const char* name;
        const char* calls;
        int32_t lines, shown;
    } const kCases[] = {
        {"three rows in a box of one", R"(["AddTextBox"], ["tbSetDimensions", 10, 10, 200, 18], ["tbFontName", "Arial"],
            ["tbFontSize", 8], ["tbVisible", true], ["TextBox", 5, "one|two|three"])", 3, 1},
        {"three rows with room", R"(["AddTextBox"], ["tbSetDimensions", 10, 10, 200, 60], ["tbFontName", "Arial"],
            ["tbFontSize", 8], ["tbVisible", true], ["TextBox", 5, "one|two|three"])", 3, 3},
        {"a row wider than its box", R"(["AddTextBox"], ["tbSetDimensions", 10, 10, 30, 20], ["tbFontName", "Arial"],
            ["tbFontSize", 8], ["tbVisible", true], ["TextBox", 5, "a row much wider than thirty pixels"])", 1, 0},
        {"a label wrapped to four rows, two shown", R"(["AddLabel"], ["llSetDimensions", 10, 10, 60, 30],
            ["llFontName", "Arial"], ["llFontSize", 8], ["llVisible", true],
            ["Label", 0, "one two three four five six seven"])", 0, 0},
        {"an empty text", R"(["AddTextBox"], ["tbSetDimensions", 10, 10, 30, 20], ["tbVisible", true])", 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string calls = std::string(R"([["FormType", 1], )") +
                            R"(["AddTextBox"], ["AddTextBox"], ["AddTextBox"], ["AddTextBox"], ["AddTextBox"], )" + c.calls +
                            "]";
        const LoadedForm form = parseForm(calls);
        ASSERT_TRUE(form.ok) << form.error;
        Paperlet p;
        for (const CallResult& r : play(form.calls, p, &PaperletAccess::toolkit(p)).calls)
            ASSERT_EQ(r.status, Status::Success) << r.member << ": " << r.detail;
        const qt::QtToolkit& tk = PaperletAccess::toolkit(p);
        const bool label = std::string(c.name).starts_with("a label");
        const std::optional<WidgetState> last = tk.widgetState(label ? "Labels[0]" : "Texts[5]");
        ASSERT_TRUE(last && last->fit);
        if (label) {
            // Wrapped: the rows come from the backend's layout; some are cut.
            EXPECT_GE(last->fit->lines, 3);
            EXPECT_LT(last->fit->shown, last->fit->lines);
            EXPECT_GT(last->fit->shown, 0);
        } else {
            EXPECT_EQ(last->fit->lines, c.lines);
            EXPECT_EQ(last->fit->shown, c.shown);
        }
    }
}

}  // namespace
}  // namespace paperlet::host
