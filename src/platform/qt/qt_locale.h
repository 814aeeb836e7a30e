#pragma once
// LocaleConversions over QLocale: the user's regional settings as read from
// the environment (LC_ALL, LC_NUMERIC, LC_TIME, LANG), or a locale given by
// name.
//
// What reads as a number: the locale's digits with its decimal separator and,
// optionally, its group separator in the right places ("1,234.5" in English,
// "1.234,5" in German), a leading sign, an exponent ("1e3"), surrounding
// spaces, and the locale's currency symbol or code before or after the
// number. In a locale whose group separator is a space, any space groups;
// where it is a typographic apostrophe, the plain apostrophe does too.
// Infinities and NaN do not read as numbers; a number beyond the range of a
// double overflows.
//
// What reads as a date: ISO 8601 ("2024-03-15", with or without a time
// "2024-03-15T10:30:00"); day, month and year as numbers in the order of the
// locale's short date format, with two- or four-digit years and any of
// "/", ".", "-" or spaces between them (a four-digit year first always means
// year-month-day); and the locale's short and long date formats with month
// and weekday names, with or without the weekday, with full or abbreviated
// month names.
//
// What reads as a truth value: "true" and "false" in any letter case, and any
// number, which is true when it is not zero.

#include "platform/locale_conversions.h"

#include <memory>
#include <string>

namespace paperlet::qt {

class QtLocaleConversions final : public LocaleConversions {
public:
    // The regional settings of the environment.
    QtLocaleConversions();
    // A named locale ("de_DE", "en_US", "C"). An unknown name gives the "C" rules.
    explicit QtLocaleConversions(const std::string& localeName);
    ~QtLocaleConversions() override;

    Status toDate(std::u16string_view text) const override;
    Status toInt32(std::u16string_view text, int32_t& out) const override;
    Status toDouble(std::u16string_view text, double& out) const override;
    Status toBool(std::u16string_view text, bool& out) const override;
    char16_t decimalSeparator() const override;

    // The locale's name as Qt gives it ("de_DE", "C").
    std::string localeName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace paperlet::qt
