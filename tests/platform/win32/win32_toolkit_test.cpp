// What only the Win32 backend does: the native control of each kind, system
// colours from the system's table, the grid's virtual cells driven by real
// key messages, and host text shown as typed by every native control.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"
#include "support/win32_windows.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

namespace paperlet::test {
namespace {

HWND hwnd(void* p) { return static_cast<HWND>(p); }

std::wstring className(HWND h) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

std::wstring windowText(HWND h) {
    std::wstring t(size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    t.resize(size_t(GetWindowTextW(h, t.data(), int(t.size()))));
    return t;
}

// A control on the Win32 backend, played from a form of examples/.
class Win32Form : public ::testing::Test {
protected:
    void play(const char* example) {
        const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/" + example);
        ASSERT_TRUE(form.ok) << form.error;
        const host::PlayResult r = host::play(form.calls, iface, &tk);
        for (const host::CallResult& c : r.calls) ASSERT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
    }
    int32_t scrollValue() const { return tk.widgetState("InvoiceVScroll")->value; }

    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};
};

TEST_F(Win32Form, EveryKindIsTheNativeControlThatFitsIt) {
    play("items.json");
    struct {
        const char* name;
        const wchar_t* cls;  // null: painted by the surface
        LONG_PTR style;      // styles it must have
    } const kKinds[] = {
        {"Texts[1]", L"Edit", ES_MULTILINE | ES_READONLY},
        {"Combos[1]", L"ComboBox", CBS_DROPDOWNLIST},
        {"Checks[1]", L"Button", BS_3STATE},
        {"Labels[1]", nullptr, 0},
        {"Shapes[1]", nullptr, 0},
        {"Lines[1]", nullptr, 0},
    };
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.name);
        HWND h = hwnd(tk.nativeWindow(k.name));
        if (!k.cls) {
            EXPECT_EQ(h, nullptr);
            continue;
        }
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetParent(h), hwnd(tk.surface()));
        EXPECT_EQ(_wcsicmp(className(h).c_str(), k.cls), 0) << "class " << std::string(className(h).begin(), className(h).end());
        EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & k.style, k.style);
        EXPECT_EQ((GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0, tk.widgetState(k.name)->visible);
    }
}

TEST_F(Win32Form, TheGridIsOneWindowAndTheBarANativeScrollBar) {
    play("invoice.json");
    EXPECT_EQ(tk.nativeWindow("Qty[0]"), tk.gridWindow());
    EXPECT_EQ(tk.nativeWindow("Total[7]"), tk.gridWindow());
    HWND bar = hwnd(tk.nativeWindow("InvoiceVScroll"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(_wcsicmp(className(bar).c_str(), L"ScrollBar"), 0);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    const WidgetState state = *tk.widgetState("InvoiceVScroll");
    EXPECT_EQ(si.nMin, std::min(state.min, state.max));
    EXPECT_EQ(si.nMax, std::max(state.min, state.max));
    EXPECT_EQ(si.nPos, state.value);
}

TEST(Win32Colors, ASystemColourReachesTheControlAsTheSystemsOwn) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.move({1, 0}, 10, 10, 60, 20), Status::Success);
    ASSERT_EQ(tk.setBool({1, 0}, Prop::Visible, true), Status::Success);
    HWND box = hwnd(tk.nativeWindow("Texts[0]"));
    ASSERT_NE(box, nullptr);
    const struct {
        int32_t value;
        COLORREF expected;
    } kColors[] = {
        {systemColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
        {systemColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT)},
        {systemColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
        {0x00336699, RGB(0x99, 0x66, 0x33)},
    };
    for (const auto& c : kColors) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::BackColor, c.value), Status::Success);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::ForeColor, c.value), Status::Success);
        // What the control asks its parent for when it paints.
        HDC dc = CreateCompatibleDC(nullptr);
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwnd(tk.surface()), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box)));
        ASSERT_NE(brush, nullptr);
        LOGBRUSH lb{};
        GetObjectW(brush, sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, c.expected);
        EXPECT_EQ(GetTextColor(dc), c.expected);
        DeleteDC(dc);
        // And what the render shows beside the (empty) text.
        const Image img = tk.renderImage();
        ASSERT_FALSE(img.null());
        const size_t at = (size_t(15) * size_t(img.width) + 40) * 4;
        EXPECT_EQ(RGB(img.rgba[at], img.rgba[at + 1], img.rgba[at + 2]), c.expected);
    }
}

TEST_F(Win32Form, TheGridsCellsTakeTheFocusAndScrollWithRealKeyMessages) {
    play("invoice.json");
    HWND grid = hwnd(tk.gridWindow());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(tk.userFocus("Qty", 7), Status::Success);
    EXPECT_EQ(GetFocus(), grid);
    EXPECT_EQ(tk.focusName(), std::optional<std::string>("Qty[7]"));
    const std::u16string lastShown = tk.widgetState("Description[7]")->text;

    struct {
        WPARAM key;
        const char* focus;
        int32_t scroll;
    } const kSteps[] = {
        {VK_DOWN, "Qty[7]", 1},        // the bottom row: the lines scroll, the focus stays
        {VK_DOWN, "Qty[7]", 2},
        {VK_UP, "Qty[6]", 2},          // inside the rows: the focus moves
        {VK_RIGHT, "UnitPrice[6]", 2}, // the next shown column
        {VK_LEFT, "Qty[6]", 2},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.focus);
        SendMessageW(GetFocus(), WM_KEYDOWN, s.key, 1);
        SendMessageW(GetFocus(), WM_KEYUP, s.key, LPARAM(0xC0000001u));
        EXPECT_EQ(tk.focusName(), std::optional<std::string>(s.focus));
        EXPECT_EQ(scrollValue(), s.scroll);
        EXPECT_EQ(GetFocus(), grid);
    }
    // Two lines further down, the row that showed the eighth line shows the tenth.
    EXPECT_NE(tk.widgetState("Description[7]")->text, lastShown);
    EXPECT_EQ(tk.widgetState("Description[5]")->text, lastShown);

    // A click on another cell takes the focus there.
    const WidgetState cell = *tk.widgetState("Description[2]");
    SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int(cell.left) + 3, int(cell.top) + 3));
    SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(int(cell.left) + 3, int(cell.top) + 3));
    EXPECT_EQ(tk.focusName(), std::optional<std::string>("Description[2]"));
}

// The wheel over the cells scrolls three lines a notch; a fine wheel's parts
// of a notch add up to lines; over no cell it scrolls nothing.
TEST_F(Win32Form, TheWheelOverTheCellsScrollsByTheSharedStep) {
    play("invoice.json");
    HWND grid = hwnd(tk.gridWindow());
    ASSERT_NE(grid, nullptr);
    const WidgetState cell = *tk.widgetState("Description[2]");
    const auto turn = [&](int delta, POINT at) {
        ClientToScreen(grid, &at);
        SendMessageW(grid, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), MAKELPARAM(at.x, at.y));
    };
    const POINT overCell{int(cell.left) + 3, int(cell.top) + 3};
    turn(-WHEEL_DELTA, overCell);
    EXPECT_EQ(scrollValue(), 3);
    for (int i = 0; i < 4; ++i) turn(-WHEEL_DELTA / 4, overCell);
    EXPECT_EQ(scrollValue(), 6);
    turn(WHEEL_DELTA, overCell);
    EXPECT_EQ(scrollValue(), 3);
    turn(-WHEEL_DELTA, POINT{1, 1});
    EXPECT_EQ(scrollValue(), 3);
}

// The pixels of a window's client area as it shows them, RGBA.
std::vector<uint8_t> windowPixels(HWND h, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(h);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint8_t> out(size_t(width) * height * 4);
    const auto* px = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        out[i * 4] = px[i * 4 + 2];
        out[i * 4 + 1] = px[i * 4 + 1];
        out[i * 4 + 2] = px[i * 4];
        out[i * 4 + 3] = 255;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(h, screen);
    return out;
}

// The pixels of a region, summed over its rectangles.
int64_t regionArea(HRGN rgn) {
    const DWORD size = GetRegionData(rgn, 0, nullptr);
    if (size == 0) return 0;
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (!GetRegionData(rgn, size, data)) return 0;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    int64_t area = 0;
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        area += int64_t(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    return area;
}

// A step of a line moves the rows' pixels with the window's own scroll: what
// waits to be painted after it is the row that comes in, not the rows, and
// once painted the window shows what a fresh render of the form shows.
TEST_F(Win32Form, AOneLineStepMovesTheRowsPixelsAndPaintsWhatComesIn) {
    play("invoice.json");
    HWND surface = hwnd(tk.gridWindow());
    HWND bar = hwnd(tk.nativeWindow("InvoiceVScroll"));
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(tk.userFocus("Qty", 3), Status::Success);
    const WidgetState first = *tk.widgetState("Description[0]");
    const WidgetState second = *tk.widgetState("Description[1]");
    const int64_t pitch = int64_t(second.top - first.top);
    ASSERT_GT(pitch, 0);
    RECT client{};
    GetClientRect(surface, &client);
    const int64_t rowArea = int64_t(client.right) * pitch;
    struct {
        const char* what;
        WORD code;
        int32_t value;
    } const kSteps[] = {
        {"a line down", SB_LINEDOWN, 1},
        {"another", SB_LINEDOWN, 2},
        {"a line up", SB_LINEUP, 1},
    };
    HRGN waiting = CreateRectRgn(0, 0, 0, 0);
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.what);
        UpdateWindow(surface);
        SendMessageW(surface, WM_VSCROLL, MAKEWPARAM(s.code, 0), reinterpret_cast<LPARAM>(bar));
        ASSERT_EQ(scrollValue(), s.value);
        ASSERT_NE(GetUpdateRgn(surface, waiting, FALSE), ERROR);
        // The row that comes in, and the focused cell's two places.
        EXPECT_LE(regionArea(waiting), rowArea + 2 * int64_t(first.width + 2) * (pitch + 2));
        UpdateWindow(surface);
        const Image fresh = tk.renderImage();
        ASSERT_FALSE(fresh.null());
        const int w = std::min<int>(fresh.width, client.right), h = std::min<int>(fresh.height, client.bottom);
        const std::vector<uint8_t> shown = windowPixels(surface, w, h);
        // The bar is a native control, which a render draws as the form's
        // own bar looks.
        RECT barAt{};
        GetWindowRect(bar, &barAt);
        MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&barAt), 2);
        int64_t differ = 0;
        int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3 && !PtInRect(&barAt, POINT{x, y}); ++c)
                    if (shown[(size_t(y) * w + x) * 4 + c] != fresh.rgba[(size_t(y) * fresh.width + x) * 4 + c]) {
                        ++differ;
                        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                        break;
                    }
        EXPECT_EQ(differ, 0) << minX << "," << minY << " - " << maxX << "," << maxY;
    }
    DeleteObject(waiting);
}

// Min above Max turns the bar round: Min at the top, for the native bar, its
// thumb as drawn, and the value a drag of the thumb reports.
TEST(Win32ScrollBar, ABarTurnedRoundShowsMinAtTheTop) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::VScrollBar, "Bar", false), Status::Success);
    ASSERT_EQ(tk.move({1, 0}, 10, 10, 17, 120), Status::Success);
    ASSERT_EQ(tk.setBool({1, 0}, Prop::Visible, true), Status::Success);
    HWND bar = hwnd(tk.nativeWindow("Bar"));
    ASSERT_NE(bar, nullptr);
    auto show = [&](int32_t min, int32_t max, int32_t value) {
        EXPECT_EQ(tk.setInt({1, 0}, Prop::Min, min), Status::Success);
        EXPECT_EQ(tk.setInt({1, 0}, Prop::Max, max), Status::Success);
        EXPECT_EQ(tk.setInt({1, 0}, Prop::Value, value), Status::Success);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_POS;
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
        EXPECT_EQ(si.nMin, std::min(min, max));
        EXPECT_EQ(si.nMax, std::max(min, max));
        return std::pair(si.nPos, tk.renderImage().rgba);
    };
    const auto [topPos, top] = show(0, 40, 0);
    const auto [bottomPos, bottom] = show(0, 40, 40);
    EXPECT_EQ(topPos, 0);
    EXPECT_EQ(bottomPos, 40);
    EXPECT_NE(top, bottom);
    const struct {
        int32_t value;
        int32_t pos;  // from the top of the native range
        bool atTop;
    } kTurned[] = {{40, 0, true}, {0, 40, false}, {30, 10, false}};
    for (const auto& c : kTurned) {
        SCOPED_TRACE(c.value);
        const auto [pos, image] = show(40, 0, c.value);
        EXPECT_EQ(pos, c.pos);
        if (c.value == 40 || c.value == 0) {
            EXPECT_EQ(image, c.atTop ? top : bottom);
        }
    }
    // Dragged to a position, the bar reports the value that stands there.
    ASSERT_EQ(tk.userScroll("Bar", 35), Status::Success);
    EXPECT_EQ(tk.widgetState("Bar")->value, 35);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    EXPECT_EQ(si.nPos, 5);
}

// The height of a row of the font a control draws with.
int rowHeight(HWND control) {
    HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(control, dc);
    return int(tm.tmHeight);
}

// A text box whose rows all fit by the shared margins shows every one of
// them: the EDIT control's formatting rectangle starts where the other
// backends start the text and runs to the bottom of the box.
TEST(Win32Text, ATextBoxShowsEveryRowThatFitsItsBox) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.setText({1, 0}, Prop::Text, u"one\ntwo\nthree\nfour"), Status::Success);
    ASSERT_EQ(tk.setBool({1, 0}, Prop::Visible, true), Status::Success);
    HWND box = hwnd(tk.nativeWindow("Texts[0]"));
    ASSERT_NE(box, nullptr);
    const int row = rowHeight(box);
    const struct {
        int32_t border;
        int frame;
    } kFrames[] = {{1, 1}, {0, 0}};
    for (const auto& f : kFrames) {
        SCOPED_TRACE(f.border);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::BorderStyle, f.border), Status::Success);
        // The frame, the top margin of one pixel, four rows and the frame.
        ASSERT_EQ(tk.move({1, 0}, 10, 10, 120, float(2 * f.frame + 1 + 4 * row)), Status::Success);
        box = hwnd(tk.nativeWindow("Texts[0]"));
        RECT r{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_GE(r.bottom - r.top, 4 * row);
        POINT origin{0, 0};
        MapWindowPoints(box, nullptr, &origin, 1);
        POINT surface{0, 0};
        MapWindowPoints(hwnd(tk.surface()), nullptr, &surface, 1);
        EXPECT_EQ(origin.y - surface.y + r.top, 10 + f.frame + 1);  // the first row's top
    }
}

// A last row that fits in part shows cut where the box's inside ends, as on
// Qt: its upper half inked, the frame beneath it whole, nothing below the box.
TEST(Win32Text, ARowThatFitsInPartShowsCutAtTheBoxsInside) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::TextBox, "Texts", true), Status::Success);
    ASSERT_EQ(tk.setText({1, 0}, Prop::Text, u"HHHH\nHHHH\nHHHH\nHHHH"), Status::Success);
    ASSERT_EQ(tk.setInt({1, 0}, Prop::BackColor, 0xFFFFFF), Status::Success);
    ASSERT_EQ(tk.setInt({1, 0}, Prop::ForeColor, 0), Status::Success);
    ASSERT_EQ(tk.setBool({1, 0}, Prop::Visible, true), Status::Success);
    HWND box = hwnd(tk.nativeWindow("Texts[0]"));
    ASSERT_NE(box, nullptr);
    const int row = rowHeight(box);
    auto rgb = [](const Image& img, int x, int y) {
        const size_t at = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
        return RGB(img.rgba[at], img.rgba[at + 1], img.rgba[at + 2]);
    };
    auto dark = [&](const Image& img, int x, int y) {
        const COLORREF c = rgb(img, x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
    };
    const struct {
        int32_t border;
        int frame;
    } kFrames[] = {{1, 1}, {0, 0}};
    for (const auto& f : kFrames) {
        SCOPED_TRACE(f.border);
        ASSERT_EQ(tk.setInt({1, 0}, Prop::BorderStyle, f.border), Status::Success);
        // The frame, the top margin of one pixel, three rows, half of the
        // fourth and the frame.
        const int top = 10, left = 10, width = 120, height = 2 * f.frame + 1 + 3 * row + row / 2;
        ASSERT_EQ(tk.move({1, 0}, float(left), float(top), float(width), float(height)), Status::Success);
        const Image img = tk.renderImage();
        ASSERT_FALSE(img.null());
        const int inside = top + height - f.frame;  // the first pixel row of the frame beneath
        bool fourth = false;
        for (int y = top + f.frame + 1 + 3 * row; y < inside; ++y)
            for (int x = left + f.frame; x < left + width - f.frame; ++x) fourth = fourth || dark(img, x, y);
        EXPECT_TRUE(fourth) << "the fourth row's upper half";
        for (int x = left + 1; x < left + width - 1; ++x) {
            // The frame's bottom line as its left side, not the row's background.
            if (f.frame) {
                EXPECT_EQ(rgb(img, x, inside), rgb(img, left, top + height / 2)) << x;
            }
            for (int y = top + height; y < top + height + row; ++y) ASSERT_FALSE(dark(img, x, y)) << x << "," << y;
        }
    }
}

TEST(Win32Text, HostTextWithMarkupShowsAsTyped) {
    win32::Win32Toolkit tk;
    ASSERT_EQ(tk.createWidget(1, WidgetKind::Label, "Labels", true), Status::Success);
    ASSERT_EQ(tk.createWidget(2, WidgetKind::CheckBox, "Checks", true), Status::Success);
    ASSERT_EQ(tk.createWidget(3, WidgetKind::TextBox, "Texts", true), Status::Success);
    const std::u16string text = u"<b>Total</b> &amp; &Due <a href=\"x\">link</a>";
    const std::wstring typed(text.begin(), text.end());
    for (WidgetId id : {1, 2, 3}) {
        ASSERT_EQ(tk.setText({id, 0}, Prop::Text, text), Status::Success);
        ASSERT_EQ(tk.setText({id, 0}, Prop::ToolTipText, text), Status::Success);
    }
    // The text box holds it as typed; a button would take "&D" for its
    // access key, so it holds each "&" doubled, which shows as one. The label
    // is painted with no access keys.
    EXPECT_EQ(windowText(hwnd(tk.nativeWindow("Texts[0]"))), typed);
    EXPECT_EQ(windowText(hwnd(tk.nativeWindow("Checks[0]"))), L"<b>Total</b> &&amp; &&Due <a href=\"x\">link</a>");
    // The tool tips take no access keys either: one each for the two
    // controls, and the surface's for its painted items.
    HWND tips = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    bool ours = false;
    for (; tips; tips = FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr))
        if (GetWindow(tips, GW_OWNER) == hwnd(tk.surface())) {
            ours = true;
            EXPECT_TRUE(GetWindowLongPtrW(tips, GWL_STYLE) & TTS_NOPREFIX);
            EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 3);
        }
    EXPECT_TRUE(ours);
}

// A text of megabytes gives each native control what its box shows of it,
// one word or many, and stays whole in the widget (and so in the dump).
TEST(Win32Text, ALongTextGivesTheControlWhatItsBoxShows) {
    win32::Win32Toolkit tk;
    const struct {
        WidgetId id;
        WidgetKind kind;
        const char* array;
        const char* name;
    } kKinds[] = {
        // A label has no control of its own: the surface paints what its box shows.
        {2, WidgetKind::CheckBox, "Checks", "Checks[0]"},
        {3, WidgetKind::TextBox, "Texts", "Texts[0]"},
        {4, WidgetKind::ComboBox, "Combos", "Combos[0]"},
    };
    const std::u16string texts[] = {std::u16string(1u << 20, u'x'), [] {
                                        std::u16string s;
                                        while (s.size() < (1u << 20)) s += u"word ";
                                        return s;
                                    }()};
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(tk.createWidget(k.id, k.kind, k.array, true), Status::Success);
        // A combo box's height is its font's.
        const std::optional<float> height = k.kind == WidgetKind::ComboBox ? std::nullopt : std::optional<float>(40);
        ASSERT_EQ(tk.move({k.id, 0}, 10, 10, 200, height), Status::Success);
        for (const std::u16string& text : texts) {
            ASSERT_EQ(tk.setText({k.id, 0}, Prop::Text, text), Status::Success);
            HWND h = hwnd(tk.nativeWindow(k.name));
            ASSERT_NE(h, nullptr);
            const size_t held = k.kind == WidgetKind::ComboBox ? size_t(SendMessageW(h, CB_GETLBTEXTLEN, 0, 0))
                                                               : size_t(GetWindowTextLengthW(h));
            EXPECT_GT(held, 100u);
            EXPECT_LT(held, 20000u);
            EXPECT_EQ(tk.widgetState(k.name)->text, text);
        }
    }
}

}  // namespace
}  // namespace paperlet::test

namespace paperlet::test {
namespace {

host::PlayResult playText(const char* calls, ControlInterface& iface, win32::Win32Toolkit& tk) {
    const host::LoadedForm form = host::parseForm(calls);
    EXPECT_TRUE(form.ok) << form.error;
    return host::play(form.calls, iface, &tk);
}

// A window or GDI object the system refuses fails the member that asked for
// it with Out of memory, and nothing native is half made: the item's count
// grows as the logic defines it (the element stays unloaded), the next call of
// the kind makes the next element, and nothing is left once the control goes.
TEST(Win32Refusals, ARefusedResourceFailsItsCallAndTheNextWorks) {
    // A control's window is made when it is first shown (one function makes
    // every kind's): Finish, which shows the items, is the call refused, and
    // made again it shows the element that was left hidden.
    struct {
        const char* what;
        void (*refuse)(int);
        const char* make;     // what makes the element, before the refusal
        const char* call;     // the call that is refused, then made again
        const char* after;    // what must work after it
        const char* element;  // the element the call shows
    } const kCases[] = {
        {"a check box's window", win32::native::refuseWindow, R"([["AddCheckBox"], ["cbVisible", true]])",
         R"([["Finish"]])", R"([["cbToolTip", "second"]])", "Checks[1]"},
        {"a combo box's window", win32::native::refuseWindow, R"([["AddCombo"], ["cVisible", true]])",
         R"([["Finish"]])", R"([["cToolTip", "Carrier"]])", "Combos[1]"},
        {"a font", win32::native::refuseGdiObject, R"([["AddCombo"]])", R"([["cFontSize", 17]])",
         R"([["cFontSize", 18]])", "Combos[1]"},
    };
    const int windowsBefore = windowsOfThread();
    const int controlsBefore = win32::native::liveControls();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        {
            win32::Win32Toolkit tk;
            win32::Win32LocaleConversions locale{0x0409};
            ControlInterface iface{tk, locale};
            ASSERT_FALSE(playText(R"([["FormType", 3], ["Width", 400], ["Height", 300], ["AddTextBox"], ["AddCombo"],
                                      ["AddCheckBox"], ["AddLabel"]])",
                                  iface, tk)
                             .anyFailed());
            ASSERT_FALSE(playText(c.make, iface, tk).anyFailed());
            const int controls = win32::native::liveControls();
            c.refuse(1);
            const host::PlayResult refused = playText(c.call, iface, tk);
            c.refuse(0);
            ASSERT_EQ(refused.calls.size(), 1u);
            EXPECT_EQ(refused.calls[0].status, Status::OutOfMemory);
            EXPECT_EQ(host::exitStatus(refused), 1);
            EXPECT_EQ(win32::native::liveControls(), controls);
            EXPECT_TRUE(tk.widgetState(c.element));
            const host::PlayResult again = playText(c.call, iface, tk);
            for (const host::CallResult& r : again.calls) EXPECT_EQ(r.status, Status::Success) << r.member;
            for (const host::CallResult& r : playText(c.after, iface, tk).calls)
                EXPECT_EQ(r.status, Status::Success) << r.member << " " << r.detail;
            EXPECT_NE(tk.nativeWindow(c.element), nullptr);
            EXPECT_FALSE(tk.renderImage().null());
        }
        EXPECT_EQ(win32::native::liveControls(), controlsBefore);
        EXPECT_EQ(windowsOfThread(), windowsBefore);
    }
}

// The render's bitmap refused: no image (the command reports it), and the
// next render draws the whole form.
TEST(Win32Refusals, ARefusedBitmapGivesNoImageNotAPartOfOne) {
    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};
    ASSERT_FALSE(playText(R"([["FormType", 3], ["Width", 200], ["Height", 100], ["Finish"]])", iface, tk).anyFailed());
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        win32::native::refuseGdiObject(n);
        EXPECT_TRUE(tk.renderImage().null());
        win32::native::refuseGdiObject(0);
        const Image image = tk.renderImage();
        EXPECT_EQ(image.width, 200);
        EXPECT_EQ(image.height, 100);
    }
    // At another scale, the scaled copy refused.
    win32::native::refuseGdiObject(3);
    EXPECT_TRUE(tk.renderImage(2.0).null());
    win32::native::refuseGdiObject(0);
    EXPECT_EQ(tk.renderImage(2.0).width, 400);
}

// A pen or brush refused while the surface paints leaves out the part of the
// figure it would have painted, and paints nothing in its place (no stray
// pen or brush of the device context); the next paint draws the whole form.
TEST(Win32Refusals, ARefusedPenOrBrushLeavesItsPartOfAFigureOut) {
    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};
    // A blue rectangle outlined in green, a red line, on white.
    ASSERT_FALSE(playText(R"([["FormType", 3], ["Width", 120], ["Height", 60], ["BackColor", 16777215],
                              ["AddShape"], ["sSetDimensions", 10, 10, 40, 40], ["sShapeType", 0],
                              ["sFillStyle", 0], ["sFillColor", 16711680], ["sBorderColor", 65280],
                              ["sBorderWidth", 3], ["sVisible", true],
                              ["AddLine"], ["lnSetDimensions", 70, 10, 110, 50], ["lnBorderColor", 255],
                              ["lnBorderWidth", 3], ["lnVisible", true], ["Finish"]])",
                          iface, tk)
                     .anyFailed());
    enum Colour { White, Blue, Green, Red, Other };
    const auto colours = [](const Image& image) {
        std::vector<int> count(5, 0);
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            const uint8_t r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
            const int c = r == 255 && g == 255 && b == 255 ? White
                          : r == 0 && g == 0 && b == 255   ? Blue
                          : r == 0 && g == 255 && b == 0   ? Green
                          : r == 255 && g == 0 && b == 0   ? Red
                                                           : Other;
            ++count[size_t(c)];
        }
        return count;
    };
    const std::vector<int> whole = colours(tk.renderImage());
    ASSERT_GT(whole[Blue], 0);
    ASSERT_GT(whole[Green], 0);
    ASSERT_GT(whole[Red], 0);
    ASSERT_EQ(whole[Other], 0);
    // The render's device context and bitmap come first, then the paint's
    // objects in the order the figures are painted.
    const struct {
        int refused;
        Colour missing;
    } kCases[] = {{3, Blue}, {4, Green}, {5, Red}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.refused);
        win32::native::refuseGdiObject(c.refused);
        const std::vector<int> drawn = colours(tk.renderImage());
        win32::native::refuseGdiObject(0);
        for (Colour k : {Blue, Green, Red})
            if (k == c.missing)
                EXPECT_EQ(drawn[k], 0) << k;
            else
                EXPECT_GT(drawn[k], 0) << k;
        EXPECT_EQ(drawn[Other], 0);
        EXPECT_EQ(colours(tk.renderImage()), whole);
    }
}

// Without the surface's window there is no control: the embedding says so.
TEST(Win32Refusals, ARefusedSurfaceIsNoControl) {
    win32::native::refuseWindow(1);
    win32::Win32Toolkit tk;
    win32::native::refuseWindow(0);
    EXPECT_EQ(tk.surface(), nullptr);
    EXPECT_EQ(tk.setSurfaceWidth(100), Status::Unexpected);
}

}  // namespace
}  // namespace paperlet::test
