// Paperkit.Paperlet in a container nobody here wrote: the platform's ATL
// control host (the AtlAxWin window class) creates it from its ProgID, sites
// it and activates it in place in its window. The form is played through the
// interface the host hands back, by name, and real key messages reach the
// grid. A sink advised through the control's connection point, an IDispatch
// as script engines and form designers advise, hears the form's events.

#include "component/component_support.h"
#include "core/events.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace paperlet::test {
namespace {

using nlohmann::json;

using AxWinInit = BOOL(WINAPI*)();
using AxGetControl = HRESULT(WINAPI*)(HWND, IUnknown**);

// The host's library and its window class, whichever version the platform has.
struct AtlLibrary {
    HMODULE module = nullptr;
    std::wstring windowClass;
    AxGetControl getControl = nullptr;
};

// Loaded and initialised once: AtlAxWinInit registers the window class and
// fails when it is registered already, so a second call would move on to the
// next version of the library and run out of versions after a few tests.
AtlLibrary loadAtlOnce() {
    static const struct {
        const wchar_t* dll;
        const wchar_t* cls;
    } kVersions[] = {{L"atl.dll", L"AtlAxWin"},        {L"atl100.dll", L"AtlAxWin100"},
                     {L"atl110.dll", L"AtlAxWin110"}, {L"atl90.dll", L"AtlAxWin90"},
                     {L"atl80.dll", L"AtlAxWin80"}};
    for (const auto& v : kVersions) {
        HMODULE m = LoadLibraryW(v.dll);
        if (!m) continue;
        auto init = reinterpret_cast<AxWinInit>(reinterpret_cast<void*>(GetProcAddress(m, "AtlAxWinInit")));
        auto get = reinterpret_cast<AxGetControl>(reinterpret_cast<void*>(GetProcAddress(m, "AtlAxGetControl")));
        if (init && get && init()) return {m, v.cls, get};
    }
    return {};
}

AtlLibrary loadAtl() {
    static const AtlLibrary atl = loadAtlOnce();
    return atl;
}

HWND child(HWND parent) { return GetWindow(parent, GW_CHILD); }

SIZE clientSize(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return {r.right, r.bottom};
}

// A call of a form description made by name through IDispatch, as a
// container's script makes it.
HRESULT callByName(IDispatch* d, const json& call) {
    const std::wstring name = wide(call[0].get<std::string>());
    const MemberInfo* m = findMember(std::u16string(name.begin(), name.end()));
    if (!m) return DISP_E_UNKNOWNNAME;
    LPOLESTR names = const_cast<LPOLESTR>(name.c_str());
    DISPID id = 0;
    if (HRESULT hr = d->GetIDsOfNames(IID_NULL, &names, 1, 0, &id); FAILED(hr)) return hr;
    std::vector<VARIANT> args;  // last argument first
    for (size_t i = call.size(); i-- > 1;) {
        VARIANT v = variantOf(call[i]);
        args.push_back(v);
    }
    const bool put = m->kind == MemberKind::PropertyPut;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), put ? &named : nullptr, UINT(args.size()), put ? 1u : 0u};
    const HRESULT hr = d->Invoke(id, IID_NULL, 0, put ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD, &params, nullptr,
                                 nullptr, nullptr);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
}

// Lets the waiting messages run: the control tells its events from the loop.
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// An event sink as a script engine's: IDispatch, called by dispatch id with
// the arguments last to first. Each event is written "Name arg arg ...".
class EventSink final : public IDispatch {
public:
    std::vector<std::string> heard;
    std::function<void(const std::string& name)> onEvent;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID___Paperlet)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return ULONG(--refs); }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        std::string text = "?";
        for (const EventInfo& e : eventTable())
            if (DISPID(e.dispid) == id) text = std::string(e.name);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        for (UINT i = params->cArgs; i-- > 0;) {
            const VARIANT& v = params->rgvarg[i];
            if (V_VT(&v) == VT_BSTR) {
                const std::wstring w(V_BSTR(&v), SysStringLen(V_BSTR(&v)));
                text += " " + std::string(w.begin(), w.end());
            } else {
                EXPECT_EQ(V_VT(&v), VT_I4);
                text += " " + std::to_string(V_I4(&v));
            }
        }
        heard.push_back(text);
        const std::string name = text.substr(0, text.find(' '));
        if (onEvent) onEvent(name);
        return S_OK;
    }
    // What the loop told since the last look.
    std::vector<std::string> told() {
        pump();
        return std::exchange(heard, {});
    }

    long refs = 0;
};

class AtlHost : public ::testing::Test {
protected:
    void SetUp() override {
        atl = loadAtl();
        ASSERT_NE(atl.module, nullptr) << "no ATL control host";
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PaperkitTestFrame";
        RegisterClassW(&wc);
        frame = CreateWindowExW(0, L"PaperkitTestFrame", L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(frame, nullptr);
        // The host's window text names the control it creates.
        host = CreateWindowExW(0, atl.windowClass.c_str(), L"Paperkit.Paperlet", WS_CHILD | WS_VISIBLE, 10, 10, 660,
                               420, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        Ref<IUnknown> unknown;
        ASSERT_EQ(atl.getControl(host, unknown.put()), S_OK);
        control = unknown.query<IDispatch>(IID_IDispatch);
        ASSERT_TRUE(control);
    }
    void TearDown() override {
        control.reset();
        if (host) DestroyWindow(host);
        if (frame) DestroyWindow(frame);
    }
    HWND surface() {
        Ref<IOleWindow> w = control.query<IOleWindow>(IID_IOleWindow);
        HWND h = nullptr;
        if (w) w->GetWindow(&h);
        return h;
    }
    void play(const json& form) {
        for (const json& call : form) {
            SCOPED_TRACE(call.dump());
            ASSERT_EQ(callByName(control.get(), call), S_OK);
        }
    }
    // The sink advised on the control's one connection point.
    DWORD advise(IDispatch* sink) {
        Ref<IConnectionPointContainer> container = control.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
        EXPECT_TRUE(container);
        Ref<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(DIID___Paperlet, point.put()), S_OK);
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
        return cookie;
    }
    // A click, or a double click, in the middle of a widget of the dump.
    void click(const std::string& name, bool twice = false) {
        json w;
        const json dump = widgetDump(control.get());
        for (const json& x : dump["widgets"])
            if (x["name"] == name) w = x;
        ASSERT_FALSE(w.is_null()) << name;
        const LPARAM at = MAKELPARAM(w["left"].get<int>() + w["width"].get<int>() / 2,
                                     w["top"].get<int>() + w["height"].get<int>() / 2);
        HWND s = surface();
        SendMessageW(s, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(s, WM_LBUTTONUP, 0, at);
        if (twice) {
            SendMessageW(s, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageW(s, WM_LBUTTONUP, 0, at);
        }
    }
    // A key pressed and released where the focus is.
    static void press(WPARAM key) {
        HWND focus = GetFocus();
        SendMessageW(focus, WM_KEYDOWN, key, 1);
        SendMessageW(GetFocus() ? GetFocus() : focus, WM_KEYUP, key, LPARAM(0xC0000001u));
    }
    static json invoice() {
        std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
        return json::parse(in);
    }

    AtlLibrary atl;
    HWND frame = nullptr;
    HWND host = nullptr;
    Ref<IDispatch> control;
};

TEST_F(AtlHost, SitesTheControlInPlaceInItsOwnWindow) {
    HWND s = surface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(child(host), s);
    EXPECT_EQ(GetParent(s), host);
    EXPECT_NE(GetWindowLongPtrW(s, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_TRUE(IsWindowVisible(s));
    // Its window class belongs to the DLL, which may be unloaded and loaded
    // again, and not to the program that loaded it.
    EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrW(s, GCLP_HMODULE)), server());
    const SIZE hostSize = clientSize(host), surfaceSize = clientSize(s);
    EXPECT_EQ(surfaceSize.cx, hostSize.cx);
    EXPECT_EQ(surfaceSize.cy, hostSize.cy);
    // The host sizes the control with its window.
    MoveWindow(host, 10, 10, 500, 300, TRUE);
    EXPECT_EQ(clientSize(s).cx, clientSize(host).cx);
    EXPECT_EQ(clientSize(s).cy, clientSize(host).cy);
}

TEST_F(AtlHost, AFormPlayedByNameTakesRealKeysInTheGrid) {
    play(invoice());
    HWND s = surface();
    ASSERT_NE(s, nullptr);
    json d = widgetDump(control.get());
    json qty;
    for (const json& w : d["widgets"])
        if (w["name"] == "Qty[0]") qty = w;
    ASSERT_FALSE(qty.is_null());
    // A click on the first row's quantity, then the keys.
    const LPARAM at = MAKELPARAM(qty["left"].get<int>() + 3, qty["top"].get<int>() + 3);
    SendMessageW(s, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(s, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(widgetDump(control.get())["focus"], "Qty[0]");
    const struct {
        WPARAM key;
        const char* focus;
    } kKeys[] = {{VK_DOWN, "Qty[1]"}, {VK_DOWN, "Qty[2]"}, {VK_RIGHT, "UnitPrice[2]"}, {VK_UP, "UnitPrice[1]"}};
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k.focus);
        HWND focus = GetFocus();
        ASSERT_TRUE(focus == s || IsChild(s, focus));
        SendMessageW(focus, WM_KEYDOWN, k.key, 1);
        SendMessageW(focus, WM_KEYUP, k.key, LPARAM(0xC0000001u));
        EXPECT_EQ(widgetDump(control.get())["focus"], k.focus);
    }
    // What the cells show is the invoice's.
    d = widgetDump(control.get());
    bool found = false;
    for (const json& w : d["widgets"])
        if (w["name"] == "Description[0]") found = w["text"] == "Copy paper A4, 80 g/m2";
    EXPECT_TRUE(found);
}

TEST_F(AtlHost, AnAdvisedSinkHearsTheEventsOfRealMessages) {
    play(invoice());
    EventSink sink;
    const DWORD cookie = advise(&sink);
    ASSERT_NE(cookie, 0u);
    click("Qty[6]");
    EXPECT_EQ(sink.told(), std::vector<std::string>{"FocusMoved Qty 6 7"});
    press(VK_DOWN);
    EXPECT_EQ(sink.told(), std::vector<std::string>{"FocusMoved Qty 7 8"});
    // The last row: the lines scroll, then the focused cell shows the next one.
    press(VK_DOWN);
    EXPECT_EQ(sink.told(), (std::vector<std::string>{"Scrolled 1 2", "FocusMoved Qty 7 9"}));
    press(VK_RETURN);
    EXPECT_EQ(sink.told(), std::vector<std::string>{"LineActivated Qty 7 9"});
    click("Total[2]", true);
    EXPECT_EQ(sink.told(), (std::vector<std::string>{"FocusMoved Total 2 4", "LineActivated Total 2 4"}));
    // The frame's own control takes the focus.
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 440, 100, 20, frame, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SetFocus(edit);
    EXPECT_EQ(sink.told(), std::vector<std::string>{"FocusLeft"});
    // The dump lists what was raised, in order.
    const json events = widgetDump(control.get())["events"];
    ASSERT_GE(events.size(), 7u);
    EXPECT_EQ(events[events.size() - 1], json({{"event", "focus_left"}}));
    EXPECT_EQ(events[events.size() - 2],
              json({{"event", "line_activated"}, {"column", "Total"}, {"row", 2}, {"line", 4}}));
    // Unadvised, it hears no more.
    Ref<IConnectionPointContainer> container = control.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    Ref<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID___Paperlet, point.put()), S_OK);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    click("Qty[1]");
    EXPECT_EQ(sink.told(), std::vector<std::string>{});
    EXPECT_EQ(sink.refs, 0);
}

TEST_F(AtlHost, EnterOnAnEmptyRowTellsTheSinkNothing) {
    // A store of 12 slots holding 3 lines: rows 3 to 7 show no stored line.
    json form = json::array();
    for (const json& c : invoice()) {
        if (c[0] == "AddTrans" || c[0] == "TransactionCount") continue;
        if (c[0] == "Finish") {
            form.push_back({"TransactionCount", 12});
            for (int n = 0; n < 3; ++n) form.push_back({"AddTrans", "A", "Item", "pcs", 1, 2, 0, 0, 0, 2});
        }
        form.push_back(c);
    }
    play(form);
    EventSink sink;
    advise(&sink);
    click("Description[2]");
    press(VK_RETURN);
    EXPECT_EQ(sink.told(), (std::vector<std::string>{"FocusMoved Description 2 3", "LineActivated Description 2 3"}));
    press(VK_DOWN);
    press(VK_RETURN);
    click("Unit[6]", true);
    EXPECT_EQ(sink.told(), (std::vector<std::string>{"FocusMoved Description 3 -1", "FocusMoved Unit 6 -1"}));
    // The control goes before the sink it holds, which lives on this stack.
    control.reset();
    DestroyWindow(host);
    host = nullptr;
    pump();
}

// A sink that lets the control go while it hears an event: the host's window
// and every reference go in the handler; the control goes once the event is
// told, and the events after it are not.
TEST_F(AtlHost, ASinkMayLetTheControlGoWhileItHearsAnEvent) {
    play(invoice());
    EventSink sink;
    advise(&sink);
    click("Qty[7]");
    sink.told();
    HWND s = surface();
    sink.onEvent = [&](const std::string& name) {
        if (name != "Scrolled") return;
        control.reset();
        DestroyWindow(host);
        host = nullptr;
    };
    press(VK_DOWN);
    EXPECT_EQ(sink.told(), std::vector<std::string>{"Scrolled 1 2"});
    EXPECT_FALSE(IsWindow(s));
    EXPECT_EQ(sink.refs, 0);
}

// The Tab key past the form's last stop goes on to the frame's next control,
// Shift+Tab before its first to the previous one, as the container orders
// them.
TEST_F(AtlHost, TabLeavesTheFormForTheHostsNextControl) {
    HWND before = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 440, 60, 20, frame, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(before, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // first in the frame's order
    HWND after = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 440, 60, 20, frame,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
    for (const json& call : json::parse(in)) ASSERT_EQ(callByName(control.get(), call), S_OK) << call.dump();
    HWND s = surface();
    ASSERT_NE(s, nullptr);
    auto inForm = [&] { return GetFocus() == s || IsChild(s, GetFocus()); };
    auto tab = [&](bool shift) {
        BYTE keys[256], held[256];
        GetKeyboardState(keys);
        std::copy(std::begin(keys), std::end(keys), std::begin(held));
        held[VK_SHIFT] = held[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(held);
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
        if (!IsDialogMessageW(frame, &msg)) SendMessageW(msg.hwnd, WM_KEYDOWN, VK_TAB, 1);
        SetKeyboardState(keys);
    };
    const size_t stops = widgetDump(control.get())["tabOrder"].size();
    ASSERT_GT(stops, 1u);
    SetFocus(s);  // the form's first stop
    ASSERT_TRUE(inForm());
    const json first = widgetDump(control.get())["focus"];
    size_t presses = 0;
    while (inForm() && presses <= stops) {
        tab(false);
        ++presses;
    }
    EXPECT_EQ(GetFocus(), after);
    EXPECT_LE(presses, stops);
    SetFocus(s);
    EXPECT_EQ(widgetDump(control.get())["focus"], first);
    tab(true);
    EXPECT_EQ(GetFocus(), before);
}

TEST_F(AtlHost, TheHostsWindowGoingClosesTheControlAndItOutlivesIt) {
    HWND s = surface();
    ASSERT_NE(s, nullptr);
    DestroyWindow(host);
    host = nullptr;
    // Out of the destroyed window, hidden, and still a control for its holder.
    EXPECT_TRUE(IsWindow(s));
    EXPECT_FALSE(IsWindowVisible(s));
    EXPECT_EQ(surface(), nullptr);  // no longer in place
    Ref<_Paperlet> p = control.query<_Paperlet>(IID__Paperlet);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->put_Width(200), S_OK);
    p.reset();
    control.reset();
    EXPECT_FALSE(IsWindow(s));
    EXPECT_EQ(canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace paperlet::test
