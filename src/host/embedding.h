#pragma once
// One control as a host process embeds it through the C interface or the
// command, on whichever backend the library was built with. The C interface
// and the command are written once over this; each backend supplies it.

#include "core/control_interface.h"
#include "platform/printing.h"
#include "platform/host_access.h"

#include <paperlet/status.h>

#include <filesystem>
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
    // Lay the form out right to left (mirrored) or left to right, as a host
    // that has no platform setting for it asks.
    virtual void setRightToLeft(bool rtl) = 0;

    // Prints the form as a PDF file at `path` (UTF-8), as `options` say: a
    // page for every page of the grid's stored lines, written whole or not at
    // all. InvalidArgument when the file cannot be written, NotImplemented on
    // a backend that cannot print; `why` says what went wrong.
    virtual Status printPdf(const std::string& path, const PdfOptions& options, std::string& why) {
        (void)path;
        (void)options;
        why = "this backend cannot print";
        return Status::NotImplemented;
    }
    // The same on `size` paper, or the paper of the user's regional settings
    // without one, titled with the file's name and dated SOURCE_DATE_EPOCH
    // when that is set.
    Status printPdf(const std::string& path, std::optional<PageSize> size, std::string& why);
};

inline Status EmbeddedControl::printPdf(const std::string& path, std::optional<PageSize> size, std::string& why) {
    PdfOptions options;
    options.size = size;
    const std::u8string stem = std::filesystem::u8path(path).stem().u8string();
    options.title.assign(stem.begin(), stem.end());
    options.created = sourceDateEpoch();
    return printPdf(path, options, why);
}

// Make ready what the backend needs in the process (the application object);
// on failure `why` says what is wrong.
Status prepareEmbedding(std::string& why);
// Whether the controls can show windows: false, with the reason in `why`,
// when the process found no display and draws offscreen.
bool canShowWindows(std::string& why);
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

// Whether the backend reads texts under the locale `name` ("en_US",
// "de_DE.UTF-8"): the language, and the territory when one is named, are
// ones it has the conventions of.
bool knowsLocale(const std::string& name);

// Keep the backend's own notes (a missing runtime directory, a font fallback)
// off stderr, where they would bury the report of failed calls, unless
// PAPERLET_QT_MESSAGES=1 asks for them. Done by the command, and by the
// library when it makes the application object itself.
void quietBackendMessages();
// Run the user interface until the last window closes; its exit status.
int runUntilClosed();

}  // namespace paperlet::host
