// Printing on the Win32 backend: each page painted from the draw lists onto
// the printer's device context, scaled from the surface's 96 dots per inch to
// the printer's by the device context's world transform.

#include "platform/win32/win32_print.h"

#include "platform/win32/win32_impl.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace paperlet::win32 {

namespace {

// The device context's resolution and printable area, in its own pixels,
// and where the margin puts the form's top left inside that area.
struct PageGeometry {
    // Starts at the surface's own resolution; geometryOf then overwrites every field from the
    // device.
    double dpiX = kPrintSurfaceDpi, dpiY = kPrintSurfaceDpi;
    double width = 0, height = 0;  // in surface pixels, inside the margins
    int left = 0, top = 0;         // in device pixels
};

// A worked page at 600 dpi with a half-inch margin, paper 5100 wide, 4900 of it printable from
// offset 100: the margin is 300, so left is 200; rightGone is 5100 - 100 - 4900 = 100, so right is
// 200; the width is (4900 - 200 - 200) * 96 / 600 = 720 surface pixels, or 7.5 inches.
PageGeometry geometryOf(HDC dc) {
    PageGeometry g;
    // At least 1, because the width and height below are divided by these.
    g.dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
    g.dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    const int printableW = GetDeviceCaps(dc, HORZRES), printableH = GetDeviceCaps(dc, VERTRES);
    // A printer cannot print at the paper's very edge: the part of the
    // margin its own unprintable border already gives is not added again.
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX), offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    // Both are 0 on a device that has no physical page; nothing is then counted as lost at the
    // right and bottom, and the full margin is taken there.
    const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH), paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int marginX = int(std::lround(kPrintMarginInches * g.dpiX)), marginY = int(std::lround(kPrintMarginInches * g.dpiY));
    g.left = std::max(0, marginX - offsetX);
    g.top = std::max(0, marginY - offsetY);
    // The right and bottom margins, less what lies past the printable area.
    const int rightGone = paperW > 0 ? std::max(0, paperW - offsetX - printableW) : 0;
    const int bottomGone = paperH > 0 ? std::max(0, paperH - offsetY - printableH) : 0;
    const int right = std::max(0, marginX - rightGone), bottom = std::max(0, marginY - bottomGone);
    // Clamped before scaling, so margins wider than the printable area still leave a positive size
    // for printScale.
    g.width = std::max(1, printableW - g.left - right) * kPrintSurfaceDpi / g.dpiX;
    g.height = std::max(1, printableH - g.top - bottom) * kPrintSurfaceDpi / g.dpiY;
    return g;
}

// The device context draws in surface pixels `scale` times their size, the
// surface's origin at device pixel (left, top).
void drawScaled(HDC dc, const PageGeometry& g, double scale) {
    // SetWorldTransform fails unless the graphics mode is already GM_ADVANCED, so this comes
    // first.
    SetGraphicsMode(dc, GM_ADVANCED);
    SetMapMode(dc, MM_TEXT);
    // At 600 dpi and a scale of 0.5 the factor is 600 / 96 * 0.5 = 3.125, so surface x 100 lands
    // 312.5 device pixels right of left. The offset is already in device pixels and is not scaled.
    const XFORM x{FLOAT(g.dpiX / kPrintSurfaceDpi * scale), 0, 0, FLOAT(g.dpiY / kPrintSurfaceDpi * scale), FLOAT(g.left),
                  FLOAT(g.top)};
    // Replaces the transform instead of multiplying into it, so a second call drops the first
    // one's scale.
    SetWorldTransform(dc, &x);
}

// No ranges means every page. Both ends count, and a range whose first is above its last matches
// nothing.
bool inRanges(const std::vector<PageRange>& ranges, int32_t page) {
    if (ranges.empty()) return true;
    return std::any_of(ranges.begin(), ranges.end(), [&](const PageRange& r) { return page >= r.first && page <= r.last; });
}

}  // namespace

// Paints in surface pixels and relies on the caller having set the transform. Draws nothing
// without a device context, a live toolkit or a surface.
void Win32Toolkit::paintPage(void* handle, const PrintSource& source, int32_t page) const {
    HDC dc = static_cast<HDC>(handle);
    const Impl& d = *impl_;
    if (!dc || !alive() || !d.surface) return;
    Brushes& brushes = const_cast<Brushes&>(d.brushes);
    const int saved = SaveDC(dc);
    const RECT form{0, 0, surfacePixelWidth(), surfacePixelHeight()};
    // Clips to the form in logical units, so the edge follows the caller's transform and a widget
    // reaching past the form is cut there.
    IntersectClipRect(dc, form.left, form.top, form.right, form.bottom);
    if (HBRUSH b = brushes.get(colorOf(backColor()))) FillRect(dc, &form, b);
    for (const BackdropRect& r : backdropRects()) {
        const RECT px = rectOf(pixelRect(r));
        if (HBRUSH b = brushes.get(colorOf(r.color))) FillRect(dc, &px, b);
    }
    // Every shown widget in the stacking order, the grid's cells where its
    // first box was made; the order of making breaks ties.
    std::vector<std::pair<uint32_t, const WidgetSettings*>> order;
    // Keeps pointers to the settings, not copies, so the widgets must stay in place until the
    // painting loop ends.
    forEachWidget([&](const WidgetSettings& w) {
        if (w.visible) order.emplace_back(w.cell ? d.gridPlace : d.place(w), &w);
    });
    // Compares the places alone: comparing whole pairs would order ties by address, while the
    // stable sort keeps them as forEachWidget gave them.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const WidgetSettings* focused = focusedWidget();
    const WidgetSettings* current = gridHasFocus() ? grid().current() : nullptr;
    WidgetSettings copy;
    for (const auto& [place, w] : order) {
        // The source works on a copy, so what is drawn for this page can differ from the widget's
        // own settings. An empty result leaves the widget off the page.
        copy = *w;
        const std::optional<PrintedWidget> printed = source.onPage(page, copy, w == focused || w == current);
        if (!printed) continue;
        LookState state;
        state.medium = LookMedium::Paper;
        state.frame = printed->frame;
        state.enabled = formEnabled();
        d.paintOps(dc, d.opsOf(copy, state), copy.bounds.x, copy.bounds.y, hfontOf(copy));
    }
    // Also lifts the clip to the form, which would otherwise cut off the page number drawn after
    // this returns.
    RestoreDC(dc, saved);
}

void drawPrintedPage(const Win32Toolkit& toolkit, const PrintSource& source, void* handle, int32_t page) {
    HDC dc = static_cast<HDC>(handle);
    if (!dc) return;
    const PageGeometry g = geometryOf(dc);
    const double fit = printScale(g.width, g.height, toolkit.surfaceWidth(), toolkit.surfaceHeight());

    // Taken before the first transform is set, so the restore at the end undoes both scalings, the
    // font and the text settings together.
    const int saved = SaveDC(dc);
    drawScaled(dc, g, fit);
    toolkit.paintPage(dc, source, page);
    // The page's number at its foot, at its own size whatever the fit.
    drawScaled(dc, g, 1);
    LOGFONTW lf{};
    // A negative height asks for the character height without internal leading, in surface pixels
    // that the transform enlarges.
    lf.lfHeight = -kPageNumberPixelSize;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    std::copy(std::begin(kPageNumberFont), std::end(kPageNumberFont), lf.lfFaceName);
    // Without a font the caption is still drawn, in whichever one the device context has selected.
    HFONT font = gdiGranted() ? CreateFontIndirectW(&lf) : nullptr;
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Rounded outwards, so that fractions of a pixel never narrow the band.
    RECT foot{0, int(std::floor(g.height - kPageNumberBand)), int(std::ceil(g.width)), int(std::ceil(g.height))};
    const std::wstring caption = wide(source.pageCaption(page));
    // DT_BOTTOM works only together with DT_SINGLELINE; DT_NOPREFIX prints an ampersand as itself.
    DrawTextW(dc, caption.c_str(), int(caption.size()), &foot, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    // Must come before DeleteObject: it selects the old font back, and a font still selected
    // cannot be deleted properly.
    RestoreDC(dc, saved);
    if (font) DeleteObject(font);
}

namespace {

// A printer's device context, through the spooler.
class PrinterTarget final : public PageTarget {
public:
    // Borrows the device context; whoever made it deletes it, after this object's last call.
    explicit PrinterTarget(HDC dc) : dc_(dc) {}
    bool startDocument(std::u16string_view name) override {
        // A view need not end in a null character, which lpszDocName requires; the string lives
        // until StartDocW returns.
        const std::wstring title = wide(name);
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = title.c_str();
        return StartDocW(dc_, &info) > 0;
    }
    // The spooler uses one device context for the whole document, so each page gets the same
    // handle.
    void* startPage() override { return StartPage(dc_) > 0 ? dc_ : nullptr; }
    bool endPage() override { return EndPage(dc_) > 0; }
    bool endDocument() override { return EndDoc(dc_) > 0; }
    void abortDocument() override { AbortDoc(dc_); }

private:
    HDC dc_;
};

}  // namespace

Status printDocument(const Win32Toolkit& toolkit, const PrintSource& source, PageTarget& target,
                     std::u16string_view document, const std::vector<PageRange>& ranges, std::string& why) {
    // Nothing has been opened when this fails, so there is nothing to abort.
    if (!target.startDocument(document.empty() ? std::u16string_view(u"Paperlet") : document)) {
        why = "the printer refused the document";
        return Status::InvalidArgument;
    }
    const int32_t pages = source.pageCount();
    // Walks the pages, not the ranges: 5-6 and 2-3 print as 2, 3, 5, 6, and a page in two
    // overlapping ranges prints once. Pages keep their numbers in the whole document.
    for (int32_t page = 1; page <= pages; ++page) {
        if (!inRanges(ranges, page)) continue;
        void* dc = target.startPage();
        if (dc) drawPrintedPage(toolkit, source, dc, page);
        // A page that did not start must not be ended, so endPage is called only when there is a
        // device context.
        if (!dc || !target.endPage()) {
            target.abortDocument();
            why = "the printer refused page " + std::to_string(page);
            return Status::InvalidArgument;
        }
    }
    if (!target.endDocument()) {
        why = "the printer refused the document";
        return Status::InvalidArgument;
    }
    return Status::Success;
}

Status printDocument(const Win32Toolkit& toolkit, const PrintSource& source, void* dc, std::u16string_view document,
                     const std::vector<PageRange>& ranges, std::string& why) {
    if (!dc) {
        why = "no printer was given";
        return Status::InvalidArgument;
    }
    PrinterTarget target(static_cast<HDC>(dc));
    return printDocument(toolkit, source, target, document, ranges, why);
}

Status printWithDialog(const Win32Toolkit& toolkit, const PrintSource& source, void* owner,
                       std::u16string_view document, bool& printed, std::string& why) {
    printed = false;
    HWND window = static_cast<HWND>(owner);
    if (!window || !IsWindow(window)) {
        why = "the print dialog needs the host's window";
        return Status::InvalidArgument;
    }
    const int32_t pages = source.pageCount();
    // Room for up to 16 ranges. The dialog writes the user's choice into this buffer, so it must
    // not be resized while lpPageRanges points at it.
    std::vector<PRINTPAGERANGE> chosen(16);
    chosen[0] = PRINTPAGERANGE{1, DWORD(pages)};
    PRINTDLGEXW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    // Copies and collation are left to the printer driver, which is why the printing loop draws
    // each page once and reads no copy count.
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nPageRanges = 1;
    dialog.nMaxPageRanges = DWORD(chosen.size());
    dialog.lpPageRanges = chosen.data();
    dialog.nMinPage = 1;
    dialog.nMaxPage = DWORD(pages);
    dialog.nCopies = 1;
    dialog.nStartPage = START_PAGE_GENERAL;
    const HRESULT hr = PrintDlgExW(&dialog);
    // Frees what the dialog handed over on every return below. It refers to the dialog structure,
    // so the device context lives until printDocument is done with it.
    struct Release {
        PRINTDLGEXW& d;
        ~Release() {
            if (d.hDC) DeleteDC(d.hDC);
            if (d.hDevMode) GlobalFree(d.hDevMode);
            if (d.hDevNames) GlobalFree(d.hDevNames);
        }
    } release{dialog};
    if (FAILED(hr)) {
        why = "the print dialog cannot be shown";
        return Status::Unexpected;
    }
    // Reached on cancel and also when the user applied settings without printing; printed stays
    // false in both cases.
    if (dialog.dwResultAction != PD_RESULT_PRINT) return Status::Success;
    if (!dialog.hDC) {
        why = "the printer chosen gave no device context";
        return Status::InvalidArgument;
    }
    std::vector<PageRange> ranges;
    // The flag is set only when the user picked page numbers; otherwise ranges stays empty, which
    // prints the whole document.
    if (dialog.Flags & PD_PAGENUMS)
        for (DWORD i = 0; i < dialog.nPageRanges; ++i)
            ranges.push_back(PageRange{int32_t(chosen[i].nFromPage), int32_t(chosen[i].nToPage)});
    const Status s = printDocument(toolkit, source, dialog.hDC, document, ranges, why);
    // True only when the whole document went through; an aborted one leaves it false.
    printed = succeeded(s);
    return s;
}

}  // namespace paperlet::win32
