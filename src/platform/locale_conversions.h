#pragma once
// The locale-aware conversions of text that the data setters and the number
// formatters rely on. They follow the user's regional settings as the backend
// reads them; tests use the "C"/English rules unless they set a locale.

#include <paperlet/status.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace paperlet {

class LocaleConversions {
public:
    virtual ~LocaleConversions() = default;

    // Each returns Success, TypeMismatch for a text that does not convert, or
    // Overflow for a number out of the target's range.
    virtual Status toDate(std::u16string_view text) const = 0;  // only whether it is a date
    // Nearest integer, a tie to the even one.
    virtual Status toInt32(std::u16string_view text, int32_t& out) const = 0;
    virtual Status toDouble(std::u16string_view text, double& out) const = 0;
    virtual Status toBool(std::u16string_view text, bool& out) const = 0;

    // The decimal separator of the regional settings.
    virtual char16_t decimalSeparator() const = 0;
};

}  // namespace paperlet
