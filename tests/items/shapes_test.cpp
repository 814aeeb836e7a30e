// Shapes and lines: the s* and ln* setters, the 16-bit codes and where their
// narrowing stops a setter, and the end points of a line.

#include "items/recorded_items.h"

#include <gtest/gtest.h>

#include <string>

namespace paperlet {
namespace {

using test::boolean;
using test::i32;
using test::SetterCase;

using ShapeCase = SetterCase<ShapeItem>;
using LineCase = SetterCase<LineItem>;

// A row must use values that a fresh shape does not already hold, because expectStoreThenApply
// also demands that the same predicate is false for item 1. An empty operation list, as for
// sPrintIt and sVisible, says that the setter changes the record and makes no widget call. Colours
// are logged in decimal, so 0x00FF0000 appears as 16711680.
const std::vector<ShapeCase>& shapeSetters() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid while a helper loops over it.
    static const std::vector<ShapeCase> kCases = {
        {"sBackColor", {i32(0x0000FFFF)}, {"set {}.BackColor=65535"},
         [](const ShapeItem& r) { return r.BackColor == 0x0000FFFF; }},
        {"sBackStyle", {i32(1)}, {"set {}.BackStyle=1"}, [](const ShapeItem& r) { return r.BackStyle == 1; }},
        {"sBorderColor", {i32(0x00FF0000)}, {"set {}.BorderColor=16711680"},
         [](const ShapeItem& r) { return r.BorderColor == 0x00FF0000; }},
        {"sBorderStyle", {i32(3)}, {"set {}.BorderStyle=3"}, [](const ShapeItem& r) { return r.BorderStyle == 3; }},
        {"sBorderWidth", {i32(4)}, {"set {}.BorderWidth=4"}, [](const ShapeItem& r) { return r.BorderWidth == 4; }},
        {"sFillColor", {i32(0x0000FF00)}, {"set {}.FillColor=65280"},
         [](const ShapeItem& r) { return r.FillColor == 0x0000FF00; }},
        {"sFillStyle", {i32(6)}, {"set {}.FillStyle=6"}, [](const ShapeItem& r) { return r.FillStyle == 6; }},
        {"sPrintIt", {boolean(-1)}, {}, [](const ShapeItem& r) { return r.PrintIt == -1; }},
        {"sShapeType", {i32(4)}, {"set {}.Shape=4"}, [](const ShapeItem& r) { return r.ShapeType == 4; }},
        {"sVisible", {boolean(-1)}, {}, [](const ShapeItem& r) { return r.Visible == -1; }},
        {"sSetDimensions",
         {i32(20), i32(30), i32(140), i32(70)},
         {"set {}.Left=20", "set {}.Top=30", "set {}.Width=140", "set {}.Height=70"},
         [](const ShapeItem& r) { return r.Left == 20 && r.Top == 30 && r.Width == 140 && r.Height == 70; }},
    };
    return kCases;
}

// The arguments of lnSetDimensions pair both x values before both y values: 10, 300, 50, 60 is the
// line from (10, 50) to (300, 60). lnVisible is given 1 rather than -1 and must read back as 1, so
// the record keeps the number passed.
const std::vector<LineCase>& lineSetters() {
    static const std::vector<LineCase> kCases = {
        // Start x, end x, start y, end y, in the widget in that order too.
        {"lnSetDimensions",
         {i32(10), i32(300), i32(50), i32(60)},
         {"set {}.X1=10", "set {}.X2=300", "set {}.Y1=50", "set {}.Y2=60"},
         [](const LineItem& r) { return r.X1 == 10 && r.X2 == 300 && r.Y1 == 50 && r.Y2 == 60; }},
        {"lnBorderColor", {i32(0x00808080)}, {"set {}.BorderColor=8421504"},
         [](const LineItem& r) { return r.BorderColor == 0x00808080; }},
        {"lnBorderStyle", {i32(2)}, {"set {}.BorderStyle=2"}, [](const LineItem& r) { return r.BorderStyle == 2; }},
        {"lnBorderWidth", {i32(3)}, {"set {}.BorderWidth=3"}, [](const LineItem& r) { return r.BorderWidth == 3; }},
        {"lnPrintIt", {boolean(-1)}, {}, [](const LineItem& r) { return r.PrintIt == -1; }},
        {"lnVisible", {boolean(1)}, {}, [](const LineItem& r) { return r.Visible == 1; }},
    };
    return kCases;
}

class ShapeSetters : public test::RecordedItems {};

TEST_F(ShapeSetters, StoreInTheCurrentRecordThenApplyToItsWidget) {
    // The vector is bound by reference while it is still empty, and the helper adds two shapes
    // before it reads at(1). This needs state() to give the control's live records, not a copy.
    expectStoreThenApply("AddShape", state().Shapes, "Shapes", shapeSetters());
}

// sSetDimensions is refused at four points in turn. Refused at Width, the log holds just Left and
// Top, yet the record already has 20, 30, 140 and 70. For a row without operations the helper's
// inner loop does not run.
TEST_F(ShapeSetters, AWidgetThatRefusesLeavesTheRecordUpdated) {
    // Among others, a figure or style the toolkit does not know.
    expectRefusalKeepsTheRecord("AddShape", state().Shapes, "Shapes", shapeSetters());
}

// The helper first adds an item of the other kinds, a line among them, so a setter that picked its
// item from another kind's records would not fail as expected here.
TEST_F(ShapeSetters, FailBeforeTheFirstShapeEvenWithLinesAdded) {
    expectNothingBeforeTheFirstItem("AddShape", state().Shapes, shapeSetters());
}

class LineSetters : public test::RecordedItems {};

TEST_F(LineSetters, StoreInTheCurrentRecordThenApplyToItsWidget) {
    expectStoreThenApply("AddLine", state().Lines, "Lines", lineSetters());
}

// A refusal at Y1 leaves X1=10 and X2=300 in the log while the record holds the four new end
// points. An end point that fails to narrow behaves differently: the later ones are then not
// stored.
TEST_F(LineSetters, AWidgetThatRefusesLeavesTheRecordUpdated) {
    expectRefusalKeepsTheRecord("AddLine", state().Lines, "Lines", lineSetters());
}

TEST_F(LineSetters, FailBeforeTheFirstLineEvenWithShapesAdded) {
    expectNothingBeforeTheFirstItem("AddLine", state().Lines, lineSetters());
}

// -- 16-bit codes ------------------------------------------------------------

class Codes : public test::RecordedItems {
protected:
    // One shape and one line, so that both kinds have a current item at index 0, which the field
    // readers below use.
    void SetUp() override {
        add("AddShape");
        add("AddLine");
        // Values in place, so that a change shows.
        for (const char* m : {"sBackStyle", "sBorderStyle", "sFillStyle", "sShapeType", "sBorderWidth",
                              "lnBorderStyle", "lnBorderWidth"})
            ASSERT_EQ(call(m, {i32(1)}), Status::Success) << m;
        // Drops the operations of the setup calls. The last test of this fixture compares the
        // whole log without clearing it first.
        toolkit.clearLog();
    }
};

// For these codes the narrowing comes before the store, so on Overflow the record keeps the 1 from
// SetUp. Widths and end points follow other orders, tested below.
TEST_F(Codes, AStyleOrFigureOutOfSixteenBitsOverflowsAndChangesNothing) {
    struct {
        const char* member;
        std::function<int32_t(const ControlState&)> field;
    } const kCodes[] = {
        {"sBackStyle", [](const ControlState& s) { return s.Shapes[0].BackStyle; }},
        {"sBorderStyle", [](const ControlState& s) { return s.Shapes[0].BorderStyle; }},
        {"sFillStyle", [](const ControlState& s) { return s.Shapes[0].FillStyle; }},
        {"sShapeType", [](const ControlState& s) { return s.Shapes[0].ShapeType; }},
        {"lnBorderStyle", [](const ControlState& s) { return s.Lines[0].BorderStyle; }},
    };
    for (const auto& c : kCodes) {
        // 32768 and -32769 are the first values outside the range on either side. Plain truncation
        // would turn them into -32768 and 32767, and 2147483647 into -1, which would show as a
        // change from 1.
        for (int32_t value : {32768, -32769, 2147483647}) {
            SCOPED_TRACE(std::string(c.member) + " " + std::to_string(value));
            toolkit.clearLog();
            EXPECT_EQ(call(c.member, {i32(value)}), Status::Overflow);
            EXPECT_EQ(c.field(state()), 1);
            EXPECT_TRUE(toolkit.log.empty());
        }
        // The ends of the range are codes like any other, for the toolkit to judge.
        for (int32_t value : {32767, -32768}) {
            SCOPED_TRACE(std::string(c.member) + " " + std::to_string(value));
            EXPECT_EQ(call(c.member, {i32(value)}), Status::Success);
            // The field no longer holds 1 from here on, so the overflow values have to run first.
            // The next row reads another field.
            EXPECT_EQ(c.field(state()), value);
        }
    }
}

// A width is stored at full size before it is narrowed for the widget, so record and widget
// disagree after an Overflow.
TEST_F(Codes, AWidthOutOfSixteenBitsIsStoredButLeavesTheWidgetAlone) {
    struct {
        const char* member;
        std::function<int32_t(const ControlState&)> field;
    } const kWidths[] = {
        {"sBorderWidth", [](const ControlState& s) { return s.Shapes[0].BorderWidth; }},
        {"lnBorderWidth", [](const ControlState& s) { return s.Lines[0].BorderWidth; }},
    };
    for (const auto& c : kWidths) {
        // No reset is needed between values: each differs from the one before, so a missed store
        // would show.
        for (int32_t value : {32768, -40000, 100000}) {
            SCOPED_TRACE(std::string(c.member) + " " + std::to_string(value));
            toolkit.clearLog();
            EXPECT_EQ(call(c.member, {i32(value)}), Status::Overflow);
            EXPECT_EQ(c.field(state()), value);
            EXPECT_TRUE(toolkit.log.empty());
        }
    }
    // The widgets still have the width 1 from SetUp, although the records now hold 100000.
    EXPECT_EQ(prop<int32_t>(Shapes, 0, Prop::BorderWidth), 1);
    EXPECT_EQ(prop<int32_t>(Lines, 0, Prop::BorderWidth), 1);
}

// The record takes the end points one by one and stops at the first that does not fit. With 5, 6,
// 40000, 8 it ends as X1=5, X2=6, Y1=3, Y2=4.
TEST_F(Codes, AnEndPointOutOfSixteenBitsStopsTheLineWhereItStands) {
    ASSERT_EQ(call("lnSetDimensions", {i32(1), i32(2), i32(3), i32(4)}), Status::Success);
    // Which argument is out of range, and the end points stored by then.
    struct {
        int bad;
        LineItem after;
    } const kCases[] = {
        {0, {.X1 = 1, .X2 = 2, .Y1 = 3, .Y2 = 4}},
        {1, {.X1 = 5, .X2 = 2, .Y1 = 3, .Y2 = 4}},
        {2, {.X1 = 5, .X2 = 6, .Y1 = 3, .Y2 = 4}},
        {3, {.X1 = 5, .X2 = 6, .Y1 = 7, .Y2 = 4}},
    };
    for (const auto& c : kCases) {
        for (int32_t out : {40000, -40000}) {
            SCOPED_TRACE("argument " + std::to_string(c.bad) + " = " + std::to_string(out));
            // Puts 1, 2, 3, 4 back, since the previous round may have stored some of the new end
            // points.
            ASSERT_EQ(call("lnSetDimensions", {i32(1), i32(2), i32(3), i32(4)}), Status::Success);
            std::vector<Variant> args = {i32(5), i32(6), i32(7), i32(8)};
            args[size_t(c.bad)] = i32(out);
            toolkit.clearLog();
            EXPECT_EQ(call("lnSetDimensions", args), Status::Overflow);
            const LineItem& r = state().Lines[0];
            EXPECT_EQ(r.X1, c.after.X1);
            EXPECT_EQ(r.X2, c.after.X2);
            EXPECT_EQ(r.Y1, c.after.Y1);
            EXPECT_EQ(r.Y2, c.after.Y2);
            // Even the end points accepted before the bad one do not reach the widget, so the
            // narrowing of all four comes before the first widget operation.
            EXPECT_TRUE(toolkit.log.empty()) << "the line moved";
            EXPECT_EQ(prop<float>(Lines, 0, Prop::Y1), 3.0f);
        }
    }
}

// Takes both ends of the 16-bit range, zero and a negative number, to show that no value is
// clamped, skipped or changed in sign.
TEST_F(Codes, EndPointsGoToTheWidgetAsTheyCameAfterNarrowing) {
    ASSERT_EQ(call("lnSetDimensions", {i32(-32768), i32(32767), i32(0), i32(-1)}), Status::Success);
    EXPECT_EQ(toolkit.log, (std::vector<std::string>{"set Lines[0].X1=-32768", "set Lines[0].X2=32767",
                                                     "set Lines[0].Y1=0", "set Lines[0].Y2=-1"}));
}

}  // namespace
}  // namespace paperlet
