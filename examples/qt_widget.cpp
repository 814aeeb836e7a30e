// The Paperlet widget in a Qt window: a field, the control and a button in
// the window's layout, and an invoice built in code with the widget's Qt
// forms of the members (QString texts, bool truth values).
//
//   qt_widget           shows the window until it is closed
//   qt_widget --check [PNG]   builds and shows it, then exits: 0 when every
//                       call succeeded and every line of the form shows
//                       whole; the window's picture is saved to PNG if given
//
// The tests build and run it with --check.

#include <paperlet/PaperletWidget.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

using paperlet::Paperlet;
using paperlet::Status;

namespace {

// Every member returns its status; this keeps the first failure.
struct Calls {
    Status first = Status::Success;
    void operator+=(Status s) {
        if (paperlet::failed(s) && !paperlet::failed(first)) first = s;
    }
};

void buildInvoice(Paperlet& form, Calls& calls) {
    const QString font = QStringLiteral("Arial");
    calls += form.Width(640);
    calls += form.Height(380);
    calls += form.BackColor(0xFFFFFF);
    calls += form.FormType(1);
    calls += form.Start();

    // The header's text boxes, in the order the form type gives them
    // meaning: date, invoice number, customer number, order number, balance
    // brought forward, and the note under the grid.
    const struct {
        int left, top, width, height;
        const char* text;
    } kBoxes[] = {
        {500, 14, 114, 18, "2024-03-14"}, {500, 34, 114, 18, "10482"}, {500, 54, 114, 18, "2291"},
        {500, 74, 114, 18, "5530"},       {500, 94, 114, 18, "312.40"},
        {13, 300, 300, 50, "Thank you for your order.|Payment is due within 30 days."},
    };
    for (const auto& b : kBoxes) {
        calls += form.AddTextBox();
        calls += form.tbSetDimensions(b.left, b.top, b.width, b.height);
        calls += form.tbFontName(font);
        calls += form.tbFontSize(8);
        calls += form.tbTabStop(true);
        calls += form.tbPrintIt(true);
        calls += form.tbPrintBorder(true);
        calls += form.tbVisible(true);
    }

    // The captions beside them and the title.
    const struct {
        int left, top, width, height, size;
        bool bold;
        const char* text;
    } kLabels[] = {
        {13, 8, 300, 34, 18, true, "INVOICE"}, {406, 14, 90, 18, 8, true, "Date"},
        {406, 34, 90, 18, 8, true, "Invoice No."}, {406, 54, 90, 18, 8, true, "Customer No."},
        {406, 74, 90, 18, 8, true, "Order No."},   {406, 94, 90, 18, 8, true, "Balance Fwd."},
    };
    for (const auto& l : kLabels) {
        calls += form.AddLabel();
        calls += form.llSetDimensions(l.left, l.top, l.width, l.height);
        calls += form.llFontName(font);
        calls += form.llFontSize(int16_t(l.size));
        calls += form.llFontBold(l.bold);
        calls += form.llPrintIt(true);
        calls += form.llVisible(true);
    }

    // The grid of the document's lines, with its totals.
    calls += form.AddTransaction();
    calls += form.tFontName(font);
    calls += form.tFontSize(8);
    calls += form.tBackColor(0xFFFFFF);
    calls += form.tSetColumnWidths(74, 180, 34, 44, 56, 50, 60, 50, 60);
    calls += form.tDisplayLines(6);
    calls += form.tShowDeposit(true);
    calls += form.tShowTotal(true);
    calls += form.tSetDimensions(13, 130, 620);
    calls += form.tShowGrid(true);
    calls += form.tGridColor(0xE0E0E0);

    for (int i = 0; i < 6; ++i) calls += form.TextBox(int16_t(i), QString::fromUtf8(kBoxes[i].text));
    for (int i = 0; i < 6; ++i) calls += form.Label(int16_t(i), QString::fromUtf8(kLabels[i].text));

    calls += form.TransactionCount(3);
    calls += form.AddTrans(QStringLiteral("PP-A4-80"), QStringLiteral("Copy paper A4, 80 g/m2"), QStringLiteral("box"),
                           10, 32.5, 0, 325.0, 26.0, 351.0);
    calls += form.AddTrans(QStringLiteral("TN-HP58X"), QStringLiteral("Toner HP 58X, black"), QStringLiteral("ea"), 4,
                           189.0, 37.8, 718.2, 57.46, 775.66);
    calls += form.AddTrans(QStringLiteral("FL-LEVER"), QStringLiteral("Lever arch file 80 mm"), QStringLiteral("ea"),
                           20, 3.9, 0, 78.0, 6.24, 84.24);
    calls += form.DiscTotal(QStringLiteral("37.80"));
    calls += form.SubTTotal(QStringLiteral("1121.20"));
    calls += form.TxTotal(QStringLiteral("89.70"));
    calls += form.TTotal(QStringLiteral("1210.90"));
    calls += form.Dep(QStringLiteral("200.00"));
    calls += form.FTotal(QStringLiteral("1010.90"));
    calls += form.Finish();
}

// The first shown text of the form that its box cuts, from the widget dump.
QString firstCutLine(const Paperlet& form) {
    const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(form.dumpJson())).object();
    for (const QJsonValue& v : dump.value(QStringLiteral("widgets")).toArray()) {
        const QJsonObject w = v.toObject();
        if (!w.value(QStringLiteral("visible")).toBool() || !w.contains(QStringLiteral("lines"))) continue;
        if (w.value(QStringLiteral("lines")) != w.value(QStringLiteral("linesShown")))
            return w.value(QStringLiteral("name")).toString();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Invoice"));
    auto* layout = new QVBoxLayout(&window);
    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Customer"));
    layout->addWidget(search);
    auto* form = new Paperlet;
    layout->addWidget(form);
    auto* close = new QPushButton(QStringLiteral("Close"));
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    layout->addWidget(close);

    Calls calls;
    buildInvoice(*form, calls);
    window.resize(700, 480);
    window.show();

    if (!check) return app.exec();
    QCoreApplication::processEvents();
    if (argc > 2) window.grab().save(QString::fromLocal8Bit(argv[2]));
    if (paperlet::failed(calls.first)) {
        std::fprintf(stderr, "qt_widget: a call failed with 0x%08X\n", unsigned(calls.first));
        return 1;
    }
    if (const QString cut = firstCutLine(*form); !cut.isEmpty()) {
        std::fprintf(stderr, "qt_widget: %s cuts a line of its text\n", qPrintable(cut));
        return 1;
    }
    std::printf("qt_widget: every call succeeded and every line shows\n");
    return 0;
}
