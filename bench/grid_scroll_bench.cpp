// Scrolling the transaction grid by one line, against a QTableView over the
// same 32,767 lines scrolled by one row. Each step ends when the event loop
// has painted what the step left to paint, so each case measures what a user
// waits for, with each view painting in its own way: Paperlet rewrites every
// cell of every row, and the table view moves its pixels and paints the one
// row that comes into view.
//
// Further cases put the numbers in proportion: the table view made to paint
// every visible cell, as Paperlet does; Paperlet's refill without painting;
// and the refill's own logic over a toolkit that does nothing.
//
//   build/bench/grid_bench [--benchmark_filter=...]

#include "core/control_interface.h"
#include "grid/number_format.h"
#include "platform/qt/qt_locale.h"
#include "platform/qt/qt_toolkit.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <string>
#include <vector>

namespace paperlet {
namespace {

constexpr int kStoredLines = 32767;
constexpr int kColumnWidths[9] = {68, 115, 41, 41, 64, 64, 64, 64, 64};

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The document both views show: varied texts, quantities with and without a
// fraction, and zeros where an invoice has them.
const std::vector<TransactionLine>& documentLines() {
    static const std::vector<TransactionLine> lines = [] {
        std::vector<TransactionLine> v;
        v.reserve(kStoredLines);
        for (int i = 1; i <= kStoredLines; ++i) {
            TransactionLine l;
            l.InventoryNumber = u16("ART-" + std::to_string(10000 + i));
            l.Description = u16("Article " + std::to_string(i) + (i % 3 ? " standard" : " with a longer name"));
            l.Unit = i % 4 ? u"pc" : u"box";
            l.Quantity = i % 5 ? double(i % 12 + 1) : 2.5;
            l.UnitPrice = 0.25 * (i % 400) + 1.99;
            l.Discount = i % 3 ? 0 : 1.5;
            l.SubTotal = l.Quantity * l.UnitPrice - l.Discount;
            l.Tax = i % 7 ? l.SubTotal * 0.08 : 0;
            l.LineTotal = l.SubTotal + l.Tax;
            v.push_back(std::move(l));
        }
        return v;
    }();
    return lines;
}

// -- Paperlet ------------------------------------------------------------------

// A finished invoice body with `rows` rows over all stored lines.
void buildInvoice(Interface& c, int rows) {
    c.Width(640);
    c.Height(17 * rows + 120);
    c.FormType(1);
    c.tFontName(u"DejaVu Sans");
    c.tFontSize(8);
    c.tBackColor(0xFFFFFF);
    c.tForeColor(0);
    c.tDisplayLines(int16_t(rows));
    c.tSetDimensions(13, 10, 598);
    c.tGridColor(0xC0C0C0);
    c.TransactionCount(kStoredLines);
    for (const TransactionLine& l : documentLines())
        c.AddTrans(l.InventoryNumber, l.Description, l.Unit, l.Quantity, l.UnitPrice, l.Discount, l.SubTotal, l.Tax,
                   l.LineTotal);
    c.Finish();
}

// Values 1, 2, ... up to the scroll range, then round again.
struct Stepper {
    int max;
    int v = 0;
    int next() { return v = v >= max ? 0 : v + 1; }
};

// Counts the paint events of all widgets while it is installed.
class PaintCounter final : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int64_t paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void BM_PaperletScroll(benchmark::State& state) {
    const int rows = int(state.range(0));
    qt::QtToolkit toolkit;
    qt::QtLocaleConversions locale("C");
    ControlInterface control(toolkit, locale);
    buildInvoice(control, rows);
    QWidget* surface = toolkit.surface();
    surface->show();
    QApplication::processEvents();
    Stepper step{kStoredLines - rows};
    PaintCounter counter;
    for (auto _ : state) {
        toolkit.userScroll("InvoiceVScroll", step.next());
        QApplication::processEvents();
    }
    state.counters["paints/step"] = double(counter.paints) / double(state.iterations());
    state.counters["cells"] = benchmark::Counter(9.0 * rows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PaperletRefillOnly(benchmark::State& state) {
    const int rows = int(state.range(0));
    qt::QtToolkit toolkit;
    qt::QtLocaleConversions locale("C");
    ControlInterface control(toolkit, locale);
    buildInvoice(control, rows);
    toolkit.surface()->show();
    QApplication::processEvents();
    Stepper step{kStoredLines - rows};
    for (auto _ : state) toolkit.userScroll("InvoiceVScroll", step.next());
    state.counters["cells"] = benchmark::Counter(9.0 * rows, benchmark::Counter::kIsIterationInvariantRate);
}

// A toolkit that keeps nothing but the scroll bar's value: what is left is
// the refill's own work of reading the store and formatting the numbers.
class NullToolkit final : public WidgetToolkit {
public:
    int32_t value = 0;
    Status createWidget(WidgetId, WidgetKind, std::string_view, bool) override { return Status::Success; }
    Status groupCells(std::span<const WidgetId>) override { return Status::Success; }
    Status loadElement(WidgetId, int32_t) override { return Status::Success; }
    Status setFloat(WidgetRef, Prop, float) override { return Status::Success; }
    Status setBool(WidgetRef, Prop, bool) override { return Status::Success; }
    Status setInt(WidgetRef, Prop, int32_t) override { return Status::Success; }
    Status setText(WidgetRef, Prop, std::u16string_view v) override {
        benchmark::DoNotOptimize(v.data());
        return Status::Success;
    }
    Status getFloat(WidgetRef, Prop, float& out) override { return out = 0, Status::Success; }
    Status getBool(WidgetRef, Prop, bool& out) override { return out = false, Status::Success; }
    Status getInt(WidgetRef, Prop, int32_t& out) override { return out = value, Status::Success; }
    Status move(WidgetRef, float, float, std::optional<float>, std::optional<float>) override {
        return Status::Success;
    }
    Status setFocus(WidgetRef) override { return Status::Success; }
    Status setSurfaceWidth(float) override { return Status::Success; }
    Status setSurfaceHeight(float) override { return Status::Success; }
    Status setSurfaceBackColor(int32_t) override { return Status::Success; }
    Status paintRectangle(float, float, float, float, int32_t) override { return Status::Success; }
    void yield() override {}
    void setEventSink(ToolkitEvents*) override {}
};

void BM_PaperletRefillLogic(benchmark::State& state) {
    const int rows = int(state.range(0));
    NullToolkit toolkit;
    qt::QtLocaleConversions locale("C");
    ControlInterface control(toolkit, locale);
    buildInvoice(control, rows);
    Stepper step{kStoredLines - rows};
    for (auto _ : state) {
        toolkit.value = step.next();
        control.control().InvoiceVScroll_Change();
    }
    state.counters["cells"] = benchmark::Counter(9.0 * rows, benchmark::Counter::kIsIterationInvariantRate);
}

// -- The peer: QTableView ------------------------------------------------------

// The same lines in the same forms as the refill shows them, formatted when
// the view asks for a cell.
class LineModel final : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kStoredLines; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        ++displayed;
        const TransactionLine& l = documentLines()[size_t(index.row())];
        const auto text = [](const std::u16string& s) {
            return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
        };
        const auto number = [&](double v, bool general) {
            if (v == 0) return QString();
            general ? FormatGeneral(v, u'.', buffer_) : FormatFixed(v, u'.', buffer_);
            return text(buffer_);
        };
        switch (index.column()) {
            case 0: return text(l.InventoryNumber);
            case 1: return text(l.Description);
            case 2: return text(l.Unit);
            case 3: return number(l.Quantity, true);
            case 4: return number(l.UnitPrice, false);
            case 5: return number(l.Discount, false);
            case 6: return number(l.SubTotal, false);
            case 7: return number(l.Tax, false);
            default: return number(l.LineTotal, false);
        }
    }

    // How many cell texts the view asked for.
    mutable int64_t displayed = 0;

private:
    mutable std::u16string buffer_;
};

// A table view over the lines, `rows` rows of 17 pixels high, on screen.
struct TableView {
    LineModel model;
    QTableView view;

    explicit TableView(int rows) {
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(17);
        view.setFont(QFont("DejaVu Sans", 8));
        for (int k = 0; k < 9; ++k) view.setColumnWidth(k, kColumnWidths[k]);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(640, 17 * rows + 2 * view.frameWidth());
        view.show();
        QApplication::processEvents();
        model.displayed = 0;
    }
};

void tableViewScroll(benchmark::State& state, bool paintEveryCell) {
    const int rows = int(state.range(0));
    TableView t(rows);
    QScrollBar* bar = t.view.verticalScrollBar();
    Stepper step{bar->maximum()};
    for (auto _ : state) {
        bar->setValue(step.next());
        if (paintEveryCell) t.view.viewport()->update();
        QApplication::processEvents();
    }
    state.counters["texts/step"] = double(t.model.displayed) / double(state.iterations());
    state.counters["cells"] = benchmark::Counter(9.0 * rows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_QTableViewScroll(benchmark::State& state) { tableViewScroll(state, false); }
void BM_QTableViewScrollPaintAll(benchmark::State& state) { tableViewScroll(state, true); }

BENCHMARK(BM_PaperletScroll)->Arg(20)->Arg(200)->Arg(1925)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewScroll)->Arg(20)->Arg(200)->Arg(1925)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewScrollPaintAll)->Arg(20)->Arg(200)->Arg(1925)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaperletRefillOnly)->Arg(20)->Arg(200)->Arg(1925)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaperletRefillLogic)->Arg(20)->Arg(200)->Arg(1925)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace paperlet

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
