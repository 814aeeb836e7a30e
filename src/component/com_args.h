#pragma once
// The parameter types of _Paperlet as the type library declares them, and
// their conversion to the logic's own, for the X-macro expansions of
// members.def in the component: Int16 is a short, Int32 a long, Bool a
// VARIANT_BOOL, Double a double, String a BSTR, and an optional argument a
// VARIANT.

#include <paperlet/interface.h>
#include <paperlet/status.h>

#include <oaidl.h>
#include <oleauto.h>

#include <string>
#include <type_traits>

#define PAPERLET_COM_TYPE_Int16 SHORT
#define PAPERLET_COM_TYPE_Int32 LONG
#define PAPERLET_COM_TYPE_Bool VARIANT_BOOL
#define PAPERLET_COM_TYPE_Double DOUBLE
#define PAPERLET_COM_TYPE_String BSTR
#define PAPERLET_COM_PARAM_ARG(ty) PAPERLET_COM_TYPE_##ty
#define PAPERLET_COM_PARAM_VALUE(ty) PAPERLET_COM_TYPE_##ty
#define PAPERLET_COM_PARAM_OPT(ty) VARIANT

// (Flag, Name, Type) -> a parameter of the COM method, the logic's argument.
#define PAPERLET_COM_DECL(flag, name, ty) PAPERLET_COM_PARAM_##flag(ty) name
#define PAPERLET_COM_CALL(flag, name, ty) ::paperlet::component::fromCom##flag<::paperlet::ty>(name)

// A method keeps the member's name; a property put is put_ and the name.
#define PAPERLET_COM_NAME_Method(name) name
#define PAPERLET_COM_NAME_PropertyPut(name) put_##name

namespace paperlet::component {

// An argument that does not convert: the call fails with this status before
// it reaches the logic.
struct ArgumentFailure {
    HRESULT hr;
};

inline String textOf(BSTR b) {
    if (!b) return {};
    return String(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
}

template <typename T, typename C>
T fromComARG(C v) {
    if constexpr (std::is_same_v<T, String>)
        return textOf(v);
    else
        return T(v);
}

template <typename T, typename C>
T fromComVALUE(C v) {
    return fromComARG<T>(v);
}

// An optional argument converts as the platform converts a variant; an
// omitted one is the empty text or 0, as for every other caller.
template <typename T>
T fromComOPT(const VARIANT& v) {
    VARIANT plain;
    VariantInit(&plain);
    HRESULT hr = VariantCopyInd(&plain, const_cast<VARIANT*>(&v));
    if (FAILED(hr)) throw ArgumentFailure{hr};
    const bool omitted = V_VT(&plain) == VT_EMPTY || (V_VT(&plain) == VT_ERROR && V_ERROR(&plain) == DISP_E_PARAMNOTFOUND);
    if (omitted) {
        VariantClear(&plain);
        return T{};
    }
    static_assert(std::is_same_v<T, String> || std::is_same_v<T, Double>, "optional texts and numbers only");
    constexpr VARTYPE kTo = std::is_same_v<T, String> ? VT_BSTR : VT_R8;
    hr = VariantChangeType(&plain, &plain, 0, kTo);
    if (FAILED(hr)) {
        VariantClear(&plain);
        throw ArgumentFailure{hr};
    }
    T out{};
    if constexpr (std::is_same_v<T, String>)
        out = textOf(V_BSTR(&plain));
    else
        out = T(V_R8(&plain));
    VariantClear(&plain);
    return out;
}

}  // namespace paperlet::component
