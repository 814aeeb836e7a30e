// The toolkit's operations on every backend: what each kind accepts and
// refuses, widget arrays, tab order and the Tab key, focus, keys and scroll
// bar events. The shared toolkit decides all of it, so every backend must
// give the same statuses, read-back and events; a backend's own checks (its
// native widgets, painting, accessibility) stay in its own tests.

#include "toolkit_backends.h"
#include "toolkit_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace paperlet::test {
namespace {

// Drives a toolkit through its setters, getters and simulated user input, then checks the
// statuses, the state read back and the events written to the log, once for each backend of the
// build. The Toolkit tests begin with one widget of each kind on a 400 by 300 surface; the
// TabOrder tests add two loaded text boxes and show six widgets. Each test gets a fresh `tk` and
// `log`, so tests share nothing, but inside a test settings, focus and logged events carry over
// from step to step. `log.take()` empties the log, so an expectation covers just the events since
// the last take.
constexpr int32_t kRed = 0x000000FF;
// Comparisons with NaN are false, so a range check written as "below the low end or above the high
// end" would let it through. That is why it has cases of its own beside the values out of range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The base depends on the template parameter, so its members are not found by plain name in a
// test: hence `this->show`, `this->state` and the local `auto& tk = this->tk` that many tests
// begin with.
template <typename T>
class Toolkit : public ToolkitFixture<T> {};
// Has to stand before the first TYPED_TEST of the suite. The tests below are then compiled and run
// for each type in ToolkitBackends, which is two types where both the headless and the Qt backend
// are built.
TYPED_TEST_SUITE(Toolkit, ToolkitBackends);

// -- What each kind accepts --------------------------------------------------------

TYPED_TEST(Toolkit, PropertyValuesAreAcceptedOrRefusedByKindAndRange) {
    // One status stands for every refusal in this table, whether the value is out of range, the
    // kind lacks the property or the value has the wrong type.
    constexpr Status ok = Status::Success;
    constexpr Status bad = Status::InvalidPropertyValue;
    // The rows run in order on one toolkit and accepted values stay set, so the place of a row can
    // matter. The bar takes Value 32767 because Max is 32767 by then, and refuses Value -1 because
    // the refused Min of -32769 left the minimum at 0.
    struct {
        WidgetId id;
        Prop prop;
        // The type held here picks the setter in setValue: 1.0f goes to setFloat, true to setBool,
        // int32_t(1) to setInt. A row of the wrong type therefore asks a setter for a property
        // that belongs to another one, so the casts in the table must stay.
        Value value;
        Status expected;
    } const kCases[] = {
        // Font sizes: above zero, up to 2048 points.
        {kText, Prop::FontSize, 8.5f, ok},
        {kText, Prop::FontSize, 2048.0f, ok},
        {kText, Prop::FontSize, 0.0f, bad},
        {kText, Prop::FontSize, -3.0f, bad},
        {kText, Prop::FontSize, 2048.5f, bad},
        {kText, Prop::FontSize, kNaN, bad},
        {kLabel, Prop::FontSize, 0.25f, ok},
        // Colours: RGB with a zero high byte, or a system colour 0..24.
        {kText, Prop::BackColor, int32_t(0x00FFFFFF), ok},
        {kText, Prop::BackColor, systemColor(0), ok},
        {kText, Prop::BackColor, systemColor(24), ok},
        {kText, Prop::BackColor, systemColor(25), bad},
        {kText, Prop::BackColor, systemColor(255), bad},
        {kText, Prop::BackColor, int32_t(0x80000105), bad},
        {kText, Prop::ForeColor, int32_t(0x01000000), bad},
        {kText, Prop::ForeColor, int32_t(0x40000005), bad},
        {kText, Prop::ForeColor, int32_t(0xFF000005), bad},
        {kShape, Prop::FillColor, systemColor(13), ok},
        {kLine, Prop::BorderColor, int32_t(0x7F000000), bad},
        // Codes of each kind.
        {kText, Prop::Alignment, int32_t(2), ok},
        {kText, Prop::Alignment, int32_t(3), bad},
        {kText, Prop::BorderStyle, int32_t(1), ok},
        {kText, Prop::BorderStyle, int32_t(2), bad},
        {kLabel, Prop::Alignment, int32_t(-1), bad},
        {kLabel, Prop::BorderStyle, int32_t(2), bad},
        {kCheck, Prop::Value, int32_t(2), ok},
        {kCheck, Prop::Value, int32_t(3), bad},
        {kCheck, Prop::Value, int32_t(-1), bad},
        {kShape, Prop::Shape, int32_t(5), ok},
        {kShape, Prop::Shape, int32_t(6), bad},
        {kShape, Prop::BackStyle, int32_t(2), bad},
        {kShape, Prop::BorderStyle, int32_t(6), ok},
        {kShape, Prop::BorderStyle, int32_t(7), bad},
        {kShape, Prop::FillStyle, int32_t(7), ok},
        {kShape, Prop::FillStyle, int32_t(8), bad},
        {kShape, Prop::FillStyle, int32_t(-1), bad},
        {kShape, Prop::BorderWidth, int32_t(8192), ok},
        {kShape, Prop::BorderWidth, int32_t(0), bad},
        {kLine, Prop::BorderWidth, int32_t(8193), bad},
        {kLine, Prop::BorderStyle, int32_t(-1), bad},
        // The scroll bar: 16-bit limits, steps from 1, the value inside the range.
        {kBar, Prop::Max, int32_t(32767), ok},
        {kBar, Prop::Max, int32_t(32768), bad},
        {kBar, Prop::Min, int32_t(-32769), bad},
        {kBar, Prop::Value, int32_t(32767), ok},
        {kBar, Prop::Value, int32_t(-1), bad},
        {kBar, Prop::SmallChange, int32_t(0), bad},
        {kBar, Prop::LargeChange, int32_t(32768), bad},
        {kBar, Prop::TabIndex, int32_t(-1), bad},
        // Geometry: finite, sizes not negative; a line has end points only.
        {kText, Prop::Width, -1.0f, bad},
        {kText, Prop::Height, 0.0f, ok},
        {kText, Prop::Left, -20.0f, ok},
        {kText, Prop::Left, kNaN, bad},
        {kText, Prop::Top, std::numeric_limits<float>::infinity(), bad},
        {kCombo, Prop::Height, 30.0f, bad},
        {kLine, Prop::Left, 1.0f, bad},
        {kLine, Prop::X1, 1.0f, ok},
        {kText, Prop::X1, 1.0f, bad},
        // A property the kind does not have.
        {kText, Prop::Shape, int32_t(0), bad},
        {kText, Prop::Value, int32_t(0), bad},
        {kLabel, Prop::TabIndex, int32_t(0), bad},
        {kLabel, Prop::TabStop, true, bad},
        {kShape, Prop::Text, std::u16string(u"x"), bad},
        {kShape, Prop::ForeColor, kRed, bad},
        {kShape, Prop::Enabled, false, bad},
        {kLine, Prop::FontBold, true, bad},
        {kLine, Prop::ToolTipText, std::u16string(u"x"), bad},
        {kBar, Prop::Text, std::u16string(u"x"), bad},
        {kBar, Prop::BackColor, kRed, bad},
        {kCheck, Prop::BorderStyle, int32_t(0), bad},
        {kCheck, Prop::Locked, true, bad},
        // A value of the wrong type for the property.
        {kText, Prop::FontSize, true, bad},
        {kText, Prop::Visible, int32_t(1), bad},
        {kText, Prop::BackColor, 1.0f, bad},
        {kText, Prop::Text, int32_t(1), bad},
        {kText, Prop::Left, std::u16string(u"10"), bad},
    };
    for (const auto& c : kCases) {
        // The case number is the row's distance from the start of the array, counted from 0. It
        // needs `c` to be a reference into kCases; a copy would have an unrelated address.
        SCOPED_TRACE(testing::Message() << "widget " << c.id << " property " << int(c.prop) << " case #"
                                        << (&c - kCases));
        // Index 0 exists from creation for an array, and it is also how a single widget such as
        // the bar is addressed.
        EXPECT_EQ(setValue(this->tk, {c.id, 0}, c.prop, c.value), c.expected);
    }
}

// The ids that the fixture's SetUp creates. The refusal half of the next test walks this list, so
// a widget added to the fixture but not here would go unchecked there.
constexpr WidgetId kEveryWidget[] = {kText, kCombo, kCheck, kLabel, kShape, kLine, kBar, kNote};

// Every code of a code table is taken by the kinds that have it and read back
// as set; one below or above it, or any code on a kind without it, is refused
// and leaves the setting as it was.
TYPED_TEST(Toolkit, EveryCodeTableIsTakenByItsKindsAndRefusedBeyondItsEnds) {
    auto& tk = this->tk;
    // One property may have several rows when kinds differ in range, as Alignment goes to 2 for a
    // text box but to 1 for a check box. The bar's Value row must come before its Min row: that
    // one ends with Min at 32767, and a range of 32767 to 32767 would refuse the Value 0.
    const struct {
        Prop prop;
        int32_t lo, hi;
        std::vector<WidgetId> takers;
    } kTables[] = {
        {Prop::Alignment, 0, 2, {kText, kLabel, kNote}},
        {Prop::Alignment, 0, 1, {kCheck}},
        {Prop::BorderStyle, 0, 1, {kText, kLabel, kNote}},
        {Prop::BorderStyle, 0, 6, {kShape, kLine}},
        {Prop::Shape, 0, 5, {kShape}},
        {Prop::BackStyle, 0, 1, {kShape, kLabel, kNote}},
        {Prop::FillStyle, 0, 7, {kShape}},
        {Prop::BorderWidth, 1, 8192, {kShape, kLine}},
        {Prop::Value, 0, 2, {kCheck}},
        // The bar's value within its range, 0 to 32767 as it starts.
        {Prop::Value, 0, 32767, {kBar}},
        {Prop::SmallChange, 1, 32767, {kBar}},
        {Prop::LargeChange, 1, 32767, {kBar}},
        {Prop::Min, -32768, 32767, {kBar}},
        {Prop::Max, -32768, 32767, {kBar}},
    };
    for (const auto& t : kTables) {
        // Every code of a short table; the ends and the middle of a long one.
        std::vector<int32_t> codes;
        // The widest short table has eight codes, so 16 separates them clearly from the long ones.
        // For BorderWidth the long branch gives 1, 1 + 8191 / 2 = 4096 and 8192; for Min it gives
        // -32768, -1 and 32767.
        if (t.hi - t.lo <= 16)
            for (int32_t v = t.lo; v <= t.hi; ++v) codes.push_back(v);
        else
            codes = {t.lo, t.lo + (t.hi - t.lo) / 2, t.hi};
        for (WidgetId id : t.takers) {
            SCOPED_TRACE(testing::Message() << "property " << int(t.prop) << " widget " << id);
            for (int32_t v : codes) {
                EXPECT_EQ(tk.setInt({id, 0}, t.prop, v), Status::Success) << v;
                // A number outside each table, so a getter that reports success without writing
                // its result is caught.
                int32_t out = -99999;
                EXPECT_EQ(tk.getInt({id, 0}, t.prop, out), Status::Success) << v;
                EXPECT_EQ(out, v);
            }
            // Both neighbours fit easily in 32 bits, even 32768 and -32769, so the refusal tested
            // is the toolkit's and not a wrapped number.
            for (int32_t v : {t.lo - 1, t.hi + 1}) {
                EXPECT_EQ(tk.setInt({id, 0}, t.prop, v), Status::InvalidPropertyValue) << v;
                int32_t out = -99999;
                EXPECT_EQ(tk.getInt({id, 0}, t.prop, out), Status::Success);
                // Both ways of filling `codes` end with t.hi, so the last accepted code is the one
                // that has to survive the two refusals.
                EXPECT_EQ(out, codes.back()) << "after " << v;
            }
        }
        for (WidgetId id : kEveryWidget) {
            // Looks through the rows of the whole table and not just `t.takers`. Otherwise the
            // Alignment row of the text box and labels would expect the check box to refuse 0,
            // which its own row says it takes.
            const bool takes = std::any_of(std::begin(kTables), std::end(kTables), [&](const auto& o) {
                return o.prop == t.prop && std::find(o.takers.begin(), o.takers.end(), id) != o.takers.end();
            });
            if (takes) continue;
            // The low end is a valid code wherever the property exists, so this refusal can come
            // only from the kind. The getter below must refuse as well, rather than hand out some
            // default.
            EXPECT_EQ(tk.setInt({id, 0}, t.prop, t.lo), Status::InvalidPropertyValue)
                << "property " << int(t.prop) << " widget " << id;
            int32_t out = 0;
            EXPECT_EQ(tk.getInt({id, 0}, t.prop, out), Status::InvalidPropertyValue)
                << "property " << int(t.prop) << " widget " << id;
        }
    }
}

// A colour is an RGB value with a zero high byte or a system colour 0..24,
// wherever a colour is taken; a kind without the colour takes none.
TYPED_TEST(Toolkit, ColoursAreRgbOrASystemColourOfTheTableWhereverTaken) {
    auto& tk = this->tk;
    // The flag says whether the colour is to be taken. The same pairs are tried on widget
    // properties, on the surface's back colour and on painted rectangles, so the three cannot
    // drift apart in what they accept.
    std::vector<std::pair<int32_t, bool>> colours = {
        {0, true},
        {0x00FFFFFF, true},
        {0x00123456, true},
        {0x01000000, false},
        {0x40000005, false},
        {0x7F000000, false},
        {int32_t(0xFF000005), false},
        {int32_t(0x80000105), false},  // the index is everything below the high byte
        {int32_t(0x80FFFFFF), false},
        {systemColor(25), false},
        {systemColor(30), false},
        {systemColor(99), false},
        {systemColor(255), false},
    };
    // Adds the 25 valid system colours, both ends included; systemColor(25) in the list above is
    // the first one past the end.
    for (int i = 0; i <= 24; ++i) colours.push_back({systemColor(i), true});

    const struct {
        WidgetId id;
        Prop prop;
    } kTakers[] = {
        {kText, Prop::BackColor},   {kText, Prop::ForeColor},   {kCombo, Prop::BackColor},
        {kCombo, Prop::ForeColor},  {kCheck, Prop::BackColor},  {kCheck, Prop::ForeColor},
        {kLabel, Prop::BackColor},  {kLabel, Prop::ForeColor},  {kNote, Prop::ForeColor},
        {kShape, Prop::BackColor},  {kShape, Prop::FillColor},  {kShape, Prop::BorderColor},
        {kLine, Prop::BorderColor},
    };
    // Pairs of a kind and a colour property it lacks. They are refused for the valid colours too,
    // so `expected` does not apply to them.
    const struct {
        WidgetId id;
        Prop prop;
    } kOthers[] = {
        {kText, Prop::FillColor},  {kText, Prop::BorderColor}, {kCombo, Prop::FillColor},
        {kCheck, Prop::BorderColor}, {kLabel, Prop::FillColor}, {kShape, Prop::ForeColor},
        {kLine, Prop::BackColor},  {kLine, Prop::ForeColor},   {kLine, Prop::FillColor},
        {kBar, Prop::BackColor},   {kBar, Prop::ForeColor},    {kBar, Prop::FillColor},
        {kBar, Prop::BorderColor},
    };
    for (const auto& [colour, valid] : colours) {
        SCOPED_TRACE(testing::Message() << "colour 0x" << std::hex << uint32_t(colour));
        const Status expected = valid ? Status::Success : Status::InvalidPropertyValue;
        for (const auto& t : kTakers) {
            // Puts a known colour in place before each try. Afterwards a refused colour must leave
            // 0x00010203 standing and an accepted one must have replaced it, whatever the round
            // before left behind.
            ASSERT_EQ(tk.setInt({t.id, 0}, t.prop, 0x00010203), Status::Success);
            EXPECT_EQ(tk.setInt({t.id, 0}, t.prop, colour), expected) << "widget " << t.id << " property " << int(t.prop);
            int32_t out = 0;
            EXPECT_EQ(tk.getInt({t.id, 0}, t.prop, out), Status::Success);
            EXPECT_EQ(out, valid ? colour : 0x00010203) << "widget " << t.id << " property " << int(t.prop);
        }
        for (const auto& o : kOthers)
            EXPECT_EQ(tk.setInt({o.id, 0}, o.prop, colour), Status::InvalidPropertyValue)
                << "widget " << o.id << " property " << int(o.prop);
        ASSERT_EQ(tk.setSurfaceBackColor(0x00010203), Status::Success);
        EXPECT_EQ(tk.setSurfaceBackColor(colour), expected);
        EXPECT_EQ(tk.surfaceBackColor(), valid ? colour : 0x00010203);
        // Accepted rectangles pile up from round to round, so the count is compared with the one
        // just before the call: one more after a valid colour, the same after a refused one.
        const size_t rects = tk.backdrop().size();
        EXPECT_EQ(tk.paintRectangle(1, 2, 3, 4, colour), expected);
        EXPECT_EQ(tk.backdrop().size(), rects + (valid ? 1 : 0));
    }
}

TYPED_TEST(Toolkit, ARefusedValueLeavesTheSettingAsItWas) {
    auto& tk = this->tk;
    // 3 is valid and differs from the default 0, so the read after the refusal tells "kept" from
    // "reset to the default". The font size of 12 against the default 8 works the same way.
    ASSERT_EQ(tk.setInt({kShape, 0}, Prop::Shape, 3), Status::Success);
    EXPECT_EQ(tk.setInt({kShape, 0}, Prop::Shape, 9), Status::InvalidPropertyValue);
    EXPECT_EQ(this->state("Shapes[0]").shape, 3);

    ASSERT_EQ(tk.setFloat({kText, 0}, Prop::FontSize, 12), Status::Success);
    EXPECT_EQ(tk.setFloat({kText, 0}, Prop::FontSize, 0), Status::InvalidPropertyValue);
    EXPECT_EQ(this->state("Texts[0]").font.size, 12);

    // A move is taken whole or not at all: 5 and 6 are good positions, but the width of -1 refuses
    // the call and the left side stays at 0.
    EXPECT_EQ(tk.move({kText, 0}, 5, 6, -1.0f, 10.0f), Status::InvalidPropertyValue);
    EXPECT_EQ(this->state("Texts[0]").left, 0);
}

TYPED_TEST(Toolkit, EveryKindStartsWithTheDesignersDefaults) {
    // The fixture has set nothing but the surface's size, so these are the values a host finds
    // before it touches a widget. A change of a default breaks hosts that rely on not setting it.
    const WidgetState text = this->state("Texts[0]");
    EXPECT_EQ(text.backColor, systemColor(5));
    EXPECT_EQ(text.foreColor, systemColor(8));
    EXPECT_EQ(text.borderStyle, 1);
    EXPECT_TRUE(text.tabStop);
    EXPECT_TRUE(text.enabled);
    // Widgets start hidden, and a hidden one cannot take the focus; this is why tests of focus and
    // keys call `show` first.
    EXPECT_FALSE(text.visible);
    EXPECT_EQ(text.font.name, u"DejaVu Sans");
    EXPECT_EQ(text.font.size, 8);

    const WidgetState combo = this->state("Combos[0]");
    EXPECT_EQ(combo.backColor, systemColor(5));
    EXPECT_EQ(combo.foreColor, systemColor(8));
    // A combo box refuses a height of its own in the property table, so this is the height a host
    // has to plan with.
    EXPECT_EQ(combo.height, 21);

    for (const char* name : {"Checks[0]", "Labels[0]"}) {
        EXPECT_EQ(this->state(name).backColor, systemColor(15)) << name;
        EXPECT_EQ(this->state(name).foreColor, systemColor(18)) << name;
    }

    const WidgetState shape = this->state("Shapes[0]");
    EXPECT_EQ(shape.backColor, systemColor(5));
    EXPECT_EQ(shape.backStyle, 0);
    EXPECT_EQ(shape.borderColor, systemColor(8));
    EXPECT_EQ(shape.borderStyle, 1);
    EXPECT_EQ(shape.borderWidth, 1);
    EXPECT_EQ(shape.fillColor, 0);
    EXPECT_EQ(shape.fillStyle, 1);
    EXPECT_EQ(shape.shape, 0);

    const WidgetState line = this->state("Lines[0]");
    EXPECT_EQ(line.borderColor, systemColor(8));
    EXPECT_EQ(line.borderStyle, 1);
    EXPECT_EQ(line.borderWidth, 1);

    const WidgetState bar = this->state("Bar");
    // Other tests lean on this starting range: the code tables set Value up to 32767 before they
    // touch Min or Max.
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 32767);
    EXPECT_EQ(bar.value, 0);
    EXPECT_EQ(bar.smallChange, 1);
    EXPECT_EQ(bar.largeChange, 1);
    EXPECT_TRUE(bar.tabStop);
}

TYPED_TEST(Toolkit, ValuesReadBackAsTheyWereSet) {
    auto& tk = this->tk;
    // Fractions on purpose. The reads below compare exactly, so the toolkit has to keep the float
    // it was given: a left side rounded to the pixel, 10 instead of 10.4, would fail.
    ASSERT_EQ(tk.move({kText, 0}, 10.4f, 20.5f, 80.6f, 16.0f), Status::Success);
    float v = 0;
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Left, v), Status::Success);
    EXPECT_EQ(v, 10.4f);
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Top, v), Status::Success);
    EXPECT_EQ(v, 20.5f);
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Width, v), Status::Success);
    EXPECT_EQ(v, 80.6f);
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Height, v), Status::Success);
    EXPECT_EQ(v, 16.0f);

    // Only the given sides change.
    ASSERT_EQ(tk.move({kText, 0}, 1, 2), Status::Success);
    // A snapshot returned by value, taken after the second move. The width and height it holds
    // still come from the first move, since the second passed a left and a top only.
    const WidgetState moved = this->state("Texts[0]");
    EXPECT_EQ(moved.left, 1);
    EXPECT_EQ(moved.top, 2);
    EXPECT_EQ(moved.width, 80.6f);
    EXPECT_EQ(moved.height, 16.0f);

    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X2, 123.0f), Status::Success);
    EXPECT_EQ(tk.getFloat({kLine, 0}, Prop::X2, v), Status::Success);
    EXPECT_EQ(v, 123.0f);

    ASSERT_EQ(tk.setInt({kLabel, 0}, Prop::BackColor, systemColor(13)), Status::Success);
    EXPECT_EQ(this->state("Labels[0]").backColor, systemColor(13));

    // Starts as the opposite of the answer expected. It is false again when Visible is read, so
    // each read has to write its result to pass.
    bool b = true;
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.getBool({kCheck, 0}, Prop::Enabled, b), Status::Success);
    EXPECT_FALSE(b);
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Visible, true), Status::Success);
    EXPECT_EQ(tk.getBool({kCheck, 0}, Prop::Visible, b), Status::Success);
    EXPECT_TRUE(b);  // its own setting, although the surface is not shown
}

// The settings are packed as the table's ranges allow: the ends of each
// range must come back whole.
TYPED_TEST(Toolkit, TheEndsOfEveryRangeReadBackExactly) {
    auto& tk = this->tk;
    // The order of the bar's rows matters. Min must reach -32768 before that Value is in range,
    // and Min must rise to 32767 before Max falls to -32768. With Max lowered first, the range
    // would shrink to -32768 alone and take the value with it, and the last check would not find
    // 32767.
    const struct {
        WidgetId id;
        Prop prop;
        int32_t value;
    } kCases[] = {
        {kBar, Prop::Max, 32767},  {kBar, Prop::Min, -32768},       {kBar, Prop::Value, -32768},
        {kBar, Prop::Value, 32767}, {kBar, Prop::SmallChange, 32767}, {kBar, Prop::LargeChange, 32767},
        {kBar, Prop::Min, 32767},  {kBar, Prop::Max, -32768},       {kCheck, Prop::Value, 2},
        {kShape, Prop::BorderWidth, 8192}, {kLine, Prop::BorderWidth, 8192}, {kShape, Prop::FillStyle, 7},
        {kShape, Prop::BorderStyle, 6}, {kShape, Prop::Shape, 5},   {kLabel, Prop::Alignment, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "case #" << (&c - kCases));
        ASSERT_EQ(tk.setInt({c.id, 0}, c.prop, c.value), Status::Success);
        int32_t out = 0;
        ASSERT_EQ(tk.getInt({c.id, 0}, c.prop, out), Status::Success);
        EXPECT_EQ(out, c.value);
    }
    // The bar turned round (Min above Max) with its value pulled in.
    EXPECT_EQ(this->state("Bar").min, 32767);
    // Min and Max are kept as given and not swapped into order. The range between them is again
    // -32768 to 32767, so the value of 32767 lies inside it.
    EXPECT_EQ(this->state("Bar").max, -32768);
    EXPECT_EQ(this->state("Bar").value, 32767);
}

TYPED_TEST(Toolkit, TheSurfaceTakesItsSizeColourAndRectangles) {
    auto& tk = this->tk;
    EXPECT_EQ(tk.setSurfaceWidth(612.4f), Status::Success);
    EXPECT_EQ(tk.setSurfaceHeight(340), Status::Success);
    // The refused sizes come before the reads, so the reads prove two things: 612.4 and 340 were
    // stored without rounding, and a refusal does not disturb them.
    EXPECT_EQ(tk.setSurfaceWidth(-1), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.setSurfaceHeight(kNaN), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.surfaceWidth(), 612.4f);
    EXPECT_EQ(tk.surfaceHeight(), 340);

    EXPECT_EQ(tk.setSurfaceBackColor(systemColor(30)), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.setSurfaceBackColor(0x00123456), Status::Success);
    EXPECT_EQ(tk.surfaceBackColor(), 0x00123456);

    // The four numbers are two corners, not a corner and a size: the last one comes back as y2 =
    // 225.
    EXPECT_EQ(tk.paintRectangle(15, 126, 585, 225, 0), Status::Success);
    EXPECT_EQ(tk.paintRectangle(1, 2, 3, 4, systemColor(99)), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.paintRectangle(kNaN, 2, 3, 4, 0), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.paintRectangle(5, 6, 7, 8, systemColor(13)), Status::Success);
    const auto rects = tk.backdrop();
    // Four calls, two of them refused, so the second entry must be the fourth call's rectangle.
    // Entries stay in the order they were painted.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x1, 15);
    EXPECT_EQ(rects[0].y2, 225);
    EXPECT_EQ(rects[1].color, systemColor(13));
}

// How much of a text shows: an empty one nothing, of nothing, on every
// backend; a backend that lays texts out counts the rows a box cuts and
// follows the box as it grows, and one that does not says it cannot tell.
TYPED_TEST(Toolkit, TheRowsOfATextThatShowFollowItsBox) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.move({kText, 0}, 10, 10, 120, 18), Status::Success);
    ASSERT_EQ(tk.setFloat({kText, 0}, Prop::FontSize, 8), Status::Success);
    // The count has two parts, rows that show and rows in all; an empty text has none of either,
    // even on a backend that cannot measure.
    EXPECT_EQ(tk.widgetState("Texts[0]")->fit, (TextFit{0, 0}));
    ASSERT_EQ(tk.setText({kText, 0}, Prop::Text, u"one\r\ntwo\r\nthree"), Status::Success);
    const std::optional<TextFit> cut = tk.widgetState("Texts[0]")->fit;
    // Just the box changes here, from 18 to 80 high; the text is not set again. A backend that
    // keeps its count has to drop it when the widget moves.
    ASSERT_EQ(tk.move({kText, 0}, 10, 10, 120, 80), Status::Success);
    const std::optional<TextFit> whole = tk.widgetState("Texts[0]")->fit;
    // A backend may leave the count out, but then for both boxes. Where it gives one, the three
    // rows go from one showing at height 18 to three showing at 80.
    ASSERT_EQ(cut.has_value(), whole.has_value());
    if (cut) {
        EXPECT_EQ(*cut, (TextFit{1, 3}));
        EXPECT_EQ(*whole, (TextFit{3, 3}));
    }
}

// -- Widget arrays -------------------------------------------------------------------

TYPED_TEST(Toolkit, ElementsAreAddressedLoadedAndRefusedByIndex) {
    auto& tk = this->tk;
    // The rows build on each other: the second load of element 1 fails because the first
    // succeeded, and element 0 is refused because it exists from creation. An index outside 0 to
    // 32767 or a widget that is no array is a bad argument, while an unknown id counts as not
    // loaded.
    struct {
        WidgetId array;
        int32_t index;
        Status expected;
    } const kLoads[] = {
        {kText, 1, Status::Success},
        {kText, 1, Status::ElementAlreadyLoaded},
        {kText, 0, Status::ElementAlreadyLoaded},
        {kText, 32767, Status::Success},  // arrays may be sparse
        {kText, 32768, Status::InvalidArgument},
        {kText, -1, Status::InvalidArgument},
        {kBar, 1, Status::InvalidArgument},  // not an array
        {99, 1, Status::ElementNotLoaded},
    };
    for (const auto& c : kLoads)
        EXPECT_EQ(tk.loadElement(c.array, c.index), c.expected) << c.array << "[" << c.index << "]";

    int32_t v = 0;
    // Element 2 lies in the gap between the loaded 1 and 32767, which loading the far element did
    // not fill. Outside loadElement an impossible index such as -1 is also just "not loaded", not
    // a bad argument.
    EXPECT_EQ(tk.setInt({kText, 2}, Prop::BackColor, 0), Status::ElementNotLoaded);
    EXPECT_EQ(tk.getInt({kText, 2}, Prop::BackColor, v), Status::ElementNotLoaded);
    EXPECT_EQ(tk.setText({kText, -1}, Prop::Text, u"x"), Status::ElementNotLoaded);
    EXPECT_EQ(tk.setFocus({kText, 5}), Status::ElementNotLoaded);
    EXPECT_EQ(tk.move({kBar, 1}, 0, 0), Status::ElementNotLoaded);
    EXPECT_EQ(tk.setInt({kText, 32767}, Prop::BackColor, kRed), Status::Success);

    // The calls that take a name report an unknown name with the same status as a missing element.
    EXPECT_EQ(tk.userFocus("Nothing", std::nullopt), Status::ElementNotLoaded);
    EXPECT_EQ(tk.userKey("Texts", 7, 40, false), Status::ElementNotLoaded);
    EXPECT_EQ(tk.userScroll("Nothing", 1), Status::ElementNotLoaded);
    EXPECT_FALSE(tk.widgetState("Texts[2]").has_value());
    // Names are matched in one form: an element needs its index and a single widget has none. So
    // "Texts" and "Bar[0]" both find nothing, although {kBar, 0} is a valid reference, and a
    // malformed index gives no state rather than an exception.
    EXPECT_FALSE(tk.widgetState("Texts").has_value());
    EXPECT_FALSE(tk.widgetState("Bar[0]").has_value());
    EXPECT_FALSE(tk.widgetState("Texts[x]").has_value());
    EXPECT_TRUE(tk.widgetState("Texts[32767]").has_value());
}

TYPED_TEST(Toolkit, WidgetsAreCreatedOnceUnderUniqueNames) {
    auto& tk = this->tk;
    // Each call breaks one rule: an id in use, a name in use, an empty name, a name with brackets,
    // a kind out of range. The brackets are refused because "A[1]" could not be told from the
    // element 1 of an array A.
    EXPECT_EQ(tk.createWidget(kText, WidgetKind::Label, "Other", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(50, WidgetKind::Label, "Texts", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(51, WidgetKind::Label, "", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(52, WidgetKind::Label, "A[1]", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(53, WidgetKind(200), "Odd", false), Status::InvalidArgument);
    // None of the refused ones was made.
    for (const char* name : {"Other", "A[1]", "A", "Odd"}) EXPECT_FALSE(tk.widgetState(name).has_value()) << name;
    // The first refused call asked for a label under this id, so the text box must still be what
    // it was.
    EXPECT_EQ(this->state("Texts[0]").kind, WidgetKind::TextBox);
}

TYPED_TEST(Toolkit, StatesComeInCreationOrderWithElementsByIndex) {
    auto& tk = this->tk;
    // Loaded as 4 and then 2, so that the list below shows the order by index and not by loading.
    // Both stand within their array here, whereas in the tab order loaded elements go to the end.
    ASSERT_EQ(tk.loadElement(kText, 4), Status::Success);
    ASSERT_EQ(tk.loadElement(kText, 2), Status::Success);
    std::vector<std::string> names;
    for (const WidgetState& s : tk.widgetStates()) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Texts[0]", "Texts[2]", "Texts[4]", "Combos[0]", "Checks[0]",
                                               "Labels[0]", "Shapes[0]", "Lines[0]", "Bar", "Note"}));
    // A listed name must lead back to the same widget when it is looked up.
    for (const std::string& name : names) EXPECT_EQ(this->state(name).name, name);
}

TYPED_TEST(Toolkit, ALoadedElementCopiesElementZeroAsItStandsAtThatMoment) {
    auto& tk = this->tk;
    const WidgetRef first{kText, 0};
    // The settings made here differ from the defaults, so the checks on the copy tell a copied
    // setting from one that merely started out that way.
    ASSERT_EQ(tk.move(first, 4, 41, 81, 33), Status::Success);
    ASSERT_EQ(tk.setText(first, Prop::Text, u"model"), Status::Success);
    ASSERT_EQ(tk.setText(first, Prop::FontName, u"DejaVu Serif"), Status::Success);
    ASSERT_EQ(tk.setFloat(first, Prop::FontSize, 11), Status::Success);
    ASSERT_EQ(tk.setBool(first, Prop::FontItalic, true), Status::Success);
    ASSERT_EQ(tk.setInt(first, Prop::BackColor, kRed), Status::Success);
    ASSERT_EQ(tk.setInt(first, Prop::Alignment, 2), Status::Success);
    ASSERT_EQ(tk.setBool(first, Prop::Locked, true), Status::Success);
    ASSERT_EQ(tk.setBool(first, Prop::TabStop, false), Status::Success);
    ASSERT_EQ(tk.setText(first, Prop::ToolTipText, u"tip"), Status::Success);
    // Visible is the one setting made here that is not copied. Element 0 is shown so that the
    // hidden copy proves a rule of loading, not a copied value.
    ASSERT_EQ(tk.setBool(first, Prop::Visible, true), Status::Success);

    // The moment of copying: what element 0 has now is what element 1 gets. Sharing strings or
    // fonts between the two would show up in the changes that follow.
    ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
    // Changes to element 0 after the load stay with element 0.
    ASSERT_EQ(tk.setText(first, Prop::Text, u"changed"), Status::Success);
    ASSERT_EQ(tk.setInt(first, Prop::BackColor, 0x0000FF00), Status::Success);
    ASSERT_EQ(tk.setFloat(first, Prop::FontSize, 20), Status::Success);
    ASSERT_EQ(tk.move(first, 100, 100), Status::Success);
    ASSERT_EQ(tk.setText(first, Prop::ToolTipText, u"changed tip"), Status::Success);
    // Makes sure the tip of element 0 did change, so that the old tip found on the copy means
    // something.
    EXPECT_EQ(this->state("Texts[0]").toolTip, u"changed tip");

    const WidgetState copy = this->state("Texts[1]");
    EXPECT_FALSE(copy.visible);  // loaded hidden
    EXPECT_EQ(copy.left, 4);
    EXPECT_EQ(copy.top, 41);
    EXPECT_EQ(copy.width, 81);
    EXPECT_EQ(copy.height, 33);
    EXPECT_EQ(copy.text, u"model");
    EXPECT_EQ(copy.font.name, u"DejaVu Serif");
    EXPECT_EQ(copy.font.size, 11);
    EXPECT_TRUE(copy.font.italic);
    EXPECT_EQ(copy.backColor, kRed);
    EXPECT_EQ(copy.alignment, 2);
    EXPECT_TRUE(copy.locked);
    EXPECT_FALSE(copy.tabStop);
    EXPECT_EQ(copy.toolTip, u"tip");

    // A later element copies the changed model.
    ASSERT_EQ(tk.loadElement(kText, 2), Status::Success);
    // Loading reads element 0 afresh each time and keeps no model from the first load: the text,
    // the size of 20 and the left side of 100 are those set since.
    EXPECT_EQ(this->state("Texts[2]").text, u"changed");
    EXPECT_EQ(this->state("Texts[2]").font.size, 20);
    EXPECT_EQ(this->state("Texts[2]").left, 100);
}

TYPED_TEST(Toolkit, ALoadedLineCopiesItsEndsAndKeepsThemApart) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X1, 7), Status::Success);
    ASSERT_EQ(tk.loadElement(kLine, 1), Status::Success);
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X1, 9), Status::Success);
    // Each line has a different end changed after the load, so storage shared by the two would
    // show in either direction.
    ASSERT_EQ(tk.setFloat({kLine, 1}, Prop::Y2, 50), Status::Success);
    EXPECT_EQ(this->state("Lines[0]").x1, 9);
    // Nothing here sets Y2 of the first line or X2 of the second: 32 and 80 are the ends a new
    // line starts with, and the copy has them too.
    EXPECT_EQ(this->state("Lines[0]").y2, 32);
    EXPECT_EQ(this->state("Lines[1]").x1, 7);
    EXPECT_EQ(this->state("Lines[1]").x2, 80);
    EXPECT_EQ(this->state("Lines[1]").y2, 50);
}

TYPED_TEST(Toolkit, ALoadedCheckBoxCopiesBeingDisabled) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.loadElement(kCheck, 1), Status::Success);
    EXPECT_FALSE(this->state("Checks[1]").enabled);
    // Shown, it takes neither a click's focus nor keys.
    this->show({kCheck, 1}, 10, 10, 100, 20);
    // The click itself succeeds, as it can land on a disabled widget, but it gives no focus. A key
    // needs a widget that can receive it, so userKey refuses.
    EXPECT_EQ(tk.userFocus("Checks", 1), Status::Success);
    EXPECT_EQ(tk.focusName(), std::nullopt);
    EXPECT_EQ(tk.userKey("Checks", 1, 32, false), Status::InvalidArgument);
    EXPECT_TRUE(this->log.take().empty());
}

// -- Tab order and the Tab key ---------------------------------------------------------

// Texts[0..2], Combos[0], Checks[0] and Bar shown, the text boxes 1 and 2
// loaded after every designer widget.
template <typename T>
class TabOrder : public ToolkitFixture<T> {
protected:
    void SetUp() override {
        // Must come first: it creates the widgets, sizes the surface and connects the log that the
        // rest of this set-up depends on.
        ToolkitFixture<T>::SetUp();
        auto& tk = this->tk;
        ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
        ASSERT_EQ(tk.loadElement(kText, 2), Status::Success);
        float y = 0;
        for (WidgetRef w : {WidgetRef{kText, 0}, WidgetRef{kText, 1}, WidgetRef{kText, 2}, WidgetRef{kCombo, 0},
                            WidgetRef{kCheck, 0}}) {
            // `y` grows before it is passed, so the tops are 25, 50, 75, 100 and 125. The height
            // is left out, which is why `show` is not used: it passes one, and a combo box does
            // not take a height.
            ASSERT_EQ(tk.move(w, 10, y += 25, 80), Status::Success);
            ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        }
        this->show({kBar, 0}, 300, 10, 14, 100);
    }
    int32_t tabIndex(WidgetRef w) {
        int32_t v = -1;
        // EXPECT and not ASSERT, since an ASSERT returns from the function without a value and so
        // does not compile in one that returns an int.
        EXPECT_EQ(this->tk.getInt(w, Prop::TabIndex, v), Status::Success);
        return v;
    }
    // The widgets the focus visits when the Tab key is pressed `presses`
    // times in the focused widget, starting with a click on `from`.
    std::vector<std::string> tabWalk(const char* from, std::optional<int32_t> index, int presses, bool shift) {
        auto& tk = this->tk;
        EXPECT_EQ(tk.userFocus(from, index), Status::Success);
        std::vector<std::string> visited;
        for (int i = 0; i < presses; ++i) {
            // `name` below is a view into this string, so `f` has to live to the end of the round.
            // When nothing has the focus the walk stops early, and the short list makes the
            // comparison fail.
            const std::optional<std::string> f = tk.focusName();
            if (!f) break;
            std::string_view name = *f;
            const size_t open = name.find('[');
            std::optional<int32_t> at;
            // For "Texts[2]" the bracket is at 5, stoi reads "2]" and stops at the bracket, giving
            // 2. "Bar" has no bracket: `at` stays empty, and cutting the name at npos below keeps
            // it whole.
            if (open != std::string_view::npos) at = std::stoi(std::string(name.substr(open + 1)));
            // Pressed in the widget that has the focus. A key for another widget would focus that
            // one first and so change the walk.
            EXPECT_EQ(tk.userKey(name.substr(0, open), at, 9, shift), Status::Success);
            visited.push_back(tk.focusName().value_or("none"));
        }
        return visited;
    }
};
TYPED_TEST_SUITE(TabOrder, ToolkitBackends);

TYPED_TEST(TabOrder, FollowsCreationOrderWithLoadedElementsAtTheEnd) {
    // Loading puts an element at the end of the order even though its array was created first. The
    // label, shape and line do not appear at all.
    EXPECT_EQ(this->tk.tabOrder(),
              (std::vector<std::string>{"Texts[0]", "Combos[0]", "Checks[0]", "Bar", "Texts[1]", "Texts[2]"}));
}

TYPED_TEST(TabOrder, ListsOnlyVisibleEnabledTabStops) {
    auto& tk = this->tk;
    // One widget for each reason to be left out: no tab stop, disabled, hidden. The rest keep
    // their order.
    ASSERT_EQ(tk.setBool({kCombo, 0}, Prop::TabStop, false), Status::Success);
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, false), Status::Success);
    EXPECT_EQ(tk.tabOrder(), (std::vector<std::string>{"Texts[0]", "Bar", "Texts[2]"}));
}

TYPED_TEST(TabOrder, TabIndexZeroPutsAWidgetFirstAndTheOthersKeepTheirOrder) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::TabStop, false), Status::Success);
    // The order Finish builds: each widget in turn to the front, the last one first.
    for (WidgetRef w : {WidgetRef{kBar, 0}, WidgetRef{kText, 2}, WidgetRef{kCombo, 0}}) {
        // Starting from Texts[0], Combos[0], Checks[0], Bar, Texts[1], Texts[2], the bar goes
        // first, then Texts[2] before it, then the combo before both. That leaves Combos[0],
        // Texts[2], Bar, Texts[0], Checks[0], Texts[1], which is where the indexes 3 and 5 below
        // come from.
        ASSERT_EQ(tk.setInt(w, Prop::TabIndex, 0), Status::Success);
        EXPECT_EQ(this->tabIndex(w), 0);
    }
    EXPECT_EQ(tk.tabOrder(), (std::vector<std::string>{"Combos[0]", "Texts[2]", "Bar", "Checks[0]", "Texts[1]"}));
    EXPECT_EQ(this->tabIndex({kText, 0}), 3);  // not a tab stop, but it has its place
    EXPECT_EQ(this->tabIndex({kText, 1}), 5);
}

TYPED_TEST(TabOrder, ATabIndexBeyondTheEndPutsAWidgetLast) {
    auto& tk = this->tk;
    // The combo box is taken out of place 1 and put in at 2, so the check box behind it moves up
    // to 1.
    ASSERT_EQ(tk.setInt({kCombo, 0}, Prop::TabIndex, 2), Status::Success);
    EXPECT_EQ(this->tabIndex({kCombo, 0}), 2);
    EXPECT_EQ(this->tabIndex({kCheck, 0}), 1);
    // Too large an index is accepted and cut to the last of the six places, 5, and it reads back
    // as 5. A negative one is refused, as the property table shows for the bar.
    ASSERT_EQ(tk.setInt({kText, 1}, Prop::TabIndex, 1000), Status::Success);
    EXPECT_EQ(this->tabIndex({kText, 1}), 5);
    EXPECT_EQ(tk.tabOrder(),
              (std::vector<std::string>{"Texts[0]", "Checks[0]", "Combos[0]", "Bar", "Texts[2]", "Texts[1]"}));
}

TYPED_TEST(TabOrder, TheTabKeyWalksTheOrderSkippingHiddenDisabledAndNonStopsAndWraps) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::TabStop, true), Status::Success);
    ASSERT_EQ(tk.setBool({kCombo, 0}, Prop::Visible, false), Status::Success);
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 2}, Prop::TabStop, false), Status::Success);
    // Three stops are left: Texts[0], Bar and Texts[1]. Four presses are one more than a full
    // round, so both walks, forward here and backward below, must pass the end of the order.
    EXPECT_EQ(this->tabWalk("Texts", 0, 4, false), (std::vector<std::string>{"Bar", "Texts[1]", "Texts[0]", "Bar"}));
    EXPECT_EQ(this->tabWalk("Texts", 0, 4, true),
              (std::vector<std::string>{"Texts[1]", "Bar", "Texts[0]", "Texts[1]"}));
}

// The stops the Tab key searches are made once and then kept up to date as
// each widget's settings change between presses, and as widgets are loaded.
TYPED_TEST(TabOrder, TheTabKeySeesEveryChangeMadeBetweenPresses) {
    auto& tk = this->tk;
    // Six presses over six stops, so the walk starts behind Texts[0] and comes back to it as the
    // last entry.
    const std::vector<std::string> all = {"Combos[0]", "Checks[0]", "Bar", "Texts[1]", "Texts[2]", "Texts[0]"};
    // This walk comes before the changes so that the list of stops already exists; what follows
    // then tests that it is kept up to date and not just that it is built correctly.
    EXPECT_EQ(this->tabWalk("Texts", 0, 6, false), all);
    // Each of the three settings that decide about a stop changes on a different widget, and all
    // three are set back further down, so both leaving and rejoining the list at the old place are
    // checked.
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::TabStop, false), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, false), Status::Success);
    ASSERT_EQ(tk.setBool({kCombo, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(this->tabWalk("Texts", 0, 3, false), (std::vector<std::string>{"Bar", "Texts[2]", "Texts[0]"}));
    EXPECT_EQ(this->tabWalk("Texts", 0, 3, true), (std::vector<std::string>{"Texts[2]", "Bar", "Texts[0]"}));
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::TabStop, true), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, true), Status::Success);
    ASSERT_EQ(tk.setBool({kCombo, 0}, Prop::Enabled, true), Status::Success);
    EXPECT_EQ(this->tabWalk("Texts", 0, 6, false), all);
    // A widget loaded after the first press goes last, a stop once shown.
    ASSERT_EQ(tk.loadElement(kText, 3), Status::Success);
    // The element was loaded hidden, so it joins the stops only with the call that shows it.
    ASSERT_EQ(tk.move({kText, 3}, 10, 150, 80), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 3}, Prop::Visible, true), Status::Success);
    EXPECT_EQ(this->tabWalk("Texts", 2, 2, false), (std::vector<std::string>{"Texts[3]", "Texts[0]"}));
    // The focused widget hidden: the next press goes on from its place.
    EXPECT_EQ(tk.userFocus("Bar", std::nullopt), Status::Success);
    // The bar loses its tab stop but not the focus, so the key is pressed in a widget that is no
    // longer among the stops. The search starts from its place in the order and finds Texts[1],
    // not the first stop.
    ASSERT_EQ(tk.setBool({kBar, 0}, Prop::TabStop, false), Status::Success);
    EXPECT_EQ(tk.userKey("Bar", std::nullopt, 9, false), Status::Success);
    EXPECT_EQ(tk.focusName().value_or("none"), "Texts[1]");
}

TYPED_TEST(TabOrder, TheTabKeyFollowsTabIndexes) {
    auto& tk = this->tk;
    // Two moves to the front put the later one first: the order becomes Texts[1], Texts[2],
    // Texts[0], Combos[0], Checks[0], Bar.
    ASSERT_EQ(tk.setInt({kText, 2}, Prop::TabIndex, 0), Status::Success);
    ASSERT_EQ(tk.setInt({kText, 1}, Prop::TabIndex, 0), Status::Success);
    EXPECT_EQ(this->tabWalk("Texts", 1, 6, false),
              (std::vector<std::string>{"Texts[2]", "Texts[0]", "Combos[0]", "Checks[0]", "Bar", "Texts[1]"}));
}

// A window that opens with nothing focused gives the form's first stop the
// focus; the Tab key pressed in the window then moves on from it.
TYPED_TEST(TabOrder, TheOpeningWindowFocusesTheFirstStopAndTheTabKeyMovesOn) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.setInt({kText, 2}, Prop::TabIndex, 0), Status::Success);
    // This one call moves the focus twice. Opening the window focuses Texts[2], now first in the
    // order, and the Tab key then goes on to Texts[0].
    ASSERT_EQ(tk.userTab(false), Status::Success);
    EXPECT_EQ(tk.focusName(), "Texts[0]");
    ASSERT_EQ(tk.userTab(true), Status::Success);
    ASSERT_EQ(tk.userTab(true), Status::Success);  // round to the last stop
    EXPECT_EQ(tk.focusName(), "Texts[1]");
    // The first "got" has no key before it, because it comes from the window opening. After that
    // each press is reported by the widget it leaves, before the focus changes.
    EXPECT_EQ(this->log.take(), (std::vector<std::string>{"got Texts[2]", "key Texts[2] 9/0", "lost Texts[2]",
                                                          "got Texts[0]", "key Texts[0] 9/1", "lost Texts[0]",
                                                          "got Texts[2]", "key Texts[2] 9/1", "lost Texts[2]",
                                                          "got Texts[1]"}));
}

// A surface sized to nothing one way is still the form in its window: the
// window stays active with nothing of the form focused, so the Tab key goes
// to the first stop, once, rather than a window opening afresh giving the
// first stop the focus and the Tab key moving on from it.
TYPED_TEST(Toolkit, ASurfaceOfNoSizeKeepsItsWindowAndWhereTheFocusIs) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
    // The same steps run with the height and then with the width set to nothing, through a pointer
    // to the setter.
    for (Status (WidgetToolkit::*extent)(float) : {&WidgetToolkit::setSurfaceHeight, &WidgetToolkit::setSurfaceWidth}) {
        ASSERT_EQ(tk.userTab(false), Status::Success);  // the window opens with nothing to focus
        ASSERT_EQ(tk.focusName(), std::nullopt);
        ASSERT_EQ((tk.*extent)(0), Status::Success);
        this->show({kText, 0}, 10, 10, 80, 20);
        this->show({kText, 1}, 10, 40, 80, 20);
        ASSERT_EQ(tk.userTab(false), Status::Success);
        // Two text boxes are needed to tell the cases apart: a window treated as newly opened
        // would focus Texts[0] and let the key move on to Texts[1].
        EXPECT_EQ(tk.focusName(), "Texts[0]");
        // No "key" entry, since no widget had the focus to receive the press.
        EXPECT_EQ(this->log.take(), (std::vector<std::string>{"got Texts[0]"}));
        // Back as it was: nothing shown, nothing focused, the surface sized.
        ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, false), Status::Success);
        // Texts[0] has the focus. With Texts[1] hidden already there is nowhere for it to go, so
        // it is lost and the next round begins with none, as its first steps require.
        ASSERT_EQ(tk.setBool({kText, 0}, Prop::Visible, false), Status::Success);
        ASSERT_EQ(tk.setSurfaceWidth(400), Status::Success);
        ASSERT_EQ(tk.setSurfaceHeight(300), Status::Success);
        // Drops the "lost" event of the hiding, which would otherwise appear in the next round's
        // log.
        this->log.take();
    }
}

TYPED_TEST(TabOrder, ALockedTextBoxTakesTheFocusAndAHiddenOrDisabledOneDoesNot) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::Locked, true), Status::Success);
    EXPECT_EQ(tk.userFocus("Texts", 0), Status::Success);
    EXPECT_EQ(tk.focusName(), "Texts[0]");

    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Enabled, false), Status::Success);
    // The program is told when it focuses a disabled widget, while the user's click on it just has
    // no effect. A hidden widget cannot be clicked, so further down both calls are refused. In
    // each case the focus stays where it was.
    EXPECT_EQ(tk.setFocus({kText, 1}), Status::InvalidArgument);
    EXPECT_EQ(tk.userFocus("Texts", 1), Status::Success);  // the click lands, nothing happens
    EXPECT_EQ(tk.focusName(), "Texts[0]");

    ASSERT_EQ(tk.setBool({kText, 2}, Prop::Visible, false), Status::Success);
    EXPECT_EQ(tk.setFocus({kText, 2}), Status::InvalidArgument);
    EXPECT_EQ(tk.userFocus("Texts", 2), Status::InvalidArgument);
    EXPECT_EQ(tk.focusName(), "Texts[0]");

    EXPECT_EQ(tk.setFocus({kLabel, 0}), Status::InvalidArgument);
}

// -- Focus and key events ----------------------------------------------------------------

TYPED_TEST(TabOrder, FocusChangesReachTheSinkInOrder) {
    auto& tk = this->tk;
    auto& log = this->log;
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]"}));
    ASSERT_EQ(tk.setFocus({kText, 2}), Status::Success);
    // The program's setFocus gives the same events as a click, and the old widget's loss comes
    // before the new one's gain. A handler can rely on that order.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[0]", "got Texts[2]"}));
    ASSERT_EQ(tk.userFocus("Texts", 2), Status::Success);
    EXPECT_TRUE(log.take().empty());  // it has the focus already
    ASSERT_EQ(tk.userFocus("Bar", std::nullopt), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[2]", "got Bar"}));
    EXPECT_EQ(tk.focusName(), "Bar");
}

TYPED_TEST(TabOrder, HidingTheFocusedWidgetMovesTheFocusOn) {
    auto& tk = this->tk;
    ASSERT_EQ(tk.userFocus("Texts", 1), Status::Success);
    this->log.take();
    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, false), Status::Success);
    // The focus goes to the next stop in the tab order, as if Tab had been pressed, but without a
    // key event.
    EXPECT_EQ(tk.focusName(), "Texts[2]");
    EXPECT_EQ(this->log.take(), (std::vector<std::string>{"lost Texts[1]", "got Texts[2]"}));
}

TYPED_TEST(Toolkit, AWidgetHiddenOrDisabledWithNowhereForTheFocusToGoLosesIt) {
    auto& tk = this->tk;
    for (Prop p : {Prop::Visible, Prop::Enabled}) {
        this->show({kText, 0}, 10, 10, 50, 20);
        // `show` makes the box visible and this line enables it, so a round does not depend on
        // which setting the one before switched off.
        ASSERT_EQ(tk.setBool({kText, 0}, Prop::Enabled, true), Status::Success);
        ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
        // It is the only widget shown, so no other can take the focus. The log then has a "lost"
        // with no "got" after it.
        ASSERT_EQ(tk.setBool({kText, 0}, p, false), Status::Success);
        EXPECT_EQ(tk.focusName(), std::nullopt) << int(p);
        EXPECT_EQ(this->log.take(), (std::vector<std::string>{"got Texts[0]", "lost Texts[0]"})) << int(p);
    }
}

TYPED_TEST(TabOrder, KeysReachTheSinkWithTheirVirtualKeyCodeAndModifiers) {
    auto& tk = this->tk;
    auto& log = this->log;
    ASSERT_EQ(tk.userFocus("Texts", 1), Status::Success);
    log.take();
    ASSERT_EQ(tk.userKey("Texts", 1, 40, false), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 1, 38, true), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 1, 65, false), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 1, 113, false), Status::Success);
    // The number after the slash holds the modifiers, 1 for Shift. The four keys are all reported
    // by Texts[1], so none of them, the arrows included, moved the focus by itself.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"key Texts[1] 40/0", "key Texts[1] 38/1", "key Texts[1] 65/0",
                                                    "key Texts[1] 113/0"}));
    // Tab is reported, then moves the focus.
    ASSERT_EQ(tk.userKey("Texts", 1, 9, false), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"key Texts[1] 9/0", "lost Texts[1]", "got Texts[2]"}));
    EXPECT_EQ(tk.userKey("Texts", 2, 9999, false), Status::InvalidArgument);
}

// The codes a user's keyboard gives, and nothing else: the backspace, tab,
// clear, enter, modifier, pause, caps lock and escape keys, space to help,
// the digits and letters, the Windows and menu keys, the keypad, F1 to F24,
// num lock, scroll lock and the punctuation.
bool keyboardGives(int vk) {
    // Written out here instead of asking isPressableKey, so that the toolkit's answer is checked
    // against a separate list. A change to the accepted keys has to be made in both.
    const struct {
        int first, last;
    } kKeys[] = {
        {8, 9},     {12, 13},   {16, 20},   {27, 27},   {32, 47},   {48, 57},   {65, 90},   {91, 91},
        {93, 93},   {96, 107},  {109, 111}, {112, 135}, {144, 145}, {186, 192}, {219, 222},
    };
    // Both ends belong to a range: 9 is in {8, 9} and 10 is not, and {91, 91} stands for one code.
    return std::any_of(std::begin(kKeys), std::end(kKeys), [vk](const auto& k) { return vk >= k.first && vk <= k.last; });
}

// Every code from 0 to 255, plain and with Shift, pressed in Texts[0]: each
// one a keyboard gives reaches the sink with its modifiers (Tab then moves
// the focus on), and every other one is refused before anything happens.
TYPED_TEST(TabOrder, EveryCodeAKeyboardGivesReachesTheSinkAndNoOther) {
    auto& tk = this->tk;
    auto& log = this->log;
    std::vector<int> codes;
    for (int vk = 0; vk <= 255; ++vk) codes.push_back(vk);
    // Codes that do not fit in a byte. 0x10041 cut to 16 bits would be 0x41, the letter A, so it
    // must be refused before the code is narrowed to the int16_t that the sink receives.
    for (int vk : {-1, 256, 9999, 0x10041}) codes.push_back(vk);
    for (int vk : codes) {
        for (bool shift : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << vk << (shift ? " with Shift" : ""));
            // Done for each code because Tab moves the focus away. Any focus events this causes
            // are dropped by the take below, so `expected` starts empty.
            ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
            ASSERT_EQ(tk.focusName(), "Texts[0]");
            log.take();
            const bool pressable = keyboardGives(vk);
            // The predicate and userKey are checked against the same answer, so a caller may ask
            // the first to know what the second will do.
            EXPECT_EQ(isPressableKey(vk), pressable);
            EXPECT_EQ(tk.userKey("Texts", 0, vk, shift), pressable ? Status::Success : Status::InvalidArgument);
            std::vector<std::string> expected;
            // A modifier key is down while its own press is reported.
            const int modifiers = (shift || vk == 16 ? 1 : 0) | (vk == 17 ? 2 : 0) | (vk == 18 ? 4 : 0);
            // With Shift held, Ctrl's own code 17 gives 1 + 2 = 3, so the entry is "key Texts[0]
            // 17/3"; code 16 gives 1 with or without the flag.
            if (pressable) expected.push_back("key Texts[0] " + std::to_string(vk) + "/" + std::to_string(modifiers));
            if (vk == 9) {
                expected.push_back("lost Texts[0]");
                // Texts[0] is first in the order, so with Shift the focus goes round to the last
                // stop, Texts[2].
                expected.push_back(shift ? "got Texts[2]" : "got Combos[0]");
            }
            // For a refused code this compares with an empty list, so a refusal must come before
            // any event is sent.
            EXPECT_EQ(log.take(), expected);
            if (vk != 9) {
                EXPECT_EQ(tk.focusName(), "Texts[0]");
            }
        }
    }
}

TYPED_TEST(TabOrder, AKeyForAnotherWidgetFocusesItFirstAsAClickWould) {
    auto& tk = this->tk;
    auto& log = this->log;
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    log.take();
    // The focus moves before the key is sent, so the handler sees the key from a widget that
    // already has the focus.
    ASSERT_EQ(tk.userKey("Combos", 0, 40, false), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[0]", "got Combos[0]", "key Combos[0] 40/0"}));
    // A disabled check box takes neither the focus nor keys.
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.userKey("Checks", 0, 32, false), Status::InvalidArgument);
    EXPECT_TRUE(log.take().empty());
    // Nor does a label, nor a hidden widget.
    this->show({kLabel, 0}, 200, 10, 50, 20);
    // The label was shown first, so it is refused for its kind and not for being hidden.
    EXPECT_EQ(tk.userKey("Labels", 0, 40, false), Status::InvalidArgument);
    ASSERT_EQ(tk.setBool({kText, 2}, Prop::Visible, false), Status::Success);
    EXPECT_EQ(tk.userKey("Texts", 2, 40, false), Status::InvalidArgument);
    EXPECT_TRUE(log.take().empty());
    // A refused key takes nothing away: the focus is still where the last accepted key put it.
    EXPECT_EQ(tk.focusName(), "Combos[0]");
}

TYPED_TEST(TabOrder, AHandlerThatMovesTheFocusFromAKeySeesEveryEventInOrder) {
    auto& tk = this->tk;
    auto& log = this->log;
    // An arrow-key handler as the grid has them: Down focuses the next row.
    struct Mover final : ToolkitEvents {
        WidgetToolkit* tk = nullptr;
        EventLog* log = nullptr;
        void gotFocus(WidgetRef w) override { log->gotFocus(w); }
        void lostFocus(WidgetRef w) override { log->lostFocus(w); }
        void keyDown(WidgetRef w, int16_t key, int16_t shift) override {
            // Logged before the focus moves. setFocus calls lostFocus and gotFocus while this
            // handler is still running, so logging afterwards would put the key behind the events
            // it caused.
            log->keyDown(w, key, shift);
            if (key == 40) (void)tk->setFocus({w.id, w.index + 1});
        }
        void valueChanged(WidgetRef w) override { log->valueChanged(w); }
    } mover;
    mover.tk = &tk;
    mover.log = &log;
    tk.setEventSink(&mover);
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 0, 40, false), Status::Success);
    // Texts[1] already has the focus from the handler's move. If it did not, this call would focus
    // it first and extra events would stand in the log.
    ASSERT_EQ(tk.userKey("Texts", 1, 40, false), Status::Success);
    EXPECT_EQ(tk.focusName(), "Texts[2]");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]", "key Texts[0] 40/0", "lost Texts[0]",
                                                    "got Texts[1]", "key Texts[1] 40/0", "lost Texts[1]",
                                                    "got Texts[2]"}));
    // `mover` is a local object and ends with the test body, before TearDown runs, so the toolkit
    // must not keep pointing at it.
    tk.setEventSink(&log);
}

TYPED_TEST(TabOrder, EventsWithoutASinkOrFromAThrowingSinkGoNowhere) {
    auto& tk = this->tk;
    tk.setEventSink(nullptr);
    // Without a sink the calls still do their work: the focus moves and the bar goes to 5, there
    // is just nobody to tell.
    EXPECT_EQ(tk.userFocus("Texts", 0), Status::Success);
    EXPECT_EQ(tk.userKey("Texts", 0, 9, false), Status::Success);
    EXPECT_EQ(tk.userScroll("Bar", 5), Status::Success);

    struct Thrower final : ToolkitEvents {
        void gotFocus(WidgetRef) override { throw std::runtime_error("got"); }
        void lostFocus(WidgetRef) override { throw std::runtime_error("lost"); }
        void keyDown(WidgetRef, int16_t, int16_t) override { throw std::runtime_error("key"); }
        void valueChanged(WidgetRef) override { throw std::runtime_error("value"); }
    } thrower;
    tk.setEventSink(&thrower);
    EXPECT_EQ(tk.userFocus("Texts", 1), Status::Success);
    EXPECT_EQ(tk.userKey("Texts", 1, 9, false), Status::Success);
    // The Tab key has to get through three throwing calls, for the key, the loss and the gain, and
    // still end on the next stop.
    EXPECT_EQ(tk.focusName(), "Texts[2]");
    // 6 here and 7 below each differ from the value before, so each really raises valueChanged and
    // makes the sink throw, once from the user and once from the program.
    EXPECT_EQ(tk.userScroll("Bar", 6), Status::Success);
    EXPECT_EQ(tk.setInt({kBar, 0}, Prop::Value, 7), Status::Success);
    EXPECT_EQ(this->state("Bar").value, 7);
    // `thrower` is local as well, so the fixture's log takes its place before it goes out of
    // scope.
    tk.setEventSink(&this->log);
}

// -- The scroll bar --------------------------------------------------------------------

TYPED_TEST(Toolkit, TheScrollBarReportsEveryChangeOfItsValue) {
    auto& tk = this->tk;
    auto& log = this->log;
    const WidgetRef bar{kBar, 0};
    this->show(bar, 300, 10, 14, 100);
    ASSERT_EQ(tk.setInt(bar, Prop::Max, 10), Status::Success);
    // The event is about the value, not the range: with the value at 0, a new maximum of 10
    // changes nothing to report.
    EXPECT_TRUE(log.take().empty());

    ASSERT_EQ(tk.setInt(bar, Prop::Value, 6), Status::Success);  // by the program
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    ASSERT_EQ(tk.setInt(bar, Prop::Value, 6), Status::Success);  // no change, no report
    EXPECT_TRUE(log.take().empty());

    ASSERT_EQ(tk.userScroll("Bar", 8), Status::Success);  // by the user
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    EXPECT_EQ(this->state("Bar").value, 8);

    // The value goes from 8 to 4 without anyone setting it, so a handler of the value must expect
    // a call from inside a change of the range.
    ASSERT_EQ(tk.setInt(bar, Prop::Max, 4), Status::Success);  // a lower maximum pulls the value down
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    int32_t v = -1;
    ASSERT_EQ(tk.getInt(bar, Prop::Value, v), Status::Success);
    EXPECT_EQ(v, 4);

    ASSERT_EQ(tk.setInt(bar, Prop::Max, 9), Status::Success);  // a higher one leaves it
    EXPECT_TRUE(log.take().empty());
    ASSERT_EQ(tk.setInt(bar, Prop::Min, 5), Status::Success);  // so does a higher minimum push it up
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    EXPECT_EQ(this->state("Bar").value, 5);

    // The range is 5 to 9 here. The program's values just outside it are refused and raise no
    // event, whereas the user's scroll below is cut to the nearest end and succeeds.
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 10), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 4), Status::InvalidPropertyValue);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(this->state("Bar").value, 5);

    ASSERT_EQ(tk.userScroll("Bar", 100), Status::Success);  // the thumb stops at the end
    EXPECT_EQ(this->state("Bar").value, 9);
    ASSERT_EQ(tk.userScroll("Bar", -100), Status::Success);  // and at the other
    EXPECT_EQ(this->state("Bar").value, 5);
    // One event for each scroll, 5 to 9 and 9 to 5, although the numbers asked for were 100 and
    // -100.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar", "value Bar"}));
}

// The keys of a focused scroll bar: the arrows step it by SmallChange (left
// and right as up and down, as the platforms' bars do), the page keys by
// LargeChange, Home and End take it to its ends; each change is reported
// after the key, and other keys leave it.
TYPED_TEST(Toolkit, AFocusedScrollBarStepsWithItsKeys) {
    auto& tk = this->tk;
    auto& log = this->log;
    const WidgetRef bar{kBar, 0};
    this->show(bar, 300, 10, 14, 100);
    ASSERT_EQ(tk.setInt(bar, Prop::Max, 20), Status::Success);
    ASSERT_EQ(tk.setInt(bar, Prop::SmallChange, 2), Status::Success);
    ASSERT_EQ(tk.setInt(bar, Prop::LargeChange, 5), Status::Success);
    ASSERT_EQ(tk.userFocus("Bar", std::nullopt), Status::Success);
    log.take();
    // Each value is where the bar stands after the key, and the next row starts from there: down
    // twice gives 2 and 4, page down 4 + 5 = 9, up 7, End 20. Page down at 20 stays at 20, and
    // page up gives 15. The last two keys are ones the bar has no use for.
    const struct {
        int vk;
        int32_t value;
    } kSteps[] = {
        {40, 2}, {40, 4}, {34, 9}, {38, 7}, {35, 20}, {34, 20}, {33, 15}, {36, 0}, {38, 0},
        {39, 2}, {37, 0}, {32, 0}, {65, 0},
    };
    int32_t before = 0;
    for (const auto& s : kSteps) {
        SCOPED_TRACE(testing::Message() << "key " << s.vk);
        ASSERT_EQ(tk.userKey("Bar", std::nullopt, s.vk, false), Status::Success);
        EXPECT_EQ(this->state("Bar").value, s.value);
        std::vector<std::string> expected{"key Bar " + std::to_string(s.vk) + "/0"};
        // A step that is stopped at an end, as page down at 20 or up at 0, reports the key alone.
        if (s.value != before) expected.push_back("value Bar");
        EXPECT_EQ(log.take(), expected);
        before = s.value;
    }
}

// A bar with nothing to scroll is still enabled: it keeps the focus while its
// range empties, and the Tab key and a click reach it.
TYPED_TEST(Toolkit, ABarWithNothingToScrollKeepsAndTakesTheFocus) {
    auto& tk = this->tk;
    const WidgetRef bar{kBar, 0};
    this->show(bar, 300, 10, 14, 100);
    ASSERT_EQ(tk.userFocus("Bar", std::nullopt), Status::Success);
    // Empties the range, opens it, empties it again and then sets the same empty range once more.
    // The value stays at 0 throughout.
    for (int32_t max : {0, 5, 0, 0}) {
        ASSERT_EQ(tk.setInt(bar, Prop::Max, max), Status::Success);
        EXPECT_EQ(tk.focusName(), "Bar") << max;
    }
    // A single event for the whole loop shows that the focus was never lost and given back in
    // between, which checking focusName after each step could miss.
    EXPECT_EQ(this->log.take(), (std::vector<std::string>{"got Bar"}));
    this->show({kText, 0}, 10, 10, 80, 20);
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    // Texts[0] and the bar are the only stops shown, so Tab must reach the bar although its range
    // is 0 to 0.
    ASSERT_EQ(tk.userTab(false), Status::Success);
    EXPECT_EQ(tk.focusName(), "Bar");
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    ASSERT_EQ(tk.userFocus("Bar", std::nullopt), Status::Success);
    EXPECT_EQ(tk.focusName(), "Bar");
    EXPECT_TRUE(this->state("Bar").enabled);
}

TYPED_TEST(Toolkit, TheUserCannotScrollAHiddenOrDisabledBar) {
    auto& tk = this->tk;
    EXPECT_EQ(tk.userScroll("Bar", 3), Status::InvalidArgument);  // hidden
    this->show({kBar, 0}, 300, 10, 14, 100);
    ASSERT_EQ(tk.setBool({kBar, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.userScroll("Bar", 3), Status::InvalidArgument);
    // The name is known but is no scroll bar, so it is a bad argument; an unknown name would give
    // ElementNotLoaded.
    EXPECT_EQ(tk.userScroll("Texts", 3), Status::InvalidArgument);  // not a scroll bar
    EXPECT_TRUE(this->log.take().empty());
    EXPECT_EQ(this->state("Bar").value, 0);
}

TYPED_TEST(Toolkit, AMinimumAboveTheMaximumTurnsTheBarAround) {
    auto& tk = this->tk;
    const WidgetRef bar{kBar, 0};
    // Max goes to 0 first, so that raising Min to 10 puts it above Max and leaves a range of 0 to
    // 10 running the other way.
    ASSERT_EQ(tk.setInt(bar, Prop::Max, 0), Status::Success);
    ASSERT_EQ(tk.setInt(bar, Prop::Min, 10), Status::Success);
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 7), Status::Success);
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 11), Status::InvalidPropertyValue);
    // The two ends read back as the host set them; the toolkit finds the lower and the upper one
    // when it checks a value.
    EXPECT_EQ(this->state("Bar").min, 10);
    EXPECT_EQ(this->state("Bar").max, 0);
    EXPECT_EQ(this->state("Bar").value, 7);
    // The user's thumb stops at the ends of the turned range too.
    this->show(bar, 300, 10, 14, 100);
    // 50 stops at 10, which is Min here, and -50 at 0, which is Max: the cut goes by the larger
    // and the smaller end, not by their names.
    ASSERT_EQ(tk.userScroll("Bar", 50), Status::Success);
    EXPECT_EQ(this->state("Bar").value, 10);
    ASSERT_EQ(tk.userScroll("Bar", -50), Status::Success);
    EXPECT_EQ(this->state("Bar").value, 0);
}

}  // namespace
}  // namespace paperlet::test
