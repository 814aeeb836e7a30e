#pragma once
// The widgets of the designer surface, in the order they are created.

#include "platform/widget_toolkit.h"

#include <array>
#include <string_view>

namespace paperlet {

enum Widget : WidgetId {
    // Placed items, one widget array each.
    Combos, Texts, Checks, Labels, Shapes, Lines,
    // The loading notice.
    Starting,
    // The nine grid columns, one widget array each; element i is row i.
    InventNo, Description, Unit, Qty, UnitPrice, Discount, SubTotal, Tax, Total,
    InvoiceVScroll,
    // Total boxes.
    DiscountTotal, SubTotalTotal, TaxTotal, TotalTotal, Deposit, FinalTotal,
    // Grid frame and dividers.
    LineLeft, LineTop, LineRight, LineBottom, LineBottom2, LineBottom3, LineBottom4,
    LineDiv1, LineDiv2, LineDiv3, LineDiv4, LineDiv5, LineDiv6, LineDiv7, LineDiv8,
    WidgetCount
};

// The grid columns in column order and the total boxes, as X-lists for code
// that expands a name per widget (the event handlers) and as arrays.
#define PAPERLET_FOR_EACH_GRID_COLUMN(X) \
    X(InventNo) X(Description) X(Unit) X(Qty) X(UnitPrice) X(Discount) X(SubTotal) X(Tax) X(Total)
#define PAPERLET_FOR_EACH_TOTAL_BOX(X) \
    X(DiscountTotal) X(SubTotalTotal) X(TaxTotal) X(TotalTotal) X(Deposit) X(FinalTotal)

#define PAPERLET_LIST_ITEM(w) w,
inline constexpr std::array<Widget, 9> kGridColumns = {PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_LIST_ITEM)};
inline constexpr std::array<Widget, 6> kTotalBoxes = {PAPERLET_FOR_EACH_TOTAL_BOX(PAPERLET_LIST_ITEM)};
#undef PAPERLET_LIST_ITEM
// The same as the toolkit's ids.
inline constexpr std::array<WidgetId, 9> kGridColumnIds = {
#define PAPERLET_LIST_ITEM(w) WidgetId(w),
    PAPERLET_FOR_EACH_GRID_COLUMN(PAPERLET_LIST_ITEM)
#undef PAPERLET_LIST_ITEM
};

// The column index of a grid column: the columns are consecutive widget ids.
constexpr size_t columnIndex(Widget column) { return size_t(column - InventNo); }
static_assert(Total - InventNo == 8, "the grid columns are consecutive widget ids");

struct WidgetDesign {
    Widget id;
    std::string_view name;
    WidgetKind kind;
    bool isArray;
    // Left, top, width, height; a line's (x1, y1) to (x2, y2).
    float a, b, c, d;
};

// The designer surface: every widget, its position and size.
extern const std::array<WidgetDesign, WidgetCount> kDesignerSurface;

inline std::string_view widgetName(WidgetId id) {
    return id < WidgetCount ? kDesignerSurface[id].name : std::string_view("?");
}

inline constexpr WidgetRef element(Widget w, int32_t index = 0) { return WidgetRef{w, index}; }

}  // namespace paperlet
