// The benchmark: every figure is the median of per-pair ratios between
// Paperlet and a Qt peer measured in the same run, side by side in turns
// (A B A B ...), so that the noise of a shared machine falls on both alike.
// Each case checks the status of every form call and what each step did, and
// reports nothing for a case where any of it failed. scripts/bench.sh builds
// this in Release and runs it; nothing else runs it.
//
//   paperlet_bench inproc EXAMPLES_DIR WORK_DIR   the cases inside one process
//   paperlet_bench scroll                         the scroll cases only (for a second display)
//   paperlet_bench members                        the member-call cases only
//   paperlet_bench tabs                           the Tab key over many stops only
//   paperlet_bench procs PAPERLET LABEL_GRAB EXAMPLES_DIR WORK_DIR
//                                                 whole processes: time and peak memory
//   paperlet_bench boxes [WORK_DIR]               the 32,000 text boxes only: time, then memory
//   paperlet_bench boxes-memory paperlet|qlabel N memory per item, in a process of its own
//   paperlet_bench profile scroll|build|member EXAMPLES_DIR   the part callgrind measures
//
// [SECTION] Helpers
// [SECTION] Scrolling the grid by one line
// [SECTION] Building the invoice
// [SECTION] 32,000 placed text boxes
// [SECTION] Member calls
// [SECTION] Whole processes
// [SECTION] Profiling
// [SECTION] main

#include "bench_support.h"
#include "forms.h"
#include "peers.h"

#include <paperlet/PaperletWidget.h>
#include <paperlet/paperlet.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#ifdef PAPERLET_BENCH_UILOADER
#include <QUiLoader>
#endif

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace bench {
namespace {

using paperlet::Paperlet;

// [SECTION] Helpers -----------------------------------------------------------------

// The window a user has: 1024 x 768.
constexpr int kWindowWidth = 1024, kWindowHeight = 768;

void heading(const std::string& title) {
    std::cout << "\n" << title << "\n";
    std::cout.flush();
}

// Runs a case; a refusal withholds its figures and the run goes on.
bool attempt(const std::string& what, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const Refused& r) {
        reportRefused(what, r.what());
    } catch (const std::exception& e) {
        reportRefused(what, std::string("unexpected: ") + e.what());
    }
    return false;
}

std::string platformName() { return QApplication::platformName().toStdString(); }

// How many operations make one measurement of about `target` seconds.
int batchFor(double secondsEach, double target = 0.03) {
    if (secondsEach <= 0) return 1000;
    return std::clamp(int(target / secondsEach), 1, 1000);
}

// [SECTION] Scrolling the grid by one line --------------------------------------------

// One step of a vertical scroll bar, as a click on its down arrow makes it,
// then the event loop until the step is painted.
double stepBar(QScrollBar* bar, int steps, PaintWatch& watch, const char* who) {
    if (bar->value() + steps > bar->maximum()) {
        bar->setValue(bar->minimum());
        settle(watch);
    }
    const int start = bar->value();
    int64_t paints = 0;
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < steps; ++i) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        paints += settle(watch);
    }
    const double t = secondsSince(t0);
    if (bar->value() != start + steps)
        throw Refused(std::string(who) + ": the scroll bar stands at " + std::to_string(bar->value()) +
                      " after " + std::to_string(steps) + " steps from " + std::to_string(start));
    if (paints < steps) throw Refused(std::string(who) + ": a step painted nothing");
    return t / steps;
}

// The invoice grid with `rows` rows in a 1024 x 768 window, the way a Qt
// host places a control: straight in the window's QVBoxLayout, which gives
// the widget what the window has room for; the widget scrolls the rest.
class PaperletScroll {
public:
    PaperletScroll(int rows, QPoint at, PaintWatch& watch) : watch_(watch), rows_(rows) {
        const PreparedForm form = prepareForm("scroll form of " + std::to_string(rows) + " rows", scrollForm(rows));
        window_.setWindowTitle(QStringLiteral("Paperlet"));
        auto* layout = new QVBoxLayout(&window_);
        form_ = new Paperlet;
        layout->addWidget(form_);
        window_.resize(kWindowWidth, kWindowHeight);
        window_.move(at);
        play(*form_, form);
        window_.show();
        settle(watch_);
        if (window_.size() != QSize(kWindowWidth, kWindowHeight))
            throw Refused("the window grew to " + std::to_string(window_.width()) + "x" +
                          std::to_string(window_.height()));
        bar_ = form_->findChild<QScrollBar*>(QStringLiteral("InvoiceVScroll"));
        if (!bar_) throw Refused("the form has no InvoiceVScroll");
        if (bar_->maximum() != kStoredLines - rows)
            throw Refused("InvoiceVScroll runs to " + std::to_string(bar_->maximum()) + ", not " +
                          std::to_string(kStoredLines - rows));
    }
    double steps(int k) { return stepBar(bar_, k, watch_, "Paperlet"); }

    // The first row shows the line the scroll bar stands at.
    void checkShown() const {
        if (window_.size() != QSize(kWindowWidth, kWindowHeight)) throw Refused("the window changed its size");
        const nlohmann::json dump = nlohmann::json::parse(form_->dumpJson());
        const std::string expected = documentLines()[size_t(bar_->value())].item;
        for (const nlohmann::json& w : dump["widgets"])
            if (w["name"] == "InventNo[0]") {
                if (w.value("text", "") != expected)
                    throw Refused("Paperlet's first row shows " + w.value("text", "") + ", not " + expected);
                return;
            }
        throw Refused("the dump has no InventNo[0]");
    }
    // Rows in sight: those of the form that the widget shows.
    int rowsInSight() const {
        const int top = kScrollFormTop + 1;
        return std::clamp((form_->height() - top + 16) / 17, 0, rows_);
    }

private:
    PaintWatch& watch_;
    int rows_;
    QWidget window_;
    Paperlet* form_ = nullptr;
    QScrollBar* bar_ = nullptr;
};

// A QTableView as it comes, over a model of the same 32,767 lines, in a
// window of the same size.
class TableScroll {
public:
    TableScroll(QPoint at, PaintWatch& watch) : watch_(watch) {
        window_.setWindowTitle(QStringLiteral("QTableView"));
        auto* layout = new QVBoxLayout(&window_);
        view_ = new QTableView;
        view_->setModel(&model_);
        layout->addWidget(view_);
        window_.resize(kWindowWidth, kWindowHeight);
        window_.move(at);
        window_.show();
        settle(watch_);
    }
    double steps(int k) {
        QScrollBar* bar = view_->verticalScrollBar();
        const double t = stepBar(bar, k, watch_, "QTableView");
        // Scrolled by items, the view's top row is the scroll bar's value.
        if (view_->rowAt(0) != bar->value())
            throw Refused("QTableView's top row is " + std::to_string(view_->rowAt(0)) + ", not " +
                          std::to_string(bar->value()));
        return t;
    }
    int rowsInSight() const { return view_->viewport()->height() / std::max(1, view_->rowHeight(0)); }

private:
    PaintWatch& watch_;
    LineModel model_;
    QWidget window_;
    QTableView* view_ = nullptr;  // the window's
};

struct ScrollGoal {
    int rows;
    double goal;
    const char* goalText;
};
constexpr ScrollGoal kScrollGoals[] = {{20, 1.0, "<= 1.0"}, {200, 1.0, "<= 1.0"}, {1925, 2.0, "<= 2.0"}};

void scrollCases(int rounds) {
    heading("One-line scroll, " + std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) +
            " window, platform " + platformName() +
            " (each control straight in the window's QVBoxLayout: Paperlet, a default QTableView)");
    for (const ScrollGoal& g : kScrollGoals) {
        const std::string what =
            "one-line scroll in a layout, " + std::to_string(g.rows) + " rows [" + platformName() + "]";
        attempt(what, [&] {
            PaintWatch watch;
            // Side by side, so that neither window covers the other on a real display.
            PaperletScroll a(g.rows, QPoint(0, 0), watch);
            TableScroll b(QPoint(kWindowWidth + 16, 0), watch);
            const int ka = batchFor(a.steps(3)), kb = batchFor(b.steps(3));
            const auto m = interleave({{"Paperlet", [&] { return a.steps(ka); }},
                                       {"QTableView", [&] { return b.steps(kb); }}},
                                      rounds);
            a.checkShown();
            report({what, formatSeconds(summarize(m[0]).median) + " a step (" + std::to_string(a.rowsInSight()) +
                              " rows in sight)",
                    "QTableView " + formatSeconds(summarize(m[1]).median) + " a step (" +
                        std::to_string(b.rowsInSight()) + " rows in sight)",
                    summarize(ratios(m[0], m[1])), g.goalText, g.goal});
        });
    }
}

// [SECTION] Building the invoice ---------------------------------------------------------

void invoiceCases(const std::string& examples, const std::string& work, int rounds) {
    heading("Building examples/invoice.json's form, shown and painted in a 1024x768 window");
    const std::string what = "building the invoice";
    attempt(what, [&] {
        PaintWatch watch;
        QWidget host;
        host.resize(kWindowWidth, kWindowHeight);
        host.show();
        settle(watch);
        const PreparedForm invoice = readPreparedForm(examples + "/invoice.json");

        // The peers build what the finished form shows, read from the form itself.
        ShownForm shown;
        {
            Paperlet probe(&host);
            play(probe, invoice);
            shown = shownFormOfDump(probe.dumpJson());
        }
        settle(watch);
        const QByteArray ui = uiFile(shown);
        {
            QFile out(QString::fromStdString(work + "/invoice.ui"));
            if (out.open(QIODevice::WriteOnly)) out.write(ui);
        }
        std::cout << "  the peers' form: " << shown.count(ShownWidget::Kind::TextBox) << " QLineEdit, "
                  << shown.count(ShownWidget::Kind::Label) << " QLabel, "
                  << shown.count(ShownWidget::Kind::Line) + shown.count(ShownWidget::Kind::Shape) << " QFrame, "
                  << shown.count(ShownWidget::Kind::ScrollBar) << " QScrollBar (" << work << "/invoice.ui)\n";

        const auto timed = [&](const std::function<QWidget*()>& build, size_t expectChildren) {
            const Clock::time_point t0 = Clock::now();
            QWidget* form = build();
            form->show();
            settle(watch);
            const double t = secondsSince(t0);
            if (expectChildren) {
                const qsizetype children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
                if (size_t(children) != expectChildren)
                    throw Refused("a peer built " + std::to_string(children) + " widgets, not " +
                                  std::to_string(expectChildren));
            }
            delete form;
            QApplication::processEvents();
            return t;
        };
        std::vector<Side> sides;
        sides.push_back({"Paperlet", [&] {
                             return timed(
                                 [&] {
                                     auto* p = new Paperlet(&host);
                                     play(*p, invoice);
                                     return p;
                                 },
                                 0);
                         }});
#ifdef PAPERLET_BENCH_UILOADER
        QUiLoader loader;
        sides.push_back({"QUiLoader", [&] {
                             return timed(
                                 [&] {
                                     QByteArray bytes = ui;
                                     QBuffer in(&bytes);
                                     in.open(QIODevice::ReadOnly);
                                     QWidget* w = loader.load(&in, &host);
                                     if (!w) throw Refused("QUiLoader: " + loader.errorString().toStdString());
                                     return w;
                                 },
                                 shown.widgets.size());
                         }});
#endif
        sides.push_back({"by hand", [&] { return timed([&] { return buildByHand(shown, &host); }, shown.widgets.size()); }});

        const auto m = interleave(sides, rounds);
        const std::string mine = formatSeconds(summarize(m[0]).median);
        size_t k = 1;
#ifdef PAPERLET_BENCH_UILOADER
        report({"building the invoice vs QUiLoader", mine,
                "QUiLoader " + formatSeconds(summarize(m[k]).median) + " from the .ui",
                summarize(ratios(m[0], m[k])), "<= 0.5", 0.5});
        ++k;
#else
        reportRefused("building the invoice vs QUiLoader", "built without Qt UiTools (qt6-tools-dev)");
#endif
        report({"building the invoice vs the same widgets by hand", mine,
                "by hand " + formatSeconds(summarize(m[k]).median), summarize(ratios(m[0], m[k])), "<= 1.0", 1.0});
    });
}

// [SECTION] 32,000 placed text boxes ------------------------------------------------------

constexpr int kBoxes = 32000;

// The boxes' form built and shown in a 1024 x 768 QScrollArea.
QWidget* buildPaperletBoxes(const PreparedForm& form) {
    auto* p = new Paperlet;
    play(*p, form);
    return p;
}

// The same as QLabels on a widget of the same size.
QWidget* buildLabelBoxes(const std::vector<QString>& texts) {
    const int n = int(texts.size());
    auto* w = new QWidget;
    w->resize(boxesSurfaceWidth(n), boxesSurfaceHeight(n));
    for (int i = 0; i < n; ++i) {
        auto* l = new QLabel(w);
        l->setGeometry((i % kBoxesPerRow) * kBoxWidth, (i / kBoxesPerRow) * kBoxHeight, kBoxWidth, kBoxHeight);
        l->setText(texts[size_t(i)]);
    }
    return w;
}

// The boxes of a built form show the texts the form gave them.
void checkBoxTexts(Paperlet& built, int n) {
    const nlohmann::json dump = nlohmann::json::parse(built.dumpJson());
    int found = 0;
    for (const nlohmann::json& w : dump["widgets"]) {
        const std::string name = w.value("name", "");
        if (name.rfind("Texts[", 0) != 0) continue;
        const int i = std::atoi(name.c_str() + 6);
        if (w.value("text", "") != boxText(i))
            throw Refused(name + " shows \"" + w.value("text", "") + "\", not \"" + boxText(i) + "\"");
        ++found;
    }
    if (found != n) throw Refused("the form has " + std::to_string(found) + " text boxes, not " + std::to_string(n));
}

std::vector<QString> boxTexts(int n) {
    std::vector<QString> t;
    for (int i = 0; i < n; ++i) t.push_back(QString::fromStdString(boxText(i)));
    return t;
}

void boxesCases(int rounds) {
    heading("32,000 placed text boxes, built and shown in a 1024x768 QScrollArea");
    const std::string what = "32,000 placed text boxes: time";
    attempt(what, [&] {
        PaintWatch watch;
        QScrollArea area;
        area.resize(kWindowWidth, kWindowHeight);
        area.show();
        settle(watch);
        const PreparedForm form = prepareForm("32,000 text boxes", boxesForm(kBoxes));
        const std::vector<QString> texts = boxTexts(kBoxes);
        {
            std::unique_ptr<QWidget> few(buildPaperletBoxes(prepareForm("16 text boxes", boxesForm(16))));
            checkBoxTexts(*static_cast<Paperlet*>(few.get()), 16);
        }
        // How much of each build is creating the widgets, and how much is
        // showing them and painting what the window shows, kept beside.
        std::vector<double> creating[2];
        const auto timed = [&](int side, const std::function<QWidget*()>& build) {
            const Clock::time_point t0 = Clock::now();
            QWidget* built = build();
            creating[side].push_back(secondsSince(t0));
            area.setWidget(built);
            settle(watch);
            const double t = secondsSince(t0);
            delete area.takeWidget();
            QApplication::processEvents();
            return t;
        };
        const auto m = interleave({{"Paperlet", [&] { return timed(0, [&] { return buildPaperletBoxes(form); }); }},
                                   {"QLabel", [&] { return timed(1, [&] { return buildLabelBoxes(texts); }); }}},
                                  rounds);
        const auto split = [&](int side) {
            const double all = summarize(m[size_t(side)]).median, made = summarize(creating[side]).median;
            return formatSeconds(all) + " (" + formatSeconds(made) + " creating, " + formatSeconds(all - made) +
                   " showing and painting)";
        };
        report({what, split(0), "QLabel x32,000 " + split(1), summarize(ratios(m[0], m[1])), "<= 1.0", 1.0});
    });
}

// [SECTION] The Tab key over many stops ---------------------------------------------------

// `count` shown text boxes through the C interface: the boxes' form, with
// every box marked a stop at index 1 when `stops` says so.
paperlet_control* tabStopsControl(int count, bool stops) {
    nlohmann::json form = nlohmann::json::array();
    for (const nlohmann::json& call : boxesForm(count)) {
        form.push_back(call);
        if (stops && call[0] == "tbVisible") {
            form.push_back({"tbTabStop", true});
            form.push_back({"tbTabIndex", 1});
        }
    }
    paperlet_control* c = nullptr;
    if (paperlet_create(nullptr, &c) != PAPERLET_OK) throw Refused("paperlet_create failed");
    for (const nlohmann::json& call : form) {
        std::vector<paperlet_variant> args;
        std::vector<std::string> texts;
        texts.reserve(call.size());
        for (size_t i = 1; i < call.size(); ++i) {
            paperlet_variant v{};
            if (call[i].is_boolean()) {
                v.vt = PAPERLET_VT_BOOL;
                v.value.boolean = call[i].get<bool>() ? -1 : 0;
            } else if (call[i].is_number_integer()) {
                v.vt = PAPERLET_VT_I4;
                v.value.i4 = call[i].get<int32_t>();
            } else {
                texts.push_back(call[i].get<std::string>());
                v.vt = PAPERLET_VT_UTF8;
                v.length = -1;
                v.value.utf8 = texts.back().c_str();
            }
            args.push_back(v);
        }
        if (paperlet_invoke(c, call[0].get<std::string>().c_str(), args.data(), args.size()) != PAPERLET_OK)
            throw Refused(call.dump() + " failed: " + paperlet_last_error());
    }
    return c;
}

void countFocusMoves(paperlet_control*, const paperlet_event* e, void* data) {
    if (e->kind == PAPERLET_EVENT_FOCUS_MOVED) ++*static_cast<long*>(data);
}

// The boxes as stops, where each press moves the focus on; and as the
// boxes' form makes them, no stops, where a press finds none and leaves the
// form to the window's next widget (on Qt, through the window's focus chain).
void tabCase(int rounds, bool stops) {
    const std::string what = stops ? "20,000 Tabs over 32,767 text-box stops / 20,000 over 10"
                                   : "20,000 Tabs over 32,767 text boxes, no stops / 20,000 over 10";
    attempt(what, [&] {
        struct Form {
            paperlet_control* c = nullptr;
            long moves = 0;
            ~Form() {
                if (c) paperlet_destroy(c);
            }
        } big, small;
        big.c = tabStopsControl(32767, stops);
        small.c = tabStopsControl(10, stops);
        for (Form* f : {&big, &small}) {
            if (paperlet_set_event_handler(f->c, &countFocusMoves, &f->moves) != PAPERLET_OK)
                throw Refused("paperlet_set_event_handler failed");
            // The first press also gives the window its first focus.
            if (paperlet_user_tab(f->c, 0) != PAPERLET_OK) throw Refused("the first Tab failed");
        }
        // Each measurement is 2,000 presses; ten rounds make the 20,000.
        const int presses = 2000;
        const auto tabs = [&](Form& f) {
            const long before = f.moves;
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < presses; ++i)
                if (paperlet_user_tab(f.c, 0) != PAPERLET_OK) throw Refused(std::string("a Tab failed: ") + paperlet_last_error());
            const double t = secondsSince(t0) / presses;
            // Every press moved the focus to another stop, or none did.
            if (f.moves - before != (stops ? presses : 0))
                throw Refused(std::to_string(f.moves - before) + " focus moves for " + std::to_string(presses) + " Tabs");
            return t;
        };
        const auto m = interleave({{"32,767 boxes", [&] { return tabs(big); }}, {"10 boxes", [&] { return tabs(small); }}},
                                  rounds);
        report({what, formatSeconds(summarize(m[0]).median) + " a Tab",
                "over 10 " + formatSeconds(summarize(m[1]).median) + " a Tab", summarize(ratios(m[0], m[1])),
                "<= 20", 20.0});
    });
}

void tabCases(int rounds) {
    heading("The Tab key: 20,000 presses over 32,767 shown text boxes and over 10");
    tabCase(rounds, true);
    tabCase(rounds, false);
}

// Memory per item in a process of its own: the growth of the resident set
// and of the heap from just before the form is built to when it is shown.
int boxesMemory(const std::string& kind, int n) {
    PaintWatch watch;
    QScrollArea area;
    area.resize(kWindowWidth, kWindowHeight);
    area.show();
    settle(watch);
    const bool paperlet = kind == "paperlet";
    if (!paperlet && kind != "qlabel") {
        std::cerr << "boxes-memory: paperlet or qlabel\n";
        return 2;
    }
    try {
        const PreparedForm form = paperlet ? prepareForm("text boxes", boxesForm(n)) : PreparedForm{};
        const std::vector<QString> texts = paperlet ? std::vector<QString>{} : boxTexts(n);
        // What the first form of a kind loads once (fonts, styles, glyphs) is
        // loaded by a small one first, which stays.
        const PreparedForm small = prepareForm("16 text boxes", boxesForm(16));
        QScrollArea warm;
        warm.resize(200, 200);
        warm.setWidget(paperlet ? buildPaperletBoxes(small) : buildLabelBoxes(boxTexts(16)));
        if (paperlet) checkBoxTexts(*static_cast<Paperlet*>(warm.widget()), 16);
        warm.show();
        settle(watch);

        const size_t rss0 = residentBytes(), heap0 = heapBytes();
        area.setWidget(paperlet ? buildPaperletBoxes(form) : buildLabelBoxes(texts));
        settle(watch);
        const size_t rss1 = residentBytes(), heap1 = heapBytes();
        std::cout << "rss_per_item " << double(rss1 - rss0) / n << "\nheap_per_item " << double(heap1 - heap0) / n
                  << "\n";
    } catch (const Refused& r) {
        std::cerr << r.what() << "\n";
        return 3;
    }
    return 0;
}

// [SECTION] Member calls ---------------------------------------------------------------------

void memberCases(int rounds) {
    heading("A member put (tbForeColor on a text box), 20,000 calls a measurement");
    attempt("member put", [&] {
        paperlet_control* c = nullptr;
        if (paperlet_create(nullptr, &c) != PAPERLET_OK) throw Refused("paperlet_create failed");
        std::unique_ptr<paperlet_control, decltype(&paperlet_destroy)> owner(c, &paperlet_destroy);
        const auto call = [&](const char* name, std::vector<paperlet_variant> args) {
            if (const paperlet_status s = paperlet_invoke(c, name, args.data(), args.size()); s != PAPERLET_OK)
                throw Refused(std::string(name) + " failed: " + paperlet_last_error());
        };
        const auto i4 = [](int32_t v) {
            paperlet_variant a{};
            a.vt = PAPERLET_VT_I4;
            a.value.i4 = v;
            return a;
        };
        call("Width", {i4(640)});
        call("Height", {i4(400)});
        call("Start", {});
        call("AddTextBox", {});
        call("tbSetDimensions", {i4(10), i4(10), i4(100), i4(18)});
        void* qw = nullptr;
        if (paperlet_qwidget(c, &qw) != PAPERLET_OK || !qw) throw Refused("paperlet_qwidget failed");
        auto* widget = qobject_cast<Paperlet*>(static_cast<QWidget*>(qw));
        if (!widget) throw Refused("the C interface's widget is no paperlet::Paperlet");
        uint32_t dispid = 0;
        if (paperlet_find_member("tbForeColor", nullptr, &dispid) != PAPERLET_OK) throw Refused("no tbForeColor");
        MemberSlots exposed(widget);

        constexpr int kCalls = 20000;
        // Two colours in turn, so that every call changes the text box.
        const auto colour = [](int i) { return i & 1 ? 0x0000FF : 0x000000; };
        const auto measure = [&](const std::function<bool(int)>& one) {
            int failures = 0;
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < kCalls; ++i) failures += one(i) ? 0 : 1;
            const double t = secondsSince(t0) / kCalls;
            QApplication::processEvents();
            if (failures) throw Refused(std::to_string(failures) + " calls failed");
            return t;
        };
        const auto m = interleave(
            {{"by name", [&] {
                  return measure([&](int i) {
                      const paperlet_variant v = i4(colour(i));
                      return paperlet_invoke(c, "tbForeColor", &v, 1) == PAPERLET_OK;
                  });
              }},
             {"by dispatch id", [&] {
                  return measure([&](int i) {
                      const paperlet_variant v = i4(colour(i));
                      return paperlet_invoke_dispid(c, dispid, &v, 1) == PAPERLET_OK;
                  });
              }},
             {"direct", [&] { return measure([&](int i) { return widget->tbForeColor(colour(i)) == paperlet::Status::Success; }); }},
             {"invokeMethod", [&] {
                  return measure([&](int i) {
                      return QMetaObject::invokeMethod(&exposed, "tbForeColor", Qt::DirectConnection,
                                                       Q_ARG(int, colour(i))) &&
                             exposed.status == paperlet::Status::Success;
                  });
              }}},
            rounds);
        const auto med = [&](size_t k) { return formatSeconds(summarize(m[k]).median); };
        report({"member put by name, C interface / direct C++ call", med(0) + " by name",
                "direct " + med(2), summarize(ratios(m[0], m[2])), "<= 3", 3});
        report({"member put by dispatch id, C interface / direct C++ call", med(1) + " by dispatch id",
                "direct " + med(2), summarize(ratios(m[1], m[2])), "<= 1.5", 1.5});
        report({"member put by name, C interface / QMetaObject::invokeMethod by name", med(0) + " by name",
                "invokeMethod " + med(3), summarize(ratios(m[0], m[3])), "<= 0.25", 0.25});
    });
}

// [SECTION] Whole processes ------------------------------------------------------------------

struct ProcessRun {
    double seconds = 0;     // wall clock from fork to exit
    double peakBytes = 0;   // the child's largest resident set
    int status = -1;        // its exit status, -1 when it did not exit
    std::string out;        // its standard output, when captured
};

// Runs a command to its end; its output goes to `outputPath`, or is captured
// when that is empty. Its standard error is kept apart for a failure's message.
ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& outputPath,
                      const std::string& errorPath) {
    int pipeFds[2] = {-1, -1};
    const bool capture = outputPath.empty();
    if (capture && pipe(pipeFds) != 0) throw Refused("pipe failed");
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw Refused("fork failed");
    if (pid == 0) {
        const int out = capture ? pipeFds[1] : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        if (capture) close(pipeFds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    ProcessRun r;
    if (capture) {
        close(pipeFds[1]);
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) r.out.append(buffer, size_t(n));
        close(pipeFds[0]);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) throw Refused("wait4 failed");
    r.seconds = secondsSince(t0);
    r.peakBytes = double(usage.ru_maxrss) * 1024;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Runs a command that must exit with 0 and, when `product` is given, write it.
ProcessRun runChecked(const std::vector<std::string>& argv, const std::string& output, const std::string& product,
                      const std::string& work) {
    if (!product.empty()) std::filesystem::remove(product);
    const std::string err = work + "/stderr.txt";
    ProcessRun r = runProcess(argv, output, err);
    if (r.status != 0)
        throw Refused(argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " exited with " +
                      std::to_string(r.status) + ": " + firstLine(err));
    if (!product.empty()) {
        std::error_code ec;
        if (std::filesystem::file_size(product, ec) == 0 || ec) throw Refused(argv[0] + " wrote no " + product);
    }
    return r;
}

// The memory of each text box against each QLabel: a process of its own for
// every measurement (boxes-memory), offscreen, in turns.
void boxesMemoryCase(const std::string& work, int memoryPairs) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    attempt("32,000 placed text boxes: memory each", [&] {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        struct PerItem {
            double rss = -1, heap = -1;
        };
        const auto perItem = [&](const char* kind) {
            const ProcessRun r = runChecked({self, "boxes-memory", kind, std::to_string(kBoxes)}, "", "", work);
            std::istringstream in(r.out);
            std::string key;
            PerItem p;
            while (in >> key) {
                if (key == "rss_per_item") in >> p.rss;
                else if (key == "heap_per_item") in >> p.heap;
            }
            if (p.rss < 0 || p.heap < 0) throw Refused(std::string("boxes-memory ") + kind + " reported nothing");
            return p;
        };
        std::vector<double> heapMine, heapPeer;
        const auto m = interleave({{"Paperlet", [&] {
                                        const PerItem p = perItem("paperlet");
                                        heapMine.push_back(p.heap);
                                        return p.rss;
                                    }},
                                   {"QLabel", [&] {
                                        const PerItem p = perItem("qlabel");
                                        heapPeer.push_back(p.heap);
                                        return p.rss;
                                    }}},
                                  memoryPairs, false);
        const Summary mine = summarize(m[0]), peer = summarize(m[1]);
        const Summary ratio = summarize(ratios(m[0], m[1]));
        std::ostringstream detail;
        detail << "QLabel " << formatBytes(peer.median) << " a label, ratio " << sig(ratio.median)
               << "; heap (mallinfo2) " << formatBytes(summarize(heapMine).median) << " and "
               << formatBytes(summarize(heapPeer).median) << "; growth of the resident set, " << mine.count
               << " processes each";
        reportAbsolute("32,000 placed text boxes: memory each", formatBytes(mine.median) + " a text box", detail.str(),
                       mine.median, 1024, "<= 1 KiB");
    });
}

void processCases(const std::string& paperlet, const std::string& labelGrab, const std::string& examples,
                  const std::string& work, int renderPairs, int memoryPairs) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    heading("Whole processes, offscreen, wall clock from start to exit");
    attempt("paperlet render, whole process", [&] {
        const std::string invoicePng = work + "/invoice.png", labelsPng = work + "/labels.png";
        const auto m = interleave(
            {{"paperlet render",
              [&] {
                  return runChecked({paperlet, "render", examples + "/invoice.json", "-o", invoicePng}, "/dev/null",
                                    invoicePng, work)
                      .seconds;
              }},
             {"label_grab", [&] { return runChecked({labelGrab, labelsPng}, "/dev/null", labelsPng, work).seconds; }}},
            renderPairs);
        report({"paperlet render examples/invoice.json, whole process", formatSeconds(summarize(m[0]).median),
                "40 labels grabbed to a PNG " + formatSeconds(summarize(m[1]).median), summarize(ratios(m[0], m[1])),
                "<= 1.2", 1.2});
    });

    heading("Memory, each in a process of its own");
    boxesMemoryCase(work, memoryPairs);

    attempt("dump of 32,000 text boxes, peak memory", [&] {
        const std::string form = work + "/boxes32000.json";
        {
            std::ofstream out(form);
            out << boxesForm(kBoxes).dump() << "\n";
        }
        const std::string png = work + "/boxes32000.png", dump = work + "/boxes32000.dump.json";
        const auto m = interleave(
            {{"dump", [&] { return runChecked({paperlet, "dump", form}, dump, dump, work).peakBytes; }},
             {"render", [&] { return runChecked({paperlet, "render", form, "-o", png}, "/dev/null", png, work).peakBytes; }}},
            memoryPairs, false);
        report({"paperlet dump of 32,000 text boxes, peak memory / paperlet render of the same",
                formatBytes(summarize(m[0]).median) + " dump", "render " + formatBytes(summarize(m[1]).median),
                summarize(ratios(m[0], m[1])), "<= 1.2", 1.2});
    });
}

// [SECTION] Profiling ------------------------------------------------------------------------

// What callgrind counts (run with --instr-atstart=no): scroll steps at 1,925
// rows, builds of the invoice, or member puts through the C interface, and
// nothing of their setting up.
int profile(const std::string& what, const std::string& examples) {
    PaintWatch watch;
    try {
        if (what == "scroll") {
            // Other sizes and more steps for a sampling profiler:
            // PAPERLET_PROFILE_ROWS=200 PAPERLET_PROFILE_STEPS=1000.
            const char* rows = std::getenv("PAPERLET_PROFILE_ROWS");
            const char* more = std::getenv("PAPERLET_PROFILE_STEPS");
            PaperletScroll a(rows ? std::clamp(std::atoi(rows), 1, 1925) : 1925, QPoint(0, 0), watch);
            a.steps(2);
            CALLGRIND_START_INSTRUMENTATION;
            a.steps(more ? std::max(1, std::atoi(more)) : 10);
            CALLGRIND_STOP_INSTRUMENTATION;
            return 0;
        }
        if (what == "build") {
            QWidget host;
            host.resize(kWindowWidth, kWindowHeight);
            host.show();
            settle(watch);
            const PreparedForm invoice = readPreparedForm(examples + "/invoice.json");
            for (int i = 0; i < 6; ++i) {
                if (i > 0) CALLGRIND_START_INSTRUMENTATION;
                auto* p = new Paperlet(&host);
                play(*p, invoice);
                p->show();
                settle(watch);
                if (i > 0) CALLGRIND_STOP_INSTRUMENTATION;
                delete p;
                QApplication::processEvents();
            }
            return 0;
        }
        if (what == "member") {
            paperlet_control* c = nullptr;
            if (paperlet_create(nullptr, &c) != PAPERLET_OK) throw Refused("paperlet_create failed");
            bool ok = paperlet_invoke(c, "Start", nullptr, 0) == PAPERLET_OK &&
                      paperlet_invoke(c, "AddTextBox", nullptr, 0) == PAPERLET_OK;
            uint32_t dispid = 0;
            ok = ok && paperlet_find_member("tbForeColor", nullptr, &dispid) == PAPERLET_OK;
            paperlet_variant v{};
            v.vt = PAPERLET_VT_I4;
            // 10,000 calls by name, 10,000 by dispatch id, 10,000 direct.
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < 10000; ++i) {
                v.value.i4 = i & 1 ? 0x0000FF : 0;
                ok = paperlet_invoke(c, "tbForeColor", &v, 1) == PAPERLET_OK && ok;
            }
            for (int i = 0; i < 10000; ++i) {
                v.value.i4 = i & 1 ? 0x0000FF : 0;
                ok = paperlet_invoke_dispid(c, dispid, &v, 1) == PAPERLET_OK && ok;
            }
            void* qw = nullptr;
            ok = ok && paperlet_qwidget(c, &qw) == PAPERLET_OK;
            auto* widget = qobject_cast<Paperlet*>(static_cast<QWidget*>(qw));
            if (!widget) throw Refused("the C interface's widget is no paperlet::Paperlet");
            for (int i = 0; i < 10000; ++i)
                ok = widget->tbForeColor(i & 1 ? 0x0000FF : 0) == paperlet::Status::Success && ok;
            CALLGRIND_STOP_INSTRUMENTATION;
            paperlet_destroy(c);
            if (!ok) throw Refused("a member call failed");
            return 0;
        }
    } catch (const Refused& r) {
        std::cerr << r.what() << "\n";
        return 3;
    }
    std::cerr << "profile: scroll, build or member\n";
    return 2;
}

}  // namespace
}  // namespace bench

// [SECTION] main -------------------------------------------------------------------------------

int main(int argc, char** argv) {
    using namespace bench;
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) {
        std::cerr << "usage: paperlet_bench inproc|scroll|members|tabs|procs|boxes|boxes-memory|profile ...\n";
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Fewer rounds for a quick look (PAPERLET_BENCH_QUICK=1); the figures are then rougher.
    const bool quick = std::getenv("PAPERLET_BENCH_QUICK") && std::string(std::getenv("PAPERLET_BENCH_QUICK")) == "1";
    const auto rounds = [&](int full) { return quick ? std::max(3, full / 6) : full; };

    if (a[0] == "procs" && a.size() == 5) {
        processCases(a[1], a[2], a[3], a[4], rounds(20), rounds(5));
        return 0;
    }
    if (a[0] == "boxes" && a.size() <= 2) {
        const std::string work = a.size() == 2 ? a[1] : std::filesystem::temp_directory_path().string();
        {
            QApplication app(argc, argv);
            boxesCases(rounds(5));
        }
        boxesMemoryCase(work, rounds(5));
        return 0;
    }
    QApplication app(argc, argv);
    if (a[0] == "inproc" && a.size() == 3) {
        invoiceCases(a[1], a[2], rounds(31));
        scrollCases(rounds(31));
        memberCases(rounds(31));
        boxesCases(rounds(5));
        tabCases(rounds(10));
        return 0;
    }
    if (a[0] == "tabs") {
        tabCases(rounds(10));
        return 0;
    }
    if (a[0] == "scroll") {
        scrollCases(rounds(31));
        return 0;
    }
    if (a[0] == "members") {
        memberCases(rounds(31));
        return 0;
    }
    if (a[0] == "boxes-memory" && a.size() == 3) return boxesMemory(a[1], std::atoi(a[2].c_str()));
    if (a[0] == "profile" && a.size() == 3) return profile(a[1], a[2]);
    std::cerr << "paperlet_bench: unknown command or wrong arguments\n";
    return 2;
}
