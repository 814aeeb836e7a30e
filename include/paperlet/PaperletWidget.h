#pragma once
// Paperlet as a Qt widget: create it, parent it into a window, and call its
// members. Each interface member is a method of the same name that returns
// its status; the same members are reachable by name, dispatch id or slot
// through invoke().
//
// The class lives in namespace paperlet, like the rest of the public API; a
// host that wants the short name writes `using paperlet::Paperlet;`.
//
// The widget sits in a layout like any other: the Width and Height members
// size the control's surface, sizeHint() reports that size (no larger than
// the screen) and minimumSizeHint() a small one. Where the host makes the
// widget smaller than the surface, it scrolls the surface itself, with scroll
// bars only where they are needed; where larger, the surface stays at its
// size in the top left corner and the rest shows the window's background. A
// widget without a parent, a window of its own, takes the surface's size up
// to the screen's.
//
// Each member with a text or a truth value has a Qt form beside the
// interface's: QString for a text and bool for a truth value
// (cbText(QStringLiteral("Paid")), tbVisible(true)). A pointer to a member
// is taken as &Interface::cbText, the interface's own form.
//
// All members must be called on the thread that runs the QApplication; from
// another thread a member, invoke(), print() and setColumnHeader() do nothing
// and return WrongThread (0x8001010E), and renderImage() gives a null image. Two
// members, Start and tGridColor, process waiting window messages before they
// return; delete the widget with deleteLater(), never
// with delete from inside an event that such a member lets run.

#include <paperlet/interface.h>
#include <paperlet/status.h>
#include <paperlet/variant.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPagedPaintDevice;

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The parameters of the Qt forms, by the type members.def names.
#define PAPERLET_QT_TYPE_Int16 ::paperlet::Int16
#define PAPERLET_QT_TYPE_Int32 ::paperlet::Int32
#define PAPERLET_QT_TYPE_Double ::paperlet::Double
#define PAPERLET_QT_TYPE_Bool bool
#define PAPERLET_QT_TYPE_String const QString&
#define PAPERLET_QT_PASS_Int16(v) v
#define PAPERLET_QT_PASS_Int32(v) v
#define PAPERLET_QT_PASS_Double(v) v
#define PAPERLET_QT_PASS_Bool(v) ::paperlet::Bool((v) ? -1 : 0)
#define PAPERLET_QT_PASS_String(v) (v).toStdU16String()
#define PAPERLET_QT_IS_Int16 false
#define PAPERLET_QT_IS_Int32 false
#define PAPERLET_QT_IS_Double false
#define PAPERLET_QT_IS_Bool true
#define PAPERLET_QT_IS_String true
#define PAPERLET_QT_DECL(flag, name, ty) PAPERLET_QT_TYPE_##ty name
#define PAPERLET_QT_CALL(flag, name, ty) PAPERLET_QT_PASS_##ty(name)
#define PAPERLET_QT_DIFFERS(flag, name, ty) PAPERLET_QT_IS_##ty

namespace paperlet {

namespace detail {
// Whether a member has a Qt form of its own: a text or a truth value among
// its parameters.
template <typename... B>
constexpr bool anyQtForm(B... differs) {
    return (false || ... || differs);
}
}  // namespace detail

struct PaperletAccess;

class PAPERLET_CXX_API Paperlet : public QWidget, public Interface {
    Q_OBJECT

public:
    explicit Paperlet(QWidget* parent = nullptr);
    ~Paperlet() override;
    Paperlet(const Paperlet&) = delete;
    Paperlet& operator=(const Paperlet&) = delete;

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    Status name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) override;
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

    // The Qt forms: the same members with QString texts and bool truth values.
    // Each is a template only so that a member of numbers alone, whose Qt
    // form would repeat its own, has none.
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                        \
    template <typename = void>                                                                \
        requires(detail::anyQtForm(PAPERLET_FOR_EACH(PAPERLET_QT_DIFFERS, __VA_ARGS__)))      \
    Status name(PAPERLET_FOR_EACH(PAPERLET_QT_DECL, __VA_ARGS__)) {                           \
        return name(PAPERLET_FOR_EACH(PAPERLET_QT_CALL, __VA_ARGS__));                        \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

    // Dispatch with automation-style coercion of the arguments, in interface
    // order with the assigned value of a property put last; an Empty variant
    // is an omitted optional argument. Names ignore letter case.
    Status invoke(std::string_view name, std::span<const Variant> args);
    Status invokeDispId(uint32_t dispid, std::span<const Variant> args);
    Status invokeSlot(int slot, std::span<const Variant> args);

    // Plays a form description, as the `paperlet` command plays a form file:
    // UTF-8 JSON, an array of calls, each the member name and its arguments
    // in interface order (["Width", 640], ["AddTrans", "A-1", null, ...]),
    // user actions ("@focus", "@key", ...) included. Every call is made, in
    // order, also after one fails. Success when every call succeeded, else
    // the status of the first that failed; a text that is no form
    // description (malformed JSON, no array, larger than 64 MiB) plays
    // nothing and gives InvalidArgument. `failures`, when given, receives a
    // line for each failure ("playJson: call 3 (Widht): 0x80020006 Unknown
    // name"), and nothing when none failed.
    Status playJson(std::string_view json, std::vector<std::string>* failures = nullptr);
    // The Qt form, for a text read with QFile::readAll() or made as a QString.
    template <typename = void>
    Status playJson(const QByteArray& json, QStringList* failures = nullptr) {
        std::vector<std::string> lines;
        const Status s = playJson(std::string_view(json.constData(), size_t(json.size())), failures ? &lines : nullptr);
        if (failures) {
            failures->clear();
            for (const std::string& line : lines) failures->append(QString::fromStdString(line));
        }
        return s;
    }
    template <typename = void>
    Status playJson(const QString& json, QStringList* failures = nullptr) {
        return playJson(json.toUtf8(), failures);
    }

    // The form as drawn, `scale` device pixels per surface pixel.
    QImage renderImage(double scale = 1.0) const;
    // Prints the form onto a paged device (a QPrinter set up by the platform's
    // print dialog, a QPdfWriter) in the device's own page layout, only the
    // pages of its page ranges when it has any. Each page
    // shows the placed items the host marked for printing, as the screen
    // shows them, and the grid with the next of its stored lines; the totals
    // show on the last page, and every page carries its number. The form is
    // scaled down to fit the printable area when it is larger, never up; the
    // screen is not disturbed. InvalidArgument when the device cannot be
    // painted on (a file that cannot be written).
    Status print(QPagedPaintDevice& device) const;
    // The state of every widget of the form as JSON (see the widget dump).
    std::string dumpJson() const;
    // The header a screen reader says for grid column `column` (0 to 8:
    // "Item" ... "Total"); an empty text gives the column its own back.
    Status setColumnHeader(int column, const QString& header);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the user does on the form (include/paperlet/events.def). A row or
    // stored line of none is -1; a stored line is its slot in the store,
    // from 1. Emitted on the widget's thread once the user's key or click is
    // handled, from the event loop, never inside a member call (an event of a
    // call is emitted when the outermost call returns). A slot may call
    // members, and delete the widget (at once or with deleteLater()).
signals:
    // The focus moved to a cell (`widget` its column, `index` its displayed
    // row, `line` the stored line it shows), a total box or the scroll bar
    // (`index` and `line` -1), or a placed item (`widget` its array,
    // "Texts", `index` its element). Also emitted when a scroll brings
    // another line into the focused cell, after scrolled().
    void focusMoved(const QString& widget, int index, int line);
    // No widget of the form has the focus any more.
    void focusLeft();
    // Enter or a double click on a cell of a row that shows a stored line.
    void lineActivated(const QString& column, int row, int line);
    // The grid's scroll bar took `value`, and the rows were refilled;
    // `firstLine` is the stored line the first row shows, or -1.
    void scrolled(int value, int firstLine);

protected:
    void resizeEvent(QResizeEvent* ev) override;
    // A right-to-left layoutDirection (the widget's own, or the one it takes
    // from its parent or the application) lays the form out mirrored.
    void changeEvent(QEvent* ev) override;

private:
    friend struct PaperletAccess;
    struct Impl;

    // Tell the layout the surface's new size; a window of its own takes it.
    void followSurface();

    std::unique_ptr<Impl> impl_;
};

}  // namespace paperlet
