// The embedding on the Win32 backend: a surface window per control over the
// shared logic, the platform's own locale conversions, and the plain PNG
// encoder.

#include "host/embedding.h"
#include "host/host_session.h"
#include "platform/png_writer.h"
#include "platform/utf.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"

#include <windows.h>
#include <objbase.h>

namespace paperlet::host {

namespace {

// The thread that made the first control runs the user interface.
DWORD gUiThread = 0;

class Win32EmbeddedControl final : public EmbeddedControl {
public:
    explicit Win32EmbeddedControl(HWND parent) : session_(std::make_tuple(parent), std::tuple<>()) {
        followParentLayout(parent);
    }

    // Whether the system gave the control its window.
    bool made() const { return toolkit_.surface() != nullptr; }
    ControlInterface& iface() override { return iface_; }
    HostAccess& access() override { return toolkit_; }
    void* toolkitWidget() override { return nullptr; }
    void setVisible(bool visible) override {
        ShowWindow(static_cast<HWND>(toolkit_.surface()), visible ? SW_SHOW : SW_HIDE);
    }
    void setWindowTitle(const std::string& title) override {
        const std::u16string t = toUtf16(title);
        SetWindowTextW(static_cast<HWND>(toolkit_.surface()), reinterpret_cast<const wchar_t*>(t.c_str()));
    }

    void setRightToLeft(bool rtl) override { toolkit_.setRightToLeft(rtl); }

private:
    // A parent laid out right to left (WS_EX_LAYOUTRTL) places the surface
    // from its right edge, as it places any child, and asks for a mirrored
    // form. The surface itself draws with a left-to-right DC: the form is
    // mirrored once, by the shared layout, not a second time by the system.
    void followParentLayout(HWND parent) {
        HWND surface = static_cast<HWND>(toolkit_.surface());
        if (!parent || !surface) return;
        if (!(GetWindowLongPtrW(parent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)) return;
        const LONG_PTR own = GetWindowLongPtrW(surface, GWL_EXSTYLE);
        SetWindowLongPtrW(surface, GWL_EXSTYLE, own & ~LONG_PTR(WS_EX_LAYOUTRTL));
        toolkit_.setRightToLeft(true);
    }

    // The user's regional settings.
    HostSession<win32::Win32Toolkit, win32::Win32LocaleConversions> session_;
    win32::Win32Toolkit& toolkit_ = session_.toolkit;
    ControlInterface& iface_ = session_.iface;
};

}  // namespace

Status prepareEmbedding(std::string&) {
    if (!gUiThread) {
        gUiThread = GetCurrentThreadId();
        // Screen readers reach the cells through the platform's object
        // linking. A host that set up its own apartment keeps it.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    return Status::Success;
}

bool canShowWindows(std::string& why) {
    why.clear();
    return true;
}

bool onUiThread() { return gUiThread != 0 && GetCurrentThreadId() == gUiThread; }

std::unique_ptr<EmbeddedControl> embedControl(void* parent, Status& status, std::string& why) {
    HWND p = static_cast<HWND>(parent);
    if (p && !IsWindow(p)) {
        status = Status::InvalidArgument;
        why = "the given window does not exist";
        return nullptr;
    }
    auto c = std::make_unique<Win32EmbeddedControl>(p);
    if (!c->made()) {
        status = Status::OutOfMemory;
        why = "the system refused the control's window";
        return nullptr;
    }
    status = Status::Success;
    return c;
}

void processEvents() { win32::pumpWaitingMessages(); }

bool savePng(const Image& image, const std::string& path, std::string& why) { return writePng(image, path, why); }

// The Windows programs write PNG only, with the encoder every backend shares.
bool canWriteImage(ImageFormat format) { return format == ImageFormat::Png; }
bool saveImage(const Image& image, const std::string& path, ImageFormat format, std::string& why) {
    if (format != ImageFormat::Png) {
        why = "this build writes PNG images only";
        return false;
    }
    return writePng(image, path, why);
}

// The Windows programs read with the user's locale and take no other.
bool knowsLocale(const std::string&) { return false; }

void quietBackendMessages() {}

int runUntilClosed() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

}  // namespace paperlet::host
