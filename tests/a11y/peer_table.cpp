// The peer a screen reader is checked against: a read-only QTableView of a
// form's transaction lines (its AddTrans calls), with the grid's headers, as
// any Qt application would show them.

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: a11y_peer FORM.json\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const nlohmann::json calls = nlohmann::json::parse(in, nullptr, false);
    if (!calls.is_array()) return 2;
    QStandardItemModel model(0, 9);
    model.setHorizontalHeaderLabels(
        {"Item", "Description", "Unit", "Quantity", "Price", "Discount", "Subtotal", "Tax", "Total"});
    for (const nlohmann::json& call : calls) {
        if (!call.is_array() || call.empty() || call[0] != "AddTrans") continue;
        QList<QStandardItem*> row;
        for (size_t i = 1; i <= 9; ++i) {
            QString text;
            if (i < call.size() && call[i].is_string()) text = QString::fromStdString(call[i].get<std::string>());
            if (i < call.size() && call[i].is_number()) text = QString::number(call[i].get<double>());
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            row << item;
        }
        model.appendRow(row);
    }
    QTableView view;
    view.setModel(&model);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setWindowTitle(QStringLiteral("Peer table"));
    // Beside the form on a screen without a window manager, which would place it.
    view.setGeometry(0, 440, 900, 500);
    view.show();
    return app.exec();
}
