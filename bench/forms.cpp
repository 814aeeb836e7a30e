/*
 * Generates the benchmark's forms as JSON arrays of calls, each an array of a member name and its
 * arguments. The data depends only on line and box numbers, so every run builds the same forms.
 * scrollForm feeds the shared document lines into an invoice grid, while boxesForm tiles text
 * boxes using the same size functions that callers can use for a matching surface.
 */
#include "forms.h"

#include <algorithm>

namespace bench {

const std::vector<DocumentLine>& documentLines() {
    static const std::vector<DocumentLine> lines = [] {
        std::vector<DocumentLine> v;
        v.reserve(kStoredLines);
        for (int i = 1; i <= kStoredLines; ++i) {
            DocumentLine l;
            l.item = "ART-" + std::to_string(10000 + i);
            l.description = "Article " + std::to_string(i) + (i % 3 ? " standard" : " with a longer name");
            l.unit = i % 4 ? "pc" : "box";
            l.quantity = i % 5 ? double(i % 12 + 1) : 2.5;
            l.price = 0.25 * (i % 400) + 1.99;
            l.discount = i % 3 ? 0 : 1.5;
            // Stays above zero: quantity is at least 1, price at least 1.99 and discount at most
            // 1.5. Only discount and tax can therefore be zero.
            l.subtotal = l.quantity * l.price - l.discount;
            l.tax = i % 7 ? l.subtotal * 0.08 : 0;
            l.total = l.subtotal + l.tax;
            v.push_back(std::move(l));
        }
        return v;
    }();
    return lines;
}

// The height follows from the row count: 20 rows give 7 + 17 * 23 + 12 = 410 pixels.
nlohmann::json scrollForm(int rows) {
    using nlohmann::json;
    const int top = kScrollFormTop;
    // The grid, its totals row, Deposit and the final total, and a margin.
    const int height = top + 17 * (rows + 3) + 12;
    json f = json::array({
        {"Width", 640}, {"Height", height}, {"BackColor", 16777215}, {"Zoom", 100}, {"FormType", 1}, {"Start"},
        {"AddTransaction"}, {"tFontName", "Arial"}, {"tFontSize", 8}, {"tBackColor", 16777215}, {"tForeColor", 0},
        {"tSetColumnWidths", 74, 180, 34, 44, 56, 50, 60, 50, 60}, {"tDisplayLines", rows}, {"tShowDeposit", true},
        {"tShowTotal", true}, {"tTotalColor", 7352336}, {"tTabIndex", 1}, {"tSetDimensions", 13, top, 620},
        {"tBorderColor", 8421504}, {"tShowGrid", true}, {"tGridColor", 14737632},
        {"TransactionCount", kStoredLines},
    });
    for (const DocumentLine& l : documentLines()) {
        // A zero is passed as null, which prepareForm treats as an omitted argument, so discount
        // and tax must be optional parameters of AddTrans.
        const auto orNull = [](double v) { return v == 0 ? json(nullptr) : json(v); };
        f.push_back({"AddTrans", l.item, l.description, l.unit, l.quantity, l.price, orNull(l.discount), l.subtotal,
                     orNull(l.tax), l.total});
    }
    f.push_back({"Finish"});
    return f;
}

int boxesSurfaceWidth(int count) { return kBoxWidth * std::min(count, kBoxesPerRow); }
// Rounds up to whole rows: 200 boxes need (200 + 159) / 160 = 2 rows, or 32 pixels, and 0 boxes
// need none.
int boxesSurfaceHeight(int count) { return kBoxHeight * ((count + kBoxesPerRow - 1) / kBoxesPerRow); }
std::string boxText(int index) {
    // Form type 3 reads the first three as a whole number, a date and a whole
    // number, and shows every other text as it stands.
    switch (index) {
    case 0: return "1";
    case 1: return "2024-03-14";
    case 2: return "3";
    default: break;
    }
    std::string t = "B";
    t += std::to_string(index + 1);
    return t;
}

// The tb calls carry no box index, so they have to follow the AddTextBox they belong to. Box 165
// lands in column 5 of row 1, at x = 240 and y = 16.
nlohmann::json boxesForm(int count) {
    using nlohmann::json;
    json f = json::array({{"Width", boxesSurfaceWidth(count)}, {"Height", boxesSurfaceHeight(count)},
                          {"BackColor", 16777215}, {"FormType", 3}, {"Start"}});
    for (int i = 0; i < count; ++i) {
        f.push_back({"AddTextBox"});
        f.push_back({"tbSetDimensions", (i % kBoxesPerRow) * kBoxWidth, (i / kBoxesPerRow) * kBoxHeight, kBoxWidth,
                     kBoxHeight});
        f.push_back({"tbVisible", true});
    }
    // Texts are set in a second pass, once all boxes exist, and address each box by its index from
    // 0.
    for (int i = 0; i < count; ++i) f.push_back({"TextBox", i, boxText(i)});
    f.push_back({"Finish"});
    return f;
}

}  // namespace bench
