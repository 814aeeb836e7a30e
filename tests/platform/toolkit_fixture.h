#pragma once
// Helpers of the toolkit tests that every backend shares: a sink that writes
// down every event, and a surface with one widget of each kind. Nothing here
// knows a backend beyond the toolkit interfaces, so the Windows build compiles
// it as the Linux build does.

#include "platform/host_access.h"
#include "platform/widget_toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace paperlet::test {

// Events as text: "got Texts[0]", "lost Texts[0]", "key Texts[0] 40/1", "value Bar".
class EventLog final : public ToolkitEvents {
public:
    explicit EventLog(const HostAccess& tk) : tk_(tk) {}

    std::vector<std::string> events;

    void gotFocus(WidgetRef w) override { events.push_back("got " + name(w)); }
    void lostFocus(WidgetRef w) override { events.push_back("lost " + name(w)); }
    void keyDown(WidgetRef w, int16_t key, int16_t shift) override {
        events.push_back("key " + name(w) + " " + std::to_string(key) + "/" + std::to_string(shift));
    }
    void valueChanged(WidgetRef w) override { events.push_back("value " + name(w)); }

    std::vector<std::string> take() { return std::exchange(events, {}); }

private:
    std::string name(WidgetRef w) const {
        for (const WidgetState& s : tk_.widgetStates())
            if (s.id == w.id && s.index == w.index) return s.name;
        return "?";
    }
    const HostAccess& tk_;
};

// Widget ids of the tests' own surfaces.
enum TestWidget : WidgetId { kText = 1, kCombo, kCheck, kLabel, kShape, kLine, kBar, kNote };

using Value = std::variant<float, bool, int32_t, std::u16string>;

inline Status setValue(WidgetToolkit& tk, WidgetRef w, Prop p, const Value& v) {
    if (auto f = std::get_if<float>(&v)) return tk.setFloat(w, p, *f);
    if (auto b = std::get_if<bool>(&v)) return tk.setBool(w, p, *b);
    if (auto i = std::get_if<int32_t>(&v)) return tk.setInt(w, p, *i);
    return tk.setText(w, p, std::get<std::u16string>(v));
}

// A toolkit of type `Toolkit` with the arrays Texts, Combos, Checks, Labels,
// Shapes and Lines, the single scroll bar Bar and the single label Note,
// events going to `log`.
template <typename Toolkit>
class ToolkitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        struct {
            WidgetId id;
            WidgetKind kind;
            const char* name;
            bool isArray;
        } const kWidgets[] = {
            {kText, WidgetKind::TextBox, "Texts", true},    {kCombo, WidgetKind::ComboBox, "Combos", true},
            {kCheck, WidgetKind::CheckBox, "Checks", true}, {kLabel, WidgetKind::Label, "Labels", true},
            {kShape, WidgetKind::Shape, "Shapes", true},    {kLine, WidgetKind::Line, "Lines", true},
            {kBar, WidgetKind::VScrollBar, "Bar", false},   {kNote, WidgetKind::Label, "Note", false},
        };
        for (const auto& w : kWidgets) ASSERT_EQ(tk.createWidget(w.id, w.kind, w.name, w.isArray), Status::Success);
        EXPECT_EQ(tk.setSurfaceWidth(400), Status::Success);
        EXPECT_EQ(tk.setSurfaceHeight(300), Status::Success);
        tk.setEventSink(&log);
    }
    void TearDown() override { tk.setEventSink(nullptr); }

    WidgetState state(std::string_view name) const {
        auto s = tk.widgetState(name);
        if (!s) {
            ADD_FAILURE() << "no widget " << name;
            return {};
        }
        return *s;
    }

    void show(WidgetRef w, float left, float top, float width, float height) {
        ASSERT_EQ(tk.move(w, left, top, width, height), Status::Success);
        ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
    }

    Toolkit tk;
    EventLog log{tk};
};

}  // namespace paperlet::test
