// Text boxes grouped into the grid of cells behave as the widgets they stand
// for. Each scenario runs on a surface whose arrays are plain widgets and on
// one whose arrays are cells, and both must give the same events, statuses,
// read-back and pixels.

#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_widgets.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace paperlet::qt {
namespace {

using namespace paperlet::test;

// These ids sit beside kText, kCombo and kBar, which the same surface also uses, so none of the
// values may clash. GridOfCells numbers its columns from 100 on a toolkit of its own.
enum : WidgetId { kUnder = 20, kQty = 21, kOver = 22 };

// The order fixes the layout: layOut puts entry 0 at x 10 and entry 1 at x 80. Constructor and
// tests pass the same list to groupCells.
constexpr WidgetId kColumns[] = {kText, kQty};

// Texts and Qty are the grid's columns; Under lies beneath them, Over above.
struct Surface {
    // Builds the same widgets whichever way `cells` is set; grouping is the one difference between
    // the two surfaces, so a mismatch in a scenario comes from the cells. The order of kWidgets
    // matters, since it puts Under beneath the arrays and Over above them.
    explicit Surface(bool cells) {
        struct {
            WidgetId id;
            WidgetKind kind;
            const char* name;
            bool isArray;
        } const kWidgets[] = {
            {kUnder, WidgetKind::TextBox, "Under", false}, {kText, WidgetKind::TextBox, "Texts", true},
            {kQty, WidgetKind::TextBox, "Qty", true},      {kCombo, WidgetKind::ComboBox, "Combos", true},
            {kOver, WidgetKind::Label, "Over", false},     {kBar, WidgetKind::VScrollBar, "Bar", false},
        };
        for (const auto& w : kWidgets) EXPECT_EQ(tk.createWidget(w.id, w.kind, w.name, w.isArray), Status::Success);
        // Comes after the loop because groupCells names widgets that must already exist, and
        // before any row is loaded, so that rows 1 and 2 are loaded into an array that is already
        // grouped.
        if (cells) {
            EXPECT_EQ(tk.groupCells(kColumns), Status::Success);
        }
        EXPECT_EQ(tk.setSurfaceWidth(300), Status::Success);
        EXPECT_EQ(tk.setSurfaceHeight(200), Status::Success);
        // Attached last, so creating and sizing the widgets leaves nothing in the log.
        tk.setEventSink(&log);
    }
    // Members are destroyed in reverse order, `log` before `tk`. Detaching the sink first keeps
    // the toolkit from calling a log that is already gone while it is torn down.
    ~Surface() { tk.setEventSink(nullptr); }

    // Puts a call's status into the same list as the events. The call is an argument and has
    // finished before this runs, so events it raised on the way stand ahead of its status, and
    // comparing the lists compares that order too.
    void note(const std::string& what, Status s) { log.events.push_back(what + " " + std::to_string(int(s))); }

    // A user's click at a point of the surface, through the surface's own event path.
    void click(int x, int y) {
        QWidget* s = tk.surface();
        // Qt gives keyboard focus within the active window, so the window is shown and activated,
        // and the pending events handled, before the mouse events go out.
        s->window()->show();
        s->window()->activateWindow();
        QCoreApplication::processEvents();
        const QPointF at(x, y);
        // The button argument says what changed and the next one what is held afterwards: the
        // press has the left button in both, the release has none still held.
        QMouseEvent press(QEvent::MouseButtonPress, at, s->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(s, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, s->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(s, &release);
        // Noted after each click, so a click that raises no event at all still leaves something to
        // compare.
        log.events.push_back("focus " + tk.focusName().value_or("none"));
    }

    qt::QtToolkit tk;
    // Built from `tk`, so it has to be declared after it; the destructor deals with the opposite
    // order of destruction.
    EventLog log{tk};
};

// The grid of cells: two columns of three rows, Under and Over beside them,
// the combo box and the bar.
void layOut(Surface& s) {
    // Gives both kinds of surface the same starting picture through the public calls alone.
    // Coordinates used by the scenarios and the repaint tests are worked out from these numbers,
    // so moving anything here means checking those.
    auto& tk = s.tk;
    // Element 0 of each array exists from createWidget; only 1 and 2 need loading. A loaded
    // element starts hidden, which is why the next loop shows every cell.
    for (WidgetId id : kColumns)
        for (int32_t i = 1; i < 3; ++i) EXPECT_EQ(tk.loadElement(id, i), Status::Success);
    for (int32_t i = 0; i < 3; ++i) {
        for (int c = 0; c < 2; ++c) {
            // Cells touch without gaps: Qty[2] is at x 10 + 70 = 80 and y 10 + 2 * 22 = 54, and so
            // covers x 80 to 150 and y 54 to 76.
            const WidgetRef w{kColumns[c], i};
            EXPECT_EQ(tk.move(w, 10 + c * 70, 10 + i * 22, 70, 22), Status::Success);
            EXPECT_EQ(tk.setText(w, Prop::Text, c == 0 ? u"Item" : u"12"), Status::Success);
            EXPECT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        }
    }
    EXPECT_EQ(tk.move({kUnder, 0}, 5, 5, 200, 120), Status::Success);  // beneath the whole grid
    EXPECT_EQ(tk.setInt({kUnder, 0}, Prop::BackColor, 0x0000FFFF), Status::Success);
    EXPECT_EQ(tk.setBool({kUnder, 0}, Prop::Visible, true), Status::Success);
    // Above Texts[0] and Qty[0]. Loaded widgets lie above every designer
    // widget, loaded cells at the first cell's place: only row 0 is the same.
    EXPECT_EQ(tk.move({kOver, 0}, 60, 12, 50, 16), Status::Success);
    EXPECT_EQ(tk.setText({kOver, 0}, Prop::Text, u"over"), Status::Success);
    EXPECT_EQ(tk.setBool({kOver, 0}, Prop::Visible, true), Status::Success);
    EXPECT_EQ(tk.move({kCombo, 0}, 10, 150, 90), Status::Success);
    EXPECT_EQ(tk.setBool({kCombo, 0}, Prop::Visible, true), Status::Success);
}

// Flattens the states into one line per widget, so a failed comparison prints readable text. The
// characters are cut to one byte each, which loses nothing for the ASCII texts the scenarios set.
std::string describe(const std::vector<WidgetState>& states) {
    std::ostringstream o;
    for (const WidgetState& s : states)
        o << s.name << " v" << s.visible << " " << s.left << "," << s.top << " " << s.width << "x" << s.height << " '"
          << std::string(s.text.begin(), s.text.end()) << "' b" << s.backColor << " f" << s.foreColor << " "
          << std::string(s.font.name.begin(), s.font.name.end()) << s.font.size << (s.font.bold ? "B" : "") << " e"
          << s.enabled << " l" << s.locked << " t" << s.tabStop << " a" << s.alignment << " s" << s.borderStyle
          << " tip'" << std::string(s.toolTip.begin(), s.toolTip.end()) << "'\n";
    return o.str();
}

// Holds all that the two kinds of surface are compared by. It consists of copies, so it outlives
// the Surface it was taken from.
struct Outcome {
    std::vector<std::string> events;
    std::string states;
    std::vector<std::string> tabs;
    std::string focus;
    QImage image;
};

Outcome run(bool cells, const std::function<void(Surface&)>& scenario) {
    Surface s(cells);
    layOut(s);
    // Throws away what the layout raised; the comparison starts with the scenario's first step.
    s.log.take();
    scenario(s);
    // A braced list is evaluated from left to right, so the events are taken before the states are
    // read and the surface rendered, and nothing those calls might raise gets into the list.
    return {s.log.take(), describe(s.tk.widgetStates()), s.tk.tabOrder(), s.tk.focusName().value_or("none"),
            s.tk.render()};
}

// Sends one key to the named widget and notes both the status and where the focus is afterwards.
// An empty `index` addresses a widget that is no array element.
void key(Surface& s, const char* name, std::optional<int32_t> index, int vk, bool shift = false) {
    s.note(std::string("key ") + name, s.tk.userKey(name, index, vk, shift));
    s.log.events.push_back("focus " + s.tk.focusName().value_or("none"));
}

// One sequence of steps, run once on widgets and once on cells. The steps note statuses without
// saying which is right: the widgets' run is the expectation. Preparations that must succeed use
// EXPECT_EQ instead.
struct Scenario {
    const char* name;
    std::function<void(Surface&)> steps;
};

const Scenario kScenarios[] = {
    {"focus moves between cells and widgets, lost before got",
     [](Surface& s) {
         s.note("click Texts[0]", s.tk.userFocus("Texts", 0));
         s.note("focus Texts[2]", s.tk.setFocus({kText, 2}));
         s.note("click Qty[1]", s.tk.userFocus("Qty", 1));
         // Clicking the cell that already has the focus must bring the same events, or the same
         // silence, as it does with a widget.
         s.note("click Qty[1] again", s.tk.userFocus("Qty", 1));
         s.note("click Combos[0]", s.tk.userFocus("Combos", 0));
         s.note("click Texts[1]", s.tk.userFocus("Texts", 1));
         key(s, "Texts", 1, 40, true);
         key(s, "Qty", 2, 37);
     }},
    {"the Tab key walks cells and widgets alike",
     [](Surface& s) {
         // Changes the walk before it starts: Qty[0] asks for the first place in the tab order,
         // and Texts[1] is no longer a stop.
         s.note("tab index", s.tk.setInt({kQty, 0}, Prop::TabIndex, 0));
         s.note("no stop", s.tk.setBool({kText, 1}, Prop::TabStop, false));
         s.note("click Under", s.tk.userFocus("Under", std::nullopt));
         // Each press goes to whatever has the focus at that moment, so the walk follows the
         // toolkit and not a fixed list. The first six presses go forward, the last three back
         // with shift.
         for (int i = 0; i < 9; ++i) {
             const std::string f = s.tk.focusName().value_or("none");
             const size_t open = f.find('[');
             std::optional<int32_t> at;
             // "Qty[1]" splits at position 3 into the name "Qty" and index 1. "Under" has no
             // bracket: find gives npos, substr(0, npos) is the whole name, and the index stays
             // empty.
             if (open != std::string::npos) at = std::stoi(f.substr(open + 1));
             key(s, f.substr(0, open).c_str(), at, 9, i >= 6);
         }
     }},
    {"a cell hidden or disabled with the focus passes it on",
     [](Surface& s) {
         s.note("click Texts[1]", s.tk.userFocus("Texts", 1));
         s.note("hide", s.tk.setBool({kText, 1}, Prop::Visible, false));
         s.log.events.push_back("focus " + s.tk.focusName().value_or("none"));
         s.note("disable", s.tk.setBool({kQty, 1}, Prop::Enabled, false));
         s.log.events.push_back("focus " + s.tk.focusName().value_or("none"));
         // Clicked explicitly so that Qty[2] has the focus when it is disabled, wherever the
         // earlier steps left it.
         s.note("click Qty[2]", s.tk.userFocus("Qty", 2));
         s.note("disable", s.tk.setBool({kQty, 2}, Prop::Enabled, false));
         s.log.events.push_back("focus " + s.tk.focusName().value_or("none"));
         // From here Texts[1] is hidden and Qty[1] disabled. Setting the focus, clicking and
         // sending a key are different entry points, and each must answer for a cell as it does
         // for a widget.
         s.note("focus hidden", s.tk.setFocus({kText, 1}));
         s.note("focus disabled", s.tk.setFocus({kQty, 1}));
         s.note("click disabled", s.tk.userFocus("Qty", 1));
         s.note("key hidden", s.tk.userKey("Texts", 1, 40, false));
         s.note("key disabled", s.tk.userKey("Qty", 1, 40, false));
     }},
    {"with nowhere else to go the focus is lost",
     [](Surface& s) {
         // Takes away the other places the focus could pass to: Under stays visible but is no tab
         // stop, the combo box is hidden, and so are the five other cells. Hiding Texts[0] then
         // leaves nowhere to go.
         EXPECT_EQ(s.tk.setBool({kUnder, 0}, Prop::TabStop, false), Status::Success);
         EXPECT_EQ(s.tk.setBool({kCombo, 0}, Prop::Visible, false), Status::Success);
         for (WidgetId id : kColumns)
             for (int32_t i = 0; i < 3; ++i)
                 if (!(id == kText && i == 0)) { EXPECT_EQ(s.tk.setBool({id, i}, Prop::Visible, false), Status::Success); }
         s.note("click Texts[0]", s.tk.userFocus("Texts", 0));
         s.note("hide", s.tk.setBool({kText, 0}, Prop::Visible, false));
         s.log.events.push_back("focus " + s.tk.focusName().value_or("none"));
     }},
    {"clicks find the cell under the mouse, and what lies beneath where there is none",
     [](Surface& s) {
         // The points follow from layOut. (100, 60) is inside Qty[2], which covers x 80 to 150 and
         // y 54 to 76; (150, 100) is below the last row, which ends at y 76, but inside Under,
         // which reaches x 205 and y 125.
         s.click(15, 15);    // Texts[0]
         s.click(100, 60);   // Qty[2]
         s.click(70, 20);    // Over lies on Texts[0]: a label takes no focus
         s.click(150, 100);  // no cell: Under
         EXPECT_EQ(s.tk.setBool({kQty, 0}, Prop::Enabled, false), Status::Success);
         s.click(100, 15);  // a disabled cell takes no focus
         EXPECT_EQ(s.tk.setBool({kQty, 0}, Prop::Visible, false), Status::Success);
         s.click(100, 15);  // nor does a hidden one: Under is there
     }},
    {"loaded rows copy element 0 as it stands, hidden",
     [](Surface& s) {
         auto& tk = s.tk;
         // Rows 1 and 2 were loaded before these changes and keep their old look; only element 5,
         // loaded below, takes it over. Every property differs from what layOut left, so one that
         // is not copied shows in the states or the pixels.
         EXPECT_EQ(tk.setText({kText, 0}, Prop::Text, u"first"), Status::Success);
         EXPECT_EQ(tk.setInt({kText, 0}, Prop::BackColor, 0x00336699), Status::Success);
         EXPECT_EQ(tk.setInt({kText, 0}, Prop::ForeColor, int32_t(0x8000000D)), Status::Success);
         EXPECT_EQ(tk.setInt({kText, 0}, Prop::Alignment, 1), Status::Success);
         EXPECT_EQ(tk.setInt({kText, 0}, Prop::BorderStyle, 0), Status::Success);
         EXPECT_EQ(tk.setFloat({kText, 0}, Prop::FontSize, 11), Status::Success);
         EXPECT_EQ(tk.setBool({kText, 0}, Prop::FontBold, true), Status::Success);
         EXPECT_EQ(tk.setText({kText, 0}, Prop::FontName, u"DejaVu Serif"), Status::Success);
         EXPECT_EQ(tk.setText({kText, 0}, Prop::ToolTipText, u"<b>tip</b>"), Status::Success);
         EXPECT_EQ(tk.setBool({kText, 0}, Prop::Locked, true), Status::Success);
         EXPECT_EQ(tk.setBool({kText, 0}, Prop::Enabled, false), Status::Success);
         // Index 5 leaves 3 and 4 unloaded, so an array may have holes. Loading an index twice,
         // loading 0, which exists from the start, and loading a negative one must give the
         // widgets' statuses.
         s.note("load 5", tk.loadElement(kText, 5));
         s.note("load 5 again", tk.loadElement(kText, 5));
         s.note("load 0", tk.loadElement(kText, 0));
         s.note("load -1", tk.loadElement(kText, -1));
         // The copy was made while element 0 was disabled. Enabling element 0 now must not reach
         // the copy, which is clicked first while hidden and then again once shown and moved.
         EXPECT_EQ(tk.setBool({kText, 0}, Prop::Enabled, true), Status::Success);
         s.note("click the copy", tk.userFocus("Texts", 5));
         s.note("show the copy", tk.setBool({kText, 5}, Prop::Visible, true));
         s.note("move the copy", tk.move({kText, 5}, 150, 80, 60, 30));
         s.note("click the copy", tk.userFocus("Texts", 5));
         s.log.events.push_back("focus " + s.tk.focusName().value_or("none"));
         s.note("not loaded", tk.setText({kText, 4}, Prop::Text, u"x"));
         float f = 0;
         // Only the status counts here; `f` merely has to exist for the call.
         s.note("not loaded", tk.getFloat({kQty, 7}, Prop::Left, f));
     }},
    {"refused values leave the cell as it was",
     [](Surface& s) {
         auto& tk = s.tk;
         const WidgetRef c{kQty, 1};
         s.note("alignment 3", tk.setInt(c, Prop::Alignment, 3));
         s.note("border style 2", tk.setInt(c, Prop::BorderStyle, 2));
         s.note("bad colour", tk.setInt(c, Prop::BackColor, 0x01000000));
         // The top bit marks a system colour and the low byte is its number: 0x19 is 25 and 0x18
         // is 24. The neighbouring pair shows whether cells and widgets draw the limit at the same
         // place.
         s.note("system colour 25", tk.setInt(c, Prop::ForeColor, int32_t(0x80000019)));
         s.note("system colour 24", tk.setInt(c, Prop::ForeColor, int32_t(0x80000018)));
         s.note("fill colour", tk.setInt(c, Prop::FillColor, 0));
         s.note("shape", tk.setInt(c, Prop::Shape, 1));
         s.note("value", tk.setInt(c, Prop::Value, 1));
         s.note("x1", tk.setFloat(c, Prop::X1, 1));
         s.note("font size 0", tk.setFloat(c, Prop::FontSize, 0));
         s.note("width -1", tk.setFloat(c, Prop::Width, -1));
         // NaN makes every ordered comparison false, so a check such as "less than zero" lets it
         // through; it needs a test of its own.
         s.note("move NaN", tk.move(c, std::nanf(""), 1));
         s.note("tab index -1", tk.setInt(c, Prop::TabIndex, -1));
         s.note("tab index 1", tk.setInt(c, Prop::TabIndex, 1));
         // A start value that is no tab index, so a get that left `v` untouched would show in the
         // noted number.
         int32_t v = -1;
         s.note("get tab index", tk.getInt(c, Prop::TabIndex, v));
         s.log.events.push_back("tab index " + std::to_string(v));
         s.note("get border width", tk.getInt(c, Prop::BorderWidth, v));
         bool b = false;
         s.note("get tab stop", tk.getBool(c, Prop::TabStop, b));
         s.note("set height", tk.setFloat(c, Prop::Height, 30));
         s.note("set left", tk.setFloat(c, Prop::Left, 200));
         // layOut gave Qty[1] this very text. Whether setting it again raises a change event must
         // not depend on the kind of surface; the next step sets a different text, with a line
         // break in it.
         s.note("same text", tk.setText(c, Prop::Text, u"12"));
         s.note("new text", tk.setText(c, Prop::Text, u"345\r\nsix"));
     }},
};

// The parameter is an index into kScenarios. A test's name carries only that number, hence the
// scenario's own name in each message.
class CellGridScenario : public ::testing::TestWithParam<size_t> {};

TEST_P(CellGridScenario, CellsBehaveAsTheWidgetsTheyStandFor) {
    const Scenario& sc = kScenarios[GetParam()];
    // Each run builds and destroys a surface of its own, so no focus, window or kept image passes
    // from one to the other.
    const Outcome widgets = run(false, sc.steps);
    const Outcome cells = run(true, sc.steps);
    EXPECT_EQ(cells.events, widgets.events) << sc.name;
    EXPECT_EQ(cells.states, widgets.states) << sc.name;
    EXPECT_EQ(cells.tabs, widgets.tabs) << sc.name;
    EXPECT_EQ(cells.focus, widgets.focus) << sc.name;
    // Two null images compare equal, so without this a render that failed on both sides would
    // pass.
    ASSERT_FALSE(cells.image.isNull());
    EXPECT_TRUE(cells.image == widgets.image) << sc.name;
}

// The range follows the array's size, so a scenario added to kScenarios runs without further
// change.
INSTANTIATE_TEST_SUITE_P(Scenarios, CellGridScenario, ::testing::Range(size_t(0), std::size(kScenarios)));

// The pixels a shown window has on screen, as its last repaints left them.
QImage onScreen(QWidget* surface) {
    // Repaints that are due wait in the event queue; handling them first makes the grab show the
    // latest change. The format is converted because QImage's comparison treats different formats
    // as different images.
    QCoreApplication::processEvents();
    QWidget* win = surface->window();
    return win->screen()->grabWindow(win->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A toolkit whose only widgets are columns of text boxes grouped into the
// grid: column c's rows `pitch` pixels apart, each `width` by `height`,
// shown where `shown(row)` says, with the text `text(column, row)` gives.
struct GridOfCells {
    // The tests fill this with designated initializers, which must follow the order of
    // declaration: moving a member breaks them. A height below the pitch leaves a gap between
    // rows, 2 pixels for 18 and 20.
    struct Layout {
        std::vector<std::string> names;
        int rows = 1;
        int width = 60, height = 20, pitch = 20;
        std::function<std::u16string(int, int)> text = [](int, int) { return std::u16string(); };
        std::function<bool(int)> shown = [](int) { return true; };
    };

    explicit GridOfCells(const Layout& layout) {
        for (size_t c = 0; c < layout.names.size(); ++c) {
            ids.push_back(WidgetId(100 + c));
            EXPECT_EQ(tk.createWidget(ids.back(), WidgetKind::TextBox, layout.names[c], true), Status::Success);
        }
        // Grouped while each array has only element 0; the rows loaded below are cells from the
        // start.
        EXPECT_EQ(tk.groupCells(ids), Status::Success);
        // The surface fits the columns and rows exactly, so a whole render covers every cell. A
        // test that wants rows out of sight lowers the height afterwards.
        EXPECT_EQ(tk.setSurfaceWidth(float(layout.width * int(ids.size()))), Status::Success);
        EXPECT_EQ(tk.setSurfaceHeight(float(layout.pitch * layout.rows)), Status::Success);
        for (size_t c = 0; c < ids.size(); ++c)
            for (int r = 0; r < layout.rows; ++r) {
                const WidgetRef w{ids[c], r};
                // Row 0 came with createWidget. The others are loaded after row 0 has been placed
                // and start as hidden copies of it, so each is moved and given its visibility
                // explicitly.
                if (r > 0) {
                    EXPECT_EQ(tk.loadElement(w.id, r), Status::Success);
                }
                EXPECT_EQ(tk.move(w, float(int(c) * layout.width), float(r * layout.pitch), float(layout.width),
                                  float(layout.height)),
                          Status::Success);
                const std::u16string t = layout.text(int(c), r);
                if (!t.empty()) {
                    EXPECT_EQ(tk.setText(w, Prop::Text, t), Status::Success);
                }
                EXPECT_EQ(tk.setBool(w, Prop::Visible, layout.shown(r)), Status::Success);
            }
    }

    QtToolkit tk;
    std::vector<WidgetId> ids;
};

// Widens byte by byte, which is right for ASCII such as the digits passed here.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(CellGrid, ACellMovedRetextedOrHiddenIsRepaintedWhereItWasAndWhereItIs) {
    Surface s(true);
    layOut(s);
    QWidget* win = s.tk.surface()->window();
    win->show();
    QCoreApplication::processEvents();
    // The changes build on one another and on the same window: "show again" brings back the cell
    // that "hide" took away two steps before, and "grow" widens Qty[2] from 70 to 120 after its
    // text was replaced.
    struct {
        const char* what;
        std::function<void(QtToolkit&)> change;
    } const kChanges[] = {
        {"move", [](QtToolkit& tk) { EXPECT_EQ(tk.move({kText, 2}, 160, 120, 80, 30), Status::Success); }},
        {"retext", [](QtToolkit& tk) { EXPECT_EQ(tk.setText({kQty, 2}, Prop::Text, u"9999"), Status::Success); }},
        {"recolour", [](QtToolkit& tk) { EXPECT_EQ(tk.setInt({kQty, 1}, Prop::BackColor, 0x000000FF), Status::Success); }},
        {"hide", [](QtToolkit& tk) { EXPECT_EQ(tk.setBool({kText, 0}, Prop::Visible, false), Status::Success); }},
        {"grow", [](QtToolkit& tk) { EXPECT_EQ(tk.setFloat({kQty, 2}, Prop::Width, 120), Status::Success); }},
        {"show again", [](QtToolkit& tk) { EXPECT_EQ(tk.setBool({kText, 0}, Prop::Visible, true), Status::Success); }},
    };
    for (const auto& c : kChanges) {
        const QImage before = onScreen(s.tk.surface());
        c.change(s.tk);
        const QImage after = onScreen(s.tk.surface());
        // The screen holds what partial repaints left, the render draws the whole surface. Pixels
        // not repainted at a cell's old place would stay on screen and make the two differ.
        const QImage fresh = s.tk.render();
        ASSERT_EQ(after.size(), fresh.size()) << c.what;
        // Guards the test itself: a change that altered nothing would make the next check pass
        // without proving anything.
        EXPECT_FALSE(after == before) << c.what;
        EXPECT_TRUE(after == fresh) << c.what;
    }
}

// Cells in sight are copied from images of how they looked, kept between
// paints. Whatever changes, the screen must show what widgets of their own
// draw afresh: texts passed on from cell to cell as a scroll does, each look
// a text box has, the focused cell, and the system colours changing.
TEST(CellGrid, CellsCopiedFromEarlierPaintsLookAsDrawnAfresh) {
    // One look for each of the six cells, mixing fixed and system colours, so that the palette
    // change below affects some cells and leaves others.
    struct Look {
        int16_t alignment, borderStyle;
        int32_t back, fore;
    } const kLooks[] = {
        {0, 0, 0x00FFFFFF, 0}, {1, 0, systemColor(5), systemColor(8)}, {2, 1, 0x0000C0FF, 0x00800000},
        {1, 1, systemColor(15), 0x000000FF}, {0, 1, 0x00E0E0E0, systemColor(18)}, {2, 0, systemColor(5), 0x00008000},
    };
    const std::u16string kTexts[] = {u"Item", u"12.50", u"two\nlines", u"a text wider than its cell", u"", u"7"};
    // Plays the same steps on either kind of surface and returns 11 frames: 0 to 7 for the texts,
    // 8 with the focus on Texts[2], 9 with the changed palette and 10 with the old one back.
    const auto shown = [&](bool cells) {
        Surface s(cells);
        layOut(s);
        QtToolkit& tk = s.tk;
        for (int i = 0; i < 6; ++i) {
            // Number i goes to column i % 2 and row i / 2, so 3 is Qty[1]. The text loop below
            // uses the same numbering.
            const WidgetRef w{kColumns[i % 2], i / 2};
            EXPECT_EQ(tk.setInt(w, Prop::Alignment, kLooks[i].alignment), Status::Success);
            EXPECT_EQ(tk.setInt(w, Prop::BorderStyle, kLooks[i].borderStyle), Status::Success);
            EXPECT_EQ(tk.setInt(w, Prop::BackColor, kLooks[i].back), Status::Success);
            EXPECT_EQ(tk.setInt(w, Prop::ForeColor, kLooks[i].fore), Status::Success);
        }
        tk.surface()->window()->show();
        std::vector<QImage> frames;
        for (int step = 0; step < 8; ++step) {
            // In each step a cell takes the text its successor had: cell 0 shows "Item", then
            // "12.50", which cell 1 showed in another look. An image picked by text alone would be
            // wrong. Steps 6 and 7 repeat the texts of 0 and 1, so looks already painted come
            // back.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(tk.setText({kColumns[i % 2], i / 2}, Prop::Text, kTexts[(i + step) % 6]), Status::Success);
            frames.push_back(onScreen(tk.surface()));
        }
        EXPECT_EQ(tk.userFocus("Texts", 2), Status::Success);
        frames.push_back(onScreen(tk.surface()));
        const QPalette before = tk.surface()->palette();
        QPalette changed = before;
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Button, QPalette::ButtonText})
            changed.setColor(role, QColor(40, 90, 160));
        // An image drawn with the old system colours must not be reused after this, nor one drawn
        // with the changed colours once the old palette is back.
        tk.surface()->setPalette(changed);
        frames.push_back(onScreen(tk.surface()));
        tk.surface()->setPalette(before);
        frames.push_back(onScreen(tk.surface()));
        return frames;
    };
    const std::vector<QImage> cells = shown(true);
    const std::vector<QImage> widgets = shown(false);
    ASSERT_EQ(cells.size(), widgets.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(cells[i] == widgets[i]) << "frame " << i;
    // Without this, cells and widgets that both ignored the palette would agree and pass.
    EXPECT_FALSE(cells[9] == cells[8]) << "the system colours show";
    EXPECT_TRUE(cells[10] == cells[8]);
}

// A repaint within a painted rectangle paints only from that rectangle up;
// what shows must still be what a whole fresh render gives.
TEST(CellGrid, ARepaintOverPaintedRectanglesShowsThemAsAFreshRender) {
    Surface s(true);
    layOut(s);
    QtToolkit& tk = s.tk;
    // Beside the Under box, which hides the surface behind the rest of the grid.
    ASSERT_EQ(tk.paintRectangle(0, 0, 299, 199, 0x00C0C0C0), Status::Success);     // the whole surface
    // The cell is moved to x 220 to 290 and y 135 to 157, wholly inside this rectangle; the next
    // one crosses only its middle, x 240 to 260.
    ASSERT_EQ(tk.paintRectangle(210, 128, 299, 199, 0x00E0E0E0), Status::Success);  // where a cell goes
    ASSERT_EQ(tk.paintRectangle(240, 140, 260, 170, 0x000000FF), Status::Success);  // across part of it
    tk.surface()->window()->show();
    // The picture is not needed. The call lets the first full paint finish, so the repaints that
    // follow are those the changes ask for.
    onScreen(tk.surface());
    const std::function<void()> kChanges[] = {
        [&] { EXPECT_EQ(tk.move({kQty, 2}, 220, 135, 70, 22), Status::Success); },
        [&] { EXPECT_EQ(tk.setText({kQty, 2}, Prop::Text, u"77"), Status::Success); },
        [&] { EXPECT_EQ(tk.setBool({kQty, 2}, Prop::Visible, false), Status::Success); },
        [&] { EXPECT_EQ(tk.setBool({kQty, 2}, Prop::Visible, true), Status::Success); },
    };
    for (size_t i = 0; i < std::size(kChanges); ++i) {
        kChanges[i]();
        const QImage shown = onScreen(tk.surface());
        EXPECT_TRUE(shown == tk.render()) << "change " << i;
        if (i == 2) {
            // The cell is hidden: the rectangles show where it was, in their order.
            EXPECT_EQ(shown.pixelColor(215, 150), QColor(0xE0, 0xE0, 0xE0));
            // This point lies within the hidden cell's place and the third rectangle, so red here
            // proves both that the cell is gone and that the last rectangle is on top. In
            // 0x000000FF the low byte is red. The point before it is in the second rectangle
            // alone, the one after it in the first alone.
            EXPECT_EQ(shown.pixelColor(250, 150), QColor(0xFF, 0, 0));
            EXPECT_EQ(shown.pixelColor(205, 130), QColor(0xC0, 0xC0, 0xC0));
        }
    }
}

// The cells a paint looks at are found by row where a column runs down in
// order; whatever the columns look like, they must be exactly the visible
// cells that meet the area, in the order a full walk gives.
TEST(CellGrid, TheCellsMeetingAnAreaAreThoseAFullWalkFinds) {
    struct Column {
        const char* what;
        std::vector<PixelRect> rows;  // an empty one: no cell loaded there
    };
    std::vector<PixelRect> grid, shuffled, taller;
    // 37 and 200 have no common factor, so `shuffled` uses each of the 200 heights once, out of
    // order. In `taller`, row 50 reaches from 855 to 1255 while row 51 ends at 889, so the bottoms
    // do not rise steadily although the tops do.
    for (int32_t r = 0; r < 200; ++r) {
        grid.push_back({10, 5 + 17 * r, 60, 17});
        shuffled.push_back({80, 5 + 17 * ((r * 37) % 200), 60, 17});
        taller.push_back({150, 5 + 17 * r, 30, r == 50 ? 400 : 17});  // a bottom that goes back up after it
    }
    std::vector<PixelRect> gaps = grid;
    gaps[7] = {};
    const Column kColumns[] = {{"in order", grid}, {"shuffled", shuffled}, {"a tall row", taller}, {"a gap", gaps}};
    // The areas take in the top, the middle, a single pixel line, the end, a strip above all
    // cells, and everything. In the line at y 1000 lies row 58 of `grid`, 991 to 1008, but 58 % 5
    // is 3: it is hidden, and the right answer is no cell.
    const PixelRect kAreas[] = {{0, 0, 300, 40}, {0, 400, 300, 300}, {12, 1000, 20, 1}, {0, 3390, 300, 50},
                                {0, -50, 300, 40}, {0, 0, 300, 4000}};
    for (const Column& column : kColumns) {
        // Sized once and not grown, because `cells` points into it. Both are declared before the
        // grid that is given them, and so outlive it.
        std::vector<WidgetSettings> settings(column.rows.size());
        std::vector<WidgetSettings*> cells;
        for (size_t i = 0; i < column.rows.size(); ++i) {
            settings[i].index = int32_t(i);
            settings[i].bounds = column.rows[i];
            settings[i].visible = i % 5 != 3;
            cells.push_back(column.rows[i].empty() ? nullptr : &settings[i]);
        }
        CellGrid g;
        g.addColumn(&cells, "Cells");
        for (const PixelRect& area : kAreas) {
            std::vector<int32_t> expected, found;
            // The reference is a plain walk in row order. The lists are compared whole, so a cell
            // found twice or out of order fails as well as a missing one.
            for (const WidgetSettings* c : cells)
                if (c && c->visible && c->bounds.intersects(area)) expected.push_back(c->index);
            g.forEachVisibleIn(area, [&](const WidgetSettings& c) { found.push_back(c.index); });
            EXPECT_EQ(found, expected) << column.what << " in " << area.x << "," << area.y << " " << area.w << "x"
                                       << area.h;
        }
        // Moved out of order, and told so.
        settings[4].bounds.y = 3000;
        g.cellsMoved();
        std::vector<int32_t> found;
        g.forEachVisibleIn({0, 2990, 300, 30}, [&](const WidgetSettings& c) { found.push_back(c.index); });
        EXPECT_NE(std::find(found.begin(), found.end(), 4), found.end()) << column.what;
    }
}

// A render of a long grid draws thousands of cells in one paint, each text
// different: what the grid keeps of them stays within a few megabytes.
TEST(CellGrid, ImagesKeptOfAWholeLongGridStayBounded) {
    constexpr int kRows = 1000;
    GridOfCells grid({.names = {"Col100", "Col101", "Col102"}, .rows = kRows, .width = 80,
                      .text = [](int c, int r) { return u16(std::to_string(c * kRows + r)); }});
    QtToolkit& tk = grid.tk;
    const QImage first = tk.render();
    ASSERT_FALSE(first.isNull());
    // The second render may copy kept images where the first had to draw; the pixels must not
    // tell.
    EXPECT_TRUE(tk.render() == first);
    const auto* cells = tk.surface()->findChild<CellGridWidget*>(QStringLiteral("Cells"));
    ASSERT_NE(cells, nullptr);
    // A grid that kept nothing would satisfy both limits, so this makes sure that there is
    // something to limit.
    EXPECT_GT(cells->looks().size(), 0u);
    EXPECT_LE(cells->looks().size(), 4096u);
    // 3000 cells of 80 by 20 come to 4,800,000 pixels, more than the 4,194,304 allowed, so keeping
    // an image of every cell would fail here even though their number is below 4096.
    EXPECT_LE(cells->looks().pixels(), int64_t(4) << 20);
}

TEST(CellGrid, TheGridWidgetIsNamedAndHoldsNoWidgetPerCell) {
    Surface s(true);
    layOut(s);
    // An ungrouped array has a child widget named after each element, as the test of refused
    // groupings relies on; here the lookup must find none.
    EXPECT_EQ(s.tk.surface()->findChild<QWidget*>(QStringLiteral("Texts[1]")), nullptr);
    ASSERT_NE(s.tk.surface()->findChild<QWidget*>(QStringLiteral("Cells")), nullptr);
    EXPECT_EQ(s.tk.widgetState("Qty[2]").value().text, u"12");
    EXPECT_EQ(s.tk.groupCells(kColumns), Status::InvalidArgument);  // once only
}

TEST(CellGrid, GroupingRefusesWhatIsNoArrayOfTextBoxes) {
    // The second id is the wrong one in each pair: an array of combo boxes, a text box that is no
    // array, a column named twice, and an id no widget has.
    const WidgetId kBad[][2] = {{kText, kCombo}, {kText, kUnder}, {kText, kText}, {kText, 99}};
    for (const auto& ids : kBad) {
        Surface s(false);
        EXPECT_EQ(s.tk.groupCells(ids), Status::InvalidArgument) << ids[1];
        // A refusal must leave the arrays as widgets, even though the first id of the pair was a
        // good one.
        EXPECT_NE(s.tk.surface()->findChild<QWidget*>(QStringLiteral("Texts[0]")), nullptr);
    }
}

// The grid at its largest: nine columns of 1925 rows, refilled a row at a time.
TEST(CellGrid, AFullGridRendersAndRefills) {
    constexpr int kRows = 1925;
    constexpr int kCols = 9;
    GridOfCells grid({.names = {"Col0", "Col1", "Col2", "Col3", "Col4", "Col5", "Col6", "Col7", "Col8"},
                      .rows = kRows, .width = 75});
    QtToolkit& tk = grid.tk;
    // Lowered from 1925 * 20 = 38500 to 500, which leaves 25 rows in sight. All 17325 cells are
    // still refilled and counted.
    const std::vector<WidgetId>& ids = grid.ids;
    // The surface shows the first rows; the rest lie beyond its bottom.
    EXPECT_EQ(tk.setSurfaceHeight(500), Status::Success);
    QWidget* win = tk.surface()->window();
    win->show();
    auto refill = [&](int first) {
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                // Raising `first` by one gives each row the text the row below it had, as
                // scrolling by a line does. After the last refill, with `first` at 2, row 1924
                // holds "R1926".
                const std::string n = "R" + std::to_string(first + r);
                const std::u16string t(n.begin(), n.end());
                ASSERT_EQ(tk.setText({ids[size_t(c)], r}, Prop::Text, t), Status::Success);
            }
        // Runs once per refill, after all the texts are set, so the repaints due are done before
        // the next refill begins.
        QCoreApplication::processEvents();
    };
    for (int step = 0; step < 3; ++step) refill(step);
    EXPECT_EQ(tk.widgetStates().size(), size_t(kRows * kCols));
    EXPECT_EQ(tk.widgetState("Col8[1924]").value().text, u"R1926");
    const QImage image = tk.render();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(onScreen(tk.surface()) == image);
    EXPECT_EQ(tk.userFocus("Col4", 10), Status::Success);
    EXPECT_EQ(tk.focusName(), "Col4[10]");
}

// Without the logic's stored lines the table is the rows on screen, its
// headers the arrays' names; a hidden row keeps its place, unseen.
TEST(CellGridAccessibility, TheGridIsATableOfItsRowsWithTheArraysAsColumns) {
    GridOfCells cells({.names = {"Item", "Qty"}, .rows = 3, .height = 18,
                       .shown = [](int r) { return r != 1; }});  // row 1 hidden
    QtToolkit& tk = cells.tk;
    ASSERT_EQ(tk.setText({cells.ids[1], 2}, Prop::Text, u"4.5"), Status::Success);

    QWidget* grid = tk.surface()->findChild<QWidget*>(QStringLiteral("Cells"));
    ASSERT_NE(grid, nullptr);
    // Qt keeps the interface and owns it; the test must not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(a, nullptr);
    QAccessibleTableInterface* table = a->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 2);
    // Three rows of two cells: the hidden row counts, and the headers are not children.
    ASSERT_EQ(a->childCount(), 6);
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(a->indexOfChild(c), i);
        EXPECT_EQ(c->role(), QAccessible::Cell);
        EXPECT_TRUE(c->state().readOnly);
        ASSERT_NE(c->tableCellInterface(), nullptr);
        // Children run along the rows: number 3 is row 1, column 1. The hidden row is therefore
        // children 2 and 3, which are present but marked invisible.
        EXPECT_EQ(c->tableCellInterface()->rowIndex(), i / 2);
        EXPECT_EQ(c->tableCellInterface()->columnIndex(), i % 2);
        EXPECT_EQ(c->state().invisible, i / 2 == 1) << i;
        EXPECT_TRUE(c->text(QAccessible::Description).startsWith(i % 2 ? QStringLiteral("Qty") : QStringLiteral("Item")));
    }
    QAccessibleInterface* qty = table->cellAt(2, 1);
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->text(QAccessible::Value), QStringLiteral("4.5"));
    ASSERT_NE(qty->textInterface(), nullptr);
    EXPECT_EQ(qty->textInterface()->text(0, -1), QStringLiteral("4.5"));
    // Rows count from 0, so 3 is the first one past the end, and asking for it gives null.
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
    // The grid's extent is its cells', not the surface's.
    EXPECT_EQ(a->rect().size(), QSize(120, 58));
}

}  // namespace
}  // namespace paperlet::qt
