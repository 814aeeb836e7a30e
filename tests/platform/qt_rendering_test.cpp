// What the Qt toolkit's widgets look like, read back from rendered images:
// plain text, colours, shapes, lines, the backdrop and hidden widgets.

#include "platform/qt/qt_paint.h"
#include "platform/qt/qt_toolkit.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>

#include <cmath>

namespace paperlet::qt {
namespace {

using namespace paperlet::test;

// The toolkit's colour numbers hold red in the lowest byte and blue in the third, while QColor
// takes red first. So kRed, 0x000000FF, is the partner of kRedColor(255, 0, 0).
constexpr int32_t kWhite = 0x00FFFFFF;
constexpr int32_t kBlack = 0x00000000;
constexpr int32_t kRed = 0x000000FF;
constexpr int32_t kBlue = 0x00FF0000;
const QColor kWhiteColor(255, 255, 255);
const QColor kRedColor(255, 0, 0);
const QColor kBlueColor(0, 0, 255);

// Only the darker half of the lightness range counts, so the pale edge pixels of smoothed letters
// are left out.
bool isInk(QColor c) { return c.lightness() < 128; }

// Palette colours have 16 bits a channel; a pixel has 8 and may round either way.
::testing::AssertionResult near(QColor shown, QColor wanted) {
    // One step per channel is allowed: 254 passes for 255, 253 does not. Colours given as plain
    // RGB are compared exactly instead.
    const bool close = std::abs(shown.red() - wanted.red()) <= 1 && std::abs(shown.green() - wanted.green()) <= 1 &&
                       std::abs(shown.blue() - wanted.blue()) <= 1;
    if (close) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown " << shown.name().toStdString() << ", wanted "
                                         << wanted.name().toStdString();
}

// The columns and rows of `area` that hold dark pixels.
struct Ink {
    // Both stay -1 when no ink is found, so right - left is 0 for an empty area.
    int left = -1, right = -1;
    int bands = 0;  // runs of rows with ink, one per line of text
};

// Scans the area row by row with both edges included, as QRect's bottom() and right() are the last
// pixels inside. Lines of text count separately only if a row without ink lies between them; a
// lone "i" could thus count as two bands, its dot and its stem.
Ink inkOf(const QImage& image, const QRect& area) {
    Ink ink;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool row = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isInk(image.pixelColor(x, y))) continue;
            row = true;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            ink.right = std::max(ink.right, x);
        }
        // A band is counted on its first row only: rows of blank, ink, ink, blank, ink give 2.
        if (row && !inBand) ++ink.bands;
        inBand = row;
    }
    return ink;
}

// The surface is made white in set-up, so a pixel that nothing paints can be compared with
// kWhiteColor exactly.
class RenderTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_EQ(tk.setSurfaceBackColor(kWhite), Status::Success);
    }
    // A widget with black text on white.
    void showText(WidgetRef w, float left, float top, float width, float height, std::u16string_view text) {
        // For a combo box the height argument is ignored, and visibility is set by hand because
        // this branch does without show().
        if (w.id == kCombo) {
            ASSERT_EQ(tk.move(w, left, top, width), Status::Success);  // its height is its own
            ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        } else {
            show(w, left, top, width, height);
        }
        // Explicit colours keep the theme out of it, so isInk finds the text and not a dark
        // background. A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_EQ(tk.setInt(w, Prop::BackColor, kWhite), Status::Success);
        ASSERT_EQ(tk.setInt(w, Prop::ForeColor, kBlack), Status::Success);
        ASSERT_EQ(tk.setText(w, Prop::Text, text), Status::Success);
    }
    QImage render() {
        QImage image = tk.render();
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The conversion
        // below matters for comparing whole images, which are unequal if their formats differ.
        EXPECT_FALSE(image.isNull());
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

// -- Plain text ------------------------------------------------------------------------

TEST_F(RenderTest, ALabelShowsMarkupAsTheCharactersItIsMadeOf) {
    // Holds an image tag, a bold tag and an ampersand, which Qt widgets often take as the mark of
    // a shortcut key. All of them must come out as characters.
    const QString caption = QStringLiteral("<img src=\"x.png\"><b>bold</b> &Save");
    const QRect box(0, 0, 360, 40);
    showText({kLabel, 0}, 0, 0, 360, 40, caption.toStdU16String());
    const QImage shown = render().copy(box);

    // The same characters drawn as plain text in the label's font.
    QImage literal(box.size(), QImage::Format_RGB32);
    literal.fill(Qt::white);
    {
        // The inner block ends the painter before the image is compared.
        QPainter p(&literal);
        QFont font;
        font.setFamily(QStringLiteral("DejaVu Sans"));
        // 8 / 72 * 96 is 10.67, rounded to 11.
        font.setPixelSize(11);  // 8 points at 96 dots per inch
        p.setFont(font);
        p.setPen(Qt::black);
        // Without the flag Qt::TextShowMnemonic, drawText paints the ampersand as it is. The
        // wrapping and the top left alignment have to match the label's for the images to be
        // equal.
        p.drawText(QRect(QPoint(), box.size()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
    }
    EXPECT_EQ(shown, literal);

    // What the markup would have given: a short bold word and no tags.
    QImage rich(box.size(), QImage::Format_RGB32);
    rich.fill(Qt::white);
    {
        QPainter p(&rich);
        QTextDocument doc;
        doc.setHtml(caption);
        doc.drawContents(&p);
    }
    const Ink shownInk = inkOf(shown, QRect(QPoint(), box.size()));
    const Ink richInk = inkOf(rich, QRect(QPoint(), box.size()));
    // A check from the other side: the 34 characters of the caption must take more than twice the
    // width left over once the tags are interpreted.
    EXPECT_GT(shownInk.right - shownInk.left, 2 * (richInk.right - richInk.left));
}

TEST_F(RenderTest, EveryTextWidgetShowsTagsAsText) {
    struct {
        WidgetId id;
        const char* name;
    } const kKinds[] = {{kText, "Texts"}, {kCombo, "Combos"}, {kCheck, "Checks"}, {kLabel, "Labels"}};
    for (const auto& k : kKinds) {
        const WidgetRef w{k.id, 0};
        const QRect box(10, 10, 300, 21);
        // Shows a text in the same widget and box each time, so the two measurements differ by the
        // text alone. The area read is x 13 to 279 and y 13 to 27 of a box that spans 10 to 309
        // and 10 to 30.
        auto inkWith = [&](std::u16string_view text) {
            showText(w, box.left(), box.top(), box.width(), box.height(), text);
            // Inside the frame, and short of a combo box's button.
            return inkOf(render(), box.adjusted(3, 3, -30, -3));
        };
        const Ink plain = inkWith(u"bold");
        const Ink tagged = inkWith(u"<b>bold</b>");
        // The tags take room of their own, to the left and to the right of the word.
        EXPECT_GT(tagged.right - tagged.left, plain.right - plain.left + 20) << k.name;
        // The next kind is shown in the same box, so this one must be out of the way first.
        ASSERT_EQ(tk.setBool(w, Prop::Visible, false), Status::Success);
    }
}

TEST_F(RenderTest, ATextBoxBreaksLinesAtCrLfLfAndCrAndClipsWhatDoesNotFit) {
    showText({kText, 0}, 10, 10, 120, 80, u"one\rtwo\nthree\r\nfour");
    EXPECT_EQ(inkOf(render(), QRect(11, 11, 118, 78)).bands, 4);
    // Two lines' height shows two lines.
    ASSERT_EQ(tk.move({kText, 0}, 10, 10, 120, 28), Status::Success);
    // The area read goes down to y 100 although the box now ends at 37, so a third line painted
    // below the box would be counted.
    EXPECT_EQ(inkOf(render(), QRect(11, 11, 118, 90)).bands, 2);
    // No line wraps.
    ASSERT_EQ(tk.setText({kText, 0}, Prop::Text, u"a long line of text that does not fit at all"), Status::Success);
    // The box still has room for two lines, so wrapped text would show up as a second band.
    EXPECT_EQ(inkOf(render(), QRect(11, 11, 118, 90)).bands, 1);
}

TEST_F(RenderTest, ALabelWrapsWithinItsWidth) {
    showText({kLabel, 0}, 10, 10, 80, 80, u"words that wrap within the label");
    // At least three and not an exact number, since where the lines break depends on the widths of
    // the font's letters.
    EXPECT_GE(inkOf(render(), QRect(10, 10, 80, 80)).bands, 3);
}

TEST_F(RenderTest, AlignmentPlacesTheText) {
    // 0 is left, 1 is right and 2 is centred. Centred text is recognised by leaving the strips at
    // both ends empty.
    struct {
        int32_t alignment;
        bool inkLeft, inkRight;
    } const kCases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (WidgetId id : {kText, kLabel}) {
        for (const auto& c : kCases) {
            const QRect box(10, 10, 200, 20);
            showText({id, 0}, box.left(), box.top(), box.width(), box.height(), u"12.50");
            ASSERT_EQ(tk.setInt({id, 0}, Prop::Alignment, c.alignment), Status::Success);
            const QImage image = render();
            // The box spans x 10 to 209; the strips are x 11 to 50 and, below, 169 to 208, each
            // inside the one-pixel edge.
            EXPECT_EQ(inkOf(image, QRect(11, 11, 40, 18)).bands > 0, c.inkLeft) << id << " " << c.alignment;
            EXPECT_EQ(inkOf(image, QRect(169, 11, 40, 18)).bands > 0, c.inkRight) << id << " " << c.alignment;
            // Without this, a widget that showed nothing at all would pass as centred.
            EXPECT_GT(inkOf(image, box.adjusted(1, 1, -1, -1)).bands, 0);
        }
    }
}

// -- Colours -----------------------------------------------------------------------------

TEST_F(RenderTest, SystemColoursComeFromThePalette) {
    // Pairs each system colour index with the palette entry it must show. Indexes 8 and 17 share
    // the role Text and differ only by the group, so the group has to be honoured as well.
    struct {
        int index;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    } const kCases[] = {
        {5, QPalette::Active, QPalette::Base},          {8, QPalette::Active, QPalette::Text},
        {13, QPalette::Active, QPalette::Highlight},     {14, QPalette::Active, QPalette::HighlightedText},
        {15, QPalette::Active, QPalette::Button},        {16, QPalette::Active, QPalette::Dark},
        {17, QPalette::Disabled, QPalette::Text},        {18, QPalette::Active, QPalette::ButtonText},
        {20, QPalette::Active, QPalette::Light},         {21, QPalette::Active, QPalette::Shadow},
        {22, QPalette::Active, QPalette::Midlight},      {24, QPalette::Active, QPalette::ToolTipBase},
    };
    show({kLabel, 0}, 10, 10, 40, 20);
    const QPalette& palette = widget("Labels[0]")->palette();
    for (const auto& c : kCases) {
        ASSERT_EQ(tk.setInt({kLabel, 0}, Prop::BackColor, systemColor(c.index)), Status::Success);
        // (30, 20) is the middle of a label without text, so the pixel is pure background.
        EXPECT_TRUE(near(render().pixelColor(30, 20), palette.color(c.group, c.role))) << "index " << c.index;
    }
}

TEST_F(RenderTest, RgbColoursAreBlueGreenRedFromTheHighByteDown) {
    show({kLabel, 0}, 10, 10, 40, 20);
    ASSERT_EQ(tk.setInt({kLabel, 0}, Prop::BackColor, 0x00336699), Status::Success);
    // 0x33 is blue, 0x66 green and 0x99 red. Three different bytes make any swapped pair of
    // channels visible.
    EXPECT_EQ(render().pixelColor(30, 20), QColor(0x99, 0x66, 0x33));
}

TEST_F(RenderTest, TheFocusColoursTheLogicSetsShowAsTheSelection) {
    // The text is empty so that no letter can cover the pixel read below.
    showText({kText, 0}, 10, 10, 60, 16, u"");
    // The high bit marks a system colour and the low byte, 0x0D, is index 13, the highlight of the
    // table above. The literal is unsigned, hence the cast.
    ASSERT_EQ(tk.setInt({kText, 0}, Prop::BackColor, int32_t(0x8000000D)), Status::Success);
    EXPECT_TRUE(near(render().pixelColor(40, 18), widget("Texts[0]")->palette().color(QPalette::Active, QPalette::Highlight)));
}

// A text box the Tab key reaches shows where the focus is: its text selected.
TEST_F(RenderTest, AFocusedTextBoxShowsItsTextSelected) {
    showText({kText, 0}, 10, 10, 120, 18, u"MMMM");
    // Needed before userTab, which is to move the focus to this box.
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::TabStop, true), Status::Success);
    const QColor highlight = widget("Texts[0]")->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage before = render();
    // Counts over the whole box, x 10 to 129 and y 10 to 27. near() is used because the highlight
    // is a palette colour.
    const auto highlighted = [&](const QImage& image) {
        int n = 0;
        for (int y = 10; y < 28; ++y)
            for (int x = 10; x < 130; ++x) n += near(image.pixelColor(x, y), highlight) ? 1 : 0;
        return n;
    };
    // The starting point must be zero, or a frame in the highlight colour could pass for a
    // selection.
    EXPECT_EQ(highlighted(before), 0);
    ASSERT_EQ(tk.userTab(false), Status::Success);
    // Checked before the picture, so that a focus that went elsewhere is not reported as a
    // painting error.
    ASSERT_EQ(tk.focusName(), std::optional<std::string>("Texts[0]"));
    const QImage focused = render();
    EXPECT_GT(highlighted(focused), 40);
    // The selection covers the text, not the whole box.
    EXPECT_FALSE(near(focused.pixelColor(125, 25), highlight));
}

// -- Shapes and lines --------------------------------------------------------------------------

TEST_F(RenderTest, AShapeDrawsItsOutlineFillAndBackground) {
    const WidgetRef rect{kShape, 0};
    // Covers x 10 to 49 and y 10 to 39, so (10, 10) and (49, 39) are its outermost corners and (9,
    // 9) lies just outside.
    show(rect, 10, 10, 40, 30);
    ASSERT_EQ(tk.setInt(rect, Prop::BorderColor, kBlack), Status::Success);
    QImage image = render();
    EXPECT_EQ(image.pixelColor(10, 10), Qt::black);
    EXPECT_EQ(image.pixelColor(49, 39), Qt::black);
    EXPECT_EQ(image.pixelColor(30, 10), Qt::black);
    EXPECT_EQ(image.pixelColor(9, 9), kWhiteColor);
    EXPECT_EQ(image.pixelColor(30, 25), kWhiteColor);  // transparent inside

    // Style 1 makes the background opaque; until then the back colour does not show.
    ASSERT_EQ(tk.setInt(rect, Prop::BackStyle, 1), Status::Success);
    ASSERT_EQ(tk.setInt(rect, Prop::BackColor, kBlue), Status::Success);
    EXPECT_EQ(render().pixelColor(30, 25), kBlueColor);

    // Fill style 0 is solid and lies over the background: red shows although the back colour is
    // still blue.
    ASSERT_EQ(tk.setInt(rect, Prop::FillStyle, 0), Status::Success);
    ASSERT_EQ(tk.setInt(rect, Prop::FillColor, kRed), Status::Success);
    EXPECT_EQ(render().pixelColor(30, 25), kRedColor);

    // Hatching: some rows of the fill colour, the back colour between them.
    ASSERT_EQ(tk.setInt(rect, Prop::FillStyle, 2), Status::Success);
    image = render();
    int red = 0, blue = 0;
    // Reads one column of 26 pixels, clear of the outline. At least two must be red, so there is
    // more than one hatch line, and the gaps must be wider than the lines.
    for (int y = 12; y < 38; ++y) {
        const QColor c = image.pixelColor(30, y);
        red += c == kRedColor;
        blue += c == kBlueColor;
    }
    EXPECT_GT(red, 1);
    EXPECT_GT(blue, red);

    ASSERT_EQ(tk.setInt(rect, Prop::BorderStyle, 0), Status::Success);
    // Only black is ruled out, since without an outline a hatch line or the background may reach
    // this edge pixel.
    EXPECT_NE(render().pixelColor(10, 25), Qt::black);
}

TEST_F(RenderTest, SquaresAndCirclesAreTheLargestOnesCentredInTheRectangle) {
    const WidgetRef s{kShape, 0};
    show(s, 10, 10, 90, 30);
    ASSERT_EQ(tk.setInt(s, Prop::FillStyle, 0), Status::Success);
    ASSERT_EQ(tk.setInt(s, Prop::FillColor, kRed), Status::Success);
    // Outline and fill share one colour, so a point that falls on the outline reads as filled too.
    ASSERT_EQ(tk.setInt(s, Prop::BorderColor, kRed), Status::Success);
    // The rectangle spans x 10 to 99 and y 10 to 39. Its largest square has side 30 and starts at
    // 10 + (90 - 30) / 2 = 40. The circle has radius 15 around about (55, 25), and (42, 12) is
    // some 18 pixels from there: in the square but outside the circle.
    struct {
        int32_t shape;
        QPoint filled, empty;
    } const kCases[] = {
        {1, {55, 25}, {20, 25}},  // square from x 40 to 69
        {3, {55, 25}, {42, 12}},  // circle inside that square, not its corner
        {2, {15, 25}, {11, 11}},  // oval over the whole width
        {0, {11, 11}, {5, 5}},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(tk.setInt(s, Prop::Shape, c.shape), Status::Success);
        const QImage image = render();
        EXPECT_EQ(image.pixelColor(c.filled), kRedColor) << "shape " << c.shape;
        EXPECT_EQ(image.pixelColor(c.empty), kWhiteColor) << "shape " << c.shape;
    }
}

TEST_F(RenderTest, AWideOutlineIsCentredOnTheEdgeOrInsideIt) {
    const WidgetRef s{kShape, 0};
    show(s, 20, 20, 40, 40);
    ASSERT_EQ(tk.setInt(s, Prop::BorderColor, kBlack), Status::Success);
    ASSERT_EQ(tk.setInt(s, Prop::BorderWidth, 5), Status::Success);
    // On the left edge at x 20 the outline covers 18 to 22, so the four points are its first and
    // last pixel and the neighbours on either side. The one at 23 is white because no fill or
    // background is switched on.
    QImage image = render();  // solid: two pixels out, three in
    EXPECT_EQ(image.pixelColor(18, 40), Qt::black);
    EXPECT_EQ(image.pixelColor(22, 40), Qt::black);
    EXPECT_EQ(image.pixelColor(17, 40), kWhiteColor);
    EXPECT_EQ(image.pixelColor(23, 40), kWhiteColor);
    // Style 6 moves the same five pixels wholly inside, to x 20 to 24.
    ASSERT_EQ(tk.setInt(s, Prop::BorderStyle, 6), Status::Success);
    image = render();  // inside solid: five pixels in
    EXPECT_EQ(image.pixelColor(19, 40), kWhiteColor);
    EXPECT_EQ(image.pixelColor(20, 40), Qt::black);
    EXPECT_EQ(image.pixelColor(24, 40), Qt::black);
    EXPECT_EQ(image.pixelColor(25, 40), kWhiteColor);
}

TEST_F(RenderTest, ALineRunsBetweenItsEndPointsInItsStyleAndWidth) {
    // A line is placed by its two end points, so it gets no move() or show() and is made visible
    // directly.
    const WidgetRef l{kLine, 0};
    ASSERT_EQ(tk.setBool(l, Prop::Visible, true), Status::Success);
    ASSERT_EQ(tk.setInt(l, Prop::BorderColor, kRed), Status::Success);
    // The first point is the right-hand one: the order of the ends must not matter. Only the first
    // pair names its type; the braces after it take the same one.
    for (auto [p, v] : {std::pair{Prop::X1, 100.0f}, {Prop::Y1, 50.0f}, {Prop::X2, 10.0f}, {Prop::Y2, 50.0f}})
        ASSERT_EQ(tk.setFloat(l, p, v), Status::Success);
    QImage image = render();
    EXPECT_EQ(image.pixelColor(50, 50), kRedColor);
    EXPECT_EQ(image.pixelColor(11, 50), kRedColor);
    EXPECT_EQ(image.pixelColor(50, 51), kWhiteColor);
    EXPECT_EQ(image.pixelColor(105, 50), kWhiteColor);

    // Five pixels centred on y 50 reach from 48 to 52.
    ASSERT_EQ(tk.setInt(l, Prop::BorderWidth, 5), Status::Success);
    image = render();
    EXPECT_EQ(image.pixelColor(50, 52), kRedColor);
    EXPECT_EQ(image.pixelColor(50, 54), kWhiteColor);

    // Dashes leave gaps.
    ASSERT_EQ(tk.setInt(l, Prop::BorderWidth, 1), Status::Success);
    ASSERT_EQ(tk.setInt(l, Prop::BorderStyle, 2), Status::Success);
    image = render();
    int red = 0;
    // Reads 86 columns. A solid line would give 86 red ones and fail the upper limit; a missing
    // line would fail the lower.
    for (int x = 12; x < 98; ++x) red += image.pixelColor(x, 50) == kRedColor;
    EXPECT_GT(red, 20);
    EXPECT_LT(red, 80);

    ASSERT_EQ(tk.setInt(l, Prop::BorderStyle, 0), Status::Success);
    EXPECT_EQ(render().pixelColor(50, 50), kWhiteColor);

    // A sloping line passes through its middle.
    ASSERT_EQ(tk.setInt(l, Prop::BorderStyle, 1), Status::Success);
    // The line now runs from (100, 50) to (10, 90), with its middle at (55, 70).
    ASSERT_EQ(tk.setFloat(l, Prop::Y2, 90.0f), Status::Success);
    image = render();
    // Smoothing mixes the red with white, so an exact match is not expected. Green is 0 in pure
    // red and 255 in white, and a value under 160 shows that the line has covered a good part of
    // the pixel.
    EXPECT_LT(image.pixelColor(55, 70).green(), 160);
    EXPECT_EQ(image.pixelColor(55, 50), kWhiteColor);
}

// -- Surface, backdrop and hidden widgets ---------------------------------------------------------

TEST_F(RenderTest, TheBackdropLiesBehindTheWidgetsAndHiddenWidgetsAreNotDrawn) {
    // Takes two corners, not a size, and includes both: x 20 to 60 and y 20 to 40.
    ASSERT_EQ(tk.paintRectangle(20, 20, 60, 40, kRed), Status::Success);
    ASSERT_EQ(tk.paintRectangle(100, 100, 80, 80, kBlue), Status::Success);  // corners either way round
    // Placed inside the red rectangle but not made visible yet, so red must still show at (40,
    // 30).
    ASSERT_EQ(tk.move({kText, 0}, 30, 25, 20, 10), Status::Success);
    QImage image = render();
    EXPECT_EQ(image.pixelColor(20, 20), kRedColor);
    EXPECT_EQ(image.pixelColor(60, 40), kRedColor);  // both corners belong to it
    EXPECT_EQ(image.pixelColor(61, 40), kWhiteColor);
    EXPECT_EQ(image.pixelColor(40, 30), kRedColor);  // the text box is hidden
    EXPECT_EQ(image.pixelColor(90, 90), kBlueColor);

    // Once shown, the box covers x 30 to 49 of the backdrop; (25, 30), to its left, must stay red.
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::Visible, true), Status::Success);
    ASSERT_EQ(tk.setInt({kText, 0}, Prop::BackColor, kWhite), Status::Success);
    image = render();
    EXPECT_EQ(image.pixelColor(40, 30), kWhiteColor);
    EXPECT_EQ(image.pixelColor(25, 30), kRedColor);
    EXPECT_FALSE(tk.surface()->isVisible());  // rendering did not show the window
}

TEST_F(RenderTest, TensOfThousandsOfVisibleWidgetsRenderWithoutExhaustingTheStack) {
    // Qt paints overlapping siblings recursively, a stack frame each.
    for (int32_t i = 1; i <= 32767; ++i) ASSERT_EQ(tk.loadElement(kText, i), Status::Success);
    // The offsets run only from 0 to 6 and 0 to 4, so all 32768 boxes overlap, and each of them
    // covers the pixel (20, 10) read below.
    for (int32_t i = 0; i <= 32767; ++i) {
        ASSERT_EQ(tk.move({kText, i}, float(i % 7), float(i % 5), 50, 20), Status::Success);
        ASSERT_EQ(tk.setBool({kText, i}, Prop::Visible, true), Status::Success);
    }
    // Only the element loaded last is red, so the pixel tells whether it was painted after all the
    // others.
    ASSERT_EQ(tk.setInt({kText, 32767}, Prop::BackColor, kRed), Status::Success);
    EXPECT_EQ(render().pixelColor(20, 10), kRedColor);  // the last one on top
}

TEST_F(RenderTest, RenderingScalesAndRefusesScalesItCannotDraw) {
    // Covers pixels 10 to 19, which become 20 to 39 at twice the size: 21 and 38 lie inside, 41
    // outside.
    ASSERT_EQ(tk.paintRectangle(10, 10, 19, 19, kRed), Status::Success);
    const QImage twice = tk.render(2.0);
    EXPECT_EQ(twice.size(), QSize(800, 600));
    EXPECT_EQ(twice.pixelColor(21, 21), kRedColor);
    EXPECT_EQ(twice.pixelColor(38, 38), kRedColor);
    EXPECT_EQ(twice.pixelColor(41, 41), kWhiteColor);
    EXPECT_EQ(tk.render(1.5).size(), QSize(600, 450));
    // A refused scale gives a null image. NaN is listed by itself because every ordered comparison
    // with it is false, so a plain range check can let it through. The fixture's render() is not
    // used, as it reports a null image as a failure.
    for (double bad : {0.0, -1.0, std::nan(""), 1e9}) EXPECT_TRUE(tk.render(bad).isNull()) << bad;
}

// A text is clipped only where its ink would cross its clip (clipping costs a
// PDF a path each time); either way it shows exactly what the clip lets show.
// Each rectangle holds its text, which drawText would otherwise cut itself.
TEST(TextClip, ATextShowsWhatItsClipLetsShowWhetherOrNotItIsClipped) {
    // rect places the text and clip limits what may show. In "past the right", the text may run to
    // x 96 but the clip ends at 46; in "past the left", the text is set from the right and the
    // clip starts at 50.
    struct {
        const char* name;
        std::u16string text;
        RectF rect, clip;
        TextAnchor anchor;
        TextFlow flow;
        bool underline;
        bool crosses;  // whether unclipped ink would fall outside the clip
    } const kCases[] = {
        {"fits", u"12.50", {6, 6, 80, 18}, {4, 4, 84, 22}, TextAnchor::Start, TextFlow::FirstRow, false, false},
        {"past the right", u"a long text", {6, 6, 90, 18}, {6, 6, 40, 18},
         TextAnchor::Start, TextFlow::FirstRow, false, true},
        {"past the left", u"a long text", {6, 6, 90, 18}, {50, 6, 46, 18},
         TextAnchor::End, TextFlow::FirstRow, false, true},
        {"accents and descenders", u"\u00C5gjy \u00C9p", {6, 4, 70, 30}, {6, 13, 70, 14}, TextAnchor::Start,
         TextFlow::FirstRow, false, true},
        {"an underline past a narrow clip", u"under", {6, 6, 80, 18}, {6, 6, 20, 18}, TextAnchor::Start,
         TextFlow::Rows, true, true},
        {"two rows, one cut", u"one\ntwo", {6, 1, 80, 38}, {6, 1, 80, 18}, TextAnchor::Start, TextFlow::Rows, false,
         true},
    };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(15);
    const QPalette palette;
    for (const auto& c : kCases) {
        // A copy for each case, so an underline does not carry over to the next.
        QFont used = font;
        used.setUnderline(c.underline);
        DrawOp op;
        op.kind = DrawOpKind::Text;
        op.color = LookColor::rgb(0, 0, 0);
        op.text = c.text;
        op.rect = c.rect;
        op.clip = c.clip;
        op.anchor = c.anchor;
        op.flow = c.flow;
        // Puts the anchor and flow of the operation into drawText's flags for the two reference
        // images. FirstRow is centred vertically in its rectangle, Rows starts at the top.
        const int flags = (c.anchor == TextAnchor::End ? Qt::AlignRight : Qt::AlignLeft) |
                          (c.flow == TextFlow::FirstRow ? Qt::AlignVCenter : Qt::AlignTop);
        const QRectF rect(c.rect.x, c.rect.y, c.rect.w, c.rect.h), clip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        // Each picture starts on a fresh white image of the same size and format, so they can be
        // compared as a whole.
        auto image = [&](auto&& paint) {
            QImage out(100, 40, QImage::Format_RGB32);
            out.fill(Qt::white);
            QPainter p(&out);
            paint(p);
            return out;
        };
        const QImage shown = image([&](QPainter& p) { paintOps(p, {op}, palette, used); });
        const QImage clipped = image([&](QPainter& p) {
            p.setClipRect(clip);
            p.setFont(used);
            p.setPen(Qt::black);
            p.drawText(rect, flags, QString::fromStdU16String(c.text));
        });
        const QImage unclipped = image([&](QPainter& p) {
            p.setFont(used);
            p.setPen(Qt::black);
            p.drawText(rect, flags, QString::fromStdU16String(c.text));
        });
        // Holds for every case: whether paintOps sets a clip or does without one, the result must
        // be the same as with the clip always set.
        EXPECT_EQ(shown, clipped) << c.name;
        // Tests the table itself: ink must really cross the clip where crosses says so, or the
        // case would prove nothing about clipping.
        EXPECT_EQ(unclipped != clipped, c.crosses) << c.name;
    }
}

}  // namespace
}  // namespace paperlet::qt
