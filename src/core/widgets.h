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

inline constexpr std::array<Widget, 9> kGridColumns = {InventNo, Description, Unit,     Qty,  UnitPrice,
                                                       Discount, SubTotal,    Tax,      Total};
inline constexpr std::array<Widget, 6> kTotalBoxes = {DiscountTotal, SubTotalTotal, TaxTotal,
                                                      TotalTotal,    Deposit,       FinalTotal};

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
