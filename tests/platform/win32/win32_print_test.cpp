// Printing on the Win32 backend: the pages painted from the draw lists onto a
// device context, read back from an enhanced metafile that stands in for the
// printer (its text records are what a printer driver is given).

#include "core/control_interface.h"
#include "grid/print_layout.h"
#include "host/form_player.h"
#include "platform/png_writer.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_print.h"
#include "platform/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace paperlet::test {
namespace {

// Members are built in the order they are declared, so the toolkit and the locale must stand
// before the interface that is constructed from them; they are also destroyed after it.
struct Form {
    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};

    // An ASSERT macro returns from the function it stands in, which must therefore return void. A
    // failed call ends this function and marks the test failed, but the calling test goes on to
    // its next statement.
    void play(const host::LoadedForm& form) {
        ASSERT_TRUE(form.ok) << form.error;
        for (const host::CallResult& c : host::play(form.calls, iface, &tk).calls)
            ASSERT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
    }
    void playFile(const char* example) { play(host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/" + example)); }
};

// EnumEnhMetaFile calls this once for each record; the vector to fill arrives as the LPARAM that
// textsOf passes.
int CALLBACK collectText(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) {
    if (r->iType == EMR_EXTTEXTOUTW) {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
        // offString counts bytes from the start of the record, so the pointer is moved as a BYTE
        // pointer before it is read as wide characters.
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) + t->emrtext.offString);
        // The length comes from nChars, since the record does not promise a terminating null.
        reinterpret_cast<std::vector<std::wstring>*>(data)->emplace_back(chars, t->emrtext.nChars);
    }
    // Zero would stop the enumeration at this record, and later texts would be lost.
    return 1;
}

// The texts a metafile draws, in the order it draws them.
std::vector<std::wstring> textsOf(HENHMETAFILE emf) {
    std::vector<std::wstring> out;
    // No device context is needed because the callback only reads the records and plays none.
    EnumEnhMetaFile(nullptr, emf, collectText, &out, nullptr);
    return out;
}

// A printer's stand-in: each page drawn into a metafile of its own, as the
// spooler is given a printer's pages. It can refuse a page.
class MetafileTarget final : public win32::PageTarget {
public:
    // The target owns its metafiles, so their handles can be read only while it lives.
    ~MetafileTarget() override {
        for (HENHMETAFILE p : pages) DeleteEnhMetaFile(p);
    }
    bool startDocument(std::u16string_view name) override {
        document = name;
        return true;
    }
    void* startPage() override {
        // The count of finished pages plus one is the page about to start: with refused at 2 and
        // one page finished, 1 + 1 matches and the page is refused. The sum is at least 1, so 0
        // never matches. It counts the pages given to this target, not the layout's page numbers.
        if (int(pages.size()) + 1 == refused) return nullptr;
        // With no file name the metafile is kept in memory, and with no rectangle GDI works out
        // its bounds from what is drawn.
        dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        return dc;
    }
    bool endPage() override {
        // Closing turns the device context into the metafile handle; dc is not usable again until
        // the next startPage.
        pages.push_back(CloseEnhMetaFile(dc));
        return pages.back() != nullptr;
    }
    bool endDocument() override {
        ended = true;
        return true;
    }
    void abortDocument() override { aborted = true; }

    std::u16string document;
    std::vector<HENHMETAFILE> pages;
    int refused = 0;  // the page it refuses, from 1; 0: none
    bool ended = false, aborted = false;

private:
    HDC dc = nullptr;
};

// Counts text records equal to the whole string, so a text that merely contains it, or one drawn
// in several pieces, does not count.
size_t countOf(const std::vector<std::vector<std::wstring>>& pages, const std::wstring& text) {
    size_t n = 0;
    for (const auto& page : pages)
        for (const std::wstring& t : page) n += t == text;
    return n;
}

// For looking at a page: PAPERLET_PRINT_PNG=folder writes each page there.
void writeForViewing(const std::vector<HENHMETAFILE>& pages) {
    const char* folder = std::getenv("PAPERLET_PRINT_PNG");
    if (!folder) return;
    for (size_t i = 0; i < pages.size(); ++i) {
        ENHMETAHEADER h{};
        GetEnhMetaFileHeader(pages[i], sizeof h, &h);
        const int w = h.rclBounds.right + 40, ht = h.rclBounds.bottom + 40;
        BITMAPINFO bi{};
        // The negative height puts the top row first, as the image has it. At 32 bits a pixel the
        // rows have no padding, so one index can run over the whole bitmap.
        bi.bmiHeader = {sizeof bi.bmiHeader, w, -ht, 1, 32, BI_RGB};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, bmp);
        RECT all{0, 0, w, ht};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // rclFrame is in hundredths of a millimetre and HORZSIZE in millimetres, hence the 100. On
        // a screen 1920 pixels and 480 mm wide, 21000 becomes 21000 * 1920 / 48000 = 840 pixels.
        RECT frame{0, 0, h.rclFrame.right * GetDeviceCaps(dc, HORZRES) / (GetDeviceCaps(dc, HORZSIZE) * 100),
                   h.rclFrame.bottom * GetDeviceCaps(dc, VERTRES) / (GetDeviceCaps(dc, VERTSIZE) * 100)};
        PlayEnhMetaFile(dc, pages[i], &frame);
        // GDI may batch its drawing, so it must be flushed before the bitmap's memory is read
        // directly.
        GdiFlush();
        Image img;
        img.width = w;
        img.height = ht;
        img.rgba.resize(size_t(w) * size_t(ht) * 4);
        const auto* src = static_cast<const uint8_t*>(bits);
        for (size_t p = 0; p < size_t(w) * size_t(ht); ++p) {
            // The bitmap stores blue, green, red and an unused byte, so red and blue change places
            // and alpha is set opaque.
            img.rgba[p * 4] = src[p * 4 + 2];
            img.rgba[p * 4 + 1] = src[p * 4 + 1];
            img.rgba[p * 4 + 2] = src[p * 4];
            img.rgba[p * 4 + 3] = 255;
        }
        writePng(img, std::string(folder) + "/page" + std::to_string(i + 1) + ".png");
        // The device context goes first, because a bitmap cannot be deleted while it is selected
        // into one.
        DeleteDC(dc);
        DeleteObject(bmp);
    }
}

TEST(Win32Print, TheInvoicePrintsEveryLineOnceTheTotalsLastAndEachPagesNumber) {
    Form f;
    f.playFile("invoice.json");
    const PrintLayout layout(f.iface.control());
    ASSERT_EQ(layout.lineCount(), 24);
    ASSERT_EQ(layout.pageCount(), 3);  // 8 rows a page
    MetafileTarget printer;
    std::string why;
    // The empty list of ranges prints the whole layout, as the three pages below confirm.
    ASSERT_EQ(win32::printDocument(f.tk, layout, printer, u"invoice", {}, why), Status::Success) << why;
    EXPECT_EQ(printer.document, u"invoice");
    EXPECT_TRUE(printer.ended);
    ASSERT_EQ(printer.pages.size(), 3u);
    writeForViewing(printer.pages);
    std::vector<std::vector<std::wstring>> pages;
    for (HENHMETAFILE emf : printer.pages) pages.push_back(textsOf(emf));
    // Counted over all pages together, so a line lost or repeated at a page break would show.
    for (const wchar_t* code : {L"PP-A4-80", L"PP-A3-80"}) EXPECT_EQ(countOf(pages, code), 1u) << code;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::wstring caption = L"Page " + std::to_wstring(i + 1) + L" of 3";
        EXPECT_EQ(countOf({pages[i]}, caption), 1u) << caption;
        // The header's texts on every page, the totals on the last only.
        EXPECT_EQ(countOf({pages[i]}, L"2753.63"), i == 2 ? 1u : 0u) << "page " << i + 1;
    }
}

TEST(Win32Print, OnlyWhatTheHostMarkedPrints) {
    Form f;
    f.play(host::parseForm(R"([["FormType", 1], ["Start"], ["AddTextBox"],
        ["tbSetDimensions", 10, 10, 200, 18], ["tbFontName", "Arial"], ["tbFontSize", 8], ["tbVisible", true],
        ["tbPrintIt", true], ["tbPrintBorder", false], ["tbTabStop", true],
        ["AddTextBox"], ["tbSetDimensions", 10, 40, 200, 18], ["tbFontName", "Arial"], ["tbFontSize", 8],
        ["tbVisible", true], ["tbPrintIt", false],
        ["TextBox", 0, "2024-03-14"], ["TextBox", 1, "10482"], ["Finish"]])"));
    const PrintLayout layout(f.iface.control());
    ASSERT_EQ(layout.pageCount(), 1);
    MetafileTarget printer;
    std::string why;
    ASSERT_EQ(win32::printDocument(f.tk, layout, printer, u"", {}, why), Status::Success) << why;
    // An empty document name is replaced by this default.
    EXPECT_EQ(printer.document, u"Paperlet");
    ASSERT_EQ(printer.pages.size(), 1u);
    const std::vector<std::wstring> texts = textsOf(printer.pages[0]);
    EXPECT_EQ(countOf({texts}, L"2024-03-14"), 1u);
    EXPECT_EQ(countOf({texts}, L"10482"), 0u);
    EXPECT_EQ(countOf({texts}, L"Page 1 of 1"), 1u);
}

// The pages a print dialog's user chose, in order; a page the printer refuses
// drops the document.
TEST(Win32Print, ThePagesChosenPrintAndARefusedPageAbortsTheDocument) {
    Form f;
    f.playFile("invoice.json");
    const PrintLayout layout(f.iface.control());
    struct Case {
        std::vector<win32::PageRange> ranges;
        int refused;
        std::vector<std::wstring> captions;  // empty: the document is refused
    };
    // A range past the end is cut to the last page: 3 to 9 of three pages gives page 3 alone.
    // Captions keep the layout's numbering, so a lone third page still reads "Page 3 of 3".
    const std::vector<Case> cases = {
        {{{3, 3}}, 0, {L"Page 3 of 3"}},
        {{{1, 1}, {3, 9}}, 0, {L"Page 1 of 3", L"Page 3 of 3"}},
        {{{2, 3}}, 0, {L"Page 2 of 3", L"Page 3 of 3"}},
        {{}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.size());
        MetafileTarget printer;
        printer.refused = c.refused;
        std::string why;
        const Status s = win32::printDocument(f.tk, layout, printer, u"x", c.ranges, why);
        if (c.captions.empty()) {
            EXPECT_EQ(s, Status::InvalidArgument);
            EXPECT_EQ(why, "the printer refused page 2");
            EXPECT_TRUE(printer.aborted);
            EXPECT_FALSE(printer.ended);
            continue;
        }
        ASSERT_EQ(s, Status::Success) << why;
        // This must be an ASSERT, since the loop below indexes the pages by the number of
        // captions.
        ASSERT_EQ(printer.pages.size(), c.captions.size());
        for (size_t i = 0; i < c.captions.size(); ++i) EXPECT_EQ(countOf({textsOf(printer.pages[i])}, c.captions[i]), 1u);
    }
}

TEST(Win32Print, ADocumentNeedsAPrinterAndTheDialogTheHostsWindow) {
    Form f;
    f.playFile("invoice.json");
    const PrintLayout layout(f.iface.control());
    std::string why;
    EXPECT_EQ(win32::printDocument(f.tk, layout, nullptr, u"x", {}, why), Status::InvalidArgument);
    EXPECT_EQ(why, "no printer was given");
    // Starts true so that the check for false proves the call itself cleared it.
    bool printed = true;
    EXPECT_EQ(win32::printWithDialog(f.tk, layout, nullptr, u"x", printed, why), Status::InvalidArgument);
    EXPECT_FALSE(printed);
}

}  // namespace
}  // namespace paperlet::test
