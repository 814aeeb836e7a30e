/*
 * Loads paperkit.dll, registers it for the length of the run, and gives the tests helpers to
 * create controls and look into them. The global environment sets the module handle that the
 * entry-point helpers share, so they work only between its SetUp and TearDown. Controls are
 * created through COM, and their state is read back as JSON from a separate diagnostics object.
 * The remaining helpers turn COM error objects, UTF-8 texts and JSON values into forms that tests
 * can compare or pass on.
 */
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
// The identifiers of the type library, defined once for the test program.
#include <initguid.h>

#include "component/component_support.h"

#include <gtest/gtest.h>

namespace paperlet::test {

namespace {

HMODULE gServer = nullptr;

// The cast is unchecked, so F must state the export's exact signature and calling convention.
template <typename F>
F entry(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(gServer, name)));
}

class ServerEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // Checked with SUCCEEDED because OleInitialize returns S_FALSE, also a success, when the
        // thread is already initialised.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // Loading comes before registration, since registerServer looks up its export in this
        // handle.
        gServer = LoadLibraryW(L"paperkit.dll");
        ASSERT_NE(gServer, nullptr) << "paperkit.dll beside the test program";
        ASSERT_EQ(registerServer(), S_OK);
    }
    void TearDown() override {
        if (gServer) {
            EXPECT_EQ(unregisterServer(), S_OK);
        }
        // Gives COM the chance to unload idle servers while the apartment still exists.
        CoFreeUnusedLibraries();
        OleUninitialize();
    }
};

// Registered during static initialisation, before any test runs. gtest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

}  // namespace

HMODULE server() { return gServer; }

std::wstring serverPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(gServer, path, MAX_PATH);
    return path;
}

HRESULT canUnloadNow() { return entry<HRESULT(STDAPICALLTYPE*)()>("DllCanUnloadNow")(); }
HRESULT registerServer() { return entry<HRESULT(STDAPICALLTYPE*)()>("DllRegisterServer")(); }
HRESULT unregisterServer() { return entry<HRESULT(STDAPICALLTYPE*)()>("DllUnregisterServer")(); }

Ref<_Paperlet> createPaperlet() {
    Ref<_Paperlet> p;
    const HRESULT hr =
        CoCreateInstance(CLSID_Paperlet, nullptr, CLSCTX_INPROC_SERVER, IID__Paperlet, reinterpret_cast<void**>(p.put()));
    EXPECT_EQ(hr, S_OK);
    return p;
}

nlohmann::json widgetDump(IUnknown* control) {
    Ref<_Diagnostics> diagnostics;
    EXPECT_EQ(CoCreateInstance(CLSID_Diagnostics, nullptr, CLSCTX_INPROC_SERVER, IID__Diagnostics,
                               reinterpret_cast<void**>(diagnostics.put())),
              S_OK);
    Ref<IDispatch> dispatch;
    // With a null control, dispatch stays empty and WidgetDump is called with a null pointer.
    if (control) control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.put()));
    BSTR json = nullptr;
    if (!diagnostics || diagnostics->WidgetDump(dispatch.get(), &json) != S_OK || !json) {
        ADD_FAILURE() << "no widget dump";
        return {};
    }
    // The first call only measures. The length is passed explicitly, so n counts no terminator and
    // the string gets exactly the UTF-8 bytes.
    const int n = WideCharToMultiByte(CP_UTF8, 0, json, int(SysStringLen(json)), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, json, int(SysStringLen(json)), text.data(), n, nullptr, nullptr);
    SysFreeString(json);
    return nlohmann::json::parse(text);
}

std::string lastCall(IUnknown* control) {
    const nlohmann::json d = widgetDump(control);
    // The check for an empty list comes before back(), which must not be called on one.
    if (!d.contains("calls") || d["calls"].empty()) return "";
    return d["calls"].back().value("member", "");
}

ErrorObject takeErrorObject() {
    ErrorObject e;
    Ref<IErrorInfo> info;
    // GetErrorInfo also removes the object from the thread, so a second call in a row finds
    // nothing and returns present as false.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return e;
    e.present = true;
    BSTR b = nullptr;
    if (SUCCEEDED(info->GetDescription(&b)) && b) e.description.assign(b, SysStringLen(b));
    SysFreeString(b);
    b = nullptr;
    if (SUCCEEDED(info->GetSource(&b)) && b) e.source.assign(b, SysStringLen(b));
    SysFreeString(b);
    info->GetGUID(&e.guid);
    return e;
}

// An empty text measures as 0 and gives an empty string.
std::wstring wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
    return out;
}

VARIANT variantOf(const nlohmann::json& a) {
    VARIANT v;
    VariantInit(&v);
    if (a.is_string()) {
        const std::wstring w = wide(a.get<std::string>());
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = SysAllocStringLen(w.data(), UINT(w.size()));
    } else if (a.is_boolean()) {
        V_VT(&v) = VT_BOOL;
        V_BOOL(&v) = a.get<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (a.is_number_integer()) {
        V_VT(&v) = VT_I4;
        V_I4(&v) = a.get<int32_t>();
    } else if (a.is_number()) {
        V_VT(&v) = VT_R8;
        V_R8(&v) = a.get<double>();
    } else {
        // Reached for null, and likewise for an array or an object.
        V_VT(&v) = VT_ERROR;
        V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
    }
    return v;
}

}  // namespace paperlet::test
