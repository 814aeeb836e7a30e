// Every line of the project's own examples shows whole on the Win32 backend,
// as GDI lays the texts out in its controls; the check names the first cut
// line of a form.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet::test {
namespace {

// Plays forms through a ControlInterface onto a Win32Toolkit, then compares each widget's count of
// lines shown whole with its count of lines laid out. The first test does this for the example
// files and gathers the first mismatch into a message. The second plays an inline form whose box
// is too short, proving that the measure can report a cut at all. The helper here keeps that
// message ASCII, with one '?' per other UTF-16 unit.
std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

TEST(Win32ExampleLines, EveryLineOfEveryExampleShows) {
    for (const char* example : {"invoice.json", "items.json"}) {
        SCOPED_TRACE(example);
        // Built anew for each example, so the states read below hold no widgets of the previous
        // form.
        win32::Win32Toolkit tk;
        win32::Win32LocaleConversions locale{0x0409};
        ControlInterface iface{tk, locale};
        const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/" + example);
        ASSERT_TRUE(form.ok) << form.error;
        for (const host::CallResult& c : host::play(form.calls, iface, &tk).calls)
            ASSERT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
        std::string cut;
        for (const WidgetState& s : tk.widgetStates()) {
            // Once a cut is recorded the remaining widgets are skipped, so the message names the
            // first one only.
            if (!s.visible || s.text.empty() || !cut.empty()) continue;
            // A visible text without a measure fails too; otherwise a missing measurement would
            // pass unnoticed.
            if (!s.fit)
                cut = s.name + ": not measured";
            else if (s.fit->shown != s.fit->lines)
                cut = s.name + " (" + std::to_string(int(s.width)) + " x " + std::to_string(int(s.height)) +
                      ") shows " + std::to_string(s.fit->shown) + " of " + std::to_string(s.fit->lines) +
                      " lines whole of \"" + narrow(s.text) + "\"";
        }
        EXPECT_EQ(cut, "");
    }
}

// GDI's measure follows the box: too small, it cuts.
TEST(Win32ExampleLines, ABoxTooSmallCutsItsText) {
    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};
    // Six boxes are added so that index 5, the one given text, is the last.
    const host::LoadedForm form = host::parseForm(R"([["FormType", 1], ["AddTextBox"], ["AddTextBox"], ["AddTextBox"],
        ["AddTextBox"], ["AddTextBox"], ["AddTextBox"], ["tbSetDimensions", 10, 10, 200, 18], ["tbFontName", "Arial"],
        ["tbFontSize", 8], ["tbVisible", true], ["TextBox", 5, "one|two|three"]])");
    ASSERT_TRUE(form.ok) << form.error;
    for (const host::CallResult& c : host::play(form.calls, iface, &tk).calls)
        ASSERT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
    const std::optional<WidgetState> box = tk.widgetState("Texts[5]");
    // Both optionals must hold a value before the lines below dereference them.
    ASSERT_TRUE(box && box->fit);
    EXPECT_EQ(box->fit->lines, 3);
    EXPECT_EQ(box->fit->shown, 1);
}

}  // namespace
}  // namespace paperlet::test
