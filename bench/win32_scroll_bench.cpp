// A one-line scroll of the grid on the Win32 backend, against a plain Win32
// list view in report view that shows the same rows of the same lines,
// measured in turns (Paperlet, peer, Paperlet, peer ...) in one run: a step
// each is the line-down message to the scroll bar and the paint it leaves.
//
//   paperlet_win32_scroll_bench.exe [ROWS] [PAIRS]
//
// Prints each median and the median of the per-pair ratios with its goal,
// and a tab-separated RESULT (or REFUSED) line for scripts/bench.sh. A step
// that did not move either side a line refuses the figure.

#include "core/control_interface.h"
#include "forms.h"
#include "host/form_player.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"

#include <windows.h>
#include <commctrl.h>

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

double quartile(std::vector<double> v, int q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * size_t(q) / 4)];
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring number(double v) {
    if (v == 0) return {};
    wchar_t b[32];
    std::swprintf(b, 32, L"%.2f", v);
    return b;
}

// The peer: a list view in report view with the grid's nine columns, every
// stored line an item, as tall as the grid's rows and its header.
struct Peer {
    HWND window = nullptr, list = nullptr;

    Peer(int rows) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        window = CreateWindowExW(0, L"STATIC", L"peer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 700,
                                 17 * rows + 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER, 0, 0, 640,
                               17 * rows + 40, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
        static const wchar_t* const kHeads[] = {L"Item",  L"Description", L"Unit", L"Qty",  L"Price",
                                                L"Disc.", L"Subtotal",    L"Tax",  L"Total"};
        static const int kWidths[] = {74, 180, 34, 44, 56, 50, 60, 50, 60};
        for (int c = 0; c < 9; ++c) {
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<wchar_t*>(kHeads[c]);
            col.cx = kWidths[c];
            SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
        }
        const std::vector<bench::DocumentLine>& lines = bench::documentLines();
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LVM_SETITEMCOUNT, WPARAM(lines.size()), 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            const bench::DocumentLine& l = lines[i];
            const std::wstring texts[9] = {wide(l.item),       wide(l.description), wide(l.unit),
                                           number(l.quantity), number(l.price),     number(l.discount),
                                           number(l.subtotal), number(l.tax),       number(l.total)};
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = int(i);
            item.pszText = const_cast<wchar_t*>(texts[0].c_str());
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 1; c < 9; ++c) {
                item.iSubItem = c;
                item.pszText = const_cast<wchar_t*>(texts[c].c_str());
                SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            }
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
    }
    ~Peer() { DestroyWindow(window); }
    int top() const { return int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
    // A line down, and what it leaves to paint.
    double step(bool& landed) {
        const int before = top();
        const auto t = Clock::now();
        SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        UpdateWindow(list);
        GdiFlush();
        const double ms = msSince(t);
        landed = landed && top() == before + 1;
        return ms;
    }
};

struct Form {
    paperlet::win32::Win32Toolkit tk;
    paperlet::win32::Win32LocaleConversions locale{0x0409};
    paperlet::ControlInterface iface{tk, locale};
    HWND surface = nullptr, bar = nullptr;

    bool build(int rows) {
        const paperlet::host::PlayResult r = paperlet::host::play(bench::scrollForm(rows), iface, &tk);
        for (const paperlet::host::CallResult& c : r.calls)
            if (c.status != paperlet::Status::Success) {
                std::fprintf(stderr, "%s failed\n", c.member.c_str());
                return false;
            }
        surface = static_cast<HWND>(tk.surface());
        bar = static_cast<HWND>(tk.nativeWindow("InvoiceVScroll"));
        if (!surface || !bar) return false;
        ShowWindow(surface, SW_SHOW);
        UpdateWindow(surface);
        return true;
    }
    int value() const { return tk.widgetState("InvoiceVScroll")->value; }
    double step(bool& landed) {
        const int before = value();
        const auto t = Clock::now();
        SendMessageW(surface, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
        UpdateWindow(surface);
        GdiFlush();
        const double ms = msSince(t);
        landed = landed && value() == before + 1;
        return ms;
    }
};

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, 1925) : 40;
    const int pairs = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 20000) : 300;
    char what[128];
    std::snprintf(what, sizeof what, "Win32 one-line scroll, %d rows, vs a report list view (Wine)", rows);
    Form form;
    if (!form.build(rows)) {
        std::printf("REFUSED\t%s\t\t\t\ta call of the form failed\t\n", what);
        return 1;
    }
    Peer peer(rows);
    pump();
    bool landed = true;
    // A step each first: what happens only once is no pair's alone.
    form.step(landed);
    peer.step(landed);
    std::vector<double> mine, theirs, ratios;
    for (int i = 0; i < pairs && landed; ++i) {
        mine.push_back(form.step(landed));
        theirs.push_back(peer.step(landed));
        ratios.push_back(mine.back() / std::max(theirs.back(), 1e-4));
        pump();
    }
    if (!landed) {
        std::printf("REFUSED\t%s\t\t\t\ta step did not move a line\t\n", what);
        return 1;
    }
    const double ratio = quartile(ratios, 2);
    char range[64];
    std::snprintf(range, sizeof range, "[%.2f - %.2f]", quartile(ratios, 1), quartile(ratios, 3));
    std::fprintf(stderr,
                 "  %s\n      Paperlet %.3f ms, list view %.3f ms\n      ratio %.2f %s over %d pairs   goal <= 1.0\n",
                 what, quartile(mine, 2), quartile(theirs, 2), ratio, range, pairs);
    char verdict[64] = "met";
    if (ratio > 1.0)
        std::snprintf(verdict, sizeof verdict, "MISSED by %.0f%% (%.2gx the goal)", (ratio - 1) * 100, ratio);
    std::printf("RESULT\t%s\t%.2f\t%s\t<= 1.0\t%s\tPaperlet %.3f ms, list view %.3f ms\n", what, ratio, range, verdict,
                quartile(mine, 2), quartile(theirs, 2));
    return 0;
}
