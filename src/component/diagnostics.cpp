/*
 * Hands out a small automation object that turns the state of a control into JSON text. A
 * late-bound client asks GetIDsOfNames for a number and passes it to Invoke, which lets the
 * platform unpack the arguments by the type library and call WidgetDump through the vtable.
 * WidgetDump first makes sure that its argument answers to IID_PaperletObject, then takes the dump
 * and returns it as a BSTR the caller frees. The object deletes itself at its last Release.
 */
#include "component/diagnostics.h"

#include "component/com_ref.h"
#include "component/paperlet_object.h"
#include "platform/utf.h"

#include <new>

namespace paperlet::component {

HRESULT Diagnostics::create(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* object = new (std::nothrow) Diagnostics();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(iid, out);
    // Gives up the creator's reference, the 1 that refs_ starts with. After a successful query the
    // client's reference is the only one left; after a failed one this deletes the object.
    object->Release();
    return hr;
}

STDMETHODIMP Diagnostics::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID__Diagnostics)) {
        *out = static_cast<_Diagnostics*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) Diagnostics::AddRef() { return ULONG(++refs_); }

STDMETHODIMP_(ULONG) Diagnostics::Release() {
    const long n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
}

STDMETHODIMP Diagnostics::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP Diagnostics::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return typeInfo(IID__Diagnostics, out);
}

STDMETHODIMP Diagnostics::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    // The interface argument is reserved in IDispatch and must be IID_NULL.
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Ref<ITypeInfo> info;
    if (const HRESULT hr = typeInfo(IID__Diagnostics, info.put(), true); FAILED(hr)) return hr;
    return DispGetIDsOfNames(info.get(), names, count, ids);
}

STDMETHODIMP Diagnostics::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Ref<ITypeInfo> info;
    if (const HRESULT hr = typeInfo(IID__Diagnostics, info.put(), true); FAILED(hr)) return hr;
    return DispInvoke(static_cast<_Diagnostics*>(this), info.get(), id, flags, params, result, exception, argError);
}

STDMETHODIMP Diagnostics::WidgetDump(IDispatch* control, BSTR* json) {
    if (!json) return E_POINTER;
    *json = nullptr;
    Ref<IUnknown> ours;
    if (!control || FAILED(control->QueryInterface(IID_PaperletObject, reinterpret_cast<void**>(ours.put()))))
        return reportStatus(Status::InvalidArgument, IID__Diagnostics, L"Paperkit.Diagnostics");
    // The casts retrace one path, IUnknown to _Paperlet to PaperletObject. They hold only while
    // the query for IID_PaperletObject answers with the _Paperlet base; a pointer to another base
    // would give a wrong address.
    auto* object = static_cast<PaperletObject*>(static_cast<_Paperlet*>(static_cast<IUnknown*>(ours.get())));
    try {
        // Running out of memory here leaves *json null, just as a failed SysAllocStringLen does,
        // and the return below reports both as OutOfMemory.
        const std::u16string text = toUtf16(host::dumpText(object->dump()));
        *json = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), UINT(text.size()));
    } catch (const std::bad_alloc&) {
    }
    return *json ? S_OK : reportStatus(Status::OutOfMemory, IID__Diagnostics, L"Paperkit.Diagnostics");
}

}  // namespace paperlet::component
