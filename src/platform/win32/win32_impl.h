#pragma once
// What the files of the Win32 backend share: the toolkit's private state, the
// brushes and fonts it makes, and the conversions of colours and texts.
// win32_toolkit.cpp makes the windows and turns their messages into the
// toolkit's reports; win32_paint.cpp paints what the surface draws itself and
// renders the surface into an image.

#include "platform/win32/win32_toolkit.h"

#include "platform/win32/win32_accessible.h"

#include <windows.h>

#include <optional>

#include <string>
#include <string_view>
#include <unordered_map>

namespace paperlet::win32 {

HWND hwndOf(const WidgetSettings& w);

// 0x00BBGGRR is a COLORREF already; with the top bit set the low byte is a
// system colour index.
COLORREF colorOf(int32_t value);

std::wstring wide(std::u16string_view s);

// Line breaks as an EDIT control shows them: CR LF.
std::wstring withCrLf(std::u16string_view s);

HFONT hfontOf(const WidgetSettings& w);

RECT rectOf(const PixelRect& r);

struct Win32Font final : Font {
    HFONT font = nullptr;
    ~Win32Font() override {
        if (font) DeleteObject(font);
    }
};

// Brushes shared by every widget of a colour.
class Brushes {
public:
    ~Brushes() {
        for (auto& [color, brush] : brushes_) DeleteObject(brush);
    }
    HBRUSH get(COLORREF c) {
        auto it = brushes_.find(c);
        if (it != brushes_.end()) return it->second;
        HBRUSH b = CreateSolidBrush(c);
        brushes_.emplace(c, b);
        return b;
    }

private:
    std::unordered_map<COLORREF, HBRUSH> brushes_;
};

struct Win32Toolkit::Impl {
    explicit Impl(Win32Toolkit& owner) : tk(owner) {}

    Win32Toolkit& tk;
    HWND surface = nullptr;
    HWND tips = nullptr;
    bool topLevel = false;
    bool gridFocused = false;  // the surface's focus is the current cell's
    bool clearing = false;     // the toolkit itself takes the focus away
    // While a widget hears of its loss: the window gaining the focus, as the
    // message names it, for focusedWidget().
    std::optional<HWND> gaining;
    std::unordered_map<HWND, WidgetSettings*> byHwnd;
    Brushes brushes;
    CellsAccessible* accessible = nullptr;  // made when a screen reader first asks

    bool gridHasFocus() const { return gridFocused && GetFocus() == surface; }

    static LRESULT CALLBACK surfaceProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK controlProc(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    static void registerClasses();
    bool outsideRoot(HWND other) const;
    FocusReason lossReason(HWND gaining) const;

    // -- The surface's own painting (win32_paint.cpp): background, painted rectangles, shapes,
    // lines and the grid's cells, in surface pixels.
    void paintSurface(HDC dc, const RECT& dirty) const;
    void paintCell(HDC dc, const WidgetSettings& c, bool focused) const;
    void paintShape(HDC dc, const WidgetSettings& w) const;
    void paintLine(HDC dc, const WidgetSettings& w) const;
    // A label as its STATIC control draws it: background unless transparent,
    // the thin frame, then the text, word-wrapped, with no access keys.
    void paintLabel(HDC dc, const WidgetSettings& w, RECT all) const;
    // A check box as its BUTTON draws it: the box on its side, the caption
    // beside it, greyed while the box is disabled.
    void paintCheckBox(HDC dc, const WidgetSettings& w, RECT all) const;
    // A vertical scroll bar: the two arrow buttons, the track and the thumb.
    void paintScrollBar(HDC dc, const WidgetSettings& w, RECT all) const;

    // -- Messages
    LRESULT colorMessage(HDC dc, HWND control);
    void scrollMessage(WPARAM wp, HWND bar);
    void wheel(int delta, POINT screen);
    void paintNow(HWND h);
};

}  // namespace paperlet::win32
