// DllRegisterServer writes the two classes, their ProgIDs and the type
// library; DllUnregisterServer removes exactly that, and nothing that others
// put beside it.

#include "component/component_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace paperlet::test {
namespace {

// The braced form StringFromGUID2 writes is how keys under CLSID, TypeLib and Interface are named;
// with its terminator it takes 39 characters, so 64 leave room.
std::wstring guidText(REFGUID g) {
    wchar_t text[64] = {};
    StringFromGUID2(g, text, 64);
    return text;
}

// Looks through the registry view of this build's own bitness. Every failure to open counts as
// absent, not only a missing key.
bool exists(const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// A null name reads the key's default value. A missing key, a missing value and one too long for
// the buffer all come back as nullopt, so a caller that must tell them apart also asks exists().
std::optional<std::wstring> value(const std::wstring& key, const wchar_t* name = nullptr) {
    wchar_t data[1024] = {};
    // The size is in bytes and holds back one character, so the last element of the zeroed buffer
    // stays a terminator.
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

// RegSetKeyValueW creates the subkeys that are missing, so a nested path can be given at once.
// ASSERT_EQ leaves only this helper on failure; the calling test goes on.
void setValue(const std::wstring& key, const wchar_t* name, const std::wstring& data) {
    // The size counts bytes and includes the terminator: L"kept" is 5 characters, 10 bytes.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, data.c_str(),
                              DWORD((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// The type library's key of this build's platform, and of the other's; the
// registry's view of the other bitness.
#ifdef _WIN64
constexpr const wchar_t* kOwnPlatform = L"win64";
constexpr const wchar_t* kOtherPlatform = L"win32";
// CLSID keys are kept apart for each bitness on 64-bit Windows, so the other build's class is
// reached only with this flag.
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr const wchar_t* kOwnPlatform = L"win32";
constexpr const wchar_t* kOtherPlatform = L"win64";
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

struct Expected {
    std::wstring key;
    const wchar_t* name;            // null: the default value
    std::optional<std::wstring> data;  // none: the key only
};

// Built at each call, since the DLL's path and the GUID texts are known only at run time. A key
// added here needs its counterpart in removedKeys(), or its removal goes unchecked.
std::vector<Expected> written() {
    const std::wstring path = serverPath();
    const std::wstring p = L"CLSID\\" + guidText(CLSID_Paperlet);
    const std::wstring d = L"CLSID\\" + guidText(CLSID_Diagnostics);
    const std::wstring lib = guidText(LIBID_Paperkit);
    return {
        {p, nullptr, L"Paperlet Control"},
        {p + L"\\InprocServer32", nullptr, path},
        {p + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {p + L"\\ProgID", nullptr, L"Paperkit.Paperlet"},
        {p + L"\\Control", nullptr, std::nullopt},
        {p + L"\\ToolboxBitmap32", nullptr, path + L", 1"},
        {p + L"\\TypeLib", nullptr, lib},
        {p + L"\\Version", nullptr, L"1.1"},
        {p + L"\\MiscStatus\\1", nullptr, L"131473"},
        {L"Paperkit.Paperlet\\CLSID", nullptr, guidText(CLSID_Paperlet)},
        {d + L"\\InprocServer32", nullptr, path},
        {d + L"\\ProgID", nullptr, L"Paperkit.Diagnostics"},
        {L"Paperkit.Diagnostics\\CLSID", nullptr, guidText(CLSID_Diagnostics)},
        {L"TypeLib\\" + lib + L"\\1.1\\0\\" + kOwnPlatform, nullptr, path},
        {L"Interface\\" + guidText(IID__Paperlet) + L"\\TypeLib", nullptr, lib},
    };
}

// The keys unregistration takes away whole.
std::vector<std::wstring> removedKeys() {
    // Paperlet's own class key is not in the list, only the subkeys below it: the tests put
    // foreign entries there, which must survive. The Diagnostics class gets none, so its key is
    // expected to go whole.
    const std::wstring p = L"CLSID\\" + guidText(CLSID_Paperlet);
    return {p + L"\\InprocServer32", p + L"\\ProgID", p + L"\\Control", p + L"\\ToolboxBitmap32",
            p + L"\\TypeLib", p + L"\\Version", p + L"\\MiscStatus", L"Paperkit.Paperlet",
            L"CLSID\\" + guidText(CLSID_Diagnostics), L"Paperkit.Diagnostics",
            L"TypeLib\\" + guidText(LIBID_Paperkit), L"Interface\\" + guidText(IID__Paperlet),
            L"Interface\\" + guidText(IID__Diagnostics)};
}

class Registration : public ::testing::Test {
protected:
    // The other tests need the DLL registered, as the environment left it.
    void TearDown() override { EXPECT_EQ(registerServer(), S_OK); }
};

TEST_F(Registration, WritesTheClassesTheirProgIdsAndTheTypeLibrary) {
    ASSERT_EQ(registerServer(), S_OK);
    for (const Expected& e : written()) {
        SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
        EXPECT_TRUE(exists(e.key));
        // A row without data, such as the Control key, is checked for its existence alone.
        if (e.data) {
            // Both sides are optionals, so a missing value fails the comparison instead of being
            // dereferenced.
            EXPECT_EQ(value(e.key, e.name), e.data);
        }
    }
    // Registering again changes nothing.
    EXPECT_EQ(registerServer(), S_OK);
    EXPECT_EQ(value(L"Paperkit.Paperlet\\CLSID"), guidText(CLSID_Paperlet));
}

TEST_F(Registration, UnregisteringRemovesExactlyWhatItWrote) {
    ASSERT_EQ(registerServer(), S_OK);
    // What another program keeps under the class's key.
    const std::wstring p = L"CLSID\\" + guidText(CLSID_Paperlet);
    setValue(p, L"AppNote", L"kept");
    // A foreign subkey, beside the foreign value above: unregistration has to spare both kinds.
    setValue(p + L"\\Implemented Categories\\{40FC6ED4-2438-11CF-A3DB-080036F12502}", nullptr, L"");

    ASSERT_EQ(unregisterServer(), S_OK);
    for (const std::wstring& k : removedKeys()) EXPECT_FALSE(exists(k)) << std::string(k.begin(), k.end());
    EXPECT_EQ(value(p, L"AppNote"), std::optional<std::wstring>(L"kept"));
    // The check above has shown that the key is still there, so nullopt here means the default
    // value itself was removed.
    EXPECT_EQ(value(p), std::nullopt);  // the class's own name went
    EXPECT_TRUE(exists(p + L"\\Implemented Categories\\{40FC6ED4-2438-11CF-A3DB-080036F12502}"));
    // Unregistering what is not registered is no failure.
    EXPECT_EQ(unregisterServer(), S_OK);

    // The foreign entries kept this key alive, so the test takes it away itself; TearDown then
    // registers the class afresh.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, p.c_str()), ERROR_SUCCESS);
}

TEST_F(Registration, AProgIdThatNamesAnotherClassStays) {
    ASSERT_EQ(registerServer(), S_OK);
    const std::wstring other = L"{0F8E3C9A-6B1D-4E2F-9A7C-5D4B3A291807}";
    // Replaces the class id that registration has just written, so the ProgID now belongs to
    // another class.
    setValue(L"Paperkit.Diagnostics\\CLSID", nullptr, other);
    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_EQ(value(L"Paperkit.Diagnostics\\CLSID"), other);
    // Only the ProgID is spared: the Diagnostics class it used to name goes, and so does the other
    // ProgID, which still names its own class.
    EXPECT_FALSE(exists(L"CLSID\\" + guidText(CLSID_Diagnostics)));
    EXPECT_FALSE(exists(L"Paperkit.Paperlet"));
    // Unregistration leaves this key alone while it names the other class, so it has to be deleted
    // here.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Paperkit.Diagnostics"), ERROR_SUCCESS);
}

// The build of the other bitness registered beside this one keeps its class,
// its type library's key and the ProgIDs both share when this one goes.
TEST_F(Registration, UnregisteringLeavesTheOtherBitnessRegistered) {
    ASSERT_EQ(registerServer(), S_OK);
    const std::wstring lib = guidText(LIBID_Paperkit);
    const std::wstring otherClass = L"CLSID\\" + guidText(CLSID_Paperlet) + L"\\InprocServer32";
    const std::wstring otherLib = L"TypeLib\\" + lib + L"\\1.1\\0\\" + kOtherPlatform;
    const std::wstring otherPath = L"C:\\Program Files (x86)\\Paperkit\\paperkit.dll";
    HKEY key = nullptr;
    // Stands in for the other build's registration: its class key in its own view, and below, its
    // platform key under the shared type library version.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, otherClass.c_str(), 0, nullptr, 0, KEY_WRITE | kOtherView, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(otherPath.c_str()),
                   DWORD((otherPath.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    setValue(otherLib, nullptr, otherPath);

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(exists(L"TypeLib\\" + lib + L"\\1.1\\0\\" + kOwnPlatform));
    EXPECT_EQ(value(otherLib), otherPath);
    // The ProgID stays although this build's class is gone, because the class it names is still
    // registered in the other view.
    EXPECT_EQ(value(L"Paperkit.Paperlet\\CLSID"), guidText(CLSID_Paperlet));
    // exists() looks only in this build's view, so the other view's key is opened directly.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, otherClass.c_str(), 0, KEY_READ | kOtherView, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // The other one unregistered as well: nothing is left.
    const std::wstring otherRoot = L"CLSID\\" + guidText(CLSID_Paperlet);
    // RegDeleteKeyExW does not delete a key that has subkeys, so InprocServer32 goes before its
    // parent.
    EXPECT_EQ(RegDeleteKeyExW(HKEY_CLASSES_ROOT, otherClass.c_str(), kOtherView, 0), ERROR_SUCCESS);
    RegDeleteKeyExW(HKEY_CLASSES_ROOT, otherRoot.c_str(), kOtherView, 0);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"TypeLib\\" + lib).c_str()), ERROR_SUCCESS);
    // This build's class went at the first call. The second finds no class left in the other view
    // either, and now removes the ProgID it had spared.
    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(exists(L"Paperkit.Paperlet"));
}

}  // namespace
}  // namespace paperlet::test
