/*
 * Turns one widget dump into the same Qt form by two routes, and separately serves the document
 * lines as a table model. shownFormOfDump parses the JSON into a ShownForm, and both buildByHand
 * and uiFile work from that structure alone, so neither touches the JSON. The first makes live
 * widgets with setters, the second writes the matching properties as XML through UiWriter. The two
 * mirror each other kind by kind, so a property changed in one has to change in the other for both
 * to give the same form. LineModel shares nothing with the forms and formats its cells on demand.
 */
#include "peers.h"

#include "forms.h"
#include "grid/number_format.h"

#include <nlohmann/json.hpp>

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace bench {

// -- The table model -------------------------------------------------------------

int LineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kStoredLines; }
// The nine columns are cases 0 to 7 of data() and its default, which serves column 8. A tenth
// column would fall into that default and repeat the total unless data() gets a case for it.
int LineModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 9; }

// Expects a valid index, as a view passes, because the row is used without a check. The method is
// const but writes the mutable buffer_, so two threads must not call it on one model at once.
QVariant LineModel::data(const QModelIndex& index, int role) const {
    // Every other role gets an invalid QVariant, which leaves font, colour and alignment to the
    // view's defaults.
    if (role != Qt::DisplayRole) return {};
    const DocumentLine& l = documentLines()[size_t(index.row())];
    // A zero shows as an empty cell. The buffer is reused from cell to cell to spare an
    // allocation, which works because fromStdU16String copies the characters before the next call
    // overwrites them.
    const auto number = [&](double v, bool general) {
        if (v == 0) return QString();
        general ? paperlet::FormatGeneral(v, u'.', buffer_) : paperlet::FormatFixed(v, u'.', buffer_);
        return QString::fromStdU16String(buffer_);
    };
    switch (index.column()) {
    case 0: return QString::fromStdString(l.item);
    case 1: return QString::fromStdString(l.description);
    case 2: return QString::fromStdString(l.unit);
    case 3: return number(l.quantity, true);
    case 4: return number(l.price, false);
    case 5: return number(l.discount, false);
    case 6: return number(l.subtotal, false);
    case 7: return number(l.tax, false);
    default: return number(l.total, false);
    }
}

// -- The form read from a dump ------------------------------------------------------

namespace {

// "0x00BBGGRR" as the dump writes a colour; none for a system colour, which
// the peer leaves to its palette.
std::optional<QColor> colorOf(const nlohmann::json& w, const char* field) {
    // A missing field or one that is not a string also counts as no colour. The test for presence
    // must come first, since operator[] on a const json object may not be asked for an absent key.
    if (!w.contains(field) || !w[field].is_string()) return std::nullopt;
    const unsigned long v = std::strtoul(w[field].get<std::string>().c_str(), nullptr, 16);
    // The top bit marks a system colour: "0x80000005" gives none here, while "0x00000005" goes on
    // as an ordinary colour.
    if (v & 0x80000000ul) return std::nullopt;
    // Red sits in the lowest byte, the reverse of Qt's own 0xRRGGBB order. "0x000080FF" gives red
    // 255, green 128 and blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The result serves both as the object name in buildByHand and as the name attribute in uiFile, so
// a widget can be found under the same name in either form.
QString identifier(const std::string& dumpName) {
    QString n = QString::fromStdString(dumpName);
    n.replace(u'[', u'_');
    n.remove(u']');
    return n;
}

// Reads through double so that whole and fractional JSON numbers both work, then rounds halves
// away from zero: 12.5 gives 13 and -12.5 gives -13. A field that is absent, null or a string
// gives the fallback instead.
int integer(const nlohmann::json& w, const char* field, int otherwise = 0) {
    return w.contains(field) && w[field].is_number() ? int(std::lround(w[field].get<double>())) : otherwise;
}

}  // namespace

int ShownForm::count(ShownWidget::Kind k) const {
    return int(std::count_if(widgets.begin(), widgets.end(), [k](const ShownWidget& w) { return w.kind == k; }));
}

// Malformed JSON throws from parse, and nothing here catches it. The widgets keep the order of the
// dump, which matters because Qt stacks later siblings above earlier ones.
ShownForm shownFormOfDump(const std::string& dumpJson) {
    const nlohmann::json dump = nlohmann::json::parse(dumpJson);
    ShownForm form;
    form.size = QSize(integer(dump["surface"], "width"), integer(dump["surface"], "height"));
    form.back = colorOf(dump["surface"], "backColor");
    for (const nlohmann::json& w : dump["widgets"]) {
        // A widget without a "visible" field counts as hidden.
        if (!w.value("visible", false)) continue;
        const std::string kind = w["kind"].get<std::string>();
        ShownWidget s;
        s.name = identifier(w["name"].get<std::string>());
        if (kind == "TextBox") s.kind = ShownWidget::Kind::TextBox;
        else if (kind == "Label") s.kind = ShownWidget::Kind::Label;
        else if (kind == "Line") s.kind = ShownWidget::Kind::Line;
        else if (kind == "Shape") s.kind = ShownWidget::Kind::Shape;
        else if (kind == "VScrollBar") s.kind = ShownWidget::Kind::ScrollBar;
        else continue;  // the invoice shows no combo box or check box
        if (s.kind == ShownWidget::Kind::Line) {
            const int x1 = integer(w, "x1"), y1 = integer(w, "y1"), x2 = integer(w, "x2"), y2 = integer(w, "y2");
            s.lineWidth = std::max(1, integer(w, "borderWidth", 1));
            // Only equal y values make a line horizontal; everything else is laid out as a
            // vertical line at x1.
            s.horizontal = y1 == y2;
            // The rectangle is centred on the line across its width, and the + 1 takes in both end
            // points. From (10, 20) to (110, 20) with width 3 it is x 10, y 19, width 101, height
            // 3.
            s.geometry = s.horizontal
                             ? QRect(std::min(x1, x2), y1 - s.lineWidth / 2, std::abs(x2 - x1) + 1, s.lineWidth)
                             : QRect(x1 - s.lineWidth / 2, std::min(y1, y2), s.lineWidth, std::abs(y2 - y1) + 1);
            // The border colour goes into fore because a plain QFrame draws its line in the
            // foreground colour.
            s.fore = colorOf(w, "borderColor");
        } else {
            s.geometry = QRect(integer(w, "left"), integer(w, "top"), integer(w, "width"), integer(w, "height"));
        }
        // Only the outline of a shape is read. Its back stays unset, so no background colour is
        // applied to the frame.
        if (s.kind == ShownWidget::Kind::Shape) {
            s.lineWidth = std::max(1, integer(w, "borderWidth", 1));
            s.fore = colorOf(w, "borderColor");
        }
        if (s.kind == ShownWidget::Kind::TextBox || s.kind == ShownWidget::Kind::Label) {
            s.text = QString::fromStdString(w.value("text", ""));
            s.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            s.toolTip = QString::fromStdString(w.value("toolTip", ""));
            // Text boxes and labels must carry a font object; within it, each field has its own
            // fallback.
            const nlohmann::json& f = w["font"];
            s.fontFamily = QString::fromStdString(f.value("name", ""));
            // ShownWidget holds whole points, so 8.25 becomes 8. The lower bound of 1 is there
            // because QFont needs a point size above zero.
            s.fontPoints = std::max(1, int(std::lround(f.value("size", 8.0))));
            s.bold = f.value("bold", false);
            s.italic = f.value("italic", false);
            s.underline = f.value("underline", false);
            s.strikeOut = f.value("strikethrough", false);
            s.back = colorOf(w, "backColor");
            s.fore = colorOf(w, "foreColor");
            s.alignment = integer(w, "alignment");
            s.border = integer(w, "borderStyle") == 1;
        }
        if (s.kind == ShownWidget::Kind::ScrollBar) {
            s.minimum = integer(w, "min");
            s.maximum = integer(w, "max");
            s.value = integer(w, "value");
            s.singleStep = integer(w, "smallChange", 1);
            s.pageStep = integer(w, "largeChange", 1);
        }
        form.widgets.push_back(std::move(s));
    }
    return form;
}

// -- By hand -------------------------------------------------------------------------

namespace {

// Any value other than 1 or 2 counts as left. UiWriter::alignment makes the same choice in text
// form and has to stay in step.
Qt::Alignment alignmentOf(const ShownWidget& s) {
    const Qt::Alignment h = s.alignment == 1 ? Qt::AlignRight : s.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop;
}

QFont fontOf(const ShownWidget& s) {
    QFont f(s.fontFamily, s.fontPoints);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setStrikeOut(s.strikeOut);
    return f;
}

// The caller names the roles because a QLineEdit paints with Base and Text, while labels and
// frames use Window and WindowText. With neither colour set, the widget keeps its inherited
// palette untouched.
void setColors(QWidget* w, QPalette::ColorRole backRole, QPalette::ColorRole foreRole, const ShownWidget& s) {
    if (!s.back && !s.fore) return;
    QPalette p = w->palette();
    if (s.back) p.setColor(backRole, *s.back);
    if (s.fore) p.setColor(foreRole, *s.fore);
    w->setPalette(p);
}

}  // namespace

// The parent, if given, owns the returned form; with a null parent the caller does. The form owns
// all the child widgets. It is returned without a call to show(), and children made before it is
// shown appear along with it.
QWidget* buildByHand(const ShownForm& shown, QWidget* parent) {
    auto* form = new QWidget(parent);
    form->setObjectName(QStringLiteral("Invoice"));
    form->resize(shown.size);
    if (shown.back) {
        QPalette p = form->palette();
        p.setColor(QPalette::Window, *shown.back);
        form->setPalette(p);
        // A child widget does not paint its Window colour by itself, so without this the colour
        // set above would not show when the form has a parent.
        form->setAutoFillBackground(true);
    }
    for (const ShownWidget& s : shown.widgets) {
        switch (s.kind) {
        case ShownWidget::Kind::TextBox: {
            auto* e = new QLineEdit(form);
            e->setObjectName(s.name);
            e->setGeometry(s.geometry);
            e->setFont(fontOf(s));
            e->setText(s.text);
            e->setReadOnly(true);
            e->setFrame(s.border);
            e->setAlignment(alignmentOf(s));
            if (!s.toolTip.isEmpty()) e->setToolTip(s.toolTip);
            setColors(e, QPalette::Base, QPalette::Text, s);
            break;
        }
        case ShownWidget::Kind::Label: {
            auto* l = new QLabel(form);
            l->setObjectName(s.name);
            l->setGeometry(s.geometry);
            l->setFont(fontOf(s));
            l->setText(s.text);
            // The default format guesses whether a text is rich text; plain text keeps characters
            // that look like markup as they are.
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setAlignment(alignmentOf(s));
            if (s.border) l->setFrameShape(QFrame::Box);
            // A label fills its background only when asked to, unlike the line edit above, which
            // paints its own Base.
            if (s.back) l->setAutoFillBackground(true);
            setColors(l, QPalette::Window, QPalette::WindowText, s);
            break;
        }
        case ShownWidget::Kind::Line:
        case ShownWidget::Kind::Shape: {
            auto* f = new QFrame(form);
            f->setObjectName(s.name);
            f->setGeometry(s.geometry);
            f->setFrameShape(s.kind == ShownWidget::Kind::Shape ? QFrame::Box
                             : s.horizontal                    ? QFrame::HLine
                                                               : QFrame::VLine);
            // Plain draws the frame in the WindowText colour, which setColors takes from fore. A
            // raised or sunken frame would use the light and dark shades of the palette instead.
            f->setFrameShadow(QFrame::Plain);
            f->setLineWidth(s.lineWidth);
            setColors(f, QPalette::Window, QPalette::WindowText, s);
            break;
        }
        case ShownWidget::Kind::ScrollBar: {
            auto* b = new QScrollBar(Qt::Vertical, form);
            b->setObjectName(s.name);
            b->setGeometry(s.geometry);
            // The range comes before the value because setValue clamps to the current range. A new
            // scroll bar runs from 0 to 99, so a value of 150 set first would end up as 99.
            b->setRange(s.minimum, s.maximum);
            b->setValue(s.value);
            b->setSingleStep(s.singleStep);
            b->setPageStep(s.pageStep);
            break;
        }
        }
    }
    return form;
}

// -- As a .ui file -------------------------------------------------------------------

namespace {

// Helpers that each write one complete property into whichever element is open on x. They hold
// only a reference, so the stream writer must outlive this object.
struct UiWriter {
    QXmlStreamWriter& x;

    // The callback writes the typed value between the start and the end of the property element,
    // so it must close whatever it opens. number("lineWidth", 2) yields a property named lineWidth
    // that holds a number element with the text 2.
    void property(const char* name, const std::function<void()>& value) {
        x.writeStartElement(QStringLiteral("property"));
        x.writeAttribute(QStringLiteral("name"), QString::fromLatin1(name));
        value();
        x.writeEndElement();
    }
    // The element name tells the loader the type of the value: string, bool, number, enum or set.
    // The stream writer escapes special characters in v.
    void text(const char* name, const char* element, const QString& v) {
        property(name, [&] { x.writeTextElement(QString::fromLatin1(element), v); });
    }
    void boolean(const char* name, bool v) { text(name, "bool", v ? QStringLiteral("true") : QStringLiteral("false")); }
    void number(const char* name, int v) { text(name, "number", QString::number(v)); }
    void geometry(const QRect& r) {
        property("geometry", [&] {
            x.writeStartElement(QStringLiteral("rect"));
            x.writeTextElement(QStringLiteral("x"), QString::number(r.x()));
            x.writeTextElement(QStringLiteral("y"), QString::number(r.y()));
            x.writeTextElement(QStringLiteral("width"), QString::number(r.width()));
            x.writeTextElement(QStringLiteral("height"), QString::number(r.height()));
            x.writeEndElement();
        });
    }
    void font(const ShownWidget& s) {
        property("font", [&] {
            x.writeStartElement(QStringLiteral("font"));
            x.writeTextElement(QStringLiteral("family"), s.fontFamily);
            x.writeTextElement(QStringLiteral("pointsize"), QString::number(s.fontPoints));
            // Only the styles that are on get written; the others stay at the defaults of the
            // loaded font.
            if (s.bold) x.writeTextElement(QStringLiteral("bold"), QStringLiteral("true"));
            if (s.italic) x.writeTextElement(QStringLiteral("italic"), QStringLiteral("true"));
            if (s.underline) x.writeTextElement(QStringLiteral("underline"), QStringLiteral("true"));
            if (s.strikeOut) x.writeTextElement(QStringLiteral("strikeout"), QStringLiteral("true"));
            x.writeEndElement();
        });
    }
    // Full alpha loses nothing, since colorOf makes only opaque colours.
    void colorRole(const char* role, const QColor& c) {
        x.writeStartElement(QStringLiteral("colorrole"));
        x.writeAttribute(QStringLiteral("role"), QString::fromLatin1(role));
        x.writeStartElement(QStringLiteral("brush"));
        x.writeAttribute(QStringLiteral("brushstyle"), QStringLiteral("SolidPattern"));
        x.writeStartElement(QStringLiteral("color"));
        x.writeAttribute(QStringLiteral("alpha"), QStringLiteral("255"));
        x.writeTextElement(QStringLiteral("red"), QString::number(c.red()));
        x.writeTextElement(QStringLiteral("green"), QString::number(c.green()));
        x.writeTextElement(QStringLiteral("blue"), QString::number(c.blue()));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
    }
    // The colours for the active and the inactive window, as Designer writes them.
    void palette(const char* backRole, const char* foreRole, const ShownWidget& s) {
        // As in setColors, no colours means no palette property, and the loaded widget keeps the
        // palette it has.
        if (!s.back && !s.fore) return;
        property("palette", [&] {
            x.writeStartElement(QStringLiteral("palette"));
            for (const char* group : {"active", "inactive"}) {
                x.writeStartElement(QString::fromLatin1(group));
                if (s.back) colorRole(backRole, *s.back);
                if (s.fore) colorRole(foreRole, *s.fore);
                x.writeEndElement();
            }
            x.writeEmptyElement(QStringLiteral("disabled"));
            x.writeEndElement();
        });
    }
    // Flags of a set are joined by a bar, so alignment 1 becomes "Qt::AlignRight|Qt::AlignTop".
    void alignment(const ShownWidget& s) {
        const char* h = s.alignment == 1 ? "Qt::AlignRight" : s.alignment == 2 ? "Qt::AlignHCenter" : "Qt::AlignLeft";
        text("alignment", "set", QString::fromLatin1(h) + QStringLiteral("|Qt::AlignTop"));
    }
};

}  // namespace

// Elements nest as they are opened, so every start needs its end in reverse order, and out is a
// complete document only after writeEndDocument.
QByteArray uiFile(const ShownForm& shown) {
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("ui"));
    x.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
    x.writeTextElement(QStringLiteral("class"), QStringLiteral("Invoice"));
    x.writeStartElement(QStringLiteral("widget"));
    x.writeAttribute(QStringLiteral("class"), QStringLiteral("QWidget"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("Invoice"));
    UiWriter w{x};
    w.geometry(QRect(QPoint(0, 0), shown.size));
    if (shown.back) {
        // palette() takes a ShownWidget, so a temporary one carries the form's background. Its
        // fore stays unset, and therefore no WindowText colour is written.
        ShownWidget surface;
        surface.back = shown.back;
        w.palette("Window", "WindowText", surface);
        w.boolean("autoFillBackground", true);
    }
    for (const ShownWidget& s : shown.widgets) {
        const char* cls = "QLineEdit";
        // The class is chosen in a switch of its own because attributes can be written only
        // directly after the start element, before the properties that the second switch adds.
        switch (s.kind) {
        case ShownWidget::Kind::TextBox: cls = "QLineEdit"; break;
        case ShownWidget::Kind::Label: cls = "QLabel"; break;
        case ShownWidget::Kind::Line:
        case ShownWidget::Kind::Shape: cls = "QFrame"; break;
        case ShownWidget::Kind::ScrollBar: cls = "QScrollBar"; break;
        }
        x.writeStartElement(QStringLiteral("widget"));
        x.writeAttribute(QStringLiteral("class"), QString::fromLatin1(cls));
        x.writeAttribute(QStringLiteral("name"), s.name);
        w.geometry(s.geometry);
        // Each case sets the same properties as its counterpart in buildByHand, under the names
        // that Qt's property system knows.
        switch (s.kind) {
        case ShownWidget::Kind::TextBox:
            w.font(s);
            w.text("text", "string", s.text);
            w.boolean("readOnly", true);
            w.boolean("frame", s.border);
            w.alignment(s);
            if (!s.toolTip.isEmpty()) w.text("toolTip", "string", s.toolTip);
            w.palette("Base", "Text", s);
            break;
        case ShownWidget::Kind::Label:
            w.font(s);
            w.text("text", "string", s.text);
            w.text("textFormat", "enum", QStringLiteral("Qt::PlainText"));
            w.boolean("wordWrap", true);
            w.alignment(s);
            if (s.border) w.text("frameShape", "enum", QStringLiteral("QFrame::Box"));
            if (s.back) w.boolean("autoFillBackground", true);
            w.palette("Window", "WindowText", s);
            break;
        case ShownWidget::Kind::Line:
        case ShownWidget::Kind::Shape:
            w.text("frameShape", "enum",
                   s.kind == ShownWidget::Kind::Shape ? QStringLiteral("QFrame::Box")
                   : s.horizontal                    ? QStringLiteral("QFrame::HLine")
                                                     : QStringLiteral("QFrame::VLine"));
            w.text("frameShadow", "enum", QStringLiteral("QFrame::Plain"));
            w.number("lineWidth", s.lineWidth);
            w.palette("Window", "WindowText", s);
            break;
        case ShownWidget::Kind::ScrollBar:
            // By hand the orientation is a constructor argument; here it has to be a property.
            // Minimum and maximum again come before the value, so that the value is not clamped to
            // the default range.
            w.text("orientation", "enum", QStringLiteral("Qt::Vertical"));
            w.number("minimum", s.minimum);
            w.number("maximum", s.maximum);
            w.number("value", s.value);
            w.number("singleStep", s.singleStep);
            w.number("pageStep", s.pageStep);
            break;
        }
        x.writeEndElement();
    }
    x.writeEndElement();  // widget
    x.writeEndElement();  // ui
    x.writeEndDocument();
    return out;
}

}  // namespace bench
