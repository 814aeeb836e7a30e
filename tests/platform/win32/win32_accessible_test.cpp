// What a screen reader gets of the invoice on Windows, asked the way one asks:
// AccessibleObjectFromWindow for the form, AccessibleObjectFromEvent for what
// a WinEvent hook hears while real key messages scroll the lines. The same
// facts the AT-SPI check (scripts/a11y-test.sh) asks of the Qt backend.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "platform/utf.h"
#include "platform/win32/win32_accessible.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"
#include "win32_dpi.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace paperlet::test {
namespace {

const wchar_t* const kHeaders[] = {L"Item",     L"Description", L"Unit", L"Quantity", L"Price",
                                   L"Discount", L"Subtotal",    L"Tax",  L"Total"};
const wchar_t* const kTotals[] = {L"Discount total", L"Subtotal", L"Tax total", L"Total", L"Deposit", L"Amount due"};

VARIANT self() {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

std::wstring lineName(long row) { return L"Line " + std::to_wstring(row) + L" of 24"; }

std::wstring taken(BSTR b) {
    std::wstring s = b ? std::wstring(b, SysStringLen(b)) : std::wstring();
    SysFreeString(b);
    return s;
}

// An object as a client holds it: null where the call gave none.
class Obj {
public:
    Obj() = default;
    explicit Obj(IAccessible* a) : a_(a, [](IAccessible* p) { p->Release(); }) {}
    static Obj of(IDispatch* d) {
        if (!d) return Obj();
        IAccessible* a = nullptr;
        d->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&a));
        d->Release();
        return Obj(a);
    }
    static Obj of(const VARIANT& v) { return v.vt == VT_DISPATCH ? of(v.pdispVal) : Obj(); }

    explicit operator bool() const { return a_ != nullptr; }
    IAccessible* get() const { return a_.get(); }
    long role() const {
        VARIANT r{};
        return a_ && a_->get_accRole(self(), &r) == S_OK ? r.lVal : -1;
    }
    long state() const {
        VARIANT s{};
        return a_ && a_->get_accState(self(), &s) == S_OK ? s.lVal : -1;
    }
    std::wstring name() const { return text(&IAccessible::get_accName); }
    std::wstring value() const { return text(&IAccessible::get_accValue); }
    std::wstring description() const { return text(&IAccessible::get_accDescription); }
    // What a cell of the lines is by its column ("Quantity"), anything else
    // (a total's cell among them) by its name.
    std::wstring what() const {
        if (role() != ROLE_SYSTEM_CELL) return name();
        const std::wstring d = description();
        return d == L"(none)" ? name() : d.substr(0, d.find(L','));
    }
    long childCount() const {
        long n = -1;
        if (a_) a_->get_accChildCount(&n);
        return n;
    }
    Obj child(long id) const {
        VARIANT v{};
        v.vt = VT_I4;
        v.lVal = id;
        IDispatch* d = nullptr;
        return a_ && a_->get_accChild(v, &d) == S_OK ? of(d) : Obj();
    }
    Obj parent() const {
        IDispatch* d = nullptr;
        return a_ && a_->get_accParent(&d) == S_OK ? of(d) : Obj();
    }
    Obj navigate(long dir) const {
        VARIANT end{};
        return a_ && a_->accNavigate(dir, self(), &end) == S_OK ? of(end) : Obj();
    }
    Obj focus() const {
        VARIANT f{};
        return a_ && a_->get_accFocus(&f) == S_OK ? of(f) : Obj();
    }
    Obj hit(POINT p) const {
        VARIANT h{};
        return a_ && a_->accHitTest(p.x, p.y, &h) == S_OK ? of(h) : Obj();
    }
    RECT location() const {
        long x = 0, y = 0, w = 0, h = 0;
        if (!a_ || a_->accLocation(&x, &y, &w, &h, self()) != S_OK) return RECT{};
        return RECT{x, y, x + w, y + h};
    }
    // The first child (depth first) that `pred` holds for.
    template <typename Pred>
    Obj find(Pred&& pred, int depth = 0) const {
        for (long i = 1; i <= childCount() && depth < 4; ++i) {
            Obj c = child(i);
            if (!c) continue;
            if (pred(c)) return c;
            if (Obj inner = c.find(pred, depth + 1)) return inner;
        }
        return Obj();
    }

private:
    std::wstring text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
        BSTR b = nullptr;
        return a_ && (a_.get()->*get)(self(), &b) == S_OK ? taken(b) : L"(none)";
    }

    std::shared_ptr<IAccessible> a_;
};

Obj fromWindow(HWND h, LONG object) {
    IAccessible* a = nullptr;
    return AccessibleObjectFromWindow(h, DWORD(object), __uuidof(IAccessible), reinterpret_cast<void**>(&a)) == S_OK
               ? Obj(a)
               : Obj();
}

POINT middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The invoice on the Win32 backend, in a thread set up for object linking
// as the host's user-interface thread is.
class ReaderForm {
public:
    ReaderForm() {
        ok_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        const host::LoadedForm form = host::readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
        EXPECT_TRUE(form.ok) << form.error;
        const host::PlayResult r = host::play(form.calls, iface, &tk);
        for (const host::CallResult& c : r.calls) EXPECT_EQ(c.status, Status::Success) << c.member << " " << c.detail;
    }
    ~ReaderForm() {
        if (ok_) CoUninitialize();
    }
    HWND surface() const { return static_cast<HWND>(tk.surface()); }
    Obj form() const { return fromWindow(surface(), OBJID_CLIENT); }
    Obj table() const { return form().find([](const Obj& o) { return o.role() == ROLE_SYSTEM_TABLE; }); }
    std::wstring shown(const char* widget) const {
        const std::u16string t = tk.widgetState(widget)->text;
        return std::wstring(t.begin(), t.end());
    }
    // A rectangle of the dump's 96-dpi pixels on the screen at `scale`.
    RECT onScreen(const char* widget, double scale) const {
        const WidgetState s = *tk.widgetState(widget);
        POINT origin{0, 0};
        ClientToScreen(surface(), &origin);
        const auto dev = [scale](double v) { return LONG(std::lround(v * scale)); };
        return RECT{origin.x + dev(s.left), origin.y + dev(s.top), origin.x + dev(s.left + s.width),
                    origin.y + dev(s.top + s.height)};
    }

    win32::Win32Toolkit tk;
    win32::Win32LocaleConversions locale{0x0409};
    ControlInterface iface{tk, locale};

private:
    bool ok_ = false;
};

// The grid is a table of rows: the headers' row, then one per stored line,
// off the screen too; a row's children are its cells, called by their column
// and valued with their text; parents, children and every direction of
// navigation agree.
TEST(Win32Accessible, TheGridIsATableWithARowPerStoredLine) {
    ReaderForm f;
    const Obj form = f.form();
    ASSERT_TRUE(form);
    EXPECT_EQ(form.role(), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(form.name(), L"Paperlet");  // its window's title
    const Obj table = f.table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table.name(), L"Transaction lines");
    EXPECT_EQ(fromWindow(f.surface(), win32::kTableObjectId).name(), L"Transaction lines");
    ASSERT_EQ(table.childCount(), 1 + 24 + 1);  // headers, lines, totals

    const Obj headers = table.child(1);
    EXPECT_EQ(headers.role(), ROLE_SYSTEM_ROW);
    ASSERT_EQ(headers.childCount(), 9);
    for (long c = 0; c < 9; ++c) {
        EXPECT_EQ(headers.child(c + 1).role(), ROLE_SYSTEM_COLUMNHEADER);
        EXPECT_EQ(headers.child(c + 1).name(), kHeaders[c]);
    }
    for (long r = 0; r < 24; ++r) {
        SCOPED_TRACE(r);
        const Obj row = table.child(r + 2);
        EXPECT_EQ(row.role(), ROLE_SYSTEM_ROW);
        EXPECT_EQ(row.name(), lineName(r + 1));
        ASSERT_EQ(row.childCount(), 9);
        for (long c = 0; c < 9; ++c) {
            const Obj cell = row.child(c + 1);
            EXPECT_EQ(cell.role(), ROLE_SYSTEM_CELL);
            // Called by its text, "blank" where it has none; its column and
            // line are its description.
            EXPECT_EQ(cell.name(), cell.value().empty() ? L"blank" : cell.value());
            EXPECT_EQ(cell.description(), std::wstring(kHeaders[c]) + L", line " + std::to_wstring(r + 1) + L" of 24");
        }
        // Every line's item and total read, off the screen too.
        EXPECT_NE(row.child(1).value(), L"");
        EXPECT_NE(row.child(9).value(), L"");
        // Eight rows show the first eight lines.
        EXPECT_EQ((row.state() & STATE_SYSTEM_INVISIBLE) != 0, r >= 8);
        EXPECT_EQ((row.child(4).state() & STATE_SYSTEM_INVISIBLE) != 0, r >= 8);
    }
    const Obj row3 = table.child(2 + 2);
    EXPECT_EQ(row3.child(4).value(), f.shown("Qty[2]"));
    EXPECT_EQ(row3.child(2).value(), f.shown("Description[2]"));

    // Up the tree and back.
    const Obj cell = row3.child(4);
    EXPECT_EQ(cell.parent().name(), lineName(3));
    EXPECT_EQ(cell.parent().parent().name(), L"Transaction lines");
    EXPECT_EQ(cell.parent().parent().parent().role(), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(headers.child(1).parent().name(), headers.name());

    // Every direction of navigation, and back.
    struct {
        const char* what;
        Obj to;
        std::wstring name, parent;
    } const kSteps[] = {
        {"cell next", cell.navigate(NAVDIR_NEXT), L"Price", lineName(3)},
        {"cell right", cell.navigate(NAVDIR_RIGHT), L"Price", lineName(3)},
        {"cell previous", cell.navigate(NAVDIR_PREVIOUS), L"Unit", lineName(3)},
        {"cell down", cell.navigate(NAVDIR_DOWN), L"Quantity", lineName(4)},
        {"cell up", cell.navigate(NAVDIR_UP), L"Quantity", lineName(2)},
        {"cell right, left", cell.navigate(NAVDIR_RIGHT).navigate(NAVDIR_LEFT), L"Quantity", lineName(3)},
        {"first cell up", table.child(2).child(1).navigate(NAVDIR_UP), L"Item", headers.name()},
        {"header down", headers.child(9).navigate(NAVDIR_DOWN), L"Total", lineName(1)},
        {"row next", row3.navigate(NAVDIR_NEXT), lineName(4), L"Transaction lines"},
        {"row previous", row3.navigate(NAVDIR_PREVIOUS), lineName(2), L"Transaction lines"},
        {"row's first child", row3.navigate(NAVDIR_FIRSTCHILD), L"Item", lineName(3)},
        {"row's last child", row3.navigate(NAVDIR_LASTCHILD), L"Total", lineName(3)},
        {"table's first child", table.navigate(NAVDIR_FIRSTCHILD), headers.name(), L"Transaction lines"},
        {"table's last child", table.navigate(NAVDIR_LASTCHILD), L"Totals", L"Transaction lines"},
        {"last line next", table.child(25).navigate(NAVDIR_NEXT), L"Totals", L"Transaction lines"},
        {"totals previous", table.child(26).navigate(NAVDIR_PREVIOUS), lineName(24), L"Transaction lines"},
        {"totals' first", table.child(26).navigate(NAVDIR_FIRSTCHILD), L"Discount total", L"Totals"},
        {"total next", table.child(26).child(1).navigate(NAVDIR_NEXT), L"Subtotal", L"Totals"},
        {"table next, previous", table.navigate(NAVDIR_NEXT).navigate(NAVDIR_PREVIOUS), L"Transaction lines", L""},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.to);
        EXPECT_EQ(s.to.what(), s.name);
        if (!s.parent.empty()) {
            EXPECT_EQ(s.to.parent().name(), s.parent);
        }
    }
    EXPECT_FALSE(table.child(26).navigate(NAVDIR_NEXT));  // past the totals
    // The totals' row: each called by what it is, valued with its text.
    const Obj totals = table.child(26);
    EXPECT_EQ(totals.role(), ROLE_SYSTEM_ROW);
    ASSERT_EQ(totals.childCount(), 6);
    for (long i = 0; i < 6; ++i) {
        EXPECT_EQ(totals.child(i + 1).role(), ROLE_SYSTEM_CELL);
        EXPECT_EQ(totals.child(i + 1).name(), kTotals[i]);
        EXPECT_NE(totals.child(i + 1).value(), L"");
    }
    EXPECT_EQ(totals.child(6).value(), f.shown("FinalTotal"));
    EXPECT_FALSE(cell.navigate(NAVDIR_FIRSTCHILD));
    EXPECT_FALSE(table.child(27));

    // A client may ask the parent about a child by its id: the child answers.
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = 4;
    BSTR name = nullptr;
    ASSERT_EQ(row3.get()->get_accName(id, &name), S_OK);
    EXPECT_EQ(taken(name), f.shown("Qty[2]"));
}

namespace events {
// What a WinEvent hook heard while the test ran.
struct Heard {
    DWORD event;
    HWND window;
    LONG object, child;
};
std::vector<Heard> heard;
void CALLBACK hook(HWINEVENTHOOK, DWORD event, HWND h, LONG object, LONG child, DWORD, DWORD) {
    heard.push_back({event, h, object, child});
}
}  // namespace events

// The focused cell is the focus; Down in the last row on screen scrolls the
// lines, and what a client hears names the cell of the next line and the
// bar's new value.
TEST(Win32Accessible, ScrollingIsHeardAsTheFocusOnTheNextLinesCell) {
    ReaderForm f;
    const Obj table = f.table();
    ASSERT_TRUE(table);
    EXPECT_FALSE(table.focus());  // nothing of the grid has it yet
    ASSERT_EQ(f.tk.userFocus("Qty", 7), Status::Success);
    const Obj focused = table.focus();
    EXPECT_EQ(focused.value(), f.shown("Qty[7]"));
    EXPECT_EQ(focused.name(), f.shown("Qty[7]"));
    EXPECT_EQ(focused.what(), L"Quantity");
    EXPECT_EQ(focused.parent().name(), lineName(8));
    EXPECT_TRUE(focused.state() & STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(f.form().focus().parent().name(), lineName(8));

    const std::wstring line9 = table.child(8 + 2).child(4).value();
    events::heard.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, events::hook,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    HWND grid = static_cast<HWND>(f.tk.gridWindow());
    SendMessageW(grid, WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(grid, WM_KEYUP, VK_DOWN, LPARAM(0xC0000001u));
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    UnhookWinEvent(hook);
    EXPECT_EQ(f.shown("Qty[7]"), line9);

    bool focusHeard = false, valueHeard = false;
    for (const events::Heard& e : events::heard) {
        IAccessible* a = nullptr;
        VARIANT child{};
        if (AccessibleObjectFromEvent(e.window, DWORD(e.object), DWORD(e.child), &a, &child) != S_OK || !a) continue;
        const Obj o(a);
        // Every object heard of is one of its own, not a child id of another.
        EXPECT_EQ(child.lVal, CHILDID_SELF);
        if (e.event == EVENT_OBJECT_FOCUS && o.role() == ROLE_SYSTEM_CELL)
            focusHeard = focusHeard || (o.what() == L"Quantity" && o.value() == line9 && o.parent().name() == lineName(9));
        if (e.event == EVENT_OBJECT_VALUECHANGE && o.role() == ROLE_SYSTEM_SCROLLBAR)
            valueHeard = valueHeard || (o.name() == L"Lines" && o.value() == L"line 2 of 24");
    }
    EXPECT_TRUE(focusHeard) << "no focus event on the cell of row 9 with line 9's text";
    EXPECT_TRUE(valueHeard) << "no value change of the bar";
    EXPECT_EQ(table.focus().parent().name(), lineName(9));
}

// Pumps the thread's messages: posted ones, and the events they raise.
void pump() {
    MSG m;
    for (int i = 0; i < 3; ++i)
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// The object the last focus event names, as a client resolves it.
Obj lastFocus() {
    for (auto e = events::heard.rbegin(); e != events::heard.rend(); ++e) {
        if (e->event != EVENT_OBJECT_FOCUS) continue;
        IAccessible* a = nullptr;
        VARIANT child{};
        if (AccessibleObjectFromEvent(e->window, DWORD(e->object), DWORD(e->child), &a, &child) != S_OK || !a)
            return Obj();
        return Obj(a);
    }
    return Obj();
}

// A reader speaks the last focus event: entering the form names its first
// stop, not the form that passed it on; a click in the grid names the cell,
// not the form.
TEST(Win32Accessible, TheLastFocusEventNamesTheStopOrTheCell) {
    ReaderForm f;
    events::heard.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, events::hook,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    // The window opens; the host's focus enters the form.
    const HWND top = GetAncestor(f.surface(), GA_ROOT);
    ShowWindow(top, SW_SHOW);
    SetActiveWindow(top);
    SetFocus(f.surface());
    pump();
    Obj heard = lastFocus();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard.role(), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(heard.name(), L"Date");
    EXPECT_EQ(heard.description(), L"Invoice date");  // its tool tip

    events::heard.clear();
    const RECT cell = f.onScreen("Description[3]", GetDpiForWindow(f.surface()) / 96.0);
    POINT p = middle(cell);
    ScreenToClient(f.surface(), &p);
    SendMessageW(f.surface(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(f.surface(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    pump();
    UnhookWinEvent(hook);
    heard = lastFocus();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard.role(), ROLE_SYSTEM_CELL);
    EXPECT_EQ(heard.value(), f.shown("Description[3]"));
    EXPECT_EQ(heard.parent().name(), lineName(4));
}

// Ctrl held while a key message is sent, as the keyboard's state says.
class CtrlHeld {
public:
    CtrlHeld() {
        GetKeyboardState(state_);
        BYTE held[256];
        std::copy(std::begin(state_), std::end(state_), held);
        held[VK_CONTROL] = 0x80;
        SetKeyboardState(held);
    }
    ~CtrlHeld() { SetKeyboardState(state_); }

private:
    BYTE state_[256] = {};
};

void press(HWND h, UINT vk) {
    SendMessageW(h, WM_KEYDOWN, vk, 1);
    SendMessageW(h, WM_KEYUP, vk, LPARAM(0xC0000001u));
    pump();
}

std::wstring clipboardText() {
    std::wstring out;
    if (!OpenClipboard(nullptr)) return L"(closed)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            out = p;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return out;
}

// A long note read by keyboard to its 30th row, which stays in view; Ctrl+C
// copies the invoice number and a cell.
TEST(Win32Accessible, ALongTextIsReadByKeyboardAndTextsAreCopied) {
    ReaderForm f;
    std::u16string note;
    for (int i = 1; i <= 30; ++i) {
        const std::string row = "row " + std::to_string(i);
        note += (i > 1 ? u"|" : u"") + std::u16string(row.begin(), row.end());
    }
    ASSERT_EQ(host::playCall(nlohmann::json::array({"TextBox", 5, toUtf8(note)}), f.iface, &f.tk).status,
              Status::Success);
    HWND box = static_cast<HWND>(f.tk.nativeWindow("Texts[5]"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(f.tk.userFocus("Texts", 5), Status::Success);
    EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);  // the focus does not jump to the end
    for (int i = 0; i < 29; ++i) press(box, VK_DOWN);
    const LRESULT shownAtEnd = SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(shownAtEnd, 20);
    EXPECT_EQ(SendMessageW(box, EM_LINEFROMCHAR, WPARAM(-1), 0), 29);  // the caret on row 30
    {
        const CtrlHeld ctrl;
        press(box, VK_HOME);
    }
    EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    press(box, VK_NEXT);
    EXPECT_GT(SendMessageW(box, EM_LINEFROMCHAR, WPARAM(-1), 0), 0);
    {
        const CtrlHeld ctrl;
        press(box, VK_END);
    }
    EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), shownAtEnd);
    // The view stays where the user left it when the focus comes back.
    ASSERT_EQ(f.tk.userFocus("Texts", 1), Status::Success);
    ASSERT_EQ(f.tk.userFocus("Texts", 5), Status::Success);
    EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), shownAtEnd);
    // Read-only all the same.
    EXPECT_EQ(f.shown("Texts[5]").substr(0, 12), L"row 1\r\nrow 2");

    // Ctrl+C in the invoice number, then in a cell.
    ASSERT_EQ(f.tk.userFocus("Texts", 1), Status::Success);
    HWND number = static_cast<HWND>(f.tk.nativeWindow("Texts[1]"));
    {
        const CtrlHeld ctrl;
        press(number, 'C');
    }
    EXPECT_EQ(clipboardText(), f.shown("Texts[1]"));
    ASSERT_EQ(f.tk.userFocus("Description", 2), Status::Success);
    {
        const CtrlHeld ctrl;
        press(static_cast<HWND>(f.tk.gridWindow()), 'C');
    }
    EXPECT_EQ(clipboardText(), f.shown("Description[2]"));
    EXPECT_EQ(f.tk.focusName().value_or(""), "Description[2]");  // the grid's keys are unchanged
}

// The text boxes, totals and the bar read by the names the form gives them
// and with their values, whether reached through the form or through their
// own windows; labels read by their captions; nothing decorative.
TEST(Win32Accessible, TheFormsControlsReadWithTheirNamesAndValues) {
    ReaderForm f;
    const Obj form = f.form();
    ASSERT_TRUE(form);
    struct Read {
        long role;
        std::wstring name, value;
    };
    std::vector<Read> read;
    for (long i = 1; i <= form.childCount(); ++i) {
        const Obj c = form.child(i);
        ASSERT_TRUE(c) << i;
        read.push_back({c.role(), c.name(), c.value()});
        // Each child's parent is the form, and the form's next child its next.
        EXPECT_EQ(c.parent().role(), ROLE_SYSTEM_CLIENT);
        if (i < form.childCount()) {
            EXPECT_EQ(c.navigate(NAVDIR_NEXT).name(), form.child(i + 1).name());
            // In reading order: the next starts below this one's middle, or
            // on its row to its right.
            const RECT a = c.location(), b = form.child(i + 1).location();
            EXPECT_TRUE(b.top >= (a.top + a.bottom) / 2 || b.left >= a.left) << i;
        }
    }
    const auto named = [&](const std::wstring& name, long role) {
        return std::find_if(read.begin(), read.end(), [&](const Read& r) { return r.name == name && r.role == role; });
    };
    for (const wchar_t* total : kTotals) {
        SCOPED_TRACE(total);
        const auto it = named(total, ROLE_SYSTEM_TEXT);
        ASSERT_NE(it, read.end());
        EXPECT_NE(it->value, L"");
        EXPECT_NE(it->value, L"(none)");
    }
    const auto bar = named(L"Lines", ROLE_SYSTEM_SCROLLBAR);
    ASSERT_NE(bar, read.end());
    EXPECT_EQ(bar->value, L"line 1 of 24");  // the first line it shows
    const long addresses = std::count_if(read.begin(), read.end(), [](const Read& r) {
        return r.role == ROLE_SYSTEM_TEXT && r.value.find(L"\r\n") != std::wstring::npos;
    });
    EXPECT_GE(addresses, 2);
    for (const wchar_t* caption : {L"INVOICE", L"Date", L"Invoice No.", L"Bill To:"}) {
        EXPECT_NE(named(caption, ROLE_SYSTEM_STATICTEXT), read.end()) << caption;
    }
    for (const Read& r : read) {
        EXPECT_NE(r.role, ROLE_SYSTEM_GRAPHIC) << r.name;
        EXPECT_NE(r.role, ROLE_SYSTEM_SEPARATOR) << r.name;
        EXPECT_NE(r.name, L"(none)");
    }
    EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const Read& r) { return r.role == ROLE_SYSTEM_TABLE; }), 1);

    // A text box's own window gives the same object, as its focus event names.
    HWND box = static_cast<HWND>(f.tk.nativeWindow("Texts[6]"));
    const Obj own = fromWindow(box, OBJID_CLIENT);
    EXPECT_EQ(own.role(), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(own.value(), f.shown("Texts[6]"));
    EXPECT_TRUE(own.state() & STATE_SYSTEM_READONLY);
    EXPECT_EQ(own.parent().role(), ROLE_SYSTEM_CLIENT);
}

// A text box reads the same whether the surface paints it or its EDIT, made
// for the focus, shows it; the EDIT goes with the focus.
TEST(Win32Accessible, ATextBoxReadsAlikePaintedAndFocused) {
    ReaderForm f;
    const std::wstring value = f.shown("Texts[6]");
    ASSERT_NE(value, L"");
    const auto child = [&] {
        const Obj form = f.form();
        for (long i = 1; i <= form.childCount(); ++i)
            if (const Obj c = form.child(i); c.role() == ROLE_SYSTEM_TEXT && c.value() == value) return c;
        return Obj();
    };
    const Obj painted = child();
    ASSERT_TRUE(painted);
    const std::wstring name = painted.name();
    EXPECT_TRUE(painted.state() & STATE_SYSTEM_READONLY);
    EXPECT_FALSE(painted.state() & STATE_SYSTEM_FOCUSED);
    const auto childWindows = [&] {
        int n = 0;
        for (HWND c = GetWindow(f.surface(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
        return n;
    };
    const int windows = childWindows();

    ASSERT_EQ(f.tk.userFocus("Texts", 6), Status::Success);
    const Obj focused = child();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused.name(), name);
    EXPECT_TRUE(focused.state() & STATE_SYSTEM_FOCUSED);
    // Its EDIT, and any painted item over it raised above that.
    EXPECT_GT(childWindows(), windows);

    ASSERT_EQ(f.tk.userFocus("Qty", 0), Status::Success);
    win32::pumpWaitingMessages();
    EXPECT_EQ(childWindows(), windows);
    const Obj again = child();
    ASSERT_TRUE(again);
    EXPECT_EQ(again.name(), name);
    EXPECT_FALSE(again.state() & STATE_SYSTEM_FOCUSED);
}

// Every location is where the widget lies on the screen at the window's DPI
// (test-windows.sh runs this at 96, 144 and 192 dpi), and a point of it hits
// it, down the tree from the form to the cell.
TEST(Win32Dpi, ScreenReadersFindTheFormWhereItLies) {
    const PerMonitorAware aware;
    const double scale = prefixDpi() / 96.0;
    ReaderForm f;
    EXPECT_EQ(int(GetDpiForWindow(f.surface())), prefixDpi());
    const Obj form = f.form();
    const Obj table = f.table();
    ASSERT_TRUE(table);
    const Obj row3 = table.child(2 + 2);
    const Obj qty = row3.child(4);
    // The label; the address box below it is named by it too.
    const Obj billTo = form.find([](const Obj& o) { return o.role() == ROLE_SYSTEM_STATICTEXT && o.name() == L"Bill To:"; });
    ASSERT_TRUE(billTo);
    const std::wstring address = f.shown("Texts[6]");
    const Obj box = form.find([&](const Obj& o) { return o.role() == ROLE_SYSTEM_TEXT && o.value() == address; });

    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    const RECT cell = f.onScreen("Qty[2]", scale);
    EXPECT_TRUE(same(qty.location(), cell));
    const RECT first = f.onScreen("InventNo[2]", scale), last = f.onScreen("Total[2]", scale);
    const RECT row = row3.location();
    EXPECT_EQ(row.left, first.left);
    EXPECT_EQ(row.top, first.top);
    EXPECT_EQ(row.right, last.right);
    EXPECT_TRUE(same(billTo.location(), f.onScreen("Labels[6]", scale)));
    EXPECT_TRUE(same(table.location(), RECT{first.left, f.onScreen("InventNo[0]", scale).top, last.right,
                                             f.onScreen("Total[7]", scale).bottom}));
    ASSERT_TRUE(box);
    EXPECT_TRUE(same(box.location(), f.onScreen("Texts[6]", scale)));

    // The form's child at the cell is the table, the table's the row, the row's the cell.
    const POINT p = middle(cell);
    const Obj hitTable = form.hit(p);
    EXPECT_EQ(hitTable.role(), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(hitTable.hit(p).name(), lineName(3));
    EXPECT_EQ(hitTable.hit(p).hit(p).what(), L"Quantity");
    EXPECT_EQ(hitTable.hit(p).hit(p).value(), f.shown("Qty[2]"));
    EXPECT_EQ(form.hit(middle(billTo.location())).name(), L"Bill To:");
}

}  // namespace
}  // namespace paperlet::test
