// A one-line scroll of the grid moves the rows' texts and the rows' pixels
// instead of writing and painting every row again. What the form then holds
// and shows must be exactly what writing and painting everything gives.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/qt/qt_toolkit.h"
#include "support/recording_toolkit.h"
#include "support/test_locale.h"

#include <paperlet/PaperletWidget.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace paperlet {
namespace {

using nlohmann::json;

// Line i of the store: every column different from its neighbours', some
// numbers zero (an empty cell), one description long enough to be cut into
// rows of its own.
json lineCall(int i) {
    const std::string description =
        i == 7 ? std::string(5000, 'x') : "Article " + std::to_string(i) + (i % 3 ? "" : " with a longer name");
    json call = {"AddTrans", "ART-" + std::to_string(1000 + i), description, i % 4 ? "pc" : "box"};
    // Quantity, price, discount, subtotal, tax and total.
    for (const double n :
         {i % 5 ? double(i) : 0.0, 1.25 * i, i % 3 ? 0.0 : 1.5, 2.0 * i, i % 7 ? 0.5 * i : 0.0, 2.5 * i})
        call.push_back(n);
    return call;
}

// The grid of `rows` rows over `lines` stored lines, and over the rows a
// label, a shape, a slanting line, a dashed rule and a solid rule that ends
// among the rows.
json scrollForm(int rows, int lines) {
    json f = json::array({
        {"Width", 400},
        {"Height", 40 + 17 * (rows + 3) + 10},
        {"BackColor", 16777215},
        {"FormType", 1},
        {"Start"},
        {"AddLabel"},
        {"llSetDimensions", 150, 62, 80, 30},
        {"llBackColor", 65535},
        {"llVisible", true},
        {"Label", 0, "over the rows"},
        {"AddShape"},
        {"sSetDimensions", 40, 100, 60, 40},
        {"sShapeType", 2},
        {"sBorderStyle", 1},
        {"sBorderWidth", 2},
        {"sVisible", true},
        {"AddLine"},
        {"lnSetDimensions", 20, 300, 130, 180},
        {"lnBorderStyle", 1},
        {"lnVisible", true},
        {"AddLine"},
        {"lnSetDimensions", 250, 250, 80, 200},
        {"lnBorderStyle", 2},
        {"lnVisible", true},
        {"AddLine"},
        {"lnSetDimensions", 330, 330, 50, 120},
        {"lnBorderStyle", 1},
        {"lnBorderWidth", 3},
        {"lnVisible", true},
        {"AddTransaction"},
        {"tFontName", "Arial"},
        {"tFontSize", 8},
        {"tSetColumnWidths", 60, 90, 30, 30, 40, 30, 40, 30, 40},
        {"tDisplayLines", rows},
        {"tShowDeposit", true},
        {"tShowTotal", true},
        {"tTabIndex", 1},
        {"tSetDimensions", 5, 40, 395},
        {"tBorderColor", 8421504},
        {"tShowGrid", true},
        {"tGridColor", 14737632},
        {"TransactionCount", lines},
    });
    for (int i = 1; i <= lines; ++i) f.push_back(lineCall(i));
    f.push_back({"Finish"});
    return f;
}

// Where two pictures differ: how many pixels, and the rectangle round them.
std::string difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "different sizes";
    int n = 0;
    QRect round;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++n;
                round |= QRect(x, y, 1, 1);
            }
    if (n == 0) return "";
    return std::to_string(n) + " pixels in " + std::to_string(round.x()) + "," + std::to_string(round.y()) + " " +
           std::to_string(round.width()) + "x" + std::to_string(round.height());
}

// The form in a window of the host's, straight in its layout.
struct Host {
    QWidget window;
    Paperlet* form = new Paperlet;

    Host(const json& calls, QSize size) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(form);
        window.resize(size);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        for (const host::CallResult& r : host::play(calls, *form, &PaperletAccess::toolkit(*form)).calls)
            EXPECT_FALSE(failed(r.status)) << r.member;
        QApplication::processEvents();
    }
    QScrollBar* bar() const { return form->findChild<QScrollBar*>(QStringLiteral("InvoiceVScroll")); }
    QWidget* cells() const { return form->findChild<QWidget*>(QStringLiteral("Cells")); }

    // The pixels the window has on screen, as its repaints left them, and
    // the window drawn afresh.
    QImage onScreen() {
        // What the loop runs may post more to paint: twice.
        QApplication::processEvents();
        QApplication::processEvents();
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage fresh() { return window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
    // Where the screen, once the loop has run, differs from a fresh drawing.
    std::string unlikeFresh() {
        const QImage shown = onScreen();
        return difference(shown, fresh());
    }
};

// The area a widget's paints covered since the last look.
struct PaintedArea : QObject {
    int64_t pixels = 0;
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(ev)->region()) pixels += int64_t(r.width()) * r.height();
        return false;
    }
    int64_t take() { return std::exchange(pixels, 0); }
};

TEST(GridScroll, AScrolledFormShowsWhatAFreshPaintOfItShows) {
    struct {
        const char* what;
        QSize window;
        int viewAt;  // where the host's view of the form is scrolled to
    } const kWindows[] = {
        {"the whole form in sight", {460, 480}, 0},
        {"the form scrolled in a small window", {360, 220}, 60},
    };
    for (const auto& w : kWindows) {
        Host host(scrollForm(20, 80), w.window);
        if (auto* view = host.form->findChild<QScrollArea*>(QStringLiteral("PaperletView")))
            view->verticalScrollBar()->setValue(w.viewAt);
        QScrollBar* bar = host.bar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(host.cells(), nullptr);
        PaintedArea painted;
        host.cells()->installEventFilter(&painted);
        ASSERT_EQ(host.unlikeFresh(), "") << w.what;
        const int64_t whole = int64_t(host.cells()->width()) * host.cells()->height();

        struct {
            const char* what;
            std::function<void()> step;
            bool moved;  // whether the step moves pixels rather than painting the rows
            std::function<void()> before = [] {};
        } const kSteps[] = {
            {"a line down", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, true},
            {"another", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, true},
            {"a line up", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, true},
            {"a page down", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, false},
            {"a line down with a cell focused", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, true,
             [&] { EXPECT_EQ(PaperletAccess::toolkit(*host.form).userFocus("Qty", 3), Status::Success); }},
            {"a jump back up", [&] { bar->setValue(4); }, false},
            {"a line down onto the long description", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
             true},
            {"a line down past it", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, true},
            {"a line down with the label changed just before",
             [&] {
                 EXPECT_EQ(host.form->Label(0, QStringLiteral("changed")), Status::Success);
                 bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             },
             true},
            {"to the end", [&] { bar->setValue(bar->maximum()); }, false},
            {"a line up from the end", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, true},
        };
        for (const auto& s : kSteps) {
            s.before();
            host.onScreen();
            painted.take();
            s.step();
            const QImage shown = host.onScreen();
            const int64_t area = painted.take();
            const std::string what = std::string(w.what) + ", " + s.what;
            ASSERT_FALSE(shown.isNull()) << what;
            EXPECT_EQ(difference(shown, host.fresh()), "") << what;
            if (s.moved) {
                EXPECT_LT(area, whole / 4) << what << ": the rows were painted again";
            }
        }
    }
}

// The wheel over the cells scrolls three lines a notch, a line at a time as
// the bar's arrows do; a fine wheel's parts of a notch add up to lines.
TEST(GridScroll, TheWheelOverTheCellsStepsTheLinesByTheSharedStep) {
    Host host(scrollForm(20, 80), {460, 480});
    QScrollBar* bar = host.bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(host.cells(), nullptr);
    std::vector<int> heard;
    QObject::connect(host.form, &Paperlet::scrolled, host.form, [&](int value, int) { heard.push_back(value); });
    // The surface takes the mouse for the widgets over it.
    QWidget* surface = host.cells()->parentWidget();
    while (surface && !surface->inherits("paperlet::qt::SurfaceWidget")) surface = surface->parentWidget();
    ASSERT_NE(surface, nullptr);
    const std::optional<WidgetState> cell = PaperletAccess::toolkit(*host.form).widgetState("Qty[0]");
    ASSERT_TRUE(cell);
    const QPointF at(cell->left + 2, cell->top + 2);
    const auto turn = [&](int delta) {
        QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &wheel);
        QApplication::processEvents();
    };
    const int step = bar->singleStep();
    turn(-120);
    EXPECT_EQ(bar->value(), 3 * step);
    EXPECT_EQ(heard, (std::vector<int>{step, 2 * step, 3 * step}));
    heard.clear();
    for (int i = 0; i < 4; ++i) turn(-30);
    EXPECT_EQ(bar->value(), 6 * step);
    EXPECT_EQ(heard.size(), 3u);
    turn(120);
    EXPECT_EQ(bar->value(), 3 * step);
    EXPECT_EQ(host.unlikeFresh(), "");
}

// A host that changes the form while it hears of the step: the step paints
// what changed as well.
TEST(GridScroll, AChangeMadeWhileTheStepIsHeardIsShown) {
    Host host(scrollForm(20, 80), {460, 480});
    QObject::connect(host.form, &Paperlet::scrolled, host.form, [&](int value, int) {
        EXPECT_EQ(host.form->Label(0, QString::number(value)), Status::Success);
        EXPECT_EQ(host.form->lnSetDimensions(330, 330, 50 + value, 120), Status::Success);
    });
    for (int i = 0; i < 3; ++i) {
        host.bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(host.unlikeFresh(), "") << "step " << i;
    }
}

// Two controls play the same calls: one on the recording toolkit, whose every
// scroll writes every row, and one on the headless toolkit, whose scrolls
// move the texts where they can. After every call the rows read the same.
TEST(GridScroll, MovedTextsAreWhatWritingEveryRowGives) {
    test::RecordingToolkit recording;
    headless::HeadlessToolkit headless;
    test::TestLocale locale{"C"};
    ControlInterface written(recording, locale);
    ControlInterface moved(headless, locale);
    constexpr int kRows = 6;
    const json form = scrollForm(kRows, 40);
    for (const json& call : form) {
        EXPECT_FALSE(failed(host::playCall(call, written, nullptr).status)) << call.dump();
        EXPECT_FALSE(failed(host::playCall(call, moved, &headless).status)) << call.dump();
    }
    const auto scrollTo = [&](int32_t v) {
        recording.props[{element(InvoiceVScroll), Prop::Value}] = v;
        written.control().InvoiceVScroll_Change();
        EXPECT_EQ(headless.userScroll("InvoiceVScroll", v), Status::Success);
    };
    const auto both = [&](const json& call) {
        EXPECT_FALSE(failed(host::playCall(call, written, nullptr).status)) << call.dump();
        EXPECT_FALSE(failed(host::playCall(call, moved, &headless).status)) << call.dump();
    };
    struct {
        const char* what;
        std::function<void()> change;
    } const kChanges[] = {
        {"one line down", [&] { scrollTo(1); }},
        {"two more",
         [&] {
             scrollTo(2);
             scrollTo(3);
         }},
        {"three at once", [&] { scrollTo(6); }},
        {"one up", [&] { scrollTo(5); }},
        {"four up", [&] { scrollTo(1); }},
        {"past the long description",
         [&] {
             for (int v = 2; v <= 9; ++v) scrollTo(v);
         }},
        {"a whole page", [&] { scrollTo(15); }},
        {"the store made longer",
         [&] {
             both({"TransactionCount", 60});
             scrollTo(16);
         }},
        {"a line written into the store",
         [&] {
             both(lineCall(41));
             scrollTo(17);
         }},
        {"down to slots never written",
         [&] {
             scrollTo(36);
             scrollTo(37);
             scrollTo(38);
         }},
        // The lower maximum pulls the value down, and the bar tells so.
        {"the store made shorter",
         [&] {
             both({"TransactionCount", 30});
             scrollTo(24);
             scrollTo(23);
         }},
        {"back up",
         [&] {
             scrollTo(18);
             scrollTo(12);
         }},
        {"the same value again", [&] { scrollTo(12); }},
    };
    const char* const kColumns[] = {"InventNo", "Description", "Unit", "Qty",  "UnitPrice",
                                    "Discount", "SubTotal",    "Tax",  "Total"};
    for (const auto& c : kChanges) {
        c.change();
        for (size_t k = 0; k < std::size(kColumns); ++k)
            for (int32_t r = 0; r < kRows; ++r) {
                const std::string name = std::string(kColumns[k]) + "[" + std::to_string(r) + "]";
                const auto state = headless.widgetState(name);
                ASSERT_TRUE(state) << name;
                const auto it = recording.props.find({element(Widget(InventNo + k), r), Prop::Text});
                const std::u16string expected =
                    it == recording.props.end() ? u"" : std::get<std::u16string>(it->second);
                EXPECT_TRUE(state->text == expected) << c.what << ": " << name;
            }
    }
}

}  // namespace
}  // namespace paperlet
