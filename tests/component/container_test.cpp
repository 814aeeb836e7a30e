// Paperkit.Paperlet in a container nobody here wrote: the platform's ATL
// control host (the AtlAxWin window class) creates it from its ProgID, sites
// it and activates it in place in its window. The form is played through the
// interface the host hands back, by name, and real key messages reach the
// grid.

#include "component/component_support.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <fstream>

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

AtlLibrary loadAtl() {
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
    std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
    const json form = json::parse(in);
    for (const json& call : form) {
        SCOPED_TRACE(call.dump());
        ASSERT_EQ(callByName(control.get(), call), S_OK);
    }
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
