// The Qt toolkit's operations: what it accepts and refuses, widget arrays,
// tab order and the Tab key, focus, keys and scroll bar events.

#include "platform/qt/qt_toolkit.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QTextDocument>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace paperlet::qt {
namespace {

using namespace paperlet::test;

constexpr int32_t kRed = 0x000000FF;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// -- What each kind accepts --------------------------------------------------------

TEST_F(ToolkitTest, PropertyValuesAreAcceptedOrRefusedByKindAndRange) {
    constexpr Status ok = Status::Success;
    constexpr Status bad = Status::InvalidPropertyValue;
    struct {
        WidgetId id;
        Prop prop;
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
        SCOPED_TRACE(testing::Message() << "widget " << c.id << " property " << int(c.prop) << " case #"
                                        << (&c - kCases));
        EXPECT_EQ(setValue(tk, {c.id, 0}, c.prop, c.value), c.expected);
    }
}

TEST_F(ToolkitTest, ARefusedValueLeavesTheSettingAsItWas) {
    ASSERT_EQ(tk.setInt({kShape, 0}, Prop::Shape, 3), Status::Success);
    EXPECT_EQ(tk.setInt({kShape, 0}, Prop::Shape, 9), Status::InvalidPropertyValue);
    EXPECT_EQ(state("Shapes[0]").shape, 3);

    ASSERT_EQ(tk.setFloat({kText, 0}, Prop::FontSize, 12), Status::Success);
    EXPECT_EQ(tk.setFloat({kText, 0}, Prop::FontSize, 0), Status::InvalidPropertyValue);
    EXPECT_EQ(state("Texts[0]").font.size, 12);

    EXPECT_EQ(tk.move({kText, 0}, 5, 6, -1.0f, 10.0f), Status::InvalidPropertyValue);
    EXPECT_EQ(state("Texts[0]").left, 0);
}

TEST_F(ToolkitTest, EveryKindStartsWithTheDesignersDefaults) {
    const WidgetState text = state("Texts[0]");
    EXPECT_EQ(text.backColor, systemColor(5));
    EXPECT_EQ(text.foreColor, systemColor(8));
    EXPECT_EQ(text.borderStyle, 1);
    EXPECT_TRUE(text.tabStop);
    EXPECT_TRUE(text.enabled);
    EXPECT_FALSE(text.visible);
    EXPECT_EQ(text.font.name, u"DejaVu Sans");
    EXPECT_EQ(text.font.size, 8);

    const WidgetState combo = state("Combos[0]");
    EXPECT_EQ(combo.backColor, systemColor(5));
    EXPECT_EQ(combo.foreColor, systemColor(8));
    EXPECT_EQ(combo.height, 21);

    for (const char* name : {"Checks[0]", "Labels[0]"}) {
        EXPECT_EQ(state(name).backColor, systemColor(15)) << name;
        EXPECT_EQ(state(name).foreColor, systemColor(18)) << name;
    }

    const WidgetState shape = state("Shapes[0]");
    EXPECT_EQ(shape.backColor, systemColor(5));
    EXPECT_EQ(shape.backStyle, 0);
    EXPECT_EQ(shape.borderColor, systemColor(8));
    EXPECT_EQ(shape.borderStyle, 1);
    EXPECT_EQ(shape.borderWidth, 1);
    EXPECT_EQ(shape.fillColor, 0);
    EXPECT_EQ(shape.fillStyle, 1);
    EXPECT_EQ(shape.shape, 0);

    const WidgetState line = state("Lines[0]");
    EXPECT_EQ(line.borderColor, systemColor(8));
    EXPECT_EQ(line.borderStyle, 1);
    EXPECT_EQ(line.borderWidth, 1);

    const WidgetState bar = state("Bar");
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 32767);
    EXPECT_EQ(bar.value, 0);
    EXPECT_EQ(bar.smallChange, 1);
    EXPECT_EQ(bar.largeChange, 1);
    EXPECT_TRUE(bar.tabStop);
}

TEST_F(ToolkitTest, ValuesReadBackAsTheyWereSetAndPlaceTheWidgetOnWholePixels) {
    ASSERT_EQ(tk.move({kText, 0}, 10.4f, 20.5f, 80.6f, 16.0f), Status::Success);
    float v = 0;
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Left, v), Status::Success);
    EXPECT_EQ(v, 10.4f);
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Top, v), Status::Success);
    EXPECT_EQ(v, 20.5f);
    EXPECT_EQ(tk.getFloat({kText, 0}, Prop::Width, v), Status::Success);
    EXPECT_EQ(v, 80.6f);
    EXPECT_EQ(widget("Texts[0]")->geometry(), QRect(10, 21, 81, 16));

    // Only the given sides change.
    ASSERT_EQ(tk.move({kText, 0}, 1, 2), Status::Success);
    EXPECT_EQ(widget("Texts[0]")->geometry(), QRect(1, 2, 81, 16));

    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X2, 123.0f), Status::Success);
    EXPECT_EQ(tk.getFloat({kLine, 0}, Prop::X2, v), Status::Success);
    EXPECT_EQ(v, 123.0f);

    ASSERT_EQ(tk.setInt({kLabel, 0}, Prop::BackColor, systemColor(13)), Status::Success);
    EXPECT_EQ(state("Labels[0]").backColor, systemColor(13));

    bool b = true;
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.getBool({kCheck, 0}, Prop::Enabled, b), Status::Success);
    EXPECT_FALSE(b);
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Visible, true), Status::Success);
    EXPECT_EQ(tk.getBool({kCheck, 0}, Prop::Visible, b), Status::Success);
    EXPECT_TRUE(b);  // its own setting, although the surface is not shown
    EXPECT_FALSE(widget("Checks[0]")->isVisible());
}

// The settings are packed as the table's ranges allow: the ends of each
// range must come back whole.
TEST_F(ToolkitTest, TheEndsOfEveryRangeReadBackExactly) {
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
    EXPECT_EQ(state("Bar").min, 32767);
    EXPECT_EQ(state("Bar").max, -32768);
    EXPECT_EQ(state("Bar").value, 32767);
}

TEST_F(ToolkitTest, TheSurfaceTakesItsSizeColourAndRectangles) {
    EXPECT_EQ(tk.setSurfaceWidth(612.4f), Status::Success);
    EXPECT_EQ(tk.setSurfaceHeight(340), Status::Success);
    EXPECT_EQ(tk.setSurfaceWidth(-1), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.surfaceWidth(), 612.4f);
    EXPECT_EQ(tk.surfaceHeight(), 340);
    EXPECT_EQ(tk.surface()->size(), QSize(612, 340));

    EXPECT_EQ(tk.setSurfaceBackColor(systemColor(30)), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.setSurfaceBackColor(0x00123456), Status::Success);
    EXPECT_EQ(tk.surfaceBackColor(), 0x00123456);

    EXPECT_EQ(tk.paintRectangle(15, 126, 585, 225, 0), Status::Success);
    EXPECT_EQ(tk.paintRectangle(1, 2, 3, 4, systemColor(99)), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.paintRectangle(kNaN, 2, 3, 4, 0), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.paintRectangle(5, 6, 7, 8, systemColor(13)), Status::Success);
    const auto rects = tk.backdrop();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x1, 15);
    EXPECT_EQ(rects[0].y2, 225);
    EXPECT_EQ(rects[1].color, systemColor(13));
}

TEST(ToolkitSurface, IsAChildOfTheGivenParentOrATopLevelWidget) {
    QWidget parent;
    QtToolkit child(&parent);
    EXPECT_EQ(child.surface()->parentWidget(), &parent);
    QtToolkit alone;
    EXPECT_TRUE(alone.surface()->isWindow());
}

TEST(ToolkitSurface, AToolkitWhoseSurfaceWasDeletedRefusesEverythingWithoutCrashing) {
    auto parent = std::make_unique<QWidget>();
    QtToolkit tk(parent.get());
    ASSERT_EQ(tk.createWidget(kText, WidgetKind::TextBox, "Texts", true), Status::Success);
    parent.reset();
    EXPECT_EQ(tk.surface(), nullptr);
    EXPECT_EQ(tk.setInt({kText, 0}, Prop::BackColor, 0), Status::Unexpected);
    EXPECT_EQ(tk.loadElement(kText, 1), Status::Unexpected);
    EXPECT_TRUE(tk.widgetStates().empty());
    EXPECT_TRUE(tk.render().isNull());
    EXPECT_EQ(tk.userFocus("Texts", 0), Status::Unexpected);
}

// -- Widget arrays -------------------------------------------------------------------

TEST_F(ToolkitTest, ElementsAreAddressedLoadedAndRefusedByIndex) {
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
    EXPECT_EQ(tk.setInt({kText, 2}, Prop::BackColor, 0), Status::ElementNotLoaded);
    EXPECT_EQ(tk.getInt({kText, 2}, Prop::BackColor, v), Status::ElementNotLoaded);
    EXPECT_EQ(tk.setText({kText, -1}, Prop::Text, u"x"), Status::ElementNotLoaded);
    EXPECT_EQ(tk.setFocus({kText, 5}), Status::ElementNotLoaded);
    EXPECT_EQ(tk.move({kBar, 1}, 0, 0), Status::ElementNotLoaded);
    EXPECT_EQ(tk.setInt({kText, 32767}, Prop::BackColor, kRed), Status::Success);

    EXPECT_EQ(tk.userFocus("Nothing", std::nullopt), Status::ElementNotLoaded);
    EXPECT_EQ(tk.userKey("Texts", 7, 40, false), Status::ElementNotLoaded);
    EXPECT_EQ(tk.userScroll("Nothing", 1), Status::ElementNotLoaded);
    EXPECT_FALSE(tk.widgetState("Texts[2]").has_value());
    EXPECT_FALSE(tk.widgetState("Texts").has_value());
    EXPECT_FALSE(tk.widgetState("Bar[0]").has_value());
    EXPECT_FALSE(tk.widgetState("Texts[x]").has_value());
    EXPECT_TRUE(tk.widgetState("Texts[32767]").has_value());
}

TEST_F(ToolkitTest, WidgetsAreCreatedOnceUnderUniqueNames) {
    EXPECT_EQ(tk.createWidget(kText, WidgetKind::Label, "Other", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(50, WidgetKind::Label, "Texts", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(51, WidgetKind::Label, "", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(52, WidgetKind::Label, "A[1]", false), Status::InvalidArgument);
    EXPECT_EQ(tk.createWidget(53, WidgetKind(200), "Odd", false), Status::InvalidArgument);
}

TEST_F(ToolkitTest, EveryWidgetIsNamedForTheDumpAndForAccessibility) {
    ASSERT_EQ(tk.loadElement(kText, 3), Status::Success);
    for (const char* name : {"Texts[0]", "Texts[3]", "Bar", "Note", "Lines[0]"}) {
        QWidget* w = widget(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->accessibleName(), QString::fromUtf8(name));
        EXPECT_EQ(state(name).name, name);
    }
}

TEST_F(ToolkitTest, StatesComeInCreationOrderWithElementsByIndex) {
    ASSERT_EQ(tk.loadElement(kText, 4), Status::Success);
    ASSERT_EQ(tk.loadElement(kText, 2), Status::Success);
    std::vector<std::string> names;
    for (const WidgetState& s : tk.widgetStates()) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Texts[0]", "Texts[2]", "Texts[4]", "Combos[0]", "Checks[0]",
                                               "Labels[0]", "Shapes[0]", "Lines[0]", "Bar", "Note"}));
}

TEST_F(ToolkitTest, ALoadedElementCopiesElementZeroAsItStandsAtThatMoment) {
    const WidgetRef first{kText, 0};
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
    ASSERT_EQ(tk.setBool(first, Prop::Visible, true), Status::Success);

    ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
    // Changes to element 0 after the load stay with element 0.
    ASSERT_EQ(tk.setText(first, Prop::Text, u"changed"), Status::Success);
    ASSERT_EQ(tk.setInt(first, Prop::BackColor, 0x0000FF00), Status::Success);
    ASSERT_EQ(tk.setFloat(first, Prop::FontSize, 20), Status::Success);
    ASSERT_EQ(tk.move(first, 100, 100), Status::Success);
    ASSERT_EQ(tk.setText(first, Prop::ToolTipText, u"changed tip"), Status::Success);
    EXPECT_EQ(state("Texts[0]").toolTip, u"changed tip");

    const WidgetState copy = state("Texts[1]");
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
    EXPECT_EQ(widget("Texts[1]")->geometry(), QRect(4, 41, 81, 33));
    EXPECT_TRUE(widget("Texts[1]")->isHidden());

    // A later element copies the changed model.
    ASSERT_EQ(tk.loadElement(kText, 2), Status::Success);
    EXPECT_EQ(state("Texts[2]").text, u"changed");
    EXPECT_EQ(state("Texts[2]").font.size, 20);
    EXPECT_EQ(state("Texts[2]").left, 100);
}

TEST_F(ToolkitTest, ALoadedLineCopiesItsEndsAndKeepsThemApart) {
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X1, 7), Status::Success);
    ASSERT_EQ(tk.loadElement(kLine, 1), Status::Success);
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X1, 9), Status::Success);
    ASSERT_EQ(tk.setFloat({kLine, 1}, Prop::Y2, 50), Status::Success);
    EXPECT_EQ(state("Lines[0]").x1, 9);
    EXPECT_EQ(state("Lines[0]").y2, 32);
    EXPECT_EQ(state("Lines[1]").x1, 7);
    EXPECT_EQ(state("Lines[1]").x2, 80);
    EXPECT_EQ(state("Lines[1]").y2, 50);
}

TEST_F(ToolkitTest, ALoadedCheckBoxCopiesBeingDisabled) {
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.loadElement(kCheck, 1), Status::Success);
    EXPECT_FALSE(state("Checks[1]").enabled);
    EXPECT_FALSE(widget("Checks[1]")->isEnabled());
}

// -- Tab order and the Tab key ---------------------------------------------------------

class TabOrderTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
        ASSERT_EQ(tk.loadElement(kText, 2), Status::Success);
        float y = 0;
        for (WidgetRef w : {WidgetRef{kText, 0}, WidgetRef{kText, 1}, WidgetRef{kText, 2}, WidgetRef{kCombo, 0},
                            WidgetRef{kCheck, 0}}) {
            ASSERT_EQ(tk.move(w, 10, y += 25, 80), Status::Success);
            ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        }
        show({kBar, 0}, 300, 10, 14, 100);
    }
    int32_t tabIndex(WidgetRef w) {
        int32_t v = -1;
        EXPECT_EQ(tk.getInt(w, Prop::TabIndex, v), Status::Success);
        return v;
    }
    std::vector<std::string> tabWalk(const char* from, std::optional<int32_t> index, int presses, bool shift) {
        EXPECT_EQ(tk.userFocus(from, index), Status::Success);
        std::vector<std::string> visited;
        for (int i = 0; i < presses; ++i) {
            const std::optional<std::string> f = tk.focusName();
            if (!f) break;
            std::string_view name = *f;
            const size_t open = name.find('[');
            std::optional<int32_t> at;
            if (open != std::string_view::npos) at = std::stoi(std::string(name.substr(open + 1)));
            EXPECT_EQ(tk.userKey(name.substr(0, open), at, 9, shift), Status::Success);
            visited.push_back(tk.focusName().value_or("none"));
        }
        return visited;
    }
};

TEST_F(TabOrderTest, FollowsCreationOrderWithLoadedElementsAtTheEnd) {
    EXPECT_EQ(tk.tabOrder(),
              (std::vector<std::string>{"Texts[0]", "Combos[0]", "Checks[0]", "Bar", "Texts[1]", "Texts[2]"}));
}

TEST_F(TabOrderTest, ListsOnlyVisibleEnabledTabStops) {
    ASSERT_EQ(tk.setBool({kCombo, 0}, Prop::TabStop, false), Status::Success);
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, false), Status::Success);
    EXPECT_EQ(tk.tabOrder(), (std::vector<std::string>{"Texts[0]", "Bar", "Texts[2]"}));
}

TEST_F(TabOrderTest, TabIndexZeroPutsAWidgetFirstAndTheOthersKeepTheirOrder) {
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::TabStop, false), Status::Success);
    // The order Finish builds: each widget in turn to the front, the last one first.
    for (WidgetRef w : {WidgetRef{kBar, 0}, WidgetRef{kText, 2}, WidgetRef{kCombo, 0}}) {
        ASSERT_EQ(tk.setInt(w, Prop::TabIndex, 0), Status::Success);
        EXPECT_EQ(tabIndex(w), 0);
    }
    EXPECT_EQ(tk.tabOrder(), (std::vector<std::string>{"Combos[0]", "Texts[2]", "Bar", "Checks[0]", "Texts[1]"}));
    EXPECT_EQ(tabIndex({kText, 0}), 3);  // not a tab stop, but it has its place
    EXPECT_EQ(tabIndex({kText, 1}), 5);
}

TEST_F(TabOrderTest, ATabIndexBeyondTheEndPutsAWidgetLast) {
    ASSERT_EQ(tk.setInt({kCombo, 0}, Prop::TabIndex, 2), Status::Success);
    EXPECT_EQ(tabIndex({kCombo, 0}), 2);
    EXPECT_EQ(tabIndex({kCheck, 0}), 1);
    ASSERT_EQ(tk.setInt({kText, 1}, Prop::TabIndex, 1000), Status::Success);
    EXPECT_EQ(tabIndex({kText, 1}), 5);
    EXPECT_EQ(tk.tabOrder(),
              (std::vector<std::string>{"Texts[0]", "Checks[0]", "Combos[0]", "Bar", "Texts[2]", "Texts[1]"}));
}

TEST_F(TabOrderTest, TheTabKeyWalksTheOrderSkippingHiddenDisabledAndNonStopsAndWraps) {
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::TabStop, true), Status::Success);
    ASSERT_EQ(tk.setBool({kCombo, 0}, Prop::Visible, false), Status::Success);
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.setBool({kText, 2}, Prop::TabStop, false), Status::Success);
    EXPECT_EQ(tabWalk("Texts", 0, 4, false), (std::vector<std::string>{"Bar", "Texts[1]", "Texts[0]", "Bar"}));
    EXPECT_EQ(tabWalk("Texts", 0, 4, true), (std::vector<std::string>{"Texts[1]", "Bar", "Texts[0]", "Texts[1]"}));
}

TEST_F(TabOrderTest, TheTabKeyFollowsTabIndexes) {
    ASSERT_EQ(tk.setInt({kText, 2}, Prop::TabIndex, 0), Status::Success);
    ASSERT_EQ(tk.setInt({kText, 1}, Prop::TabIndex, 0), Status::Success);
    EXPECT_EQ(tabWalk("Texts", 1, 6, false),
              (std::vector<std::string>{"Texts[2]", "Texts[0]", "Combos[0]", "Checks[0]", "Bar", "Texts[1]"}));
}

TEST_F(TabOrderTest, ALockedTextBoxTakesTheFocusAndAHiddenOrDisabledOneDoesNot) {
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::Locked, true), Status::Success);
    EXPECT_EQ(tk.userFocus("Texts", 0), Status::Success);
    EXPECT_EQ(tk.focusName(), "Texts[0]");

    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Enabled, false), Status::Success);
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

TEST_F(TabOrderTest, FocusChangesReachTheSinkInOrder) {
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]"}));
    ASSERT_EQ(tk.setFocus({kText, 2}), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[0]", "got Texts[2]"}));
    ASSERT_EQ(tk.userFocus("Texts", 2), Status::Success);
    EXPECT_TRUE(log.take().empty());  // it has the focus already
    ASSERT_EQ(tk.userFocus("Bar", std::nullopt), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[2]", "got Bar"}));
    EXPECT_EQ(tk.focusName(), "Bar");
}

TEST_F(TabOrderTest, HidingTheFocusedWidgetMovesTheFocusOn) {
    ASSERT_EQ(tk.userFocus("Texts", 1), Status::Success);
    log.take();
    ASSERT_EQ(tk.setBool({kText, 1}, Prop::Visible, false), Status::Success);
    EXPECT_EQ(tk.focusName(), "Texts[2]");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[1]", "got Texts[2]"}));
}

TEST_F(ToolkitTest, AWidgetHiddenOrDisabledWithNowhereForTheFocusToGoLosesIt) {
    for (Prop p : {Prop::Visible, Prop::Enabled}) {
        show({kText, 0}, 10, 10, 50, 20);
        ASSERT_EQ(tk.setBool({kText, 0}, Prop::Enabled, true), Status::Success);
        ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
        ASSERT_EQ(tk.setBool({kText, 0}, p, false), Status::Success);
        EXPECT_EQ(tk.focusName(), std::nullopt) << int(p);
        EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]", "lost Texts[0]"})) << int(p);
    }
}

TEST_F(TabOrderTest, KeysReachTheSinkWithTheirVirtualKeyCodeAndModifiers) {
    ASSERT_EQ(tk.userFocus("Texts", 1), Status::Success);
    log.take();
    ASSERT_EQ(tk.userKey("Texts", 1, 40, false), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 1, 38, true), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 1, 65, false), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 1, 113, false), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"key Texts[1] 40/0", "key Texts[1] 38/1", "key Texts[1] 65/0",
                                                    "key Texts[1] 113/0"}));
    // Tab is reported, then moves the focus.
    ASSERT_EQ(tk.userKey("Texts", 1, 9, false), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"key Texts[1] 9/0", "lost Texts[1]", "got Texts[2]"}));
    EXPECT_EQ(tk.userKey("Texts", 2, 9999, false), Status::InvalidArgument);
}

TEST_F(TabOrderTest, AKeyForAnotherWidgetFocusesItFirstAsAClickWould) {
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    log.take();
    ASSERT_EQ(tk.userKey("Combos", 0, 40, false), Status::Success);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lost Texts[0]", "got Combos[0]", "key Combos[0] 40/0"}));
    // A disabled check box takes neither the focus nor keys.
    ASSERT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.userKey("Checks", 0, 32, false), Status::InvalidArgument);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(TabOrderTest, AHandlerThatMovesTheFocusFromAKeySeesEveryEventInOrder) {
    // An arrow-key handler as the grid has them: Down focuses the next row.
    struct Mover final : ToolkitEvents {
        QtToolkit* tk = nullptr;
        EventLog* log = nullptr;
        void gotFocus(WidgetRef w) override { log->gotFocus(w); }
        void lostFocus(WidgetRef w) override { log->lostFocus(w); }
        void keyDown(WidgetRef w, int16_t key, int16_t shift) override {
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
    ASSERT_EQ(tk.userKey("Texts", 1, 40, false), Status::Success);
    EXPECT_EQ(tk.focusName(), "Texts[2]");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]", "key Texts[0] 40/0", "lost Texts[0]",
                                                    "got Texts[1]", "key Texts[1] 40/0", "lost Texts[1]",
                                                    "got Texts[2]"}));
    tk.setEventSink(&log);
}

TEST_F(TabOrderTest, EventsWithoutASinkOrFromAThrowingSinkGoNowhere) {
    tk.setEventSink(nullptr);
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
    EXPECT_EQ(tk.focusName(), "Texts[2]");
    EXPECT_EQ(tk.userScroll("Bar", 6), Status::Success);
    EXPECT_EQ(tk.setInt({kBar, 0}, Prop::Value, 7), Status::Success);
    tk.setEventSink(&log);
}

TEST_F(ToolkitTest, ACheckBoxDoesNotToggleWhenClicked) {
    for (bool enabled : {false, true}) {
        const WidgetRef check{kCheck, 0};
        show(check, 10, 10, 100, 20);
        ASSERT_EQ(tk.setBool(check, Prop::Enabled, enabled), Status::Success);
        ASSERT_EQ(tk.setInt(check, Prop::Value, 1), Status::Success);
        ASSERT_EQ(tk.userFocus("Checks", 0), Status::Success);
        QWidget* w = widget("Checks[0]");
        const QPointF at(8, 10);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(t, at, w->mapToGlobal(at), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &click);
        }
        ASSERT_EQ(tk.userKey("Checks", 0, 32, false), enabled ? Status::Success : Status::InvalidArgument);
        EXPECT_EQ(state("Checks[0]").value, 1) << (enabled ? "enabled" : "disabled");
    }
}

// -- The mouse ---------------------------------------------------------------------------

// A click at a point of the surface's window, delivered the way Qt delivers one.
void click(QtToolkit& tk, QPoint at) {
    QWidget* surface = tk.surface();
    surface->show();
    QCoreApplication::processEvents();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, at, surface->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface->windowHandle(), &e);
    }
}

TEST_F(ToolkitTest, AClickFocusesTheTopmostWidgetThroughShapesAndLines) {
    show({kText, 0}, 10, 10, 100, 40);
    ASSERT_EQ(tk.loadElement(kText, 1), Status::Success);
    show({kText, 1}, 60, 10, 100, 40);  // later, so on top where they overlap
    show({kShape, 0}, 0, 0, 200, 60);
    ASSERT_EQ(tk.setBool({kLine, 0}, Prop::Visible, true), Status::Success);
    click(tk, {30, 30});
    EXPECT_EQ(tk.focusName(), "Texts[0]");
    click(tk, {80, 30});
    EXPECT_EQ(tk.focusName(), "Texts[1]");
    click(tk, {300, 200});  // nothing there
    EXPECT_EQ(tk.focusName(), "Texts[1]");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Texts[0]", "lost Texts[0]", "got Texts[1]"}));
}

TEST_F(ToolkitTest, AClickOnTheScrollBarsArrowStepsItsValue) {
    show({kBar, 0}, 300, 10, 14, 100);
    ASSERT_EQ(tk.setInt({kBar, 0}, Prop::Max, 10), Status::Success);
    click(tk, {307, 105});
    EXPECT_EQ(state("Bar").value, 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"got Bar", "value Bar"}));
}

TEST_F(ToolkitTest, WidgetsTellAccessibilityClientsTheirNameRoleAndText) {
    ASSERT_EQ(tk.setText({kText, 0}, Prop::Text, u"12.50"), Status::Success);
    ASSERT_EQ(tk.setInt({kCheck, 0}, Prop::Value, 1), Status::Success);
    ASSERT_EQ(tk.setAccessibleName({kBar, 0}, u"Lines"), Status::Success);
    // A widget is read by its caption, else the logic's name for it, else
    // its own; a shape is decoration, a separator without a name.
    struct {
        const char* widget;
        QAccessible::Role role;
        const char* name;
    } const kCases[] = {
        {"Texts[0]", QAccessible::EditableText, "Texts[0]"}, {"Combos[0]", QAccessible::ComboBox, "Combos[0]"},
        {"Checks[0]", QAccessible::CheckBox, "Checks[0]"},   {"Labels[0]", QAccessible::StaticText, "Labels[0]"},
        {"Shapes[0]", QAccessible::Separator, ""},           {"Bar", QAccessible::ScrollBar, "Lines"},
    };
    for (const auto& c : kCases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(c.widget));
        ASSERT_NE(a, nullptr) << c.widget;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.widget;
        EXPECT_EQ(a->role(), c.role) << c.widget;
    }
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(widget("Texts[0]"));
    EXPECT_EQ(text->text(QAccessible::Value), QStringLiteral("12.50"));
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(text->textInterface()->text(0, -1), QStringLiteral("12.50"));
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(widget("Checks[0]"))->state().checked);
    ASSERT_NE(QAccessible::queryAccessibleInterface(widget("Bar"))->valueInterface(), nullptr);
}

// -- The scroll bar --------------------------------------------------------------------

TEST_F(ToolkitTest, TheScrollBarReportsEveryChangeOfItsValue) {
    const WidgetRef bar{kBar, 0};
    show(bar, 300, 10, 14, 100);
    ASSERT_EQ(tk.setInt(bar, Prop::Max, 10), Status::Success);
    EXPECT_TRUE(log.take().empty());

    ASSERT_EQ(tk.setInt(bar, Prop::Value, 6), Status::Success);  // by the program
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    ASSERT_EQ(tk.setInt(bar, Prop::Value, 6), Status::Success);  // no change, no report
    EXPECT_TRUE(log.take().empty());

    ASSERT_EQ(tk.userScroll("Bar", 8), Status::Success);  // by the user
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    EXPECT_EQ(state("Bar").value, 8);

    ASSERT_EQ(tk.setInt(bar, Prop::Max, 4), Status::Success);  // a lower maximum pulls the value down
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    int32_t v = -1;
    ASSERT_EQ(tk.getInt(bar, Prop::Value, v), Status::Success);
    EXPECT_EQ(v, 4);

    ASSERT_EQ(tk.setInt(bar, Prop::Max, 9), Status::Success);  // a higher one leaves it
    EXPECT_TRUE(log.take().empty());
    ASSERT_EQ(tk.setInt(bar, Prop::Min, 5), Status::Success);  // so does a higher minimum push it up
    EXPECT_EQ(log.take(), (std::vector<std::string>{"value Bar"}));
    EXPECT_EQ(state("Bar").value, 5);

    EXPECT_EQ(tk.setInt(bar, Prop::Value, 10), Status::InvalidPropertyValue);
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 4), Status::InvalidPropertyValue);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(state("Bar").value, 5);

    ASSERT_EQ(tk.userScroll("Bar", 100), Status::Success);  // the thumb stops at the end
    EXPECT_EQ(state("Bar").value, 9);
}

TEST_F(ToolkitTest, TheUserCannotScrollAHiddenOrDisabledBar) {
    EXPECT_EQ(tk.userScroll("Bar", 3), Status::InvalidArgument);  // hidden
    show({kBar, 0}, 300, 10, 14, 100);
    ASSERT_EQ(tk.setBool({kBar, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.userScroll("Bar", 3), Status::InvalidArgument);
    EXPECT_EQ(tk.userScroll("Texts", 3), Status::InvalidArgument);  // not a scroll bar
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ToolkitTest, AMinimumAboveTheMaximumTurnsTheBarAround) {
    const WidgetRef bar{kBar, 0};
    ASSERT_EQ(tk.setInt(bar, Prop::Max, 0), Status::Success);
    ASSERT_EQ(tk.setInt(bar, Prop::Min, 10), Status::Success);
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 7), Status::Success);
    EXPECT_EQ(tk.setInt(bar, Prop::Value, 11), Status::InvalidPropertyValue);
    EXPECT_EQ(state("Bar").min, 10);
    EXPECT_EQ(state("Bar").max, 0);
    EXPECT_EQ(state("Bar").value, 7);
}

// -- Plain text ----------------------------------------------------------------------------

TEST_F(ToolkitTest, ToolTipsShowTheHostsTextLiterally) {
    const std::u16string raw = u"<img src=\"x.png\"><b>bold</b> & <a href='y'>link</a>";
    for (WidgetRef w : {WidgetRef{kText, 0}, WidgetRef{kLabel, 0}, WidgetRef{kBar, 0}}) {
        ASSERT_EQ(tk.setText(w, Prop::ToolTipText, raw), Status::Success);
    }
    for (const char* name : {"Texts[0]", "Labels[0]", "Bar"}) {
        EXPECT_EQ(state(name).toolTip, raw) << name;
        QTextDocument shown;
        shown.setHtml(widget(name)->toolTip());
        EXPECT_EQ(shown.toPlainText().toStdU16String(), raw) << name;
    }
    ASSERT_EQ(tk.setText({kText, 0}, Prop::ToolTipText, u""), Status::Success);
    EXPECT_TRUE(widget("Texts[0]")->toolTip().isEmpty());
}

}  // namespace
}  // namespace paperlet::qt
