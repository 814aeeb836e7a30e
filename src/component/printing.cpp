// A Paperlet's pages on paper: the form as the logic pages it, painted by the
// Win32 backend onto the printer's device context.

#include "component/paperlet_object.h"

#include "grid/print_layout.h"
#include "platform/win32/win32_print.h"

namespace paperlet::component {

namespace {

// The document's name in the printer's queue.
constexpr char16_t kDocument[] = u"Paperlet";

}  // namespace

Status PaperletObject::print(HDC dc, std::string& why) const {
    if (!(toolkit_.surfaceWidth() >= 1 && toolkit_.surfaceHeight() >= 1)) {
        why = "the form has no area (set Width and Height)";
        return Status::InvalidArgument;
    }
    const PrintLayout layout(iface_.control());
    return win32::printDocument(toolkit_, layout, dc, kDocument, {}, why);
}

Status PaperletObject::printWithDialog(bool& printed, std::string& why) const {
    printed = false;
    if (!(toolkit_.surfaceWidth() >= 1 && toolkit_.surfaceHeight() >= 1)) {
        why = "the form has no area (set Width and Height)";
        return Status::InvalidArgument;
    }
    HWND owner = surfaceWindow() ? GetAncestor(surfaceWindow(), GA_ROOT) : nullptr;
    const PrintLayout layout(iface_.control());
    return win32::printWithDialog(toolkit_, layout, owner, kDocument, printed, why);
}

}  // namespace paperlet::component
