// The DLL's four exports and its class factories.

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
// The identifiers of the type library are defined here, once for the DLL.
#include <initguid.h>

#include "component/diagnostics.h"
#include "component/module.h"
#include "component/paperlet_object.h"
#include "component/registration.h"

namespace paperlet::component {

namespace {

using Create = HRESULT (*)(REFIID, void**);

// A factory lives as long as the DLL; each reference to it holds the DLL
// loaded, as a server lock does.
class ClassFactory final : public IClassFactory {
public:
    // Being constexpr, it lets the two global factories be set up at compile time, before any code
    // of the DLL runs.
    explicit constexpr ClassFactory(Create create) : create_(create) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // No count is kept per factory: the object is a global and is never deleted, so the results
    // are fixed values and only the DLL's lock count changes. A missed Release therefore keeps the
    // DLL loaded.
    STDMETHODIMP_(ULONG) AddRef() override {
        lockServer(true);
        return 2;
    }
    STDMETHODIMP_(ULONG) Release() override {
        lockServer(false);
        return 1;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // create_ takes no outer object, so a request to aggregate is refused.
        if (outer) return CLASS_E_NOAGGREGATION;
        return create_(iid, out);
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        lockServer(lock != FALSE);
        return S_OK;
    }

private:
    Create create_;
};

ClassFactory gPaperletFactory{&PaperletObject::create};
ClassFactory gDiagnosticsFactory{&Diagnostics::create};

}  // namespace

}  // namespace paperlet::component

using namespace paperlet::component;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Must come before the type library is used: with a null handle GetModuleFileNameW would
        // name the host program instead of this DLL.
        setModuleHandle(instance);
        // Only process attach is acted on above, so the thread notifications are turned off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The query adds the reference the client receives, and with it a lock on the DLL. For an
    // interface the factory lacks, it fails and takes no lock.
    if (IsEqualCLSID(clsid, CLSID_Paperlet)) return gPaperletFactory.QueryInterface(iid, out);
    if (IsEqualCLSID(clsid, CLSID_Diagnostics)) return gDiagnosticsFactory.QueryInterface(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// More than a test: when the answer is S_OK, canUnload has also released the cached type library.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return canUnload() ? S_OK : S_FALSE; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return registerServer(); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return unregisterServer(); }
