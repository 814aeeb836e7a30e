#pragma once
// Printing, as every backend shares it: the page sizes a user chooses from,
// and what the logic tells a backend about each printed page. No toolkit
// header may be included here.
//
// A backend prints a page by painting the form as the screen shows it, from a
// copy of every widget's settings that the logic has brought to what the page
// shows: the page's lines in the grid's cells, the colours without the focus,
// and only the widgets the host marked for printing. The live widgets are
// never touched, so printing does not disturb the screen.

#include "platform/widget_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paperlet {

enum class PageSize : uint8_t { A4, Letter, Legal, A5 };

// "A4", "Letter", "Legal", "A5".
std::string_view pageSizeName(PageSize size);
// A name in any letter case; none for a name that is no page size.
std::optional<PageSize> pageSizeByName(std::string_view name);
// The paper that is the custom in a territory, by its two-letter ISO 3166
// code: Letter in the Americas that use it, A4 everywhere else, and A4 for a
// code that names no territory.
PageSize customPageSize(std::string_view territoryCode);

// How every backend lays out a printed page: the form in surface pixels (a
// 96th of an inch, as the fonts are sized), half an inch of margin round it,
// and a band at the page's foot for its number, in Arial of 8 points.
inline constexpr double kPrintSurfaceDpi = 96;
inline constexpr double kPrintMarginInches = 0.5;
inline constexpr double kPageNumberBand = 24;     // surface pixels
inline constexpr int kPageNumberPixelSize = 11;   // 8 points
inline constexpr char16_t kPageNumberFont[] = u"Arial";

// The scale a form of `formWidth` × `formHeight` prints at on a page whose
// inside of the margins is `width` × `height`, all in surface pixels: its
// own size where it fits above the page number's band, smaller where it
// does not, never larger.
double printScale(double width, double height, double formWidth, double formHeight);

// What a printed PDF says of itself besides its pages. The same form gives
// the same bytes whatever the day, so that an archive can tell copies
// apart from changes: the file carries a date only when one is given.
struct PdfOptions {
    std::optional<PageSize> size;  // none: the paper of the regional settings
    std::string title;             // UTF-8; empty: none
    std::string author;            // UTF-8; empty: none
    bool archival = false;         // PDF/A-1b, for long-term archives
    // The date it was made, in seconds since 1970 UTC; none: no date.
    std::optional<int64_t> created;
};

// The time SOURCE_DATE_EPOCH gives, as reproducible builds set it: the date
// a PDF carries when none is asked for; none when it is unset or no number.
std::optional<int64_t> sourceDateEpoch();

// How one widget shows on a printed page.
struct PrintedWidget {
    // Whether it draws the frame it has on screen.
    bool frame = true;
};

class PrintSource {
public:
    virtual ~PrintSource() = default;

    // At least 1.
    virtual int32_t pageCount() const = 0;
    // Whether `w`, a copy of a widget's settings, prints on `page` (1 to
    // pageCount()). When it does, `w` is brought to what the page shows.
    // `focused`: the widget holds the keyboard focus now.
    virtual std::optional<PrintedWidget> onPage(int32_t page, WidgetSettings& w, bool focused) const = 0;
    // The line that numbers a page: "Page 2 of 3".
    virtual std::u16string pageCaption(int32_t page) const = 0;
};

}  // namespace paperlet
