// GDI tells which characters of a text its font has no glyph for.

#include "platform/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet::test {
namespace {

TEST(Win32Glyphs, ATextTellsTheCharactersItsFontHasNoGlyphFor) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::Label, "Labels", true), Status::Success);
    ASSERT_EQ(tk.setText({1, 0}, Prop::FontName, u"Arial"), Status::Success);
    ASSERT_EQ(tk.setBool({1, 0}, Prop::Visible, true), Status::Success);
    struct Case {
        std::u16string text, missing;
    } const kCases[] = {
        {u"plain", u""},
        {u"", u""},
        {u"caf\u00E9 \u05E9\u05DC\u05D5\u05DD", u""},             // Latin and Hebrew: Arial has both
        {u"\u1781\u1782 x \u1781|\u13A3", u"\u1781\u1782\u13A3"},  // Khmer, Cherokee: each once
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(tk.setText({1, 0}, Prop::Text, c.text), Status::Success);
        const std::optional<WidgetState> s = tk.widgetState("Labels[0]");
        ASSERT_TRUE(s && s->missingGlyphs);
        EXPECT_EQ(*s->missingGlyphs, c.missing);
    }
}

}  // namespace
}  // namespace paperlet::test
