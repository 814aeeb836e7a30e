// Grid layout: column widths, rows and the geometry of every grid widget.
//
// The layout arithmetic is 16-bit, and every sum is formed left to right with
// each intermediate result checked (add16, mul16), so a layout that does not
// fit fails at a defined widget: the widgets placed before it keep their new
// places, the rest their old ones. Positions that the layout takes from
// widgets already placed are read back from them, in single precision.

#include "core/control.h"

namespace paperlet {

void Control::tSetColumnWidths(Int16 t1, Int16 t2, Int16 t3, Int16 t4, Int16 t5, Int16 t6, Int16 t7, Int16 t8,
                               Int16 t9) {
    state_.Grid.ColumnWidths = {t1, t2, t3, t4, t5, t6, t7, t8, t9};
}

void Control::tDisplayLines(Int16 n) {
    // Every row is a copy of row 0 as it stands now. Rows never go away, so a
    // second call fails at its first row, which exists already.
    for (int32_t i = 1; i <= n - 1; ++i)
        for (Widget column : kGridColumns) check(toolkit_.loadElement(column, i));
    state_.Grid.DisplayLines = n;

    // An arrow click scrolls one line, a click in the track one page of rows.
    const WidgetRef bar = element(InvoiceVScroll);
    setInt(bar, Prop::SmallChange, 1);
    if (n >= 1) setInt(bar, Prop::LargeChange, n);
}

void Control::tSetDimensions(Int32 Left, Int32 Top, Int32 Width) {
    GridSettings& g = state_.Grid;
    g.GridLeft = Left;
    g.GridTop = Top;
    g.GridWidth = Width;

    const auto& w = g.ColumnWidths;
    const int16_t n = g.DisplayLines;
    // A show flag counts as set when it is non-zero, as Finish reads it, so a
    // host that passes 1 for True gets a layout that matches what Finish shows.
    const bool showDeposit = g.tShowDeposit != 0;
    const bool showTotal = g.tShowTotal != 0;

    const int16_t y0 = narrow16(int64_t(Top) + 1);
    int16_t x0 = narrow16(int64_t(Left) + 1);

    // The cells, row by row: first every cell of the row moved, then the
    // widths of the columns that have one.
    const int16_t lastRow = sub16(n, 1);
    for (int32_t i = 0; i <= lastRow; ++i) {
        const int16_t y = add16(mul16(17, i), y0);
        int16_t x = x0;
        for (size_t k = 0; k < kGridColumns.size(); ++k) {
            if (k > 0) x = add16(x, w[k - 1]);
            check(toolkit_.move(element(kGridColumns[k], i), x, y));
        }
        for (size_t k = 0; k < kGridColumns.size(); ++k)
            if (w[k] > 0) setFloat(element(kGridColumns[k], i), Prop::Width, float(w[k] - 1));
    }

    // The totals row under the money columns, Deposit and FinalTotal under
    // Total. Each left is read before its top is formed.
    const auto place = [&](Widget box, Widget column, int16_t rowsAbove) {
        const float left = getFloat(element(column), Prop::Left);
        const int16_t y = add16(mul16(17, rowsAbove), y0);
        check(toolkit_.move(element(box), left, y));
    };
    place(DiscountTotal, Discount, n);
    place(SubTotalTotal, SubTotal, n);
    place(TaxTotal, Tax, n);
    place(TotalTotal, Total, n);
    place(Deposit, Total, add16(n, 1));
    place(FinalTotal, Total, add16(n, 2));

    if (w[5] > 0) setFloat(element(DiscountTotal), Prop::Width, float(w[5] - 1));
    if (w[6] > 0) setFloat(element(SubTotalTotal), Prop::Width, float(w[6] - 1));
    if (w[7] > 0) setFloat(element(TaxTotal), Prop::Width, float(w[7] - 1));
    if (w[8] > 0) setFloat(element(TotalTotal), Prop::Width, float(w[8] - 1));
    if (showDeposit) setFloat(element(Deposit), Prop::Width, getFloat(element(Total), Prop::Width));
    if (showTotal) setFloat(element(FinalTotal), Prop::Width, getFloat(element(Total), Prop::Width));

    // From here on x0 is the grid's left frame line.
    x0 = sub16(x0, 1);
    const float top = float(Top);
    // x0 + w0 + ... + w(d-1), summed left to right.
    const auto edge = [&](size_t d) {
        int16_t x = x0;
        for (size_t k = 0; k < d; ++k) x = add16(x, w[k]);
        return x;
    };
    const auto set = [this](Widget line, Prop p, float v) { setFloat(element(line), p, v); };
    const auto get = [this](Widget line, Prop p) { return getFloat(element(line), p); };

    set(LineLeft, Prop::X1, x0);
    set(LineLeft, Prop::X2, x0);
    set(LineLeft, Prop::Y1, top);
    set(LineLeft, Prop::Y2, float(add32(mul16(17, n), Top)));

    set(LineTop, Prop::X1, x0);
    set(LineTop, Prop::X2, edge(9));
    set(LineTop, Prop::Y1, top);
    set(LineTop, Prop::Y2, top);

    // The right frame runs down past the totals row, Deposit and FinalTotal
    // where they are there. Each extension is added to the unextended bottom,
    // so laying out twice gives the same lines.
    const bool anyMoney = w[5] != 0 || w[6] != 0 || w[7] != 0 || w[8] != 0;
    const float right = get(LineTop, Prop::X2);
    float rightEnd = get(LineLeft, Prop::Y2);
    if (anyMoney) rightEnd += 17;
    if (showDeposit) rightEnd += 17;
    if (showTotal) rightEnd += 17;
    set(LineRight, Prop::X1, right);
    set(LineRight, Prop::X2, right);
    set(LineRight, Prop::Y1, top);
    set(LineRight, Prop::Y2, rightEnd);

    set(LineBottom, Prop::X1, x0);
    set(LineBottom, Prop::X2, get(LineTop, Prop::X2));
    set(LineBottom, Prop::Y1, get(LineLeft, Prop::Y2));
    set(LineBottom, Prop::Y2, get(LineLeft, Prop::Y2));

    constexpr Widget kDividers[] = {LineDiv1, LineDiv2, LineDiv3, LineDiv4,
                                    LineDiv5, LineDiv6, LineDiv7, LineDiv8};
    for (size_t d = 1; d <= 8; ++d) {
        const Widget div = kDividers[d - 1];
        const float x = edge(d);
        set(div, Prop::X1, x);
        set(div, Prop::X2, get(div, Prop::X1));
        set(div, Prop::Y1, get(LineTop, Prop::Y1));
        float end = get(LineBottom, Prop::Y2);
        if (d >= 5 && w[d] != 0) end += 17;
        if (d == 8 && showDeposit) end += 17;
        if (d == 8 && showTotal) end += 17;
        set(div, Prop::Y2, end);
    }

    set(LineBottom2, Prop::X1, get(LineDiv5, Prop::X1));
    set(LineBottom2, Prop::X2, get(LineBottom, Prop::X2));
    set(LineBottom2, Prop::Y1, get(LineBottom, Prop::Y1) + 17);
    set(LineBottom2, Prop::Y2, get(LineBottom2, Prop::Y1));

    // Without Deposit, FinalTotal takes its place.
    if (showTotal && !showDeposit) setFloat(element(FinalTotal), Prop::Top, getFloat(element(Deposit), Prop::Top));

    if (showDeposit) {
        set(LineBottom3, Prop::X1, get(LineDiv8, Prop::X1));
        set(LineBottom3, Prop::X2, get(LineBottom, Prop::X2));
        set(LineBottom3, Prop::Y1, get(LineBottom2, Prop::Y1) + 17);
        set(LineBottom3, Prop::Y2, get(LineBottom3, Prop::Y1));
    }
    if (showTotal) {
        const float y = get(LineBottom2, Prop::Y1) + (showDeposit ? 34 : 17);
        set(LineBottom4, Prop::X1, get(LineDiv8, Prop::X1));
        set(LineBottom4, Prop::X2, get(LineBottom, Prop::X2));
        set(LineBottom4, Prop::Y1, y);
        set(LineBottom4, Prop::Y2, y);
    }

    const WidgetRef bar = element(InvoiceVScroll);
    const float barLeft = get(LineTop, Prop::X2) + 1;
    const float barTop = get(LineTop, Prop::Y1);
    const float barWidth = getFloat(bar, Prop::Width);
    check(toolkit_.move(bar, barLeft, barTop, barWidth, float(mul16(17, n))));
}

}  // namespace paperlet
