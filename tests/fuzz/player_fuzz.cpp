// Fuzz target: the form player and the dump on the headless toolkit. The
// input is a form description as `paperlet dump` reads one.

#include "core/control_interface.h"
#include "fuzz_stream.h"
#include "host/widget_dump.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/qt/qt_locale.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace paperlet;
    const host::LoadedForm form = host::parseForm(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!form.ok) return 0;
    headless::HeadlessToolkit toolkit;
    const qt::QtLocaleConversions locale("C");
    ControlInterface control(toolkit, locale);
    // The events of the form's user actions: a line activated names a row
    // and a stored line, and they all reach the dump.
    host::EventLog events;
    control.setEventListener([&](const ControlEvent& e) {
        events.add(e);
        if (e.kind == EventKind::LineActivated && (e.numbers[0] < 0 || e.numbers[1] < 1))
            fuzz::broken("a line activated without its row or line", describe(e));
    });
    const host::PlayResult result = host::play(form.calls, control, &toolkit);
    std::ostringstream dump;
    host::writeDump(dump, toolkit, result.calls, events.latest());
    for (const host::CallResult& c : result.calls)
        if (!fuzz::knownStatus(c.status) && c.status != Status::InvalidPointer)
            fuzz::broken("an unexpected status", c.member + " " + host::statusHex(c.status));
    fuzz::checkReadBack(toolkit, result.calls, true);
    return 0;
}
