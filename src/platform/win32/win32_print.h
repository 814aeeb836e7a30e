#pragma once
// Printing on the Win32 backend: the pages the logic gives (platform/printing.h)
// painted from the widgets' draw lists onto a printer's device context through
// GDI, one page of the document each, and the platform's print dialog to
// choose the printer and the pages.
//
// A page holds the form at the printer's resolution inside a half-inch margin,
// shrunk to fit the paper when it is larger, and "Page N of M" at its foot, as
// the Qt build prints it.
//
// Windows' headers stay out of this header: device contexts and windows
// travel as void*.

#include "platform/printing.h"
#include "platform/win32/win32_toolkit.h"

#include <paperlet/status.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet::win32 {

// The pages from `first` to `last`, both included, numbered from 1.
struct PageRange {
    int32_t first = 1;
    int32_t last = 1;
};

// Paints page `page` of `source` onto `dc` (an HDC), a device context that
// holds one page: a printer's between StartPage and EndPage, or a metafile's.
// The device context is left as it was.
void drawPrintedPage(const Win32Toolkit& toolkit, const PrintSource& source, void* dc, int32_t page);

// Where the pages of a document go, one device context a page: a printer's
// through GDI's spooler calls, or a stand-in.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    virtual bool startDocument(std::u16string_view name) = 0;
    // The device context (an HDC) the next page is drawn onto; null when
    // the page is refused.
    virtual void* startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDocument() = 0;
    // The document is dropped: nothing of it is to come out.
    virtual void abortDocument() = 0;
};

// Prints the pages of `source` in `ranges` (all of them when empty) onto
// `target` as one document named `document` (UTF-16; "Paperlet" when empty).
// InvalidArgument, with the reason in `why`, when the target refuses the
// document or a page; a refused page aborts the document, so that nothing
// half-printed comes out.
Status printDocument(const Win32Toolkit& toolkit, const PrintSource& source, PageTarget& target,
                     std::u16string_view document, const std::vector<PageRange>& ranges, std::string& why);
// The same onto the printer device context `dc` (an HDC), StartDoc to
// EndDoc; the caller keeps the device context.
Status printDocument(const Win32Toolkit& toolkit, const PrintSource& source, void* dc, std::u16string_view document,
                     const std::vector<PageRange>& ranges, std::string& why);

// Asks the user through the platform's print dialog, owned by the window
// `owner` (an HWND), which printer, pages and copies, and prints them.
// `printed` says whether anything was sent: false when the user cancelled,
// which is no failure. InvalidArgument without an owner window; Unexpected,
// with the reason in `why`, when the dialog cannot be shown.
Status printWithDialog(const Win32Toolkit& toolkit, const PrintSource& source, void* owner,
                       std::u16string_view document, bool& printed, std::string& why);

}  // namespace paperlet::win32
