/*
 * Lets a script look inside a Paperlet or print it, given only the control's IDispatch. Each such
 * call asks that reference for IID_PaperletObject, which leads to the C++ object behind it, and
 * then calls that object directly while a Ref holds it. Late-bound calls are resolved through the
 * type library and end in the same methods as vtable calls. Once the out pointers are checked,
 * failures go through reportStatus, so that the HRESULT comes with an error object.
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
    // A new object starts with one reference, held by this function. After a successful
    // QueryInterface the count is 2 and this leaves the caller's; after a failed one it goes from
    // 1 to 0 and destroys the object.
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
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Ref<ITypeInfo> info;
    if (const HRESULT hr = typeInfo(IID__Diagnostics, info.put(), true); FAILED(hr)) return hr;
    return DispGetIDsOfNames(info.get(), names, count, ids);
}

STDMETHODIMP Diagnostics::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Ref<ITypeInfo> info;
    // DispInvoke calls through the _Diagnostics pointer by the slots this description gives, so it
    // has to be the vtable side, not the dispatch side that GetTypeInfo returns.
    if (const HRESULT hr = typeInfo(IID__Diagnostics, info.put(), true); FAILED(hr)) return hr;
    return DispInvoke(static_cast<_Diagnostics*>(this), info.get(), id, flags, params, result, exception, argError);
}

namespace {

// The Paperlet behind a script's reference to it; null for anything else.
PaperletObject* paperletOf(IDispatch* control, Ref<IUnknown>& ours) {
    if (!control || FAILED(control->QueryInterface(IID_PaperletObject, reinterpret_cast<void**>(ours.put()))))
        return nullptr;
    // QueryInterface answers IID_PaperletObject with the _Paperlet base, and the casts go back
    // down by that same route; changing the base there means changing it here. The result is
    // borrowed and valid only while `ours` keeps its reference.
    return static_cast<PaperletObject*>(static_cast<_Paperlet*>(static_cast<IUnknown*>(ours.get())));
}

}  // namespace

STDMETHODIMP Diagnostics::PrintTo(IDispatch* control, long hdc) {
    Ref<IUnknown> ours;
    const PaperletObject* object = paperletOf(control, ours);
    // A device context handle is 32 bits wide in 64-bit processes too, as
    // the platform keeps them for 32-bit hosts.
    if (!object) return reportStatus(Status::InvalidArgument, IID__Diagnostics, L"Paperkit.Diagnostics", "no Paperlet");
    std::string why;
    const Status s = object->print(reinterpret_cast<HDC>(static_cast<LONG_PTR>(hdc)), why);
    return reportStatus(s, IID__Diagnostics, L"Paperkit.Diagnostics", why);
}

STDMETHODIMP Diagnostics::PrintDialog(IDispatch* control, VARIANT_BOOL* printed) {
    if (!printed) return E_POINTER;
    *printed = VARIANT_FALSE;
    Ref<IUnknown> ours;
    const PaperletObject* object = paperletOf(control, ours);
    if (!object) return reportStatus(Status::InvalidArgument, IID__Diagnostics, L"Paperkit.Diagnostics", "no Paperlet");
    // A cancelled dialog is no failure: the caller then gets S_OK with VARIANT_FALSE.
    bool done = false;
    std::string why;
    const Status s = object->printWithDialog(done, why);
    *printed = done ? VARIANT_TRUE : VARIANT_FALSE;
    return reportStatus(s, IID__Diagnostics, L"Paperkit.Diagnostics", why);
}

STDMETHODIMP Diagnostics::WidgetDump(IDispatch* control, BSTR* json) {
    if (!json) return E_POINTER;
    *json = nullptr;
    Ref<IUnknown> ours;
    if (!control || FAILED(control->QueryInterface(IID_PaperletObject, reinterpret_cast<void**>(ours.put()))))
        return reportStatus(Status::InvalidArgument, IID__Diagnostics, L"Paperkit.Diagnostics");
    auto* object = static_cast<PaperletObject*>(static_cast<_Paperlet*>(static_cast<IUnknown*>(ours.get())));
    try {
        // `*json` stays null both when building the text runs out of memory and when
        // SysAllocStringLen fails, so the one test after the try block covers both.
        const std::u16string text = toUtf16(host::dumpText(object->dump()));
        *json = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), UINT(text.size()));
    } catch (const std::bad_alloc&) {
    }
    return *json ? S_OK : reportStatus(Status::OutOfMemory, IID__Diagnostics, L"Paperkit.Diagnostics");
}

}  // namespace paperlet::component
