// What every backend draws a shape, a line and a text box's text from.

#include "platform/outline.h"

#include <gtest/gtest.h>

#include <array>

namespace paperlet {
namespace {

// Checks outlineOf, which turns a widget's settings into the figure, the stroke and the text
// insets a backend paints from, with no toolkit or window involved. shape() and line() build the
// settings of one kind of widget, and the tests pass lists of such settings to outlineOf and
// compare the fields that matter for that kind. Rectangles are given as left, top, width and
// height in pixels. The tests share no state, so they may run in any order.
WidgetSettings shape(ShapeType type, float left, float top, float width, float height,
                     LineStyle style = LineStyle::Solid, int16_t borderWidth = 1) {
    WidgetSettings w;
    w.kind = WidgetKind::Shape;
    w.shape = int8_t(type);
    w.left = left, w.top = top, w.width = width, w.height = height;
    w.borderStyle = int8_t(style);
    w.borderWidth = borderWidth;
    return w;
}

// The end points go into the extras, which ensureExtras hands out by reference. The left, top,
// width and height that shape() fills stay at their defaults here.
WidgetSettings line(float x1, float y1, float x2, float y2, LineStyle style, int16_t borderWidth) {
    WidgetSettings w;
    w.kind = WidgetKind::Line;
    w.borderStyle = int8_t(style);
    w.borderWidth = borderWidth;
    WidgetExtras& ends = w.ensureExtras();
    ends.x1 = x1, ends.y1 = y1, ends.x2 = x2, ends.y2 = y2;
    return w;
}

TEST(Outline, AShapesFigureFormCornersAndStrokeFollowFromItsSettings) {
    struct {
        const char* what;
        WidgetSettings settings;
        RectF figure;
        FigureForm form;
        double radius;
        bool stroked;
        // The path the middle of the pen follows. A centred outline is inset by half a pixel
        // whatever its width, so 60 by 40 at 10, 20 becomes 59 by 39 at 10.5, 20.5. An inside
        // outline is inset by half its own width: with 4 pixels, 20 by 20 becomes 16 by 16 at 2,
        // 2.
        RectF stroke;
        // Expected once the stroke's rectangle has no width or height left: 20 - 30 gives -10 and
        // 1 - 1 gives 0, and both rows want the stroke to cover the figure.
        bool strokeFills;
    } const kCases[] = {
        {"rectangle, stroke through the edge pixels", shape(ShapeType::Rectangle, 10, 20, 60, 40),
         {10, 20, 60, 40}, FigureForm::Rectangle, 0, true, {10.5, 20.5, 59, 39}, false},
        {"position and size on whole pixels", shape(ShapeType::Rectangle, 10.4f, 19.6f, 59.5f, 40.2f),
         {10, 20, 60, 40}, FigureForm::Rectangle, 0, true, {10.5, 20.5, 59, 39}, false},
        {"square: the shorter side, in the middle", shape(ShapeType::Square, 0, 0, 61, 40),
         {10, 0, 40, 40}, FigureForm::Rectangle, 0, true, {10.5, 0.5, 39, 39}, false},
        {"square: an odd leftover goes to the right", shape(ShapeType::Square, 0, 0, 62, 41),
         {10, 0, 41, 41}, FigureForm::Rectangle, 0, true, {10.5, 0.5, 40, 40}, false},
        {"oval fills its rectangle", shape(ShapeType::Oval, 5, 5, 80, 30),
         {5, 5, 80, 30}, FigureForm::Ellipse, 0, true, {5.5, 5.5, 79, 29}, false},
        {"circle: a square's figure", shape(ShapeType::Circle, 0, 0, 40, 61),
         {0, 10, 40, 40}, FigureForm::Ellipse, 0, true, {0.5, 10.5, 39, 39}, false},
        {"rounded rectangle: corners a sixth of the shorter side", shape(ShapeType::RoundedRectangle, 0, 0, 60, 30),
         {0, 0, 60, 30}, FigureForm::Rounded, 5, true, {0.5, 0.5, 59, 29}, false},
        {"rounded square", shape(ShapeType::RoundedSquare, 0, 0, 30, 60),
         {0, 15, 30, 30}, FigureForm::Rounded, 5, true, {0.5, 15.5, 29, 29}, false},
        {"transparent outline: no stroke", shape(ShapeType::Rectangle, 0, 0, 20, 20, LineStyle::Transparent),
         {0, 0, 20, 20}, FigureForm::Rectangle, 0, false, {0.5, 0.5, 19, 19}, false},
        {"inside style: wholly inside the figure", shape(ShapeType::Rectangle, 0, 0, 20, 20, LineStyle::InsideSolid, 4),
         {0, 0, 20, 20}, FigureForm::Rectangle, 0, true, {2, 2, 16, 16}, false},
        {"centred wide outline: through the edge pixels", shape(ShapeType::Oval, 0, 0, 20, 20, LineStyle::Dash, 4),
         {0, 0, 20, 20}, FigureForm::Ellipse, 0, true, {0.5, 0.5, 19, 19}, false},
        {"an outline wider than the figure fills it", shape(ShapeType::Circle, 0, 0, 20, 20, LineStyle::InsideSolid, 30),
         {0, 0, 20, 20}, FigureForm::Ellipse, 0, true, {15, 15, -10, -10}, true},
        {"a one-pixel figure still has its edge pixel", shape(ShapeType::Rectangle, 3, 3, 1, 1),
         {3, 3, 1, 1}, FigureForm::Rectangle, 0, true, {3.5, 3.5, 0, 0}, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Outline o = outlineOf(c.settings);
        EXPECT_EQ(o.figure, c.figure);
        EXPECT_EQ(o.form, c.form);
        EXPECT_DOUBLE_EQ(o.cornerRadius, c.radius);
        EXPECT_EQ(o.stroked, c.stroked);
        // A figure without a stroke has its remaining stroke fields left unchecked, so the last
        // two columns of the transparent row take no part in the test.
        if (c.stroked) {
            EXPECT_EQ(o.stroke, c.stroke);
            EXPECT_EQ(o.strokeFills, c.strokeFills);
            EXPECT_EQ(o.cap, LineCap::Flat);
        }
    }
}

// The three rows lose their area in different ways: a width of 0, a height of 0.4 that rounds to
// 0, and a negative height.
TEST(Outline, AShapeWithNoAreaDrawsNothing) {
    for (const WidgetSettings& s : {shape(ShapeType::Rectangle, 0, 0, 0, 20), shape(ShapeType::Circle, 0, 0, 20, 0.4f),
                                    shape(ShapeType::Square, 0, 0, 30, -5)}) {
        const Outline o = outlineOf(s);
        EXPECT_TRUE(o.figure.empty());
        // By size alone a stroke around nothing would count as filling, as 0 - 1 = -1 leaves no
        // width. The empty figure has to win, or a shape without area would still paint its border
        // colour.
        EXPECT_FALSE(o.strokeFills);
    }
}

TEST(Outline, ALinesEndsAreWholePixelsAndAWideSolidOneEndsRound) {
    struct {
        const char* what;
        WidgetSettings settings;
        int32_t x1, y1, x2, y2;
        // True where the two ends share an x or a y: 10, 10 to 10, 80 is straight and 0, 0 to 50,
        // 50 is not.
        bool straight;
        bool stroked;
        // Round needs both a solid or inside solid style and a wide pen: the rows give width 1 a
        // flat cap and widths 3 and 5 a round one. The transparent row's cap is not compared.
        LineCap cap;
    } const kCases[] = {
        {"thin solid", line(10, 10, 100, 10, LineStyle::Solid, 1), 10, 10, 100, 10, true, true, LineCap::Flat},
        {"wide solid", line(10, 10, 10, 80, LineStyle::Solid, 3), 10, 10, 10, 80, true, true, LineCap::Round},
        {"wide inside solid", line(0, 0, 50, 50, LineStyle::InsideSolid, 5), 0, 0, 50, 50, false, true, LineCap::Round},
        {"wide dashes end where the dash does", line(0, 0, 50, 0, LineStyle::Dash, 3), 0, 0, 50, 0, true, true,
         LineCap::Flat},
        {"rounded to pixels", line(0.4f, 0.6f, 49.5f, 20.2f, LineStyle::Dot, 1), 0, 1, 50, 20, false, true,
         LineCap::Flat},
        {"transparent", line(0, 0, 10, 10, LineStyle::Transparent, 2), 0, 0, 10, 10, false, false, LineCap::Round},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Outline o = outlineOf(c.settings);
        // The arrays compare the four ends at once, and a failure prints them together. The extra
        // parentheses are needed because braces do not keep commas from splitting a macro's
        // arguments.
        EXPECT_EQ((std::array{o.x1, o.y1, o.x2, o.y2}), (std::array{c.x1, c.y1, c.x2, c.y2}));
        EXPECT_EQ(o.straight, c.straight);
        EXPECT_EQ(o.stroked, c.stroked);
        if (c.stroked) {
            EXPECT_EQ(o.cap, c.cap);
        }
        EXPECT_EQ(o.strokeWidth, c.settings.borderWidth);
    }
}

TEST(Outline, ATextSitsInsideItsFrameAndItsBoxsMargins) {
    struct {
        WidgetKind kind;
        FrameStyle frame;
        // The first number follows the frame alone: 1 with a single frame and 0 without, for both
        // kinds. The other four follow the kind alone: 2, 1, 2, 0 for a text box and zeros for a
        // label.
        TextInsets insets;
    } const kCases[] = {
        {WidgetKind::TextBox, FrameStyle::FixedSingle, {1, 2, 1, 2, 0}},
        {WidgetKind::TextBox, FrameStyle::None, {0, 2, 1, 2, 0}},
        {WidgetKind::Label, FrameStyle::FixedSingle, {1, 0, 0, 0, 0}},
        {WidgetKind::Label, FrameStyle::None, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        WidgetSettings w;
        w.kind = c.kind;
        w.borderStyle = int8_t(c.frame);
        EXPECT_EQ(outlineOf(w).text, c.insets) << kindName(c.kind) << " frame " << int(c.frame);
    }
}

}  // namespace
}  // namespace paperlet
