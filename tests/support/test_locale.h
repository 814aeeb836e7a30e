#pragma once
// The locale conversions of the backend the tests are built for, chosen by
// name: "C" for the rules the tests assume unless they say otherwise, and
// "en_US" or "de_DE" where a test is about the regional settings. The Linux
// build uses the Qt backend's conversions; the Windows build the platform's
// own, under the LCID of the name.

#ifdef _WIN32
#include "platform/win32/win32_locale.h"

#include <string_view>
#else
#include "platform/qt/qt_locale.h"
#endif

namespace paperlet::test {

#ifdef _WIN32
class TestLocale final : public win32::Win32LocaleConversions {
public:
    explicit TestLocale(std::string_view name = "C") : Win32LocaleConversions(lcidOf(name)) {}

private:
    static unsigned long lcidOf(std::string_view name) {
        if (name == "en_US") return 0x0409;
        if (name == "de_DE") return 0x0407;
        // The invariant locale stands for "C", as an unknown name does on the
        // Qt side: "." before the decimals, "," between thousands, no
        // currency symbol.
        return 0x007F;
    }
};
#else
using TestLocale = qt::QtLocaleConversions;
#endif

}  // namespace paperlet::test
