// What every backend tells a screen reader a widget is called: its own
// caption, the logic's name, or the form's label beside or above it; the
// tool tip is the description, never the name.

#include "platform/accessible_form.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace paperlet {
namespace {

WidgetSettings placed(WidgetKind kind, float left, float top, float width, float height, std::u16string text = {}) {
    WidgetSettings w;
    w.kind = kind;
    w.visible = true;
    w.left = left, w.top = top, w.width = width, w.height = height;
    w.text = std::move(text);
    return w;
}

// A slice of the invoice's head: "Date" at the left of the date box, "No."
// above the number box, the address box with no label near it, and a label
// that a combo box stands between.
class LabelPairing : public ::testing::Test {
protected:
    LabelPairing() {
        add(WidgetKind::Label, 10, 12, 40, 14, u"Date");
        add(WidgetKind::TextBox, 60, 10, 80, 18);                      // 1: the date
        add(WidgetKind::Label, 200, 10, 60, 14, u"No.");
        add(WidgetKind::TextBox, 200, 26, 80, 18);                     // 3: the number
        add(WidgetKind::TextBox, 10, 120, 150, 60);                    // 4: the address
        add(WidgetKind::Label, 300, 12, 40, 14, u"Currency");
        add(WidgetKind::ComboBox, 350, 10, 60, 18);                    // 6: between
        add(WidgetKind::TextBox, 420, 10, 60, 18);                     // 7: past the combo box
        add(WidgetKind::Label, 10, 200, 60, 14, u"  Amount\r\ndue ");
        add(WidgetKind::TextBox, 80, 198, 60, 18);                     // 9: a two-line label
        add(WidgetKind::Label, 10, 240, 60, 14, u"Far above");
        add(WidgetKind::TextBox, 10, 300, 60, 18);                     // 11: too far below it
        for (const WidgetSettings& w : widgets_) all_.push_back(&w);
    }

    void add(WidgetKind kind, float left, float top, float width, float height, std::u16string text = {}) {
        widgets_.push_back(placed(kind, left, top, width, height, std::move(text)));
    }

    std::u16string nameOf(size_t i) { return accessibleName(widgets_[i], u"fallback", labelOf(widgets_[i], all_)); }

    std::deque<WidgetSettings> widgets_;
    std::vector<const WidgetSettings*> all_;
};

TEST_F(LabelPairing, AFieldIsNamedByTheLabelAtItsLeftOrJustAbove) {
    struct {
        size_t widget;
        const char16_t* name;
    } const kCases[] = {
        {1, u"Date"},      {3, u"No."},        {4, u"fallback"}, {6, u"Currency"},
        {7, u"fallback"},  {9, u"Amount due"}, {11, u"fallback"},
    };
    for (const auto& c : kCases) EXPECT_EQ(nameOf(c.widget), c.name) << c.widget;
}

TEST_F(LabelPairing, OwnNamesComeFirstAndTheToolTipIsOnlyTheDescription) {
    WidgetSettings& date = widgets_[1];
    date.ensureExtras().toolTip = u"Invoice date";
    EXPECT_EQ(nameOf(1), u"Date");
    EXPECT_EQ(accessibleDescription(date), u"Invoice date");
    // The address box inherited element 0's tip: it is not its name.
    widgets_[4].ensureExtras().toolTip = u"Invoice date";
    EXPECT_EQ(nameOf(4), u"fallback");
    // The logic's name wins over the label.
    date.ensureExtras().accessibleName = u"Invoice date";
    EXPECT_EQ(nameOf(1), u"Invoice date");
    // A hidden label names nothing; an empty one neither.
    widgets_[0].visible = false;
    EXPECT_EQ(labelOf(widgets_[3], all_), &widgets_[2]);
    EXPECT_EQ(labelOf(widgets_[1], all_), nullptr);
    widgets_[2].text = u" \n";
    EXPECT_EQ(labelOf(widgets_[3], all_), nullptr);
    // A label is not named by another label.
    EXPECT_EQ(labelOf(widgets_[5], all_), nullptr);
}

// The invoice's heading stands right above the sender's address: a title,
// not the address box's label.
TEST_F(LabelPairing, AHeadingInALargerTypeNamesNoField) {
    auto font = [](float size) {
        auto f = std::make_shared<Font>();
        f->settings.size = size;
        return FontRef(f);
    };
    WidgetSettings heading = placed(WidgetKind::Label, 10, 80, 150, 30, u"INVOICE");
    heading.font = font(18);
    WidgetSettings& address = widgets_[4];
    address.top = 112;
    address.font = font(8);
    all_.push_back(&heading);
    EXPECT_EQ(labelOf(address, all_), nullptr);
    heading.font = font(10);
    EXPECT_EQ(labelOf(address, all_), &heading);
}

}  // namespace
}  // namespace paperlet

namespace paperlet {
namespace {

// Row by row from the top, left to right in a row, whatever the order made.
TEST(ReadingOrder, RowsFromTheTopLeftToRightInEach) {
    const std::vector<PixelRect> boxes = {
        {300, 10, 50, 20},  // 0: top row, right
        {10, 200, 50, 20},  // 1: bottom
        {10, 14, 50, 14},   // 2: top row, left (its top a little lower)
        {150, 60, 50, 40},  // 3: second row
        {10, 70, 50, 20},   // 4: second row, left, lower than 3's top
    };
    EXPECT_EQ(readingOrder(boxes), (std::vector<size_t>{2, 0, 4, 3, 1}));
    EXPECT_TRUE(readingOrder({}).empty());
}

}  // namespace
}  // namespace paperlet
