#pragma once
// What a printed form holds, page by page: the placed items the host marked
// for printing, and the grid with every stored line exactly once, in order.
//
// Each page shows the whole form with the grid's rows holding the next lines;
// the rows past the last line print empty, and the total boxes show their
// texts on the last page only. A form without a grid prints on one page.

#include "core/control.h"
#include "platform/printing.h"

#include <cstdint>
#include <optional>
#include <string>

namespace paperlet {

class PrintLayout final : public PrintSource {
public:
    // A layout over the control's state as it stands; it keeps a reference
    // and must not outlive the control, nor be used after a member call.
    explicit PrintLayout(const Control& control);

    int32_t pageCount() const override { return pages_; }
    std::optional<PrintedWidget> onPage(int32_t page, WidgetSettings& w, bool focused) const override;
    std::u16string pageCaption(int32_t page) const override;

    // The stored lines the grid prints, and the rows each page gives them.
    int32_t lineCount() const { return lines_; }
    int32_t rowsPerPage() const { return rows_; }
    // The slot of the line that `row` of `page` shows; 0 past the last line.
    int32_t slotOf(int32_t page, int32_t row) const;

private:
    std::optional<PrintedWidget> placedItem(const WidgetSettings& w) const;
    void cellOnPage(int32_t page, WidgetSettings& cell) const;
    void withoutFocus(WidgetSettings& w, bool focused) const;

    const Control& control_;
    const TransactionArray* array_ = nullptr;
    bool grid_ = false;
    int32_t rows_ = 0;
    int32_t lines_ = 0;
    int32_t pages_ = 1;
};

}  // namespace paperlet
