#pragma once
// How numbers, dates and truth values are read under a locale, written once
// for the backends whose toolkit formats but does not parse the way a form
// needs (Qt, the browser). A backend only supplies the locale's rules: its
// separators, signs, digits, the order of day, month and year, the month and
// weekday names. The Win32 backend reads with the platform's own parsers.
//
// What reads as a number: the ASCII digits or the locale's own (one set in
// a number), the locale's decimal separator and, optionally, its group
// separator between groups of three digits ("1,234.5" in English, "1.234,5"
// in German, "١٬٢٣٤٫٥" in Egyptian Arabic), a leading "+", "-", U+2212 or
// the locale's sign, an exponent ("1e3"), surrounding spaces, and the
// locale's currency symbol or code before or after the number. Where the
// locale groups with a space, any space groups; where it groups with a
// typographic apostrophe, the plain apostrophe does too. The marks that only
// order bidirectional text (U+200E, U+200F, U+061C) are ignored. Infinities
// and NaN are no numbers; a number beyond the range of a double overflows, a
// number too small for one reads as zero.
//
// What reads as a date (of the Gregorian calendar, without eras): ISO 8601
// ("2024-03-15", with or without a time "2024-03-15T10:30:00"); day, month
// and year as numbers in the locale's order, two- or four-digit years, one
// of "/", ".", "-" or the locale's date marks ("年") or spaces between them
// (a four-digit year first always means year-month-day; a final "." or mark
// may end the date); and a day and a four-digit year with a month name,
// full or abbreviated, with or without a weekday name, which must then be
// the date's. Two-digit years are read in the window 1930 to 2029.
//
// What reads as a truth value: the locale's truth words ("true", "false")
// in any letter case, and any number, true when it is not zero.

#include "platform/locale_conversions.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace paperlet {

struct LocaleRules {
    std::u16string decimal = u".";
    std::u16string group = u",";
    // Signs beside "+", "-" and U+2212, which every locale reads.
    std::vector<std::u16string> minusSigns;
    std::vector<std::u16string> plusSigns;
    // Exponent marks beside "e" and "E".
    std::vector<std::u16string> exponents;
    // The locale's zero; its digits follow it (U+0660 for Arabic-Indic).
    // ASCII digits always read.
    char16_t zeroDigit = u'0';
    // Currency symbols and codes that may stand before or after a number.
    std::vector<std::u16string> currencies;
    // The order of day ('d'), month ('M') and year ('y') in numeric dates.
    std::array<char16_t, 3> dateOrder{u'd', u'M', u'y'};
    // Marks the locale writes between or after the parts of a date, beside
    // "/", "." and "-" ("年", "월").
    std::u16string dateMarks;
    // Words the locale writes in its dates ("de" in Spanish), which are
    // skipped.
    std::vector<std::u16string> dateWords;
    // Each month's names (January first): full, abbreviated, other forms.
    std::array<std::vector<std::u16string>, 12> monthNames;
    // Each weekday's names, Monday first.
    std::array<std::vector<std::u16string>, 7> weekdayNames;
    std::vector<std::u16string> trueWords{u"true"};
    std::vector<std::u16string> falseWords{u"false"};
};

// The rules of the "C" locale: "." and ",", English month and weekday names,
// day month year.
LocaleRules cLocaleRules();

class GrammarLocale : public LocaleConversions {
public:
    explicit GrammarLocale(LocaleRules rules);

    Status toDate(std::u16string_view text) const override;
    Status toInt32(std::u16string_view text, int32_t& out) const override;
    Status toDouble(std::u16string_view text, double& out) const override;
    Status toBool(std::u16string_view text, bool& out) const override;
    char16_t decimalSeparator() const override;

    const LocaleRules& rules() const { return rules_; }

private:
    std::optional<double> readNumber(std::u16string text, bool& overflow) const;
    bool readNumericOrNamedDate(const std::u16string& text) const;

    LocaleRules rules_;
};

}  // namespace paperlet
