// Fuzz target: a structured stream of member calls, user actions and
// read-backs (fuzz_stream.h) on the headless toolkit.

#include "core/control_interface.h"
#include "fuzz_stream.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/qt/qt_locale.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace paperlet;
    headless::HeadlessToolkit toolkit;
    const qt::QtLocaleConversions locale("C");
    ControlInterface control(toolkit, locale);
    fuzz::ByteReader reader(data, size);
    fuzz::StreamPlayer player(control, toolkit);
    player.run(reader, [&](fuzz::ByteReader& r) {
        r.byte();
        if (!toolkit.renderImage(1.0).null()) fuzz::broken("the headless toolkit drew an image");
    });
    fuzz::checkReadBack(toolkit, player.calls, true);
    return 0;
}
