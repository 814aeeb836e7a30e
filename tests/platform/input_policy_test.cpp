// The input policy every backend follows: what a key pressed in the form
// does, and how the mouse wheel's turns become lines.

#include "platform/input_policy.h"
#include "platform/look.h"

#include <gtest/gtest.h>

#include <vector>

namespace paperlet {
namespace {

TEST(InputPolicy, DecidesWhatAKeyDoes) {
    using enum WidgetKind;
    const struct {
        WidgetKind focused;
        int vk;
        int16_t modifiers;
        bool ours;
        std::optional<TabDirection> tab;
        std::optional<ScrollStep> scroll;
    } kCases[] = {
        {TextBox, key::Tab, 0, true, TabDirection::Forward, {}},
        {VScrollBar, key::Tab, modifier::Shift, true, TabDirection::Back, {}},
        {TextBox, key::Tab, modifier::Control | modifier::Shift, true, TabDirection::Back, {}},
        // The arrows and page keys are the form's wherever the focus is; on
        // a bar they step it.
        {TextBox, key::Down, 0, true, {}, {}},
        {ComboBox, key::PageUp, 0, true, {}, {}},
        {VScrollBar, key::Down, 0, true, {}, ScrollStep::LineDown},
        {VScrollBar, key::Left, 0, true, {}, ScrollStep::LineUp},
        {VScrollBar, key::Right, modifier::Shift, true, {}, ScrollStep::LineDown},
        {VScrollBar, key::PageDown, 0, true, {}, ScrollStep::PageDown},
        {VScrollBar, key::Home, 0, true, {}, ScrollStep::Top},
        {VScrollBar, key::End, 0, true, {}, ScrollStep::Bottom},
        // Everything else is reported and left to the platform.
        {VScrollBar, key::Space, 0, false, {}, {}},
        {TextBox, key::Enter, 0, false, {}, {}},
        {TextBox, key::A, modifier::Control, false, {}, {}},
        {TextBox, key::F1, 0, false, {}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.focused) << " key " << c.vk << "/" << c.modifiers);
        const KeyAction a = keyAction(c.focused, c.vk, c.modifiers);
        EXPECT_EQ(a.ours, c.ours);
        EXPECT_EQ(a.tab, c.tab);
        EXPECT_EQ(a.scroll, c.scroll);
    }
}

// A notch is three lines either way; a fine wheel's parts of a notch add up
// to lines and lose nothing; a turn back the other way starts afresh.
TEST(InputPolicy, WheelTurnsBecomeLines) {
    const struct {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> lines;
    } kCases[] = {
        {"a notch away", {120}, {-3}},
        {"a notch toward", {-120}, {3}},
        {"two notches at once", {240}, {-6}},
        {"quarter notches", {30, 30, 30, 30}, {0, -1, -1, -1}},
        {"a part and back", {30, -30, -30}, {0, 0, 1}},
        {"nothing", {0}, {0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WheelSteps steps;
        std::vector<int> lines;
        for (int d : c.deltas) lines.push_back(steps.lines(d));
        EXPECT_EQ(lines, c.lines);
    }
}

// The page's names of keys and the form's short ones, in any letter case.
TEST(InputPolicy, KnowsKeysByName) {
    const struct {
        const char* name;
        int code;
    } kCases[] = {
        {"ArrowLeft", key::Left}, {"left", key::Left},   {"Down", key::Down},     {"Tab", key::Tab},
        {"ENTER", key::Enter},    {" ", key::Space},     {"Space", key::Space},   {"PageDown", key::PageDown},
        {"a", key::A},            {"Z", key::Z},         {"7", key::Digit0 + 7},  {"F1", key::F1},
        {"f12", key::F1 + 11},    {"F24", key::F24},     {"Shift", key::Shift},   {"Delete", key::Delete},
        {"F25", 0},               {"F0", 0},             {"Fx", 0},               {"", 0},
        {"!", 0},                 {"Unidentified", 0},   {"ArrowLeftX", 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(keyNamed(c.name), c.code) << '"' << c.name << '"';
}

TEST(InputPolicy, ModifierKeysHoldThemselves) {
    EXPECT_EQ(modifiersOfKey(key::Shift, false), modifier::Shift);
    EXPECT_EQ(modifiersOfKey(key::Control, true), modifier::Shift | modifier::Control);
    EXPECT_EQ(modifiersOfKey(key::Alt, false), modifier::Alt);
    EXPECT_EQ(modifiersOfKey(key::A, true), modifier::Shift);
}

// A press on a vertical bar 14 wide and 136 high: arrows of 14, a thumb of
// 14 on a track of 108. At value 8 of 0 to 16 the thumb's top is 14 + 47.
TEST(InputPolicy, APressOnAScrollBarStepsItOrHoldsItsThumb) {
    WidgetSettings bar;
    bar.kind = WidgetKind::VScrollBar;
    bar.bounds = PixelRect{0, 0, 14, 136};
    bar.min = 0;
    bar.max = 16;
    bar.value = 8;
    const struct {
        double y;
        std::optional<ScrollStep> step;
        bool thumb;
    } kCases[] = {
        {0, ScrollStep::LineUp, false},     {13.5, ScrollStep::LineUp, false},  {14, ScrollStep::PageUp, false},
        {60.5, ScrollStep::PageUp, false},  {61, {}, true},                     {74.5, {}, true},
        {75, ScrollStep::PageDown, false},  {121.5, ScrollStep::PageDown, false}, {122, ScrollStep::LineDown, false},
        {135.5, ScrollStep::LineDown, false}, {136, {}, false},                 {-1, {}, false},
    };
    for (const auto& c : kCases) {
        const BarPress p = barPressAt(bar, c.y);
        EXPECT_EQ(p.step, c.step) << "at " << c.y;
        EXPECT_EQ(p.thumb, c.thumb) << "at " << c.y;
    }
    // A bar turned round (Min above Max) steps the other way.
    bar.min = 16;
    bar.max = 0;
    EXPECT_EQ(barPressAt(bar, 3).step, ScrollStep::LineDown);
    EXPECT_EQ(barPressAt(bar, 130).step, ScrollStep::LineUp);
    // No range, no thumb: the arrows only.
    bar.min = bar.max = 0;
    EXPECT_EQ(barPressAt(bar, 60).step, std::nullopt);
    EXPECT_EQ(barPressAt(bar, 3).step, ScrollStep::LineUp);
}

TEST(InputPolicy, AThumbDraggedGivesTheValueWhereItIs) {
    WidgetSettings bar;
    bar.kind = WidgetKind::VScrollBar;
    bar.bounds = PixelRect{0, 0, 14, 136};
    bar.max = 16;
    const struct {
        double thumbTop;
        int32_t value;
    } kCases[] = {{14, 0}, {0, 0}, {14 + 94.0 / 4, 4}, {14 + 47, 8}, {108, 16}, {400, 16}};
    for (const auto& c : kCases) EXPECT_EQ(barValueAtThumb(bar, c.thumbTop), c.value) << "at " << c.thumbTop;
    // Turned round, the top is Min.
    bar.min = 16;
    bar.max = 0;
    EXPECT_EQ(barValueAtThumb(bar, 14), 16);
    EXPECT_EQ(barValueAtThumb(bar, 108), 0);
    // The thumb's top as the look draws it, for each value.
    bar.min = 0;
    bar.max = 16;
    for (int16_t v = 0; v <= 16; ++v) {
        bar.value = v;
        EXPECT_EQ(barValueAtThumb(bar, barGeometry(bar).thumbTop), v);
    }
}

}  // namespace
}  // namespace paperlet
