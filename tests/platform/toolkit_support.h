#pragma once
// Helpers of the toolkit tests: a sink that writes down every event, and a
// surface with one widget of each kind.

#include "platform/qt/qt_toolkit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace paperlet::test {

// Events as text: "got Texts[0]", "lost Texts[0]", "key Texts[0] 40/1", "value Bar".
class EventLog final : public ToolkitEvents {
public:
    explicit EventLog(const qt::QtToolkit& tk) : tk_(tk) {}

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
    const qt::QtToolkit& tk_;
};

// Widget ids of the tests' own surfaces.
enum TestWidget : WidgetId { kText = 1, kCombo, kCheck, kLabel, kShape, kLine, kBar, kNote };

using Value = std::variant<float, bool, int32_t, std::u16string>;

inline Status setValue(qt::QtToolkit& tk, WidgetRef w, Prop p, const Value& v) {
    if (auto f = std::get_if<float>(&v)) return tk.setFloat(w, p, *f);
    if (auto b = std::get_if<bool>(&v)) return tk.setBool(w, p, *b);
    if (auto i = std::get_if<int32_t>(&v)) return tk.setInt(w, p, *i);
    return tk.setText(w, p, std::get<std::u16string>(v));
}

// A toolkit with the arrays Texts, Combos, Checks, Labels, Shapes and Lines,
// the single scroll bar Bar and the single label Note, events going to `log`.
class ToolkitTest : public ::testing::Test {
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
    QWidget* widget(const char* name) const { return tk.surface()->findChild<QWidget*>(QString::fromUtf8(name)); }

    void show(WidgetRef w, float left, float top, float width, float height) {
        ASSERT_EQ(tk.move(w, left, top, width, height), Status::Success);
        ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
    }

    qt::QtToolkit tk;
    EventLog log{tk};
};

}  // namespace paperlet::test
