#pragma once
// LocaleConversions through the platform's own variant conversions
// (VarDateFromStr, VarI4FromStr, VarR8FromStr, VarBoolFromStr) under the
// user's default locale, or under a locale given by its LCID. What they read
// is what Windows programs read, so it is not quite what the locale grammar
// of the other backends reads (platform/locale_grammar.h). As seen under Wine 8:
//
// - Numbers: group separators are skipped wherever they stand ("1,2,3" is 123;
//   in German "1.5" is 15 rather than no number), and so is a group separator
//   after the decimal point ("1.234,5" is 1.2345 in English). The currency
//   symbol reads, its code does not ("12,50 EUR"). Parentheses and a trailing
//   minus make a number negative ("(5)", "5-"), "&H" and "&O" start hex and
//   octal numbers, and the minus sign U+2212 does not read. Rounding, overflow
//   and underflow, inf and nan are as documented.
// - Dates: far more reads. A time alone ("10:30"), a day and month without a
//   year ("1 2", "Mar 15"), numbers whose order only reads the other way round
//   ("15/03/2024" in US English); in English "15.3.24" is a time. ISO 8601
//   with a space before the time reads; with "T" or a zone it does not. Month
//   names are those of the locale's language. Two-digit years go to 1950-2049.
// - Truth values: "true" and "false" in any letter case and "#TRUE#" and
//   "#FALSE#" read, in every locale and never with spaces around them; the
//   localized words ("Wahr") do not. A number too large for a double
//   overflows.
// - A text with a NUL in it is never read (the platform would stop there).

#include "platform/locale_conversions.h"

namespace paperlet::win32 {

class Win32LocaleConversions : public LocaleConversions {
public:
    // The user's regional settings, as they stand at each call.
    Win32LocaleConversions();
    // A locale by LCID: 0x0409 US English, 0x0407 German.
    explicit Win32LocaleConversions(unsigned long lcid);

    Status toDate(std::u16string_view text) const override;
    Status toInt32(std::u16string_view text, int32_t& out) const override;
    Status toDouble(std::u16string_view text, double& out) const override;
    Status toBool(std::u16string_view text, bool& out) const override;
    char16_t decimalSeparator() const override;

    unsigned long lcid() const { return lcid_; }

private:
    unsigned long lcid_;
};

}  // namespace paperlet::win32
