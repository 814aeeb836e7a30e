#pragma once
// The Qt peers that Paperlet is measured against, each as its users run it:
// a default QTableView over a table model, a form of QLabel and QLineEdit
// widgets created by hand or by QUiLoader from a .ui file, and a QObject
// whose slot QMetaObject::invokeMethod finds by name.

#include <paperlet/PaperletWidget.h>

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace bench {

// The document lines in the forms the grid shows them after a scroll,
// formatted when the view asks for a cell, as a model over stored data does.
class LineModel final : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    mutable std::u16string buffer_;
};

// One shown widget of a finished form, as Paperlet's widget dump describes it.
struct ShownWidget {
    enum class Kind { TextBox, Label, Line, Shape, ScrollBar } kind = Kind::TextBox;
    QString name;  // a C++ identifier: Texts_3 for Texts[3]
    QRect geometry;
    QString text, toolTip;
    QString fontFamily;
    int fontPoints = 8;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    std::optional<QColor> back, fore;  // none: the palette's own
    int alignment = 0;                 // 0 left, 1 right, 2 centre
    bool border = false;
    bool horizontal = true;            // a line
    int lineWidth = 1;
    int minimum = 0, maximum = 0, value = 0, singleStep = 1, pageStep = 1;  // the scroll bar
};

struct ShownForm {
    QSize size;
    std::optional<QColor> back;
    std::vector<ShownWidget> widgets;
    int count(ShownWidget::Kind k) const;
};

// The shown widgets of a dump (paperlet::Paperlet::dumpJson): text boxes and
// grid cells become QLineEdit, labels QLabel, lines and shapes QFrame, the
// scroll bar a QScrollBar.
ShownForm shownFormOfDump(const std::string& dumpJson);

// The form created widget by widget with the setters a Qt programmer calls.
QWidget* buildByHand(const ShownForm& shown, QWidget* parent);
// The same form as a .ui file for QUiLoader.
QByteArray uiFile(const ShownForm& shown);

// A QObject with a slot for one member, which calls the member on the
// Paperlet widget: what a Qt host that exposes the form to a script by name
// through Qt's meta-object system would write.
class MemberSlots final : public QObject {
    Q_OBJECT
public:
    explicit MemberSlots(paperlet::Paperlet* form) : form_(form) {}
    paperlet::Status status = paperlet::Status::Success;

public slots:
    void tbForeColor(int value) { status = form_->tbForeColor(value); }

private:
    paperlet::Paperlet* form_;
};

}  // namespace bench
