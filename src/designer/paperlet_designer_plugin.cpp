/*
 * Presents the form widget to Qt Designer through its custom widget interface. Designer reads the
 * descriptive getters and the XML to list the widget, then calls createWidget for an instance,
 * which is filled with sample data before it is returned. The only state kept here is the flag
 * that initialize sets.
 */
#include "paperlet_designer_plugin.h"

#include <paperlet/PaperletWidget.h>

#include <QIcon>

namespace {

// The README's sample: a date box and a grid of one invoice line. Built with
// the widget's own members, as a host builds its forms.
void buildSample(paperlet::Paperlet& form) {
    // The elements of a braced list are evaluated left to right, so these calls run in the order
    // written. That order matters: the row count must be set before tSetDimensions, which places
    // as many rows as it finds. The line's amount is passed in, not computed here: 10 at 32.5
    // gives 325.
    const paperlet::Status statuses[] = {
        form.Width(640),
        form.Height(140),
        form.FormType(1),
        form.Start(),
        form.AddTextBox(),
        form.tbSetDimensions(500, 8, 114, 18),
        form.tbVisible(true),
        form.AddTransaction(),
        form.tDisplayLines(3),
        form.tSetDimensions(13, 40, 620),
        form.TextBox(0, QStringLiteral("2024-03-14")),
        form.TransactionCount(1),
        form.AddTrans(QStringLiteral("A1"), QStringLiteral("Paper"), QStringLiteral("box"), 10, 32.5, 0, 0, 0, 325),
        form.Finish(),
    };
    // A sample that cannot be built leaves the widget empty, as a host's
    // form would; Designer still places it.
    (void)statuses;
}

}  // namespace

PaperletDesignerPlugin::PaperletDesignerPlugin(QObject* parent) : QObject(parent) {}

// Must stay identical to the class named in domXml, namespace included, since Designer matches the
// two.
QString PaperletDesignerPlugin::name() const { return QStringLiteral("paperlet::Paperlet"); }
QString PaperletDesignerPlugin::group() const { return QStringLiteral("Paperlet"); }
QString PaperletDesignerPlugin::toolTip() const { return QStringLiteral("A business document form"); }
QString PaperletDesignerPlugin::whatsThis() const {
    return QStringLiteral("A Paperlet form: the host describes it at run time through the widget's members. "
                          "Designer shows a sample invoice.");
}
QString PaperletDesignerPlugin::includeFile() const { return QStringLiteral("paperlet/PaperletWidget.h"); }
QIcon PaperletDesignerPlugin::icon() const { return QIcon(); }
// False keeps Designer from accepting other widgets dropped into the form.
bool PaperletDesignerPlugin::isContainer() const { return false; }

QWidget* PaperletDesignerPlugin::createWidget(QWidget* parent) {
    auto* form = new paperlet::Paperlet(parent);
    buildSample(*form);
    return form;
}

bool PaperletDesignerPlugin::isInitialized() const { return initialized_; }
// The core pointer is ignored because no editor extensions are registered; repeated calls change
// nothing.
void PaperletDesignerPlugin::initialize(QDesignerFormEditorInterface*) { initialized_ = true; }

QString PaperletDesignerPlugin::domXml() const {
    return QStringLiteral(R"(<ui language="c++" displayname="Paperlet">
 <widget class="paperlet::Paperlet" name="paperlet"/>
 <customwidgets>
  <customwidget>
   <class>paperlet::Paperlet</class>
   <extends>QWidget</extends>
   <header>paperlet/PaperletWidget.h</header>
  </customwidget>
 </customwidgets>
</ui>
)");
}
