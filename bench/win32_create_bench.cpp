// What a control costs to create on the Win32 backend, against a plain Win32
// program that creates the same shown native controls, measured in turns
// (Paperlet, peer, Paperlet, peer ...) in one run; every figure a median.
//
//   paperlet_win32_bench.exe [FORM.json] [PAIRS]
//
// Prints the time to create an empty control against a plain program's one
// window, the time to create the form's control (the control, every call of
// the form, then a render's worth of painting) against the peer's time for
// the form's shown controls, and both ratios, pair by pair.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A shown native control of the form, as the peer creates it.
struct Control {
    const wchar_t* cls;
    DWORD style;
    RECT r;
    std::wstring text;
    paperlet::FontSettings font;
};

std::vector<Control> shownControls(paperlet::win32::Win32Toolkit& tk) {
    std::vector<Control> out;
    for (const paperlet::WidgetState& w : tk.widgetStates()) {
        if (!w.visible || tk.nativeWindow(w.name) == tk.gridWindow()) continue;
        Control c{};
        switch (w.kind) {
        case paperlet::WidgetKind::TextBox: c.cls = L"EDIT", c.style = ES_MULTILINE | ES_READONLY | WS_BORDER; break;
        case paperlet::WidgetKind::ComboBox: c.cls = L"COMBOBOX", c.style = CBS_DROPDOWNLIST; break;
        case paperlet::WidgetKind::CheckBox: c.cls = L"BUTTON", c.style = BS_3STATE; break;
        case paperlet::WidgetKind::VScrollBar: c.cls = L"SCROLLBAR", c.style = SBS_VERT; break;
        default: continue;
        }
        c.r = RECT{LONG(w.left), LONG(w.top), LONG(w.left + w.width), LONG(w.top + w.height)};
        c.text.assign(w.text.begin(), w.text.end());
        c.font = w.font;
        out.push_back(std::move(c));
    }
    return out;
}

// The peer: a window, one font per control as a program that sets each
// control's font makes it, the controls with their texts, then a paint.
double peer(const std::vector<Control>& controls) {
    const auto t = Clock::now();
    HWND parent = CreateWindowExW(0, L"STATIC", L"peer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 400,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::vector<HFONT> fonts;
    for (const Control& c : controls) {
        HWND h = CreateWindowExW(0, c.cls, c.text.c_str(), WS_CHILD | WS_VISIBLE | c.style, c.r.left, c.r.top,
                                 c.r.right - c.r.left, c.r.bottom - c.r.top, parent, nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
        LOGFONTW lf{};
        lf.lfHeight = -std::max(1, int(c.font.size * 96 / 72 + 0.5f));
        lf.lfWeight = c.font.bold ? FW_BOLD : FW_NORMAL;
        const std::wstring name(c.font.name.begin(), c.font.name.end());
        wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        HFONT f = CreateFontIndirectW(&lf);
        fonts.push_back(f);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    }
    UpdateWindow(parent);
    const double ms = msSince(t);
    DestroyWindow(parent);
    for (HFONT f : fonts) DeleteObject(f);
    return ms;
}

// A plain program's one window: its class registered once, as a program does
// when it starts, then the window made.
double plainWindow() {
    static const ATOM cls = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = L"PlainWindow";
        return RegisterClassExW(&wc);
    }();
    const auto t = Clock::now();
    HWND h = CreateWindowExW(0, MAKEINTATOM(cls), L"plain", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 400,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const double ms = msSince(t);
    DestroyWindow(h);
    return ms;
}

double paperletEmpty() {
    const auto t = Clock::now();
    auto tk = std::make_unique<paperlet::win32::Win32Toolkit>();
    paperlet::win32::Win32LocaleConversions locale{0x0409};
    auto iface = std::make_unique<paperlet::ControlInterface>(*tk, locale);
    const double ms = msSince(t);
    iface.reset();
    tk.reset();
    return ms;
}

double paperletForm(const paperlet::host::LoadedForm& form, bool& ok) {
    const auto t = Clock::now();
    auto tk = std::make_unique<paperlet::win32::Win32Toolkit>();
    paperlet::win32::Win32LocaleConversions locale{0x0409};
    auto iface = std::make_unique<paperlet::ControlInterface>(*tk, locale);
    const paperlet::host::PlayResult r = paperlet::host::play(form.calls, *iface, tk.get());
    UpdateWindow(static_cast<HWND>(tk->surface()));
    const double ms = msSince(t);
    for (const paperlet::host::CallResult& c : r.calls) ok = ok && c.status == paperlet::Status::Success;
    iface.reset();
    tk.reset();
    return ms;
}

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "examples/invoice.json";
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const paperlet::host::LoadedForm form = paperlet::host::readForm(path);
    if (!form.ok) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), form.error.c_str());
        return 1;
    }
    std::vector<Control> controls;
    {
        paperlet::win32::Win32Toolkit tk;
        paperlet::win32::Win32LocaleConversions locale{0x0409};
        paperlet::ControlInterface iface{tk, locale};
        (void)paperlet::host::play(form.calls, iface, &tk);
        controls = shownControls(tk);
    }
    bool ok = true;
    // Once each first: what the process makes only once (classes, fonts of
    // the system) is not the first turn's alone.
    paperletEmpty();
    plainWindow();
    paperletForm(form, ok);
    peer(controls);
    pump();
    std::vector<double> empty, plain, emptyRatios, mine, theirs, ratios;
    for (int i = 0; i < pairs; ++i) {
        empty.push_back(paperletEmpty());
        plain.push_back(plainWindow());
        emptyRatios.push_back(empty.back() / std::max(plain.back(), 1e-3));
        mine.push_back(paperletForm(form, ok));
        theirs.push_back(peer(controls));
        ratios.push_back(mine.back() / std::max(theirs.back(), 1e-3));
        pump();
    }
    if (!ok) {
        std::fprintf(stderr, "a call of the form failed\n");
        return 1;
    }
    std::printf("empty control           %8.3f ms\n", median(empty));
    std::printf("plain program, 1 window %8.3f ms\n", median(plain));
    std::printf("ratio, pair by pair     %8.2f x    (goal <= 1.5x)\n", median(emptyRatios));
    std::printf("form's control          %8.3f ms\n", median(mine));
    std::printf("peer, %3zu controls      %8.3f ms\n", controls.size(), median(theirs));
    std::printf("ratio, pair by pair     %8.2f x    (goal <= 2x)\n", median(ratios));
    return 0;
}
