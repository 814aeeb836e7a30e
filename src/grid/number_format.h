#pragma once
// The two number forms of the grid: "Fixed" for amounts and the general form
// for quantities after a scroll.
//
// FormatFixed: at least one digit before the decimal separator and exactly two
// after it, no digit grouping, a leading minus sign for a negative amount.
// Rounding works on the decimal value as it prints (the shortest text that
// reads back as the same double), half away from zero: 2.675 shows as 2.68
// and -2.675 as -2.68, although the nearest doubles lie just below those
// halves. An amount that rounds to zero shows without a sign: -0.001 is
// "0.00". The digits are the value's shortest decimal digits padded with
// zeros, so 1e20 is "100000000000000000000.00".
//
// FormatGeneral: the shortest text that reads back as the value, cut to at
// most 15 significant digits, no trailing zeros and no decimal separator for
// a whole number. A value of 1e15 or more in magnitude, or below 1e-4, is
// written with an exponent: "1.5E+20", "1.2E-05".
//
// Neither form can fail. A value that is not finite, which no host sends but
// a C caller could, is written "NaN", "Infinity" or "-Infinity".
//
// The forms that take an `out` buffer overwrite it and keep its capacity, so
// a caller that formats many cells allocates once.

#include "platform/locale_conversions.h"

#include <string>
#include <string_view>

namespace paperlet {

void FormatFixed(double value, char16_t decimalSeparator, std::u16string& out);
void FormatGeneral(double value, char16_t decimalSeparator, std::u16string& out);

std::u16string FormatFixed(double value, const LocaleConversions& locale);
std::u16string FormatGeneral(double value, const LocaleConversions& locale);

// A text is first read as a number under the regional settings; a text that
// does not read as one, the empty text included, comes back unchanged.
std::u16string FormatFixed(std::u16string_view text, const LocaleConversions& locale);

}  // namespace paperlet
