// Fuzz target: the structured stream of fuzz_stream.h on the Qt backend, as
// the command and the C interface embed it (the Paperlet widget, a window of
// its own), offscreen. Renders the surface when the stream asks and the
// image is small; the window a user action shows must stay within the
// screen however large the surface.

#include "fuzz_stream.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>

#include <QApplication>
#include <QScreen>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps pointers to both for the life of the application.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace paperlet;
    {
        Paperlet widget;
        qt::QtToolkit& toolkit = PaperletAccess::toolkit(widget);
        fuzz::ByteReader reader(data, size);
        fuzz::StreamPlayer player(widget, toolkit);
        const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
        player.run(reader, [&](fuzz::ByteReader& r) {
            const double scale = 0.25 * (1 + r.byte() % 8);
            const double pixels = double(toolkit.surfaceWidth()) * double(toolkit.surfaceHeight()) * scale * scale;
            if (pixels <= 4e6) toolkit.renderImage(scale);
            const QSize window = widget.window()->size();
            if (widget.window()->isVisible() && (window.width() > screen.width() || window.height() > screen.height()))
                fuzz::broken("a window larger than the screen");
        });
        fuzz::checkReadBack(toolkit, player.calls, true);
    }
    // What the widget left for the event loop goes now.
    QApplication::processEvents();
    return 0;
}
