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

TEST(SampleSurface, EveryWidgetOfEveryKindDrawsItself) {
    QtToolkit tk;
    ASSERT_EQ(tk.setSurfaceWidth(420), Status::Success);
    ASSERT_EQ(tk.setSurfaceHeight(260), Status::Success);
    tk.paintRectangle(10, 150, 200, 250, 0x00C0FFC0);

    ASSERT_EQ(tk.createWidget(kText, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kCombo, WidgetKind::ComboBox, "Combos", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kCheck, WidgetKind::CheckBox, "Checks", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kLabel, WidgetKind::Label, "Labels", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kShape, WidgetKind::Shape, "Shapes", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kLine, WidgetKind::Line, "Lines", true), Status::Success);
    ASSERT_EQ(tk.createWidget(kBar, WidgetKind::VScrollBar, "Bar", false), Status::Success);

    tk.move({kText, 0}, 10, 10, 120, 40);
    tk.setText({kText, 0}, Prop::Text, u"First line\r\nSecond line\nThird line");
    tk.setBool({kText, 0}, Prop::Visible, true);
    tk.loadElement(kText, 1);
    tk.move({kText, 1}, 10, 55, 120, 18);
    tk.setInt({kText, 1}, Prop::Alignment, 1);
    tk.setInt({kText, 1}, Prop::BackColor, systemColor(13));
    tk.setInt({kText, 1}, Prop::ForeColor, systemColor(14));
    tk.setText({kText, 1}, Prop::Text, u"1,234.50");
    tk.setBool({kText, 1}, Prop::Visible, true);

    tk.move({kCombo, 0}, 140, 10, 110);
    tk.setText({kCombo, 0}, Prop::Text, u"Net 30 days");
    tk.setBool({kCombo, 0}, Prop::Visible, true);

    tk.move({kCheck, 0}, 140, 40, 110, 20);
    tk.setText({kCheck, 0}, Prop::Text, u"Paid & sent");
    tk.setInt({kCheck, 0}, Prop::Value, 1);
    tk.setBool({kCheck, 0}, Prop::Enabled, false);
    tk.setBool({kCheck, 0}, Prop::Visible, true);
    tk.loadElement(kCheck, 1);
    tk.move({kCheck, 1}, 140, 62, 110, 20);
    tk.setBool({kCheck, 1}, Prop::Enabled, true);
    tk.setInt({kCheck, 1}, Prop::Value, 2);
    tk.setBool({kCheck, 1}, Prop::Visible, true);

    tk.move({kLabel, 0}, 140, 90, 110, 50);
    tk.setText({kLabel, 0}, Prop::Text, u"<b>not bold</b> and a caption that wraps within its width");
    tk.setInt({kLabel, 0}, Prop::BorderStyle, 1);
    tk.setInt({kLabel, 0}, Prop::Alignment, 2);
    tk.setBool({kLabel, 0}, Prop::Visible, true);

    struct {
        int shape, border, fill, width;
        float left, top;
    } const shapes[] = {
        {0, 1, 6, 1, 20, 160}, {1, 2, 2, 1, 90, 160}, {2, 1, 0, 3, 20, 205},
        {3, 6, 7, 4, 90, 205}, {4, 3, 4, 1, 270, 10}, {5, 1, 5, 2, 340, 10},
    };
    int i = 0;
    for (const auto& s : shapes) {
        if (i) tk.loadElement(kShape, i);
        const WidgetRef w{kShape, i++};
        tk.move(w, s.left, s.top, 60, 40);
        tk.setInt(w, Prop::Shape, s.shape);
        tk.setInt(w, Prop::BorderStyle, s.border);
        tk.setInt(w, Prop::BorderWidth, s.width);
        tk.setInt(w, Prop::FillStyle, s.fill);
        tk.setInt(w, Prop::FillColor, 0x000000C0);
        tk.setInt(w, Prop::BackStyle, 1);
        tk.setInt(w, Prop::BackColor, 0x00E0E0FF);
        tk.setBool(w, Prop::Visible, true);
    }

    struct {
        float x1, y1, x2, y2;
        int style, width;
    } const lines[] = {
        {270, 70, 400, 70, 1, 1}, {270, 80, 400, 80, 2, 1}, {270, 90, 400, 90, 3, 1},
        {270, 100, 400, 140, 1, 3}, {270, 150, 400, 150, 4, 2}, {400, 160, 270, 200, 5, 1},
    };
    i = 0;
    for (const auto& l : lines) {
        if (i) tk.loadElement(kLine, i);
        const WidgetRef w{kLine, i++};
        tk.setFloat(w, Prop::X1, l.x1);
        tk.setFloat(w, Prop::Y1, l.y1);
        tk.setFloat(w, Prop::X2, l.x2);
        tk.setFloat(w, Prop::Y2, l.y2);
        tk.setInt(w, Prop::BorderStyle, l.style);
        tk.setInt(w, Prop::BorderWidth, l.width);
        tk.setInt(w, Prop::BorderColor, 0x00800000);
        tk.setBool(w, Prop::Visible, true);
    }

    tk.move({kBar, 0}, 400, 160, 14, 90);
    tk.setInt({kBar, 0}, Prop::Max, 10);
    tk.setInt({kBar, 0}, Prop::Value, 3);
    tk.setBool({kBar, 0}, Prop::Visible, true);

    const QImage image = tk.render(2.0);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(840, 520));
    if (const char* path = std::getenv("PAPERLET_SAMPLE_PNG")) {
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path)));
    }

    // Taking any one widget away changes the picture where it stood.
    for (const WidgetState& s : tk.widgetStates()) {
        if (!s.visible) continue;
        const WidgetRef w{s.id, s.index};
        const QRectF area = s.kind == WidgetKind::Line ? QRectF(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2)).normalized()
                                                       : QRectF(s.left, s.top, s.width, s.height);
        const QRect pixels = QRectF(area.topLeft() * 2, area.size() * 2).toAlignedRect().adjusted(-2, -2, 2, 2);
        ASSERT_EQ(tk.setBool(w, Prop::Visible, false), Status::Success);
        const QImage without = tk.render(2.0);
        ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        EXPECT_NE(image.copy(pixels), without.copy(pixels)) << s.name;
    }
}

}  // namespace
}  // namespace paperlet::qt
