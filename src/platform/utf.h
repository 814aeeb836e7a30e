#pragma once
// UTF-8 and UTF-16, for the host side's JSON and C strings. Whatever does not
// decode becomes U+FFFD: a bad byte of UTF-8, a lone surrogate of UTF-16.

#include <string>
#include <string_view>

namespace paperlet {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace paperlet
