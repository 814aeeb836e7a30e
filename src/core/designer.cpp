// The designer surface: every child widget the control holds from
// construction, with its design-time position and size.

#include "core/widgets.h"

namespace paperlet {

namespace {
// This kind and kLine cover 16 rows each of the table's 38, so the two short names keep those rows
// compact.
constexpr WidgetKind kText = WidgetKind::TextBox;
// In rows of this kind the last four numbers are two end points, not a position and a size:
// LineTop's 13, 124, 597, 124 runs level from x 13 to x 597 at y 124.
constexpr WidgetKind kLine = WidgetKind::Line;
}  // namespace

// The true or false in each row tells the arrays that Finish reaches by index, such as Combos and
// Texts, from single widgets such as Deposit. Neighbouring rows depend on each other's numbers:
// InventNo starts at 14 and is 66 wide, so it ends at 80, where LineDiv1 stands, and Description
// starts at 81. Changing a column's width means moving its divider, the columns after it and the
// total boxes below. A row too many does not compile, but a missing one leaves a default entry at
// the end.
const std::array<WidgetDesign, WidgetCount> kDesignerSurface = {{
    {Combos, "Combos", WidgetKind::ComboBox, true, 496, 40, 81, 21},
    {Texts, "Texts", kText, true, 4, 41, 81, 33},
    {Checks, "Checks", WidgetKind::CheckBox, true, 316, 60, 81, 33},
    {Labels, "Labels", WidgetKind::Label, true, 155, 1, 81, 33},
    {Shapes, "Shapes", WidgetKind::Shape, true, 168, 39, 81, 33},
    {Lines, "Lines", kLine, true, 170, 39, 250, 71},
    {Starting, "Starting", WidgetKind::Label, false, 229, 2, 207, 33},
    {InventNo, "InventNo", kText, true, 14, 125, 66, 16},
    {Description, "Description", kText, true, 81, 125, 114, 16},
    {Unit, "Unit", kText, true, 196, 125, 40, 16},
    {Qty, "Qty", kText, true, 237, 125, 40, 16},
    {UnitPrice, "UnitPrice", kText, true, 278, 125, 63, 16},
    {Discount, "Discount", kText, true, 342, 125, 63, 16},
    {SubTotal, "SubTotal", kText, true, 406, 125, 63, 16},
    {Tax, "Tax", kText, true, 470, 125, 63, 16},
    {Total, "Total", kText, true, 534, 125, 63, 16},
    {InvoiceVScroll, "InvoiceVScroll", WidgetKind::VScrollBar, false, 599, 125, 14, 101},
    {DiscountTotal, "DiscountTotal", kText, false, 342, 228, 63, 16},
    {SubTotalTotal, "SubTotalTotal", kText, false, 408, 228, 63, 16},
    {TaxTotal, "TaxTotal", kText, false, 470, 228, 63, 16},
    {TotalTotal, "TotalTotal", kText, false, 534, 228, 63, 16},
    {Deposit, "Deposit", kText, false, 407, 275, 63, 16},
    {FinalTotal, "FinalTotal", kText, false, 431, 317, 63, 16},
    {LineLeft, "LineLeft", kLine, false, 13, 124, 13, 226},
    {LineTop, "LineTop", kLine, false, 13, 124, 597, 124},
    {LineRight, "LineRight", kLine, false, 598, 124, 598, 279},
    {LineBottom, "LineBottom", kLine, false, 12, 293, 596, 293},
    {LineBottom2, "LineBottom2", kLine, false, 128, 325, 382, 325},
    {LineBottom3, "LineBottom3", kLine, false, 542, 320, 606, 320},
    {LineBottom4, "LineBottom4", kLine, false, 542, 338, 606, 338},
    {LineDiv1, "LineDiv1", kLine, false, 80, 124, 80, 227},
    {LineDiv2, "LineDiv2", kLine, false, 195, 124, 195, 227},
    {LineDiv3, "LineDiv3", kLine, false, 236, 124, 236, 227},
    {LineDiv4, "LineDiv4", kLine, false, 277, 124, 277, 227},
    {LineDiv5, "LineDiv5", kLine, false, 341, 124, 341, 245},
    {LineDiv6, "LineDiv6", kLine, false, 405, 124, 405, 245},
    {LineDiv7, "LineDiv7", kLine, false, 469, 124, 469, 245},
    {LineDiv8, "LineDiv8", kLine, false, 533, 124, 533, 244},
}};

}  // namespace paperlet
