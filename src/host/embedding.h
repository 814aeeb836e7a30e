#pragma once
// One control as a host process embeds it through the C interface or the
// command, on whichever backend the library was built with. The C interface
// and the command are written once over this; each backend supplies it.

#include "core/control_interface.h"
#include "platform/printing.h"
#include "platform/host_access.h"

#include <paperlet/status.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace paperlet::host {

class EmbeddedControl {
public:
    virtual ~EmbeddedControl() = default;

    // The logic's own interface: member calls go straight to it.
    virtual ControlInterface& iface() = 0;
    virtual HostAccess& access() = 0;
    // The control's widget as the backend's toolkit knows it (a QWidget*),
    // or null where there is none to hand out.
    virtual void* toolkitWidget() = 0;
    // Whether the host deleted the control's widget (a Qt host's window
    // owns it once it is in a layout). The logic went with it: nothing but
    // this and the destructor may be called then.
    virtual bool widgetGone() const { return false; }
    // `f` runs when the host deletes the widget.
    virtual void onWidgetGone(std::function<void()> f) { (void)f; }
    virtual void setVisible(bool visible) = 0;
    virtual void setWindowTitle(const std::string& title) = 0;

    // Prints the form as a PDF file at `path` (UTF-8) on `size` paper, or the
    // paper of the user's regional settings without one: a page for every
    // page of the grid's stored lines, written whole or not at all.
    // InvalidArgument when the file cannot be written, NotImplemented on a backend that cannot print; `why` says
    // what went wrong.
    virtual Status printPdf(const std::string& path, std::optional<PageSize> size, std::string& why) {
        (void)path;
        (void)size;
        why = "this backend cannot print";
        return Status::NotImplemented;
    }
};

// Make ready what the backend needs in the process (the application object);
// on failure `why` says what is wrong.
Status prepareEmbedding(std::string& why);
// Whether the caller is on the thread that runs the user interface.
bool onUiThread();
// A new control: a child of the host's window `parent` (a native window
// handle), or a top-level window of its own without one.
std::unique_ptr<EmbeddedControl> embedControl(void* parent, Status& status, std::string& why);
// Let the waiting window messages run.
void processEvents();
// Write an image as a PNG file, whole or not at all; false, with the reason
// in `why`, when it cannot be written.
bool savePng(const Image& image, const std::string& path, std::string& why);
inline bool savePng(const Image& image, const std::string& path) {
    std::string why;
    return savePng(image, path, why);
}

// The image files the command writes, besides the PNG every backend writes.
enum class ImageFormat { Png, Jpeg, Bmp, Tiff };
// Whether this backend can write the format.
bool canWriteImage(ImageFormat format);
// Write an image in a format, whole or not at all; false, with the reason in
// `why`, when it cannot be written.
bool saveImage(const Image& image, const std::string& path, ImageFormat format, std::string& why);
inline bool saveImage(const Image& image, const std::string& path, ImageFormat format) {
    std::string why;
    return saveImage(image, path, format, why);
}

// For the command: keep the backend's own notes (a missing runtime directory,
// a font fallback) off stderr, where they would bury the report of failed
// calls, unless PAPERLET_QT_MESSAGES=1 asks for them.
void quietBackendMessages();
// Run the user interface until the last window closes; its exit status.
int runUntilClosed();

}  // namespace paperlet::host
