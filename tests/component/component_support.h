#pragma once
// What the tests of paperkit.dll share. They are its clients: they reach the
// DLL only as a host does, through the registry, CoCreateInstance and the
// header that widl writes from the type library.
//
// The DLL is found beside the test program and registered for the run by a
// global test environment, which also enters a single-threaded apartment.

#include "paperkit.h"

#include "component/com_ref.h"

#include <nlohmann/json.hpp>

#include <string>

namespace paperlet::test {

using component::Ref;

// The DLL as this process loaded it (the module COM uses too).
HMODULE server();
std::wstring serverPath();
// DllCanUnloadNow's answer.
HRESULT canUnloadNow();
// DllRegisterServer and DllUnregisterServer.
HRESULT registerServer();
HRESULT unregisterServer();

Ref<_Paperlet> createPaperlet();
// The widget dump of a control through Paperkit.Diagnostics.
nlohmann::json widgetDump(IUnknown* control);
// The member named in the dump's last call, or "" with none.
std::string lastCall(IUnknown* control);

// A BSTR for the length of a statement.
class Text {
public:
    explicit Text(const wchar_t* s) : b_(SysAllocString(s)) {}
    explicit Text(const std::wstring& s) : b_(SysAllocStringLen(s.data(), UINT(s.size()))) {}
    ~Text() { SysFreeString(b_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator BSTR() const { return b_; }

private:
    BSTR b_;
};

// The error object the last failed call left, as description, source and
// interface.
struct ErrorObject {
    bool present = false;
    std::wstring description;
    std::wstring source;
    GUID guid{};
};
ErrorObject takeErrorObject();

std::wstring wide(const std::string& s);

// One argument of a form description as a script passes it: a text as a
// BSTR the VARIANT owns (VariantClear frees it), true and false as
// VARIANT_BOOL, numbers as VT_I4 or VT_R8, null as an omitted argument.
VARIANT variantOf(const nlohmann::json& a);

}  // namespace paperlet::test
