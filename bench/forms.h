#pragma once
// The forms the cases build, as form descriptions (JSON arrays of calls, as
// the `paperlet` command reads them), and the document lines that both the
// grid and its peer show.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace bench {

// The lines of the scrolled document: varied texts, quantities with and
// without a fraction, zeros where an invoice has them.
struct DocumentLine {
    std::string item, description, unit;
    double quantity = 0, price = 0, discount = 0, subtotal = 0, tax = 0, total = 0;
};
inline constexpr int kStoredLines = 32767;
const std::vector<DocumentLine>& documentLines();

// The invoice grid of examples/invoice.json with `rows` rows over all stored
// lines. The layout's 16-bit arithmetic puts the final total 17 * (rows + 2)
// pixels below the grid's top edge + 1, so the grid's top may be at most
// 32766 - 17 * (rows + 2): 7 for 1,925 rows, the most that fit.
nlohmann::json scrollForm(int rows);
inline constexpr int kScrollFormTop = 7;

// `count` placed text boxes of 48 x 16 pixels, tiled 160 to a row, each with
// its own text, boxText(i), on a surface just large enough for them. The form
// type is 3: with none (0), TextBox would set no text at all.
nlohmann::json boxesForm(int count);
inline constexpr int kBoxWidth = 48, kBoxHeight = 16, kBoxesPerRow = 160;
int boxesSurfaceWidth(int count);
int boxesSurfaceHeight(int count);
std::string boxText(int index);

}  // namespace bench
