#include "component/registration.h"

#include "component/com_ref.h"
#include "component/module.h"
#include "component/paperlet_object.h"

#include <olectl.h>

#include <optional>
#include <string>
#include <vector>

namespace paperlet::component {

namespace {

// A key under HKEY_CLASSES_ROOT and one value of it (the default one without
// a name); a key with no value at all has no data.
struct Entry {
    std::wstring key;
    std::wstring name;
    std::optional<std::wstring> data;
};

// The entries of one class, its ProgID's apart: a ProgID is only removed
// while it still names this class.
struct ClassEntries {
    std::wstring progId;
    std::wstring clsid;
    std::vector<Entry> own;
    std::vector<Entry> progIdEntries;
};

std::wstring guidText(REFGUID g) {
    wchar_t text[64] = {};
    StringFromGUID2(g, text, 64);
    return text;
}

ClassEntries classEntries(REFCLSID clsid, const wchar_t* progId, const wchar_t* userType, bool control) {
    const std::wstring path = modulePath();
    const std::wstring c = L"CLSID\\" + guidText(clsid);
    ClassEntries e{progId, guidText(clsid), {}, {}};
    e.own = {
        {c, L"", userType},
        {c + L"\\InprocServer32", L"", path},
        {c + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {c + L"\\ProgID", L"", progId},
        {c + L"\\TypeLib", L"", guidText(LIBID_Paperkit)},
        {c + L"\\Version", L"", L"1.1"},
    };
    if (control) {
        e.own.push_back({c + L"\\Control", L"", std::nullopt});
        e.own.push_back({c + L"\\MiscStatus", L"", L"0"});
        e.own.push_back({c + L"\\MiscStatus\\1", L"", std::to_wstring(kMiscStatus)});
        e.own.push_back({c + L"\\ToolboxBitmap32", L"", path + L", 1"});
    }
    e.progIdEntries = {
        {progId, L"", userType},
        {std::wstring(progId) + L"\\CLSID", L"", e.clsid},
    };
    return e;
}

std::vector<ClassEntries> allClasses() {
    return {classEntries(CLSID_Paperlet, L"Paperkit.Paperlet", L"Paperlet Control", true),
            classEntries(CLSID_Diagnostics, L"Paperkit.Diagnostics", L"Paperlet Diagnostics", false)};
}

bool write(const Entry& e) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, e.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LSTATUS s = ERROR_SUCCESS;
    if (e.data)
        s = RegSetValueExW(key, e.name.empty() ? nullptr : e.name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(e.data->c_str()), DWORD((e.data->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return s == ERROR_SUCCESS;
}

std::optional<std::wstring> readDefault(const std::wstring& key) {
    wchar_t data[256] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, &type, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

// The value, and then the key once nothing is left in it.
void remove(const Entry& e) {
    if (e.data) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, e.key.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, e.name.empty() ? nullptr : e.name.c_str());
            RegCloseKey(key);
        }
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, e.key.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    DWORD subkeys = 0, values = 0;
    const bool read = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                       nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (read && subkeys == 0 && values == 0) RegDeleteKeyW(HKEY_CLASSES_ROOT, e.key.c_str());
}

// The 32-bit and the 64-bit build register side by side: the classes each in
// the registry's view of its own bitness, the type library each under its
// own platform's key, the ProgIDs (which both views share) by whichever is
// registered.
#ifdef _WIN64
constexpr SYSKIND kOwnPlatform = SYS_WIN64;
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr SYSKIND kOwnPlatform = SYS_WIN32;
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

// Whether the build of the other bitness has the class registered in its
// view. On a system of one bitness the other view is this one.
bool otherViewHasClass(const std::wstring& clsid) {
    HKEY key = nullptr;
    const std::wstring path = L"CLSID\\" + clsid + L"\\InprocServer32";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE | kOtherView, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

HRESULT registerTypeLibrary() {
    Ref<ITypeLib> lib;
    if (FAILED(LoadTypeLibEx(modulePath().c_str(), REGKIND_NONE, lib.put()))) return SELFREG_E_TYPELIB;
    std::wstring path = modulePath();
    return SUCCEEDED(RegisterTypeLib(lib.get(), path.data(), nullptr)) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace

HRESULT registerServer() {
    for (const ClassEntries& c : allClasses()) {
        for (const Entry& e : c.own)
            if (!write(e)) {
                unregisterServer();
                return SELFREG_E_CLASS;
            }
        for (const Entry& e : c.progIdEntries)
            if (!write(e)) {
                unregisterServer();
                return SELFREG_E_CLASS;
            }
    }
    if (const HRESULT hr = registerTypeLibrary(); FAILED(hr)) {
        unregisterServer();
        return hr;
    }
    return S_OK;
}

HRESULT unregisterServer() {
    for (const ClassEntries& c : allClasses()) {
        // Deepest first: a key goes once its values and subkeys have.
        for (auto it = c.own.rbegin(); it != c.own.rend(); ++it) remove(*it);
        // The ProgID stays while the other bitness's class still uses it.
        if (readDefault(c.progId + L"\\CLSID") == c.clsid && !otherViewHasClass(c.clsid))
            for (auto it = c.progIdEntries.rbegin(); it != c.progIdEntries.rend(); ++it) remove(*it);
    }
    // Removes this platform's key of the library, and the version key and
    // the keys of its interfaces once no platform's is left; a library that
    // is not registered is nothing to remove.
    HKEY version = nullptr;
    const std::wstring versionKey = L"TypeLib\\" + guidText(LIBID_Paperkit) + L"\\1.1";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, versionKey.c_str(), 0, KEY_READ, &version) != ERROR_SUCCESS) return S_OK;
    RegCloseKey(version);
    return SUCCEEDED(UnRegisterTypeLib(LIBID_Paperkit, 1, 1, LOCALE_NEUTRAL, kOwnPlatform)) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace paperlet::component
