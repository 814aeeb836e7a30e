// The Designer plugin as Qt's tools load it: through QPluginLoader as the
// custom widget interface Designer asks for, and through QUiLoader, which
// places the widget on a form from a .ui file with the plugins it finds.
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLayout>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// How many colours the widget's picture holds: a blank widget has one.
size_t colours(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    std::set<QRgb> seen;
    // Sampling every second pixel each way is enough to tell a drawing from a blank: a 640 by 140
    // image takes 320 by 70 reads. A line one pixel wide can fall between the samples.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    return seen.size();
}

TEST(DesignerPlugin, LoadsAsDesignersCustomWidgetAndShowsASampleForm) {
    QPluginLoader loader(QStringLiteral(PAPERLET_DESIGNER_PLUGIN));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    // The cast gives null when the plugin's root object does not implement the interface. The
    // loader owns that object, so it is not deleted here.
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), QStringLiteral("paperlet::Paperlet"));
    EXPECT_EQ(plugin->includeFile(), QStringLiteral("paperlet/PaperletWidget.h"));
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_TRUE(plugin->domXml().contains(QStringLiteral("<widget class=\"paperlet::Paperlet\"")));
    // There is no form editor outside Designer, so initialize has to cope with null.
    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized());

    // Without a parent nothing else owns the widget, so the test deletes it.
    std::unique_ptr<QWidget> widget(plugin->createWidget(nullptr));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), "paperlet::Paperlet");
    EXPECT_EQ(widget->sizeHint(), QSize(640, 140));
    widget->resize(widget->sizeHint());
    EXPECT_GT(colours(*widget), 2u) << "the sample form is not drawn";
}

TEST(DesignerPlugin, IsPlacedOnAFormInALayoutFromAUiFile) {
    QUiLoader loader;
    // Clearing comes first, as it would also drop the path added next; after it, no plugin from a
    // default path can supply the widget.
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(PAPERLET_DESIGNER_PLUGIN_DIR));
    ASSERT_TRUE(loader.availableWidgets().contains(QStringLiteral("paperlet::Paperlet")));

    QByteArray ui = R"(<ui version="4.0">
 <class>Invoice</class>
 <widget class="QWidget" name="Invoice">
  <layout class="QVBoxLayout" name="layout">
   <item><widget class="QLabel" name="title"><property name="text"><string>Invoice 1042</string></property></widget></item>
   <item><widget class="paperlet::Paperlet" name="form"/></item>
  </layout>
 </widget>
</ui>)";
    // The buffer reads the array in place, so ui must outlive it.
    QBuffer file(&ui);
    std::unique_ptr<QWidget> window(loader.load(&file));
    ASSERT_NE(window, nullptr) << loader.errorString().toStdString();
    QWidget* form = window->findChild<QWidget*>(QStringLiteral("form"));
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->metaObject()->className(), "paperlet::Paperlet");
    // The title is item 0, so index 1 shows the form is in the layout and not merely a child of
    // the window.
    EXPECT_EQ(window->layout()->indexOf(form), 1);
    window->resize(window->sizeHint());
    EXPECT_GT(colours(*form), 2u);
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform when constructed, so this must be set before it; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
