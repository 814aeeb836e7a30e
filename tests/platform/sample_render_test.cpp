// A surface with every kind of widget in many of its styles: each one shows
// on it. Set PAPERLET_SAMPLE_PNG to a file name to look at it.

#include "platform/qt/qt_toolkit.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace paperlet::qt {
namespace {

using namespace paperlet::test;

// The surface is filled and rendered once as the reference picture, then each visible widget is
// hidden in turn and the surface rendered again. This proves that a widget draws something, not
// that it looks right; the saved picture is for that.
TEST(SampleSurface, EveryWidgetOfEveryKindDrawsItself) {
    QtToolkit tk;
    ASSERT_EQ(tk.setSurfaceWidth(420), Status::Success);
    ASSERT_EQ(tk.setSurfaceHeight(260), Status::Success);
    EXPECT_EQ(tk.paintRectangle(10, 150, 200, 250, 0x00C0FFC0), Status::Success);

    ASSERT_EQ(tk.createWidget(kText, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kCombo, WidgetKind::ComboBox, "Combos", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kCheck, WidgetKind::CheckBox, "Checks", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kLabel, WidgetKind::Label, "Labels", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kShape, WidgetKind::Shape, "Shapes", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kLine, WidgetKind::Line, "Lines", true), Status::Success);
    // Bar is created with false as its last argument and is still addressed at index 0. The
    // widgets that get further elements through loadElement below were created with true.
    ASSERT_EQ(tk.createWidget(kBar, WidgetKind::VScrollBar, "Bar", false), Status::Success);

    EXPECT_EQ(tk.move({kText, 0}, 10, 10, 120, 40), Status::Success);
    // One text mixes CR LF and a bare LF, so both kinds of break are drawn in the same box.
    EXPECT_EQ(tk.setText({kText, 0}, Prop::Text, u"First line\r\nSecond line\nThird line"), Status::Success);
    EXPECT_EQ(tk.setBool({kText, 0}, Prop::Visible, true), Status::Success);
    EXPECT_EQ(tk.loadElement(kText, 1), Status::Success);
    EXPECT_EQ(tk.move({kText, 1}, 10, 55, 120, 18), Status::Success);
    EXPECT_EQ(tk.setInt({kText, 1}, Prop::Alignment, 1), Status::Success);
    EXPECT_EQ(tk.setInt({kText, 1}, Prop::BackColor, systemColor(13)), Status::Success);
    EXPECT_EQ(tk.setInt({kText, 1}, Prop::ForeColor, systemColor(14)), Status::Success);
    EXPECT_EQ(tk.setText({kText, 1}, Prop::Text, u"1,234.50"), Status::Success);
    // A loaded element starts hidden, so it has to be shown itself or the comparison at the end
    // would skip it.
    EXPECT_EQ(tk.setBool({kText, 1}, Prop::Visible, true), Status::Success);

    // Only left, top and width are given; the height stays as the combo box has it.
    EXPECT_EQ(tk.move({kCombo, 0}, 140, 10, 110), Status::Success);
    EXPECT_EQ(tk.setText({kCombo, 0}, Prop::Text, u"Net 30 days"), Status::Success);
    EXPECT_EQ(tk.setBool({kCombo, 0}, Prop::Visible, true), Status::Success);

    EXPECT_EQ(tk.move({kCheck, 0}, 140, 40, 110, 20), Status::Success);
    EXPECT_EQ(tk.setText({kCheck, 0}, Prop::Text, u"Paid & sent"), Status::Success);
    EXPECT_EQ(tk.setInt({kCheck, 0}, Prop::Value, 1), Status::Success);
    EXPECT_EQ(tk.setBool({kCheck, 0}, Prop::Enabled, false), Status::Success);
    EXPECT_EQ(tk.setBool({kCheck, 0}, Prop::Visible, true), Status::Success);
    EXPECT_EQ(tk.loadElement(kCheck, 1), Status::Success);
    EXPECT_EQ(tk.move({kCheck, 1}, 140, 62, 110, 20), Status::Success);
    // Needed because element 1 was loaded after element zero was disabled and takes that setting
    // over.
    EXPECT_EQ(tk.setBool({kCheck, 1}, Prop::Enabled, true), Status::Success);
    EXPECT_EQ(tk.setInt({kCheck, 1}, Prop::Value, 2), Status::Success);
    EXPECT_EQ(tk.setBool({kCheck, 1}, Prop::Visible, true), Status::Success);

    EXPECT_EQ(tk.move({kLabel, 0}, 140, 90, 110, 50), Status::Success);
    EXPECT_EQ(tk.setText({kLabel, 0}, Prop::Text, u"<b>not bold</b> and a caption that wraps within its width"), Status::Success);
    EXPECT_EQ(tk.setInt({kLabel, 0}, Prop::BorderStyle, 1), Status::Success);
    EXPECT_EQ(tk.setInt({kLabel, 0}, Prop::Alignment, 2), Status::Success);
    EXPECT_EQ(tk.setBool({kLabel, 0}, Prop::Visible, true), Status::Success);

    // Each row is one shape in a cell of 60 by 40, placed so that no two cells overlap. The row
    // {3, 6, 7, 4, 90, 205} sets shape 3, border 6, fill 7 and border width 4, and covers 90 to
    // 150 by 205 to 245.
    struct {
        int shape, border, fill, width;
        float left, top;
    } const shapes[] = {
        {0, 1, 6, 1, 20, 160}, {1, 2, 2, 1, 90, 160}, {2, 1, 0, 3, 20, 205},
        {3, 6, 7, 4, 90, 205}, {4, 3, 4, 1, 270, 10}, {5, 1, 5, 2, 340, 10},
    };
    int i = 0;
    for (const auto& s : shapes) {
        // Element zero exists since createWidget, so only later ones are loaded. The index goes up
        // in the next statement, after the load has used it.
        if (i) { EXPECT_EQ(tk.loadElement(kShape, i), Status::Success); }
        const WidgetRef w{kShape, i++};
        EXPECT_EQ(tk.move(w, s.left, s.top, 60, 40), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::Shape, s.shape), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BorderStyle, s.border), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BorderWidth, s.width), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::FillStyle, s.fill), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::FillColor, 0x000000C0), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BackStyle, 1), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BackColor, 0x00E0E0FF), Status::Success);
        EXPECT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
    }

    // The first rows are flat and have no height, and the last runs from right to left, from x 400
    // to 270. Both matter for the area worked out in the final loop.
    struct {
        float x1, y1, x2, y2;
        int style, width;
    } const lines[] = {
        {270, 70, 400, 70, 1, 1}, {270, 80, 400, 80, 2, 1}, {270, 90, 400, 90, 3, 1},
        {270, 100, 400, 140, 1, 3}, {270, 150, 400, 150, 4, 2}, {400, 160, 270, 200, 5, 1},
    };
    i = 0;
    for (const auto& l : lines) {
        if (i) { EXPECT_EQ(tk.loadElement(kLine, i), Status::Success); }
        const WidgetRef w{kLine, i++};
        EXPECT_EQ(tk.setFloat(w, Prop::X1, l.x1), Status::Success);
        EXPECT_EQ(tk.setFloat(w, Prop::Y1, l.y1), Status::Success);
        EXPECT_EQ(tk.setFloat(w, Prop::X2, l.x2), Status::Success);
        EXPECT_EQ(tk.setFloat(w, Prop::Y2, l.y2), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BorderStyle, l.style), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BorderWidth, l.width), Status::Success);
        EXPECT_EQ(tk.setInt(w, Prop::BorderColor, 0x00800000), Status::Success);
        EXPECT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
    }

    EXPECT_EQ(tk.move({kBar, 0}, 400, 160, 14, 90), Status::Success);
    EXPECT_EQ(tk.setInt({kBar, 0}, Prop::Max, 10), Status::Success);
    EXPECT_EQ(tk.setInt({kBar, 0}, Prop::Value, 3), Status::Success);
    EXPECT_EQ(tk.setBool({kBar, 0}, Prop::Visible, true), Status::Success);

    const QImage image = tk.render(2.0);
    ASSERT_FALSE(image.isNull());
    // The scale of 2 doubles the surface of 420 by 260.
    EXPECT_EQ(image.size(), QSize(840, 520));
    if (const char* path = std::getenv("PAPERLET_SAMPLE_PNG")) {
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path)));
    }

    // Taking any one widget away changes the picture where it stood.
    for (const WidgetState& s : tk.widgetStates()) {
        if (!s.visible) continue;
        const WidgetRef w{s.id, s.index};
        // A line is measured by its two ends, and normalized() turns the one drawn right to left
        // into a rectangle with a positive width.
        const QRectF area = s.kind == WidgetKind::Line ? QRectF(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2)).normalized()
                                                       : QRectF(s.left, s.top, s.width, s.height);
        // The area is scaled like the picture and grown by 2 pixels on each side. The flat line at
        // y 70 would otherwise have no rows to compare; grown, it covers 264 by 4 pixels from
        // (538, 138).
        const QRect pixels = QRectF(area.topLeft() * 2, area.size() * 2).toAlignedRect().adjusted(-2, -2, 2, 2);
        ASSERT_EQ(tk.setBool(w, Prop::Visible, false), Status::Success);
        const QImage without = tk.render(2.0);
        // The widget comes back before the next turn because the reference has them all. The grown
        // areas of the last line and the bar overlap near (400, 160), so one left hidden could
        // make the other's check pass wrongly.
        ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        EXPECT_NE(image.copy(pixels), without.copy(pixels)) << s.name;
    }
}

}  // namespace
}  // namespace paperlet::qt
