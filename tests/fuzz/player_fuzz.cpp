// Fuzz target: the form player and the dump on the headless toolkit. The
// input is a form description as `paperlet dump` reads one.

#include "core/control_interface.h"
#include "fuzz_stream.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/qt/qt_locale.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace paperlet;
    const host::LoadedForm form = host::parseForm(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!form.ok) return 0;
    headless::HeadlessToolkit toolkit;
    const qt::QtLocaleConversions locale("C");
    ControlInterface control(toolkit, locale);
    const host::PlayResult result = host::play(form.calls, control, &toolkit);
    for (const host::CallResult& c : result.calls)
        if (!fuzz::knownStatus(c.status) && c.status != Status::InvalidPointer)
            fuzz::broken("an unexpected status", c.member + " " + host::statusHex(c.status));
    fuzz::checkReadBack(toolkit, result.calls, true);
    return 0;
}
