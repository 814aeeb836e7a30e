// The windows the Win32 backend makes: painted items without one, stacked
// with the native controls in the order they were made; controls that get
// their window when first shown or asked for; what a huge hidden form costs;
// and what a control gives back when it goes.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"
#include "support/win32_windows.h"
#include "win32_dpi.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace paperlet::test {
namespace {

HWND hwnd(void* p) { return static_cast<HWND>(p); }

std::wstring className(HWND h) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

// The surface's child windows, top of the stack first.
std::vector<HWND> children(HWND surface) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(surface, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// Shown by their own style, whether the surface is or not.
int shownChildren(HWND surface) {
    int n = 0;
    for (HWND c : children(surface)) n += (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
    return n;
}

COLORREF pixel(const Image& img, int x, int y) {
    const size_t at = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return RGB(img.rgba[at], img.rgba[at + 1], img.rgba[at + 2]);
}

constexpr int32_t kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000, kYellow = 0x0000FFFF,
                  kMagenta = 0x00FF00FF;

// Items of every kind, each made after the one before and overlapping it:
//   Shapes[0]  an opaque red square                 (10,10)-(70,70)
//   Texts[0]   a blue text box over its right half  (40,20)-(120,60)
//   Labels[0]  an opaque green label over the box   (100,30)-(160,50)
//   Lines[0]   a yellow line across the label       (90,40)-(170,40)
//   Checks[0]  a magenta check box over the label's end (150,25)-(200,55)
//   Labels[1]  a green label over the square alone  (15,62)-(35,80)
class Win32Stack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tk.createWidget(1, WidgetKind::Shape, "Shapes", true), Status::Success);
        ASSERT_EQ(tk.createWidget(2, WidgetKind::TextBox, "Texts", true), Status::Success);
        ASSERT_EQ(tk.createWidget(3, WidgetKind::Label, "Labels", true), Status::Success);
        ASSERT_EQ(tk.createWidget(4, WidgetKind::Line, "Lines", true), Status::Success);
        ASSERT_EQ(tk.createWidget(5, WidgetKind::CheckBox, "Checks", true), Status::Success);
        ASSERT_EQ(tk.loadElement(3, 1), Status::Success);
        place({1, 0}, 10, 10, 60, 60);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::BackStyle, 1), Status::Success);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::BackColor, kRed), Status::Success);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::FillStyle, 1), Status::Success);
        place({2, 0}, 40, 20, 80, 40);
        ASSERT_EQ(tk.setInt({2, 0}, Prop::BackColor, kBlue), Status::Success);
        ASSERT_EQ(tk.setInt({2, 0}, Prop::BorderStyle, 0), Status::Success);
        place({3, 0}, 100, 30, 60, 20);
        ASSERT_EQ(tk.setInt({3, 0}, Prop::BackStyle, 1), Status::Success);
        ASSERT_EQ(tk.setInt({3, 0}, Prop::BackColor, kGreen), Status::Success);
        ASSERT_EQ(tk.setFloat({4, 0}, Prop::X1, 90), Status::Success);
        ASSERT_EQ(tk.setFloat({4, 0}, Prop::Y1, 40), Status::Success);
        ASSERT_EQ(tk.setFloat({4, 0}, Prop::X2, 170), Status::Success);
        ASSERT_EQ(tk.setFloat({4, 0}, Prop::Y2, 40), Status::Success);
        ASSERT_EQ(tk.setInt({4, 0}, Prop::BorderColor, kYellow), Status::Success);
        ASSERT_EQ(tk.setInt({4, 0}, Prop::BorderWidth, 3), Status::Success);
        place({5, 0}, 150, 25, 50, 30);
        ASSERT_EQ(tk.setInt({5, 0}, Prop::BackColor, kMagenta), Status::Success);
        place({3, 1}, 15, 62, 20, 18);
        ASSERT_EQ(tk.setInt({3, 1}, Prop::BackStyle, 1), Status::Success);
        ASSERT_EQ(tk.setInt({3, 1}, Prop::BackColor, kGreen), Status::Success);
        for (WidgetRef w : {WidgetRef{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {3, 1}})
            ASSERT_EQ(tk.setBool(w, Prop::Visible, true), Status::Success);
        ASSERT_EQ(tk.setText({3, 0}, Prop::ToolTipText, u"Raised label"), Status::Success);
        ASSERT_EQ(tk.setText({3, 1}, Prop::ToolTipText, u"Painted label"), Status::Success);
    }
    void place(WidgetRef w, float l, float t, float width, float height) {
        ASSERT_EQ(tk.move(w, l, t, width, height), Status::Success);
    }
    // What the surface's tool tip says with the mouse at (x, y), asked as the
    // tool tip control asks.
    std::wstring tipAt(int x, int y) {
        HWND s = hwnd(tk.surface());
        SendMessageW(s, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        HWND tips = nullptr;
        for (HWND t = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); t && !tips;
             t = FindWindowExW(nullptr, t, TOOLTIPS_CLASSW, nullptr))
            if (GetWindow(t, GW_OWNER) == s) tips = t;
        if (!tips) return L"(no tool tip window)";
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = tips;
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(s);
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(s, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return info.lpszText ? std::wstring(info.lpszText) : std::wstring(info.szText);
    }

    win32::Win32Toolkit tk;
};

TEST_F(Win32Stack, PaintedItemsLieAmongTheControlsInTheOrderTheyWereMade) {
    HWND surface = hwnd(tk.surface());
    // The square and the lone label need no window; the label and the line
    // over the text box are raised above it, and the check box made after
    // them lies above both.
    EXPECT_EQ(tk.nativeWindow("Shapes[0]"), nullptr);
    EXPECT_EQ(tk.nativeWindow("Labels[1]"), nullptr);
    HWND box = hwnd(tk.nativeWindow("Texts[0]")), label = hwnd(tk.nativeWindow("Labels[0]"));
    HWND line = hwnd(tk.nativeWindow("Lines[0]")), check = hwnd(tk.nativeWindow("Checks[0]"));
    ASSERT_TRUE(box && label && line && check);
    EXPECT_EQ(className(label), L"PaperletRaised");
    EXPECT_EQ(children(surface), (std::vector<HWND>{check, line, label, box}));
    // Raised items let the mouse through, as the surface beneath does.
    EXPECT_EQ(SendMessageW(label, WM_NCHITTEST, 0, 0), HTTRANSPARENT);

    const struct {
        int x, y;
        COLORREF color;
        const char* top;  // what the mouse points at there
    } kPoints[] = {
        {20, 30, RGB(0xFF, 0, 0), "Shapes[0]"},    // the square alone
        {50, 30, RGB(0, 0, 0xFF), "Texts[0]"},     // the box over the square
        {105, 35, RGB(0, 0xFF, 0), "Labels[0]"},   // the label over the box
        {120, 40, RGB(0xFF, 0xFF, 0), "Lines[0]"}, // the line over the label
        {190, 28, RGB(0xFF, 0, 0xFF), "Checks[0]"}, // the check box over the label's end
        {20, 66, RGB(0, 0xFF, 0), "Labels[1]"},    // the lone label over the square
        {20, 75, RGB(0, 0xFF, 0), "Labels[1]"},    // and below it
    };
    const Image img = tk.renderImage();
    ASSERT_FALSE(img.null());
    for (const auto& p : kPoints) {
        SCOPED_TRACE(p.top);
        EXPECT_EQ(pixel(img, p.x, p.y), p.color) << p.x << "," << p.y;
        EXPECT_EQ(tk.itemAt(p.x, p.y), std::optional<std::string>(p.top));
    }
    EXPECT_EQ(tk.itemAt(300, 300), std::nullopt);

    // The surface's tool tip speaks for the painted items, raised or not.
    EXPECT_EQ(tipAt(105, 35), L"Raised label");
    EXPECT_EQ(tipAt(20, 70), L"Painted label");
    EXPECT_EQ(tipAt(20, 30), L"");

    // The box moved away, nothing made before the label lies beneath it: the
    // label and the line go back to the surface, and still show above it.
    place({2, 0}, 40, 100, 80, 40);
    EXPECT_EQ(tk.nativeWindow("Labels[0]"), nullptr);
    EXPECT_EQ(tk.nativeWindow("Lines[0]"), nullptr);
    EXPECT_EQ(children(surface), (std::vector<HWND>{check, box}));
    const Image moved = tk.renderImage();
    EXPECT_EQ(pixel(moved, 105, 35), RGB(0, 0xFF, 0));
    EXPECT_EQ(pixel(moved, 120, 40), RGB(0xFF, 0xFF, 0));
    EXPECT_EQ(pixel(moved, 190, 28), RGB(0xFF, 0, 0xFF));
    EXPECT_EQ(pixel(moved, 50, 110), RGB(0, 0, 0xFF));
}

// A raised item covers only the pixels it paints: the box shows through
// beside a thin line above it.
TEST_F(Win32Stack, ARaisedItemsWindowIsShapedToItsPixels) {
    // The box's EDIT, as a host that asks for its handle gets it.
    ASSERT_NE(tk.nativeWindow("Texts[0]"), nullptr);
    HWND line = hwnd(tk.nativeWindow("Lines[0]"));
    ASSERT_NE(line, nullptr);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(line, region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_LE(box.bottom - box.top, 4);  // three pixels wide, not its whole rectangle
    // Hidden, it needs no window at all.
    ASSERT_EQ(tk.setBool({4, 0}, Prop::Visible, false), Status::Success);
    EXPECT_EQ(tk.nativeWindow("Lines[0]"), nullptr);
}

// The grid's cells lie where their column was made among the other widgets:
// above a control and a raised label made before them, whose windows are cut
// where a shown cell lies, and beneath a control made after them.
//   Texts[0]   a blue text box                        (10,10)-(210,70)
//   Labels[0]  a green label over the box, raised     (150,20)-(230,40)
//   Cols[0]    a red cell over both                   (40,30)-(180,50)
//   Cols[1]    a red cell below it, hidden at first   (40,50)-(180,70)
//   Checks[0]  a magenta check box over the cell      (60,35)-(90,45)
TEST(Win32GridStack, TheCellsLieAboveTheWindowsMadeBeforeThem) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.createWidget(2, WidgetKind::Label, "Labels", true), Status::Success);
    ASSERT_EQ(tk.createWidget(3, WidgetKind::TextBox, "Cols", true), Status::Success);
    ASSERT_EQ(tk.loadElement(3, 1), Status::Success);
    ASSERT_EQ(tk.groupCells(std::vector<WidgetId>{3}), Status::Success);
    ASSERT_EQ(tk.createWidget(4, WidgetKind::CheckBox, "Checks", true), Status::Success);
    const struct {
        WidgetRef w;
        float x, y, width, height;
        int32_t color;
        bool visible;
    } kWidgets[] = {
        {{1, 0}, 10, 10, 200, 60, kBlue, true},   {{2, 0}, 150, 20, 80, 20, kGreen, true},
        {{3, 0}, 40, 30, 140, 20, kRed, true},    {{3, 1}, 40, 50, 140, 20, kRed, false},
        {{4, 0}, 60, 35, 30, 10, kMagenta, true},
    };
    for (const auto& k : kWidgets) {
        ASSERT_EQ(tk.move(k.w, k.x, k.y, k.width, k.height), Status::Success);
        ASSERT_EQ(tk.setInt(k.w, Prop::BackColor, k.color), Status::Success);
        ASSERT_EQ(tk.setBool(k.w, Prop::Visible, k.visible), Status::Success);
    }
    ASSERT_EQ(tk.setInt({1, 0}, Prop::BorderStyle, 0), Status::Success);
    ASSERT_EQ(tk.setInt({2, 0}, Prop::BackStyle, 1), Status::Success);
    HWND box = hwnd(tk.nativeWindow("Texts[0]")), label = hwnd(tk.nativeWindow("Labels[0]"));
    HWND check = hwnd(tk.nativeWindow("Checks[0]"));
    ASSERT_TRUE(box && label && check);
    // Whether a window's region holds the pixel (x, y) of the surface.
    auto shows = [&](HWND h, int x, int y) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, hwnd(tk.surface()), reinterpret_cast<POINT*>(&r), 2);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const bool whole = GetWindowRgn(h, region) == ERROR;
        const bool in = whole ? PtInRect(&r, POINT{x, y}) : PtInRegion(region, x - r.left, y - r.top);
        DeleteObject(region);
        return bool(in);
    };
    const struct {
        int x, y;
        COLORREF color;
        const char* top;
        std::vector<HWND> windows;  // the windows whose regions hold the pixel
    } kPoints[] = {
        {20, 20, RGB(0, 0, 0xFF), "Texts[0]", {box}},              // the box alone
        {50, 40, RGB(0xFF, 0, 0), "Cols[0]", {}},                  // the cell over the box
        {160, 35, RGB(0xFF, 0, 0), "Cols[0]", {}},                 // the cell over the raised label
        {200, 25, RGB(0, 0xFF, 0), "Labels[0]", {box, label}},     // the label beside the cell
        {85, 40, RGB(0xFF, 0, 0xFF), "Checks[0]", {check}},        // the check box over the cell
        {50, 60, RGB(0, 0, 0xFF), "Texts[0]", {box}},              // the box where the hidden cell is
    };
    auto expectPoints = [&](const char* when) {
        SCOPED_TRACE(when);
        const Image img = tk.renderImage();
        ASSERT_FALSE(img.null());
        for (const auto& p : kPoints) {
            SCOPED_TRACE(p.top);
            EXPECT_EQ(pixel(img, p.x, p.y), p.color) << p.x << "," << p.y;
            EXPECT_EQ(tk.itemAt(p.x, p.y), std::optional<std::string>(p.top)) << p.x << "," << p.y;
            for (HWND h : {box, label, check})
                EXPECT_EQ(shows(h, p.x, p.y), std::count(p.windows.begin(), p.windows.end(), h) == 1)
                    << p.x << "," << p.y;
        }
    };
    expectPoints("one cell shown");

    // The second cell shown: the box is cut there as well; both hidden: the
    // box and the label are whole again.
    ASSERT_EQ(tk.setBool({3, 1}, Prop::Visible, true), Status::Success);
    const Image both = tk.renderImage();
    EXPECT_EQ(pixel(both, 50, 60), RGB(0xFF, 0, 0));
    EXPECT_FALSE(shows(box, 50, 60));
    for (int i : {0, 1}) ASSERT_EQ(tk.setBool({3, i}, Prop::Visible, false), Status::Success);
    const Image none = tk.renderImage();
    EXPECT_EQ(pixel(none, 50, 40), RGB(0, 0, 0xFF));
    EXPECT_EQ(pixel(none, 160, 35), RGB(0, 0xFF, 0));
    EXPECT_TRUE(shows(box, 50, 40));
    EXPECT_TRUE(shows(label, 160, 35));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(box, region), ERROR);  // no region: the whole window
    DeleteObject(region);
}

// Controls hold their settings until they are first shown or asked for.
TEST(Win32Windows, AControlGetsItsWindowWhenFirstShownWithEverySetting) {
    win32::Win32Toolkit tk;
    HWND surface = hwnd(tk.surface());
    const struct {
        WidgetId id;
        WidgetKind kind;
        const char* name;
    } kKinds[] = {
        {1, WidgetKind::TextBox, "Texts"}, {2, WidgetKind::ComboBox, "Combos"}, {3, WidgetKind::CheckBox, "Checks"},
        {4, WidgetKind::VScrollBar, "Bars"}, {5, WidgetKind::Label, "Labels"}, {6, WidgetKind::Shape, "Shapes"},
        {7, WidgetKind::Line, "Lines"},
    };
    for (const auto& k : kKinds) {
        ASSERT_EQ(tk.createWidget(k.id, k.kind, k.name, true), Status::Success);
        for (int32_t i = 1; i <= 50; ++i) ASSERT_EQ(tk.loadElement(k.id, i), Status::Success);
    }
    ASSERT_EQ(tk.move({1, 7}, 12, 14, 90, 24), Status::Success);
    ASSERT_EQ(tk.setText({1, 7}, Prop::Text, u"Held"), Status::Success);
    ASSERT_EQ(tk.setBool({1, 7}, Prop::Enabled, false), Status::Success);
    ASSERT_EQ(tk.setInt({4, 3}, Prop::Max, 40), Status::Success);
    ASSERT_EQ(tk.setInt({4, 3}, Prop::Value, 25), Status::Success);
    for (WidgetId id : {1, 2, 3, 5}) ASSERT_EQ(tk.setText({id, 9}, Prop::ToolTipText, u"Tip"), Status::Success);
    EXPECT_TRUE(children(surface).empty());

    // Shown, a text box is painted by the surface; asked for by handle (or
    // given the focus), its window comes with what was set while there was
    // none.
    ASSERT_EQ(tk.setBool({1, 7}, Prop::Visible, true), Status::Success);
    EXPECT_TRUE(children(surface).empty());
    HWND box = hwnd(tk.nativeWindow("Texts[7]"));
    ASSERT_EQ(children(surface), std::vector<HWND>{box});
    EXPECT_TRUE(GetWindowLongPtrW(box, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowEnabled(box));
    RECT r{};
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 14);
    EXPECT_EQ(r.right - r.left, 90);
    wchar_t text[16] = {};
    GetWindowTextW(box, text, 16);
    EXPECT_EQ(std::wstring(text), L"Held");

    // Asked for by handle, a hidden one is made too, and stays hidden.
    HWND bar = hwnd(tk.nativeWindow("Bars[3]"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    EXPECT_EQ(si.nMax, 40);
    EXPECT_EQ(si.nPos, 25);
    EXPECT_EQ(children(surface).size(), 2u);
    // Painted items have none to give.
    EXPECT_EQ(tk.nativeWindow("Labels[9]"), nullptr);
    EXPECT_EQ(children(surface).size(), 2u);
}

// What a process may hold: a form of tens of thousands of hidden items of
// every kind costs a window only for what is shown.
TEST(Win32Windows, HiddenItemsByTheTensOfThousandsCostNoWindows) {
    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};
    // The placed items' arrays and a scroll bar array of its own, filled
    // hidden from index 64 to the last an index can be, beyond what the
    // invoice adds; then the invoice is played and shown.
    ASSERT_EQ(tk.createWidget(200, WidgetKind::VScrollBar, "Bars", true), Status::Success);
    for (WidgetId id : {WidgetId(0), WidgetId(1), WidgetId(2), WidgetId(3), WidgetId(4), WidgetId(5), WidgetId(200)})
        for (int32_t i = 64; i <= kMaxElementIndex; ++i) ASSERT_EQ(tk.loadElement(id, i), Status::Success) << id << " " << i;
    const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
    ASSERT_TRUE(form.ok) << form.error;
    const host::PlayResult r = host::play(form.calls, iface, &tk);
    for (const host::CallResult& c : r.calls) ASSERT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
    const Image img = tk.renderImage();
    ASSERT_FALSE(img.null());

    int shownControls = 0;
    for (const WidgetState& w : tk.widgetStates())
        if (w.visible && (w.kind == WidgetKind::TextBox || w.kind == WidgetKind::ComboBox ||
                          w.kind == WidgetKind::CheckBox || w.kind == WidgetKind::VScrollBar) &&
            tk.nativeWindow(w.name) != tk.gridWindow())
            ++shownControls;
    HWND surface = hwnd(tk.surface());
    const size_t windows = children(surface).size();
    EXPECT_LE(windows, size_t(shownControls) + 8);
    EXPECT_EQ(shownChildren(surface), int(windows));
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc));
    // Wine counts no private bytes; the pages in use say as much.
    const size_t used = std::max({size_t(pmc.PrivateUsage), size_t(pmc.PagefileUsage), size_t(pmc.WorkingSetSize)});
    EXPECT_LT(used, size_t(200) * 1024 * 1024);
    std::printf("%d shown controls, %zu windows, %zu MB in use (private %zu, pagefile %zu, working set %zu)\n",
                shownControls, windows, used >> 20, size_t(pmc.PrivateUsage) >> 20, size_t(pmc.PagefileUsage) >> 20,
                size_t(pmc.WorkingSetSize) >> 20);
}

// As many shown text boxes as the form can hold, each a tab stop: the surface
// paints them, and only the one with the focus has a window of its own, so
// the form shows where a window for each would pass what a process may own.
TEST(Win32Windows, ShownTextBoxesByTheTensOfThousandsCostNoWindows) {
    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};
    constexpr int kBoxes = 32767;
    std::string calls = R"([["FormType", 3], ["Width", 640], ["Height", 400])";
    for (int i = 1; i <= kBoxes; ++i)
        calls += ", [\"AddTextBox\"], [\"tbSetDimensions\", " + std::to_string(4 + (i % 100) * 6) + ", " +
                 std::to_string(4 + i / 100) + ", 24, 14], [\"tbTabStop\", true], [\"tbTabIndex\", " +
                 std::to_string(i) + "], [\"tbVisible\", true]";
    calls += R"(, ["Finish"]])";
    const host::LoadedForm form = host::parseForm(calls);
    ASSERT_TRUE(form.ok) << form.error;
    const host::PlayResult r = host::play(form.calls, iface, &tk);
    ASSERT_FALSE(r.anyFailed());
    // The host's k-th text box is element k - 1.
    const std::string last = "Texts[" + std::to_string(kBoxes - 1) + "]";
    const WidgetState box = *tk.widgetState(last);
    ASSERT_TRUE(box.visible);
    // On top where it lies, and painted there.
    EXPECT_EQ(tk.itemAt(int32_t(box.left + 2), int32_t(box.top + 2)), std::optional<std::string>(last));
    ASSERT_FALSE(tk.renderImage().null());
    HWND surface = hwnd(tk.surface());
    EXPECT_TRUE(children(surface).empty());

    // Tab reaches the last box from the one before it; the focus gives it an
    // EDIT, and the box it left gives its own back.
    const std::string before = "Texts[" + std::to_string(kBoxes - 2) + "]";
    ASSERT_EQ(tk.userFocus("Texts", kBoxes - 2), Status::Success);
    EXPECT_EQ(tk.focusName(), std::optional<std::string>(before));
    ASSERT_EQ(tk.userTab(false), Status::Success);
    win32::pumpWaitingMessages();
    EXPECT_EQ(tk.focusName(), std::optional<std::string>(last));
    HWND edit = GetFocus();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(className(edit), L"Edit");
    EXPECT_EQ(children(surface), std::vector<HWND>{edit});
    EXPECT_LT(windowsOfThread(), 30);
}

// A window for raising a painted item refused: the item stays on the surface
// and nothing fails; the next look raises it.
TEST(Win32Windows, ARefusedRaiseLeavesTheItemPainted) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::CheckBox, "Checks", true), Status::Success);
    ASSERT_EQ(tk.createWidget(2, WidgetKind::TextBox, "Texts", true), Status::Success);
    for (WidgetId id : {WidgetId(1), WidgetId(2)}) {
        ASSERT_EQ(tk.move({id, 0}, 10, 10, 80, 20), Status::Success);
        ASSERT_EQ(tk.setBool({id, 0}, Prop::Visible, true), Status::Success);
    }
    win32::native::refuseWindow(1);
    EXPECT_EQ(tk.itemAt(20, 20), std::optional<std::string>("Texts[0]"));
    EXPECT_EQ(children(hwnd(tk.surface())).size(), 1u);
    win32::native::refuseWindow(0);
    EXPECT_EQ(tk.itemAt(20, 20), std::optional<std::string>("Texts[0]"));
    EXPECT_EQ(children(hwnd(tk.surface())).size(), 2u);
}

INT_PTR CALLBACK dialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A host's own controls around the form: an edit box before it and a button
// after it, in a dialog or in a plain window.
class Win32TabChain : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            struct {
                DLGTEMPLATE t;
                WORD menu, cls, title;
            } tmpl{};
            tmpl.t.style = WS_POPUP | DS_MODALFRAME;
            tmpl.t.cx = 300;
            tmpl.t.cy = 200;
            host = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tmpl.t, nullptr, &dialogProc, 0);
        } else {
            host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        }
        ASSERT_NE(host, nullptr);
        before = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 60, 20, host, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        tk = std::make_unique<win32::Win32Toolkit>(host);
        after = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 300, 60, 20, host,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(host, SW_SHOW);
        ASSERT_EQ(tk->createWidget(1, WidgetKind::TextBox, "Texts", true), Status::Success);
        ASSERT_EQ(tk->loadElement(1, 1), Status::Success);
        for (int32_t i : {0, 1}) {
            ASSERT_EQ(tk->move({1, i}, 10, 30.0f + 30 * float(i), 80, 20), Status::Success);
            ASSERT_EQ(tk->setBool({1, i}, Prop::TabStop, true), Status::Success);
            ASSERT_EQ(tk->setBool({1, i}, Prop::Visible, true), Status::Success);
        }
    }
    void TearDown() override {
        tk.reset();
        if (host) DestroyWindow(host);
    }
    // The Tab key where the focus is, as the host's message loop hands it on:
    // through the dialog manager, which a plain window's loop uses as well.
    void tab(bool shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        BYTE held[256];
        std::copy(std::begin(keys), std::end(keys), std::begin(held));
        held[VK_SHIFT] = held[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(held);
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
        if (!IsDialogMessageW(host, &msg)) SendMessageW(msg.hwnd, WM_KEYDOWN, VK_TAB, 1);
        SetKeyboardState(keys);
    }
    std::optional<std::string> focus() const { return tk->focusName(); }

    HWND host = nullptr, before = nullptr, after = nullptr;
    std::unique_ptr<win32::Win32Toolkit> tk;
};

TEST_P(Win32TabChain, TabGoesThroughTheFormAndOnToTheHostsControls) {
    SetFocus(before);
    tab(false);  // into the form, at its first stop
    EXPECT_EQ(focus(), std::optional<std::string>("Texts[0]"));
    tab(false);
    EXPECT_EQ(focus(), std::optional<std::string>("Texts[1]"));
    tab(false);  // past its last: the host's next control
    EXPECT_EQ(GetFocus(), after);
    EXPECT_EQ(focus(), std::nullopt);
    tab(true);  // back into the form, at its last stop
    EXPECT_EQ(focus(), std::optional<std::string>("Texts[1]"));
    tab(true);
    EXPECT_EQ(focus(), std::optional<std::string>("Texts[0]"));
    tab(true);  // before its first: the host's previous control
    EXPECT_EQ(GetFocus(), before);
}

TEST_P(Win32TabChain, AFormAloneInItsHostGoesRound) {
    DestroyWindow(before);
    DestroyWindow(after);
    ASSERT_EQ(tk->userFocus("Texts", 1), Status::Success);
    tab(false);
    EXPECT_EQ(focus(), std::optional<std::string>("Texts[0]"));
    tab(true);
    EXPECT_EQ(focus(), std::optional<std::string>("Texts[1]"));
}

INSTANTIATE_TEST_SUITE_P(DialogAndWindow, Win32TabChain, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Dialog" : "Window"; });

TEST(Win32Dpi, FontsAndEveryPixelFollowTheWindowsDpi) {
    const PerMonitorAware aware;
    const int dpi = prefixDpi();
    const double s = dpi / 96.0;
    auto dev = [s](double v) { return LONG(std::lround(v * s)); };
    win32::Win32Toolkit tk;
    HWND surface = hwnd(tk.surface());
    EXPECT_EQ(int(GetDpiForWindow(surface)), dpi);
    ASSERT_EQ(tk.setSurfaceWidth(300), Status::Success);
    ASSERT_EQ(tk.setSurfaceHeight(200), Status::Success);
    ASSERT_EQ(tk.createWidget(1, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.createWidget(2, WidgetKind::Label, "Labels", true), Status::Success);
    ASSERT_EQ(tk.move({1, 0}, 10, 20, 100, 24), Status::Success);
    ASSERT_EQ(tk.setFloat({1, 0}, Prop::FontSize, 12), Status::Success);
    ASSERT_EQ(tk.setBool({1, 0}, Prop::Visible, true), Status::Success);
    ASSERT_EQ(tk.move({2, 0}, 150, 100, 40, 20), Status::Success);
    ASSERT_EQ(tk.setInt({2, 0}, Prop::BackStyle, 1), Status::Success);
    ASSERT_EQ(tk.setInt({2, 0}, Prop::BackColor, kGreen), Status::Success);
    ASSERT_EQ(tk.setBool({2, 0}, Prop::Visible, true), Status::Success);

    RECT client{};
    GetClientRect(surface, &client);
    EXPECT_EQ(client.right, dev(300));
    EXPECT_EQ(client.bottom, dev(200));
    HWND box = hwnd(tk.nativeWindow("Texts[0]"));
    ASSERT_NE(box, nullptr);
    RECT r{};
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, dev(10));
    EXPECT_EQ(r.top, dev(20));
    EXPECT_EQ(r.right - r.left, dev(100));
    EXPECT_EQ(r.bottom - r.top, dev(24));
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -dev(16));  // 12 points, 16 pixels at 96 dpi
    // What the dump says stays in the surface's own pixels.
    EXPECT_EQ(tk.widgetState("Texts[0]")->width, 100);

    // Renders at any scale, the painted label where it lies.
    const struct {
        double scale;
    } kScales[] = {{1}, {s}, {2}};
    for (const auto& c : kScales) {
        SCOPED_TRACE(c.scale);
        const Image img = tk.renderImage(c.scale);
        ASSERT_FALSE(img.null());
        EXPECT_EQ(img.width, int(std::ceil(300 * c.scale)));
        EXPECT_EQ(img.height, int(std::ceil(200 * c.scale)));
        EXPECT_EQ(pixel(img, int(170 * c.scale), int(110 * c.scale)), RGB(0, 0xFF, 0));
    }
    // A click lands on what lies under it in the surface's pixels.
    EXPECT_EQ(tk.itemAt(170, 110), std::optional<std::string>("Labels[0]"));
}

struct Resources {
    DWORD gdi = 0, user = 0;
    int windows = 0;
};

Resources resources() {
    Resources c;
    c.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    c.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    c.windows = windowsOfThread();
    return c;
}

// Every window, font, brush, region and bitmap a control made goes with it,
// raised items and rendered images included.
TEST(Win32Windows, DestroyingAControlFreesEveryWindowAndGdiObject) {
    auto playOnce = [] {
        auto tk = std::make_unique<win32::Win32Toolkit>();
        win32::Win32LocaleConversions locale{0x0409};
        auto iface = std::make_unique<ControlInterface>(*tk, locale);
        const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
        ASSERT_TRUE(form.ok) << form.error;
        const host::PlayResult r = host::play(form.calls, *iface, tk.get());
        for (const host::CallResult& c : r.calls) ASSERT_EQ(c.status, Status::Success) << c.member;
        // A label raised over a shown text box, and a render.
        ASSERT_EQ(tk->setBool({Labels, 1}, Prop::Visible, true), Status::Success);
        const WidgetState box = *tk->widgetState("Texts[1]");
        ASSERT_NE(tk->nativeWindow("Texts[1]"), nullptr);
        ASSERT_EQ(tk->move({Labels, 1}, box.left, box.top, 40, 12), Status::Success);
        EXPECT_NE(tk->nativeWindow("Labels[1]"), nullptr);
        EXPECT_FALSE(tk->renderImage().null());
        EXPECT_GT(resources().windows, 4);
        SendMessageW(static_cast<HWND>(tk->surface()), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        win32::pumpWaitingMessages();
        iface.reset();
        tk.reset();
        win32::pumpWaitingMessages();
    };
    playOnce();  // and what the platform keeps once made
    const Resources before = resources();
    for (int i = 0; i < 5; ++i) playOnce();
    const Resources after = resources();
    EXPECT_EQ(after.windows, before.windows);
    // Wine counts no GDI or USER objects: these hold on Windows.
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.user, before.user);
    std::printf("gdi %lu -> %lu, user %lu -> %lu, windows %d -> %d\n", before.gdi, after.gdi, before.user, after.user,
                before.windows, after.windows);
}

}  // namespace
}  // namespace paperlet::test
