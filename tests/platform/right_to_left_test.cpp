// A right-to-left form on every backend: the shared layout mirrors each
// widget and painted rectangle about the surface's width, the looks turn
// their inside round, and the arrow keys are told the way they are seen.

#include "toolkit_backends.h"
#include "toolkit_fixture.h"

#include "platform/input_policy.h"
#include "platform/look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace paperlet::test {
namespace {

template <typename T>
class RightToLeft : public ToolkitFixture<T> {
protected:
    const WidgetLook* look(const std::vector<WidgetLook>& looks, const std::string& name) {
        for (const WidgetLook& l : looks)
            if (l.name == name) return &l;
        ADD_FAILURE() << "no look of " << name;
        return nullptr;
    }
};
TYPED_TEST_SUITE(RightToLeft, ToolkitBackends);

TYPED_TEST(RightToLeft, EveryWidgetAndRectangleIsPlacedFromTheRightEdge) {
    auto& tk = this->tk;
    this->show({kText, 0}, 10, 20, 100, 18);
    this->show({kBar, 0}, 380, 40, 16, 120);
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X1, 5), Status::Success);
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::X2, 45), Status::Success);
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::Y1, 200), Status::Success);
    ASSERT_EQ(tk.setFloat({kLine, 0}, Prop::Y2, 200), Status::Success);
    ASSERT_EQ(tk.setBool({kLine, 0}, Prop::Visible, true), Status::Success);
    ASSERT_EQ(tk.paintRectangle(0, 0, 49, 9, 0x000000FF), Status::Success);

    tk.setRightToLeft(true);
    EXPECT_TRUE(tk.rightToLeft());
    // The dump's positions are those drawn: 400 - 10 - 100.
    EXPECT_FLOAT_EQ(this->state("Texts[0]").left, 290);
    EXPECT_FLOAT_EQ(this->state("Texts[0]").width, 100);
    EXPECT_FLOAT_EQ(this->state("Bar").left, 4);
    EXPECT_FLOAT_EQ(this->state("Lines[0]").x1, 394);
    EXPECT_FLOAT_EQ(this->state("Lines[0]").x2, 354);
    // What the host set reads back as set.
    float left = 0;
    ASSERT_EQ(tk.getFloat({kText, 0}, Prop::Left, left), Status::Success);
    EXPECT_FLOAT_EQ(left, 10);
    // A rectangle painted over pixels 0..49 covers 350..399.
    const std::vector<BackdropRect> back = tk.backdrop();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(pixelRect(back[0]), (PixelRect{350, 0, 50, 10}));

    const std::vector<WidgetLook> looks = tk.widgetLooks();
    if (const WidgetLook* t = this->look(looks, "Texts[0]")) EXPECT_EQ(t->bounds, (PixelRect{290, 20, 100, 18}));

    // A wider surface moves what is placed from its right edge.
    ASSERT_EQ(tk.setSurfaceWidth(500), Status::Success);
    EXPECT_FLOAT_EQ(this->state("Texts[0]").left, 390);
    EXPECT_EQ(pixelRect(tk.backdrop()[0]), (PixelRect{450, 0, 50, 10}));

    // And back to left to right, everything where the host put it.
    tk.setRightToLeft(false);
    EXPECT_FLOAT_EQ(this->state("Texts[0]").left, 10);
    EXPECT_FLOAT_EQ(this->state("Lines[0]").x1, 5);
    EXPECT_EQ(pixelRect(tk.backdrop()[0]), (PixelRect{0, 0, 50, 10}));
}

TYPED_TEST(RightToLeft, TextsAreAnchoredToTheOtherSideAndReadRightToLeft) {
    auto& tk = this->tk;
    this->show({kLabel, 0}, 10, 10, 120, 18);
    ASSERT_EQ(tk.setText({kLabel, 0}, Prop::Text, u"\u05E9\u05DC\u05D5\u05DD"), Status::Success);
    this->show({kCheck, 0}, 10, 40, 120, 18);
    ASSERT_EQ(tk.setText({kCheck, 0}, Prop::Text, u"\u05DB\u05DF"), Status::Success);
    struct Case {
        const char* widget;
        int32_t alignment;
        TextAnchor seen;
    } const kCases[] = {
        {"Labels[0]", 0, TextAnchor::End},      // left becomes right
        {"Labels[0]", 1, TextAnchor::Start},    // right becomes left
        {"Labels[0]", 2, TextAnchor::Centre},
        {"Checks[0]", 0, TextAnchor::End},
    };
    tk.setRightToLeft(true);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.widget) + " alignment " + std::to_string(c.alignment));
        const WidgetRef ref = std::string(c.widget) == "Labels[0]" ? WidgetRef{kLabel, 0} : WidgetRef{kCheck, 0};
        ASSERT_EQ(tk.setInt(ref, Prop::Alignment, c.alignment), Status::Success);
        const std::vector<WidgetLook> looks = tk.widgetLooks();
        const WidgetLook* l = this->look(looks, c.widget);
        ASSERT_NE(l, nullptr);
        const DrawOp* text = nullptr;
        const DrawOp* box = nullptr;
        for (const DrawOp& op : l->ops) {
            if (op.kind == DrawOpKind::Text) text = &op;
            if (op.part == LookPart::Box && op.kind == DrawOpKind::Fill) box = &op;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->anchor, c.seen);
        EXPECT_TRUE(text->rightToLeft);
        // A check box's box at its right, the caption to the left of it.
        if (box) {
            EXPECT_EQ(box->rect.x + box->rect.w, 120);
            EXPECT_LE(text->rect.x + text->rect.w, box->rect.x);
        }
    }
}

TYPED_TEST(RightToLeft, LeftAndRightAreToldAsTheyAreSeen) {
    auto& tk = this->tk;
    this->show({kText, 0}, 10, 10, 100, 18);
    ASSERT_EQ(tk.setBool({kText, 0}, Prop::TabStop, true), Status::Success);
    ASSERT_EQ(tk.userFocus("Texts", 0), Status::Success);
    this->log.take();
    tk.setRightToLeft(true);
    ASSERT_EQ(tk.userKey("Texts", 0, key::Left, false), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 0, key::Right, false), Status::Success);
    ASSERT_EQ(tk.userKey("Texts", 0, key::Down, false), Status::Success);
    EXPECT_EQ(this->log.take(), (std::vector<std::string>{"key Texts[0] 39/0", "key Texts[0] 37/0", "key Texts[0] 40/0"}));
}

}  // namespace
}  // namespace paperlet::test
