/*
 * Holds the state shared by the whole DLL: its module handle, the two atomic counts that decide
 * whether it may unload, and one cached type library. The library is loaded from the DLL's own
 * file at the first request and kept until canUnload finds both counts at 0; a later request loads
 * it again. typeInfo relies on typeLibrary and that on modulePath, so setModuleHandle must have
 * run first.
 */
#include "component/module.h"

#include "component/com_ref.h"

#include <atomic>

namespace paperlet::component {

namespace {

HMODULE gModule = nullptr;
std::atomic<long> gObjects{0};
std::atomic<long> gLocks{0};
// Loaded and released on the apartment's thread that uses the objects.
ITypeLib* gTypeLib = nullptr;

}  // namespace

HMODULE moduleHandle() { return gModule; }
void setModuleHandle(HMODULE module) { gModule = module; }

std::wstring modulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(gModule, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        // A result as large as the buffer means the path was cut off. A path of 300 characters
        // fills the first 260, so the buffer grows to 520 and the second call returns 300.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

ObjectCount::ObjectCount() { ++gObjects; }
ObjectCount::~ObjectCount() { --gObjects; }

void lockServer(bool lock) {
    if (lock)
        ++gLocks;
    else
        --gLocks;
}

long liveObjects() { return gObjects; }

bool canUnload() {
    if (gObjects != 0 || gLocks != 0) return false;
    if (gTypeLib) std::exchange(gTypeLib, nullptr)->Release();
    return true;
}

HRESULT typeLibrary(ITypeLib** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!gTypeLib) {
        // Resource 1 of type TYPELIB; REGKIND_NONE: loading registers nothing.
        const HRESULT hr = LoadTypeLibEx(modulePath().c_str(), REGKIND_NONE, &gTypeLib);
        if (FAILED(hr)) return hr;
    }
    // The cache keeps its own reference, and the caller must release this one.
    gTypeLib->AddRef();
    *out = gTypeLib;
    return S_OK;
}

HRESULT typeInfo(REFGUID guid, ITypeInfo** out, bool vtable) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Ref<ITypeLib> lib;
    HRESULT hr = typeLibrary(lib.put());
    if (FAILED(hr)) return hr;
    Ref<ITypeInfo> info;
    hr = lib->GetTypeInfoOfGuid(guid, info.put());
    if (FAILED(hr)) return hr;
    if (vtable) {
        // The dispatch side of a dual interface names its vtable side as the
        // implemented type -1.
        HREFTYPE ref = 0;
        Ref<ITypeInfo> side;
        // If either step fails, info stays the description found by its identifier, and the call
        // still succeeds.
        if (SUCCEEDED(info->GetRefTypeOfImplType(UINT(-1), &ref)) && SUCCEEDED(info->GetRefTypeInfo(ref, side.put())))
            info = side;
    }
    *out = info.detach();
    return S_OK;
}

}  // namespace paperlet::component
