#pragma once
// LocaleConversions under the page's locale, through the browser's Intl
// (web/src/locale.js): the separators of Intl.NumberFormat and the order of
// day, month and year of Intl.DateTimeFormat.
//
// What reads as a number: digits with the locale's decimal separator and,
// optionally, its group separator, a leading sign, an exponent ("1e3"),
// surrounding spaces. Infinities and NaN do not read as numbers; a number
// beyond the range of a double overflows. What reads as a date: ISO 8601
// ("2024-03-15", with or without a time), and day, month and year as numbers
// in the locale's order with "/", ".", "-" or spaces between them (a
// four-digit year first always means year-month-day). What reads as a truth
// value: "true" and "false" in any letter case, and any number, true when it
// is not zero.

#include "platform/locale_conversions.h"

#include <string>

namespace paperlet::web {

class WebLocaleConversions final : public LocaleConversions {
public:
    // A BCP 47 tag ("de-DE"); empty: the page's own (navigator.language).
    explicit WebLocaleConversions(std::string tag = {});

    Status toDate(std::u16string_view text) const override;
    Status toInt32(std::u16string_view text, int32_t& out) const override;
    Status toDouble(std::u16string_view text, double& out) const override;
    Status toBool(std::u16string_view text, bool& out) const override;
    char16_t decimalSeparator() const override;

private:
    std::string tag_;
};

}  // namespace paperlet::web
