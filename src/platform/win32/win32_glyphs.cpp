// Which characters of a widget's text GDI draws as empty boxes.

#include "platform/win32/win32_impl.h"
#include "platform/win32/win32_toolkit.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace paperlet::win32 {

std::optional<std::u16string> Win32Toolkit::missingGlyphs(const WidgetSettings& w) const {
    std::u16string out;
    if (w.text.empty()) return out;
    HFONT font = hfontOf(w);
    if (!font) return std::nullopt;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return std::nullopt;
    const HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(w.text.size());
    const DWORD got = GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(w.text.data()), int(w.text.size()), glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (got == GDI_ERROR) return std::nullopt;
    for (size_t i = 0; i < w.text.size(); ++i) {
        const char16_t c = w.text[i];
        // Line breaks and other controls draw nothing of their own; a pair
        // of surrogates is told whole when either half is missing.
        if (c < 0x20 || glyphs[i] != 0xFFFF) continue;
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < w.text.size();
        const std::u16string_view ch(w.text.data() + i, pair ? 2 : 1);
        if (pair) ++i;
        if (out.find(ch) == std::u16string::npos) out += ch;
    }
    return out;
}

}  // namespace paperlet::win32
