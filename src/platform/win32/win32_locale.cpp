#include "platform/win32/win32_locale.h"

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace paperlet::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
static_assert(sizeof(unsigned long) == sizeof(LCID), "an LCID is an unsigned long");

namespace {

// The platform's parsers read up to the first NUL. A text with a NUL inside
// is refused here rather than read only up to it. (mingw-w64 declares the
// parsers with a non-const string; they do not write to it.)
bool terminatedCopy(std::u16string_view text, std::wstring& out) {
    if (text.find(u'\0') != std::u16string_view::npos) return false;
    out.assign(text.begin(), text.end());
    return true;
}

Status statusOf(HRESULT hr) {
    if (SUCCEEDED(hr)) return Status::Success;
    switch (hr) {
    case DISP_E_OVERFLOW: return Status::Overflow;
    case E_OUTOFMEMORY: return Status::OutOfMemory;
    default: return Status::TypeMismatch;  // DISP_E_TYPEMISMATCH, and whatever else the parser refuses with
    }
}

}  // namespace

Win32LocaleConversions::Win32LocaleConversions() : lcid_(LOCALE_USER_DEFAULT) {}

Win32LocaleConversions::Win32LocaleConversions(unsigned long lcid) : lcid_(lcid) {}

Status Win32LocaleConversions::toDate(std::u16string_view text) const {
    std::wstring s;
    if (!terminatedCopy(text, s)) return Status::TypeMismatch;
    DATE date = 0;
    return statusOf(VarDateFromStr(s.data(), lcid_, 0, &date));
}

Status Win32LocaleConversions::toInt32(std::u16string_view text, int32_t& out) const {
    std::wstring s;
    if (!terminatedCopy(text, s)) return Status::TypeMismatch;
    LONG v = 0;
    const Status st = statusOf(VarI4FromStr(s.data(), lcid_, 0, &v));
    if (succeeded(st)) out = v;
    return st;
}

Status Win32LocaleConversions::toDouble(std::u16string_view text, double& out) const {
    std::wstring s;
    if (!terminatedCopy(text, s)) return Status::TypeMismatch;
    double v = 0;
    const Status st = statusOf(VarR8FromStr(s.data(), lcid_, 0, &v));
    if (succeeded(st)) out = v;
    return st;
}

Status Win32LocaleConversions::toBool(std::u16string_view text, bool& out) const {
    std::wstring s;
    if (!terminatedCopy(text, s)) return Status::TypeMismatch;
    VARIANT_BOOL v = VARIANT_FALSE;
    const Status st = statusOf(VarBoolFromStr(s.data(), lcid_, 0, &v));
    if (succeeded(st)) out = v != VARIANT_FALSE;
    return st;
}

char16_t Win32LocaleConversions::decimalSeparator() const {
    wchar_t buffer[8] = {};
    if (GetLocaleInfoW(lcid_, LOCALE_SDECIMAL, buffer, int(std::size(buffer))) > 1) return char16_t(buffer[0]);
    return u'.';
}

}  // namespace paperlet::win32
