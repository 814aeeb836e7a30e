// The look every backend paints: the draw list of each kind from its
// settings and state.

#include "platform/look.h"

#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace paperlet {
namespace {

// A shared Font built by hand, so the tests need no font engine. The line height is fixed at 13
// whatever the point size, so an expected value that depends on it must not assume it follows the
// size.
FontRef fontOf(FontSettings s) {
    auto f = std::make_shared<Font>();
    f->settings = std::move(s);
    f->lineHeight = 13;
    return f;
}

// A visible widget at 10,20 with its pixel bounds and its float position in step; a test that
// changes one must change the other. The draw list's coordinates start at the widget's own corner,
// so 10 and 20 do not show in the expected rectangles. The two colours have the high bit set,
// which names a system colour: index 5 is Window and 8 is WindowText.
WidgetSettings widget(WidgetKind kind, int w, int h) {
    WidgetSettings s;
    s.kind = kind;
    s.visible = true;
    s.bounds = PixelRect{10, 20, w, h};
    s.left = 10, s.top = 20, s.width = float(w), s.height = float(h);
    s.font = fontOf(FontSettings{u"Liberation Sans", 8});
    s.backColor = int32_t(0x80000005);
    s.foreColor = int32_t(0x80000008);
    return s;
}

// The first operation that matches both kind and part, or null when there is none. The pointer
// leads into the vector passed in, so a test that reads the operation keeps its list in a named
// variable; a temporary list will do only for a comparison with null.
const DrawOp* find(const std::vector<DrawOp>& ops, DrawOpKind kind, LookPart part) {
    for (const DrawOp& op : ops)
        if (op.kind == kind && op.part == part) return &op;
    return nullptr;
}

// Counts half the font's pixel size for each character, so the expected widths are plain
// arithmetic and do not change with the fonts installed.
const ApproximateMeasurer kMeasure;

LookState focused(LookMedium medium = LookMedium::Screen) {
    LookState s;
    s.focused = true;
    s.medium = medium;
    return s;
}

TEST(Look, ColoursAreDecodedOnceWithTheirByteOrderAndSystemRoles) {
    struct {
        int32_t value;
        const char* name;
    } kCases[] = {
        {0x0000FF, "#FF0000"},
        {0x00FF00, "#00FF00"},
        {0xFF0000, "#0000FF"},
        {0x123456, "#563412"},
        {int32_t(0x80000000), "ScrollBar"},
        {int32_t(0x8000000F), "ButtonFace"},
        {int32_t(0x80000018), "InfoBackground"},
        {int32_t(0x80000019), "#000000"},  // past the last index: no colour a widget takes
        {0x01000000, "#000000"},
    };
    // The low byte is red: 0x123456 has red 56, green 34 and blue 12. With the high bit set the
    // rest is an index of a system colour, 0x18 being the last. Any other bit above the three
    // colour bytes, as in 0x01000000, gives black.
    for (const auto& c : kCases) EXPECT_EQ(colorName(decodeColor(c.value)), c.name) << std::hex << c.value;
    EXPECT_EQ(systemColorCss(SystemColor::Window), "Field");
    // The RGB value has red in its high byte, the reverse of the setting's order.
    EXPECT_EQ(decodeColor(0x0000FF).defaultRgb(), 0xFF0000u);
}

TEST(Look, APointIsFourThirdsOfAPixelAtNinetySixDotsAnInch) {
    struct {
        float points;
        double scale;
        int pixels;
    } kCases[] = {{8, 1, 11}, {9, 1, 12}, {12, 1, 16}, {0.1f, 1, 1}, {8, 1.5, 16}, {2048, 1, 2731}};
    // Points times 4/3 times the scale, rounded: 8 gives 10.67, so 11, and 2048 gives 2730.67, so
    // 2731. A size of 0.1 would round to 0 but is held at 1 pixel.
    for (const auto& c : kCases) EXPECT_EQ(fontPixels(c.points, c.scale), c.pixels) << c.points << " at " << c.scale;
}

// Each font setting reaches the text run of each text kind as drawn.
TEST(Look, EveryFontSettingIsDrawnByEveryTextKind) {
    for (WidgetKind kind : {WidgetKind::TextBox, WidgetKind::Label, WidgetKind::ComboBox, WidgetKind::CheckBox}) {
        // One setting is on at a time, so a flag that lands in another's place fails the
        // comparison.
        for (int setting = 0; setting < 4; ++setting) {
            WidgetSettings w = widget(kind, 120, 21);
            w.text = u"Invoice No.";
            FontSettings f{u"Liberation Serif", 9};
            f.bold = setting == 0;
            f.italic = setting == 1;
            f.underline = setting == 2;
            f.strikethrough = setting == 3;
            w.font = fontOf(f);
            const auto ops = drawList(w, {}, kMeasure);
            const DrawOp* text = find(ops, DrawOpKind::Text, LookPart::Text);
            ASSERT_NE(text, nullptr) << kindName(kind);
            // Nine points are 12 pixels at scale 1.
            EXPECT_EQ(text->font, (DrawnFont{u"Liberation Serif", 12, f.bold, f.italic, f.underline, f.strikethrough}))
                << kindName(kind) << " setting " << setting;
            EXPECT_EQ(text->text, u"Invoice No.");
        }
    }
}

TEST(Look, ATextBoxIsFramedInTheButtonShadowAndSelectsItsTextWhenFocused) {
    WidgetSettings w = widget(WidgetKind::TextBox, 100, 21);
    w.borderStyle = 1;
    w.alignment = 1;  // right
    w.text = u"42.00";
    const auto plain = drawList(w, {}, kMeasure);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain[0].kind, DrawOpKind::Fill);
    EXPECT_EQ(plain[0].color, LookColor::of(SystemColor::Window));
    EXPECT_EQ(plain[1].kind, DrawOpKind::Stroke);
    EXPECT_EQ(plain[1].color, LookColor::of(SystemColor::ButtonShadow));
    // The path lies half a pixel inside the 100 by 21 box, so a line one pixel wide covers whole
    // pixels and stays within the bounds.
    EXPECT_EQ(plain[1].rect, (RectF{0.5, 0.5, 99, 20}));
    const DrawOp* text = find(plain, DrawOpKind::Text, LookPart::Text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->anchor, TextAnchor::End);
    EXPECT_EQ(text->flow, TextFlow::Rows);
    EXPECT_EQ(text->color, LookColor::of(SystemColor::WindowText));
    EXPECT_TRUE(text->highlight.empty());
    EXPECT_EQ(find(plain, DrawOpKind::Fill, LookPart::Highlight), nullptr);

    const auto selectedOps = drawList(w, focused(), kMeasure);
    const DrawOp* selected = find(selectedOps, DrawOpKind::Fill, LookPart::Highlight);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->color, LookColor::of(SystemColor::Highlight));
    // Five characters of half the font's 11 pixels, at the box's right edge inside the frame and margin.
    EXPECT_DOUBLE_EQ(selected->rect.w, 28);
    // The text is aligned right, so the highlight must end where the text's rectangle ends.
    EXPECT_DOUBLE_EQ(selected->rect.x + selected->rect.w, text->rect.x + text->rect.w);
    EXPECT_EQ(find(selectedOps, DrawOpKind::Text, LookPart::Text)->color, LookColor::of(SystemColor::HighlightText));
    // On paper the focus does not show.
    EXPECT_EQ(find(drawList(w, focused(LookMedium::Paper), kMeasure), DrawOpKind::Fill, LookPart::Highlight),
              nullptr);
}

TEST(Look, ACheckBoxShowsItsBoxItsMarkAndItsCaptionGreyedWhenDisabled) {
    // A value of 2 greys the mark alone. Disabling greys the mark and the caption and gives the
    // box the button's face. Alignment 1 puts the box at the right edge: 100 less its side of 13
    // is 87.
    struct {
        int16_t value;
        bool enabled;
        int8_t alignment;
        bool mark;
        SystemColor markColor, boxFace, caption;
        double boxX;
    } kCases[] = {
        {0, true, 0, false, SystemColor::WindowText, SystemColor::Window, SystemColor::WindowText, 0},
        {1, true, 0, true, SystemColor::WindowText, SystemColor::Window, SystemColor::WindowText, 0},
        {2, true, 0, true, SystemColor::GrayText, SystemColor::Window, SystemColor::WindowText, 0},
        {1, false, 0, true, SystemColor::GrayText, SystemColor::ButtonFace, SystemColor::GrayText, 0},
        {1, false, 1, true, SystemColor::GrayText, SystemColor::ButtonFace, SystemColor::GrayText, 87},
    };
    for (const auto& c : kCases) {
        WidgetSettings w = widget(WidgetKind::CheckBox, 100, 17);
        w.text = u"Courier express";
        w.value = c.value;
        w.enabled = c.enabled;
        w.alignment = c.alignment;
        const auto ops = drawList(w, {}, kMeasure);
        const DrawOp* box = find(ops, DrawOpKind::Fill, LookPart::Box);
        ASSERT_NE(box, nullptr);
        // The box is centred in the height: 17 less 13 leaves 4, so 2 above it.
        EXPECT_EQ(box->rect, (RectF{c.boxX, 2, kCheckBoxSide, kCheckBoxSide})) << c.value << c.enabled << c.alignment;
        EXPECT_EQ(box->color, LookColor::of(c.boxFace));
        const DrawOp* mark = find(ops, DrawOpKind::Polyline, LookPart::Mark);
        EXPECT_EQ(mark != nullptr, c.mark);
        if (mark) {
            EXPECT_EQ(mark->color, LookColor::of(c.markColor));
            // The mark has to move with the box when the box is at the right, so its points are
            // checked against the box found and not against fixed numbers.
            for (const PointF& p : mark->points) {
                EXPECT_GT(p.x, box->rect.x);
                EXPECT_LT(p.x, box->rect.x + box->rect.w);
            }
        }
        const DrawOp* text = find(ops, DrawOpKind::Text, LookPart::Text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->color, LookColor::of(c.caption));
        EXPECT_EQ(text->flow, TextFlow::WrappedCentred);
        // The caption gets the same width whichever side the box is on.
        EXPECT_DOUBLE_EQ(text->rect.w, 100 - kCheckBoxSide - kCheckBoxGap);
    }
}

TEST(Look, AComboBoxCentresItsFirstRowBesideItsButton) {
    WidgetSettings w = widget(WidgetKind::ComboBox, 120, 21);
    w.text = u"Net 30\r\nsecond";
    const auto ops = drawList(w, {}, kMeasure);
    const DrawOp* text = find(ops, DrawOpKind::Text, LookPart::Text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, u"Net 30");
    EXPECT_EQ(text->flow, TextFlow::FirstRow);
    // Three pixels are kept free on each side, so the height is 21 - 6 = 15, and the button's
    // width comes off the right.
    EXPECT_EQ(text->clip, (RectF{3, 3, 120 - 6 - kComboButtonWidth, 15}));
    ASSERT_NE(find(ops, DrawOpKind::Fill, LookPart::Button), nullptr);
    EXPECT_EQ(find(ops, DrawOpKind::Polygon, LookPart::Arrow)->color, LookColor::of(SystemColor::ButtonText));
    EXPECT_EQ(find(ops, DrawOpKind::Stroke, LookPart::Frame)->color, LookColor::of(SystemColor::ButtonShadow));
}

TEST(Look, AScrollBarHasItsArrowsAndItsThumbTurnedRoundWithMinAboveMax) {
    // The bar is 17 wide and 100 high. Its arrows take 17 at each end and the thumb is 17 high, so
    // the thumb's top runs from 17 to 83 - 17 = 66. With Min above Max, the top is still Min. An
    // empty range has no thumb, which the table writes as -1.
    struct {
        int16_t min, max, value;
        double thumbY;
    } kCases[] = {
        {0, 100, 0, 17}, {0, 100, 100, 83 - 17}, {100, 0, 100, 17}, {100, 0, 0, 83 - 17}, {0, 0, 0, -1},
    };
    for (const auto& c : kCases) {
        WidgetSettings w = widget(WidgetKind::VScrollBar, 17, 100);
        w.min = c.min, w.max = c.max, w.value = c.value;
        const auto ops = drawList(w, {}, kMeasure);
        // Both arrows are drawn even when there is no range and no thumb.
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const DrawOp& op) { return op.part == LookPart::Arrow; }), 2);
        const DrawOp* thumb = find(ops, DrawOpKind::Fill, LookPart::Thumb);
        EXPECT_EQ(thumb ? thumb->rect.y : -1, c.thumbY) << c.min << ".." << c.max << " at " << c.value;
    }
}

TEST(Look, AShapesDashesAndHatchesAreTheSameEverywhere) {
    WidgetSettings w = widget(WidgetKind::Shape, 40, 30);
    w.left = 10, w.top = 20, w.width = 40, w.height = 30;
    w.borderStyle = int8_t(LineStyle::DashDot);
    w.borderWidth = 2;
    w.fillStyle = int8_t(FillPattern::Cross);
    w.fillColor = 0x0000FF;
    w.borderColor = 0x00FF00;
    // The bounds are worked out last, from the position, size and border set above, because the
    // hatch's origin is checked against them.
    w.bounds = pixelBounds(w);
    const auto ops = drawList(w, {}, kMeasure);
    const DrawOp* hatch = find(ops, DrawOpKind::Hatch, LookPart::Pattern);
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(hatch->hatch, HatchKind::Cross);
    EXPECT_EQ(hatch->spacing, kHatchSpacing);
    EXPECT_EQ(colorName(hatch->color), "#FF0000");
    // The origin is the negated corner of the shape, which anchors the hatch to the surface the
    // shape lies on: the lines of neighbouring shapes meet, wherever each begins.
    EXPECT_EQ(hatch->origin, (PointF{-double(w.bounds.x), -double(w.bounds.y)}));
    const DrawOp* stroke = find(ops, DrawOpKind::Stroke, LookPart::Outline);
    ASSERT_NE(stroke, nullptr);
    // The pattern 3, 1, 1, 1 times the border width of 2.
    EXPECT_EQ(stroke->dash, (std::vector<double>{6, 2, 2, 2}));
    EXPECT_EQ(stroke->width, 2);

    // An empty pattern stands for an unbroken line. A width of 0 is dashed as if it were 1.
    EXPECT_TRUE(dashPattern(LineStyle::Solid, 3).empty());
    EXPECT_EQ(dashPattern(LineStyle::Dot, 0), (std::vector<double>{1, 1}));
    EXPECT_EQ(dashPattern(LineStyle::DashDotDot, 1), (std::vector<double>{3, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(hatchOf(FillPattern::Solid));
    EXPECT_FALSE(hatchOf(FillPattern::Transparent));
}

TEST(Look, ALongTextIsCutToThePartItsBoxShows) {
    WidgetSettings w = widget(WidgetKind::TextBox, 100, 21);
    w.text = std::u16string(1'000'000, u'x');
    // The text box is given the index of its line breaks along with its text; the label below is
    // drawn without one.
    w.lines = findLines(w.text);
    const DrawOp* text = nullptr;
    const auto ops = drawList(w, {}, kMeasure);
    text = find(ops, DrawOpKind::Text, LookPart::Text);
    ASSERT_NE(text, nullptr);
    // At 5.5 pixels a character, 19 characters fill the 100 pixels. The limit leaves room for a
    // margin, while the next check makes sure that the cut text still reaches across the box.
    EXPECT_LT(text->text.size(), 200u);
    EXPECT_GE(kMeasure.advance(text->font, text->text), 100);

    WidgetSettings label = widget(WidgetKind::Label, 100, 40);
    label.text = std::u16string(1'000'000, u'y');
    const auto labelOps = drawList(label, {}, kMeasure);
    // A label wraps, so it needs enough text for several rows and its limit is looser; what
    // matters is that it does not grow with the million characters.
    EXPECT_LT(find(labelOps, DrawOpKind::Text, LookPart::Text)->text.size(), 20000u);
}

TEST(Look, WrappedRowsBreakAtSpacesAndWithinAWordTooWide) {
    const DrawnFont f{u"Liberation Sans", 10};  // five pixels a character
    struct {
        std::u16string text;
        double width;
        std::vector<std::u16string> rows;
    } kCases[] = {
        {u"one two three", 100, {u"one two three"}},
        {u"one two three", 40, {u"one two", u"three"}},
        {u"abcdefghij", 25, {u"abcde", u"fghij"}},
        {u"a\r\n\r\nb", 100, {u"a", u"", u"b"}},
        {u"", 100, {u""}},
    };
    // At width 40 eight characters fit: "one two" takes 35, and the space at the break belongs to
    // neither row. Five characters fill 25 exactly and still fit. A CR LF pair is one break, so
    // two pairs leave one empty row between, and an empty text is one empty row.
    for (const auto& c : kCases) EXPECT_EQ(wrapRows(c.text, c.width, f, kMeasure), c.rows);
}

TEST(Look, TheDumpLineLeavesTheMeasuredPartsOutWhenAsked) {
    WidgetSettings w = widget(WidgetKind::TextBox, 100, 21);
    w.text = u"<b>&amp;";
    const auto ops = drawList(w, focused(), kMeasure);
    const DrawOp* selected = find(ops, DrawOpKind::Fill, LookPart::Highlight);
    ASSERT_NE(selected, nullptr);
    // The highlight's rectangle comes from the measured width of the text, so the short form
    // leaves it out.
    EXPECT_EQ(describe(*selected, false), "fill highlight Highlight");
    EXPECT_NE(describe(*selected, true).find("rect"), std::string::npos);
    // The text's rectangle and clip come from the widget's box and not from measuring, so they
    // stay in the short form. The text is written as it is, with its markup characters unescaped.
    EXPECT_EQ(describe(*find(ops, DrawOpKind::Text, LookPart::Text), false),
              "text text HighlightText rows start in 2,1 96x20 clip 0,0 100x21 font \"Liberation Sans\" 11px \"<b>&amp;\"");
}

}  // namespace
}  // namespace paperlet
