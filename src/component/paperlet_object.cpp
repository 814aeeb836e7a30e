// Paperkit.Paperlet: IUnknown, the automation interface and its errors, the
// class information and the connection point container. The OLE control's
// interfaces are in ole_control.cpp.

#include "component/paperlet_object.h"

#include "platform/utf.h"

#include <paperlet/members.h>

#include <new>
#include <string>
#include <vector>

namespace paperlet::component {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source file, and diagnostics.cpp could not link to it.
const IID IID_PaperletObject = {0xf29b19aa, 0xf214, 0x4526, {0x91, 0xd0, 0x31, 0xc0, 0xa3, 0x9f, 0xe5, 0xb0}};

HRESULT reportStatus(Status s, REFIID iid, const wchar_t* source) { return reportStatus(s, iid, source, {}); }

HRESULT reportStatus(Status s, REFIID iid, const wchar_t* source, std::string_view detail) {
    // A success returns before any error object is made, so whatever the thread's error slot holds
    // is left alone.
    if (succeeded(s)) return S_OK;
    Ref<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.put()))) {
        const std::string_view message = statusMessage(s);
        // The status's words are widened one char at a time, which is right for ASCII only; the
        // detail is UTF-8 text and takes the real conversion. InvalidArgument with the detail "no
        // Paperlet" reads "Invalid argument: no Paperlet".
        std::wstring description(message.begin(), message.end());
        if (!detail.empty()) {
            const std::u16string d = toUtf16(detail);
            description += L": ";
            description.append(d.begin(), d.end());
        }
        // SetSource and SetDescription take non-const strings, hence the local copies.
        std::wstring from(source);
        create->SetGUID(iid);
        create->SetSource(from.data());
        create->SetDescription(description.data());
        // SetErrorInfo files the object for the calling thread and takes its own reference, so
        // both Refs may go at the end of the block. If any step here fails, the caller still gets
        // the status, only without the words.
        if (Ref<IErrorInfo> info = create.query<IErrorInfo>(IID_IErrorInfo)) SetErrorInfo(0, info.get());
    }
    return HRESULT(static_cast<uint32_t>(s));
}

PaperletObject::PaperletObject() {
    // The callback holds a bare `this`. That works because session_ is a member and goes with the
    // object; a counted reference here would be a cycle and keep the control alive for good.
    session_.onEvent([this](const ControlEvent& e) { raiseEvent(e); });
}

void PaperletObject::raiseEvent(const ControlEvent& e) {
    // The session has recorded it.
    if (frozen_ > 0) return;
    // A sink may release the last reference: the object goes once the
    // delivery is over (Release waits for it), not under this call.
    const Ref<PaperletObject> keep(this);
    const EventInfo& info = eventInfo(e.kind);
    // The arguments last to first, as DISPPARAMS holds them.
    std::vector<VARIANT> args(info.fields.size());
    for (size_t i = 0; i < info.fields.size(); ++i) {
        // With two fields, field 0 lands in args[1] and field 1 in args[0].
        VARIANT& v = args[info.fields.size() - 1 - i];
        VariantInit(&v);
        if (info.fields[i].type == EventFieldType::String) {
            const std::u16string text = toUtf16(e.text);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), UINT(text.size()));
        } else {
            v.vt = VT_I4;
            v.lVal = e.number(i);
        }
    }
    // `params` only borrows the array, and there are no named arguments. Every sink is called with
    // these same values, so the strings may be freed only after fire() has returned.
    DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
    events_.fire(DISPID(info.dispid), params);
    for (VARIANT& v : args) VariantClear(&v);
}

PaperletObject::~PaperletObject() {
    // Runs before the members are destroyed, while the session, its window and the container's
    // site are still there to be used.
    InPlaceDeactivate();
    events_.disconnectAll();
}

HRESULT PaperletObject::create(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    PaperletObject* object = nullptr;
    try {
        object = new PaperletObject();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Without a surface window the control is of no use, so creation fails. The Release below then
    // drops the only reference and destroys the object; on success it leaves the caller's.
    const HRESULT hr = object->surfaceWindow() ? object->QueryInterface(iid, out) : E_FAIL;
    object->Release();
    return hr;
}

host::Dump PaperletObject::dump() const { return session_.dump(); }

template <typename F>
HRESULT PaperletObject::memberCall(const char* name, F&& call) {
    // The call may let window messages run, and one of them may release the
    // host's last reference: the object stays until the call is over.
    const Ref<PaperletObject> keep(this);
    Status s = Status::Success;
    try {
        // Exceptions must not cross the COM boundary, so the ones expected here become a status.
        // An ArgumentFailure's HRESULT is carried as a Status bit for bit, and reportStatus turns
        // it back into the same failure code.
        s = call();
    } catch (const ArgumentFailure& e) {
        s = Status(static_cast<uint32_t>(e.hr));
    } catch (const std::bad_alloc&) {
        s = Status::OutOfMemory;
    }
    // Failed calls are recorded too, with their status. This still uses the object after the call,
    // one more reason for `keep`.
    session_.recordCall({name, s, {}});
    return reportStatus(s, IID__Paperlet, L"Paperkit.Paperlet");
}

// -- IUnknown ------------------------------------------------------------------

STDMETHODIMP PaperletObject::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // Each interface base has its own address inside the object, so the cast must name the base
    // that belongs to the identifier. IUnknown has to give the same pointer every time, since COM
    // compares those pointers to tell objects apart.
    void* p = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID__Paperlet) ||
        IsEqualIID(iid, IID_PaperletObject))
        p = static_cast<_Paperlet*>(this);
    else if (IsEqualIID(iid, IID_ISupportErrorInfo))
        p = static_cast<ISupportErrorInfo*>(this);
    else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
        p = static_cast<IProvideClassInfo2*>(this);
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
        p = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(iid, IID_IOleObject))
        p = static_cast<IOleObject*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
        p = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject))
        p = static_cast<IOleInPlaceActiveObject*>(this);
    else if (IsEqualIID(iid, IID_IOleControl))
        p = static_cast<IOleControl*>(this);
    else if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2))
        p = static_cast<IViewObject2*>(this);
    else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit))
        p = static_cast<IPersistStreamInit*>(this);
    else if (IsEqualIID(iid, IID_IQuickActivate))
        p = static_cast<IQuickActivate*>(this);
    *out = p;
    if (!p) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) PaperletObject::AddRef() { return ULONG(++refs_); }

STDMETHODIMP_(ULONG) PaperletObject::Release() {
    // The return value comes from this local: once whenIdle has run the deletion, refs_ no longer
    // exists.
    const long n = --refs_;
    // Released while it tells an event (a sink that lets the control go):
    // it goes once the telling is over. A reference taken again meanwhile
    // keeps it.
    if (n == 0)
        iface_.whenIdle([this] {
            if (refs_ == 0) delete this;
        });
    return ULONG(n);
}

// -- IDispatch -------------------------------------------------------------------

HRESULT PaperletObject::vtableInfo(ITypeInfo** out) {
    // Loaded on the first late-bound call and kept for the object's life. The caller gets a
    // reference of its own: the temporary copy adds one and detach() hands it over, leaving the
    // cached one in place.
    if (!vtableInfo_) {
        const HRESULT hr = typeInfo(IID__Paperlet, vtableInfo_.put(), true);
        if (FAILED(hr)) return hr;
    }
    *out = Ref<ITypeInfo>(vtableInfo_).detach();
    return S_OK;
}

STDMETHODIMP PaperletObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP PaperletObject::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return typeInfo(IID__Paperlet, out);
}

STDMETHODIMP PaperletObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Ref<ITypeInfo> info;
    if (const HRESULT hr = vtableInfo(info.put()); FAILED(hr)) return hr;
    return DispGetIDsOfNames(info.get(), names, count, ids);
}

STDMETHODIMP PaperletObject::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* exception, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Ref<ITypeInfo> info;
    if (const HRESULT hr = vtableInfo(info.put()); FAILED(hr)) return hr;
    // Checked before DispInvoke, so a call with a wrong number of arguments never reaches the
    // member and is not recorded.
    if (const HRESULT hr = argumentCount(id, flags, params); FAILED(hr)) return hr;
    const Ref<PaperletObject> keep(this);
    return DispInvoke(static_cast<_Paperlet*>(this), info.get(), id, flags, params, result, exception, argError);
}

// The arguments counted as the C interface counts them: no more than the
// member has parameters, and enough to reach its last required one (for a
// property put, the value on top). Not every implementation of the platform's
// DispInvoke checks this, and one that does not passes the surplus by.
// A call of another kind (reading a property) is left to DispInvoke.
HRESULT PaperletObject::argumentCount(DISPID id, WORD flags, const DISPPARAMS* params) {
    const MemberInfo* member = findMemberByDispId(uint32_t(id));
    // An unknown identifier or missing parameters are not judged here; DispInvoke gives the
    // answer.
    if (!member || !params) return S_OK;
    const bool put = member->kind == MemberKind::PropertyPut;
    if (!(flags & (put ? DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF : DISPATCH_METHOD))) return S_OK;
    const size_t n = member->params.size();
    const size_t leading = put && n > 0 ? n - 1 : n;
    size_t needed = 0;
    // `needed` is the position of the last required parameter, not a count of required ones:
    // required, optional, required gives 3. A put with one required index and its value has n = 2,
    // leading = 1 and needed = 2, so one argument is too few and three are too many.
    for (size_t i = 0; i < leading; ++i)
        if (!member->params[i].optional) needed = i + 1;
    if (put) ++needed;
    if (params->cArgs > n) return DISP_E_BADPARAMCOUNT;
    if (params->cArgs < needed) return DISP_E_PARAMNOTOPTIONAL;
    return S_OK;
}

// -- _Paperlet ---------------------------------------------------------------------

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                                   \
    STDMETHODIMP PaperletObject::PAPERLET_COM_NAME_##kind(name)(PAPERLET_FOR_EACH(PAPERLET_COM_DECL, __VA_ARGS__)) { \
        return memberCall(#name, [&] { return iface_.name(PAPERLET_FOR_EACH(PAPERLET_COM_CALL, __VA_ARGS__)); });   \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

// -- ISupportErrorInfo ---------------------------------------------------------------

STDMETHODIMP PaperletObject::InterfaceSupportsErrorInfo(REFIID iid) {
    // Matches the identifier memberCall files its errors under; a host asks this before it trusts
    // the error object.
    return IsEqualIID(iid, IID__Paperlet) ? S_OK : S_FALSE;
}

// -- IProvideClassInfo2 --------------------------------------------------------------

STDMETHODIMP PaperletObject::GetClassInfo(ITypeInfo** out) { return typeInfo(CLSID_Paperlet, out); }

STDMETHODIMP PaperletObject::GetGUID(DWORD kind, GUID* out) {
    if (!out) return E_POINTER;
    // The default event interface is the only kind answered. It is the one FindConnectionPoint
    // accepts, so a host can go from this identifier straight to the connection point.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *out = GUID_NULL;
        return E_INVALIDARG;
    }
    *out = DIID___Paperlet;
    return S_OK;
}

// -- IConnectionPointContainer --------------------------------------------------------

STDMETHODIMP PaperletObject::EnumConnectionPoints(IEnumConnectionPoints** out) {
    return enumerateConnectionPoints(&events_, out);
}

STDMETHODIMP PaperletObject::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, DIID___Paperlet)) return CONNECT_E_NOCONNECTION;
    *out = &events_;
    // The point lives inside the control and counts on the control's references, so a caller
    // holding only the point keeps the whole control alive.
    events_.AddRef();
    return S_OK;
}

}  // namespace paperlet::component
