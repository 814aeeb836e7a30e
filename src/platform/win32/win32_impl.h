#pragma once
// What the files of the Win32 backend share: the toolkit's private state, the
// brushes and fonts it makes, and the conversions of colours and texts.
// win32_toolkit.cpp and its neighbours (win32_controls.cpp, win32_focus.cpp,
// win32_stacking.cpp) make the windows and turn their messages into the
// toolkit's reports; win32_paint.cpp paints what the surface draws itself and
// renders the surface into an image.

#include "platform/win32/win32_toolkit.h"

#include "platform/grid_scroll.h"
#include "platform/look.h"
#include "platform/win32/win32_accessible.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace paperlet::win32 {

HWND hwndOf(const WidgetSettings& w);

// Labels, shapes and lines need nothing native: the surface paints them.
inline bool isPaintedItem(WidgetKind k) { return !isFocusKind(k); }

// Every window and GDI object the backend asks for goes through these: null
// where the system (or a test, native::refuseWindow) refuses it. A caller in a
// member call turns null into std::bad_alloc, the call's Out of memory.
HWND createWindow(DWORD exStyle, const wchar_t* cls, const wchar_t* title, DWORD style, int x, int y, int w, int h,
                  HWND parent, HINSTANCE module, void* param);
// Whether the next GDI object may be asked for (false once, where a test
// asked for that one to be refused).
bool gdiGranted();
// `h` as the system gave it, or null where a test refuses it; a refused one
// is given back, so that the refusal leaks nothing.
template <typename Handle>
Handle granted(Handle h) {
    if (gdiGranted() || !h) return h;
    if constexpr (std::is_same_v<Handle, HDC>)
        DeleteDC(h);
    else
        DeleteObject(h);
    return nullptr;
}

// 0x00BBGGRR is a COLORREF already; with the top bit set the low byte is a
// system colour index.
COLORREF colorOf(int32_t value);
COLORREF colorOf(const LookColor& c);

std::wstring wide(std::u16string_view s);

// Line breaks as an EDIT control shows them: CR LF.
std::wstring withCrLf(std::u16string_view s);

HFONT hfontOf(const WidgetSettings& w);

// What a native control is given of a widget's text: the whole text when it
// is short; of a long one what its draw list shows (platform/look.h), so that
// a text of megabytes costs the control what shows. The widget keeps it whole.
std::u16string shownText(const WidgetSettings& w);

RECT rectOf(const PixelRect& r);


// A font at 96 dots per inch, which the surface paints with (scaled by its
// world transform) and the layout measures, and the same font at the
// window's DPI for the native controls, made when first asked for.
struct Win32Font final : Font {
    HFONT font = nullptr;
    mutable HFONT scaled = nullptr;
    mutable double scaledAt = 0;
    ~Win32Font() override {
        if (font) DeleteObject(font);
        if (scaled) DeleteObject(scaled);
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
        // A brush refused is not kept: the next paint asks again.
        HBRUSH b = gdiGranted() ? CreateSolidBrush(c) : nullptr;
        if (b) brushes_.emplace(c, b);
        return b;
    }

private:
    std::unordered_map<COLORREF, HBRUSH> brushes_;
};

struct Win32Toolkit::Impl final : AccessibleSource {
    explicit Impl(Win32Toolkit& owner) : tk(owner) {}

    Win32Toolkit& tk;
    HWND surface = nullptr;
    HWND tips = nullptr;
    bool topLevel = false;
    bool gridFocused = false;  // the surface's focus is the current cell's
    WheelSteps wheelSteps;     // the turns of the wheel over the cells, as lines
    bool clearing = false;     // the toolkit itself takes the focus away
    // While a widget hears of its loss: the window gaining the focus, as the
    // message names it, for focusedWidget().
    std::optional<HWND> gaining;
    // Every window made for a widget: its native control, or the window a
    // painted item is raised into.
    std::unordered_map<HWND, WidgetSettings*> byHwnd;
    // Whether each text box's EDIT control was made with its frame.
    std::unordered_map<HWND, bool> framed;
    Brushes brushes;
    // -- Screen readers (win32_accessible.cpp): what the objects read.
    bool accessibleAlive() const override { return surface && tk.alive(); }
    HWND surfaceWindow() const override { return surface; }
    std::vector<FormItem> formItems() const override;
    bool hasTable() const override { return tk.hasGrid(); }
    GridTable table() const override { return tk.table(); }
    bool gridHasFocus() const override { return gridFocused && GetFocus() == surface; }
    std::u16string accessibleNameOf(const WidgetSettings& w) const override;
    std::u16string accessibleValueOf(const WidgetSettings& w) const override { return tk.accessibleValueOf(w); }
    std::vector<const WidgetSettings*> tableTotals() const override { return tk.tableTotals(); }
    const WidgetSettings* controlOf(HWND window) const override;
    PixelRect gridExtent() const override;
    const WidgetSettings* cellAtScreen(POINT p) const override;
    RECT onScreen(const PixelRect& r) const override;

    // The stacking order: each widget's place in the order it was made, the
    // newest on top, as on every backend. Windows are put among each other by
    // it, and the surface paints its own items in it.
    struct Placed {
        uint32_t place;
        WidgetSettings* w;
    };
    std::unordered_map<const WidgetSettings*, uint32_t> placeOf;
    uint32_t nextPlace = 1;
    // Labels, shapes and lines, lowest first: painted by the surface, or by a
    // window of their own while raised above a window made before them.
    std::vector<Placed> painted;
    uint32_t gridPlace = 0;  // where the grid's cells lie among them
    // The controls made before the grid that are cut where its shown cells
    // lie (their window regions): the cells lie above them.
    std::unordered_set<HWND> cutByCells;
    bool restackDue = false;
    // The item under the mouse the surface's tool tip speaks for, and its text.
    const WidgetSettings* tipItem = nullptr;
    std::wstring tipText;

    // Device pixels a pixel of the surface: the window's DPI over 96.
    double scale = 1;
    int dev(int v) const { return int(std::lround(v * scale)); }
    RECT devRect(const PixelRect& r) const { return RECT{dev(r.x), dev(r.y), dev(r.x + r.w), dev(r.y + r.h)}; }
    // A pixel of the surface at a device pixel of its window.
    int surfacePx(int v) const { return int(std::floor(v / scale)); }
    // The DPI the surface's window has now: GetDpiForWindow, else the system's.
    double windowScale() const;
    // Everything laid out again at the window's DPI.
    void rescale();
    // A device context that draws in surface pixels, the surface pixel
    // (dx, dy) at its origin.
    void drawInSurfacePixels(HDC dc, int dx = 0, int dy = 0) const;
    // A widget's font for its native control, at the window's DPI.
    HFONT controlFont(const WidgetSettings& w) const;
    // A control's window where its widget lies, at the window's DPI.
    void placeWindow(HWND h, const WidgetSettings& w) const;

    uint32_t place(const WidgetSettings& w) const {
        auto it = placeOf.find(&w);
        return it == placeOf.end() ? 0 : it->second;
    }

    // -- Windows (win32_toolkit.cpp)
    // The one place a widget's window is made: a native control with every
    // setting it holds, or for a painted item the window it is raised into.
    // Put among the other windows by its place; hidden until shown.
    // `asControl` false: a text box's window it is raised into, not its EDIT.
    HWND realize(WidgetSettings& w, bool asControl = true);
    // A text box is painted by the surface like a label, and has its EDIT
    // control only while it has the focus (or a host asked for its handle):
    // a form may show tens of thousands of them, and a process may own only
    // so many windows.
    bool isEdit(HWND h) const { return h && framed.count(h) != 0; }
    // Whether the window is one a painted item is raised into.
    bool isRaised(HWND h, const WidgetSettings& w) const {
        return isPaintedItem(w.kind) || (w.kind == WidgetKind::TextBox && !isEdit(h));
    }
    // Whether the surface (or a raised window) paints the widget now.
    bool paintedNow(const WidgetSettings& w) const { return isRaised(static_cast<HWND>(w.native), w); }
    // The EDIT controls made for the focus alone, given back once it leaves.
    std::unordered_set<HWND> focusEdits;
    void giveBackEdits();
    // The widget's window, made now if it has none yet (null for a painted
    // item that is not raised, or a cell).
    HWND windowOf(WidgetSettings& w);
    // The Tab key (Shift+Tab: `next` false) in the form: to the next stop, or
    // past the last one out to the host's next control, or round to the first
    // where the host has none.
    void tabKey(TabDirection direction);
    // Ctrl+C: the text on the clipboard, as the user's copy of it.
    void copyText(std::u16string_view text) const;
    // The widget or cell with the focus is the accessible focus again, after
    // the system's own report of the window that passed it on (kAnnounceFocus).
    void announceFocus() const;
    bool leaveForm(bool next);
    std::function<bool(bool next)> leaving;
    // A window about to go: it reports nothing more, and its tool tip goes.
    void forget(HWND h);
    // A painted item's window goes: the surface paints it again.
    void lower(WidgetSettings& w);
    // The window region of a raised item: the pixels it paints.
    void shapeRaised(WidgetSettings& w);
    // Which painted items need a window of their own: those that overlap a
    // shown window made before them (a native control or another raised
    // item); the rest go back to the surface. Done once after a batch of
    // changes, before anything reads or paints the windows.
    void restack();
    void scheduleRestack();
    // Whether any window lies beneath the grid's cells: one made before them.
    bool windowsBeneathCells() const;
    // The shown cells' pixels, in the surface's device pixels; null for none.
    // The caller deletes the region.
    HRGN cellsRegion() const;
    // Every shown control made before the grid cut where a shown cell lies,
    // and whole again once none does. (A raised item made before the grid is
    // cut when it is shaped.)
    void cutBeneathCells();
    // The tool tip window, made when the first tip is set or the mouse first
    // comes over the surface; with one tool of its own for the surface's
    // painted items and cells, whose text it asks for.
    HWND toolTips();
    // The topmost shown widget under a surface pixel: a control, a painted
    // item or a cell; null for none.
    const WidgetSettings* itemAt(int x, int y) const;
    // A painted item drawn in surface pixels, wherever it is.
    void paintItem(HDC dc, const WidgetSettings& w) const;

    static LRESULT CALLBACK surfaceProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK raisedProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK controlProc(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    static void registerClasses();
    bool outsideRoot(HWND other) const;
    FocusReason lossReason(HWND gaining) const;

    // -- The surface's own painting (win32_paint.cpp): background, painted
    // rectangles, labels, shapes, lines and the grid's cells in their stacking
    // order, in surface pixels; raised items are left to their windows.
    void paintSurface(HDC dc, const RECT& dirty) const;
    void paintCell(HDC dc, const WidgetSettings& c, bool focused) const;
    // A widget's draw list, and the list painted with its top left at (ox, oy).
    std::vector<DrawOp> opsOf(const WidgetSettings& w, bool focused) const;
    std::vector<DrawOp> opsOf(const WidgetSettings& w, const LookState& state) const;
    void paintOps(HDC dc, const std::vector<DrawOp>& ops, int ox, int oy, HFONT font) const;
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
    // A user's step of a bar, and the value a user moves it to: the native
    // bar shows it and the toolkit reports it.
    void step(WidgetSettings& bar, ScrollStep s);
    void scrollTo(WidgetSettings& bar, int32_t value);

    // -- Scrolling the cells by moving pixels (win32_grid_scroll.cpp)
    // A user's move of the cells' bar: the rows in sight are moved with
    // ScrollWindowEx where that gives what painting them would, and only
    // what comes in is painted.
    void scrollCells(WidgetSettings& bar, int32_t value);
    bool beginPixelScroll();
    bool finishPixelScroll(int dy);
    GridPixelScroll pixelScroll;
    std::vector<GridOverlay> overlays;
    bool deferring = false;      // the cells' marks are held back while a step runs
    bool othersChanged = false;  // something but the cells changed meanwhile
    PixelRect heldBack;          // the cells' marks held back
    uint64_t surfacePaints = 0;  // WM_PAINTs of the surface
    uint64_t paintsAtStep = 0;   // surfacePaints as the step began
    RECT scrollSight{};          // the part of the surface in sight as the step began
    HWND scrollFocus = nullptr;  // the focus as the step began
    void wheel(int delta, POINT screen);
    void paintNow(HWND h);
    // The whole surface painted again. Once it waits for its paint, asking
    // again changes nothing, and under Wine each ask is a trip to the
    // server: a form's calls would pay one for each setting of a label.
    void invalidateSurface();
    bool wholeInvalid = false;  // the whole surface waits for its WM_PAINT
    // The same for a native control: asked once until its WM_PAINT comes.
    void invalidateControl(HWND h);
    std::unordered_set<HWND> invalidControls;
};

}  // namespace paperlet::win32
