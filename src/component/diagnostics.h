#pragma once
// Paperkit.Diagnostics: outside _Paperlet, for tests and troubleshooting.
// WidgetDump(control) returns what the native widgets of a Paperlet hold,
// as the JSON widget dump of `paperlet dump`, with the member calls the
// control took in "calls". PrintTo(control, hdc) prints its pages onto a
// printer's device context; PrintDialog(control) asks the user first.

#include "paperkit.h"

#include "component/module.h"

namespace paperlet::component {

class Diagnostics final : public _Diagnostics {
public:
    static HRESULT create(REFIID iid, void** out);

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

    STDMETHODIMP WidgetDump(IDispatch* control, BSTR* json) override;
    STDMETHODIMP PrintTo(IDispatch* control, long hdc) override;
    STDMETHODIMP PrintDialog(IDispatch* control, VARIANT_BOOL* printed) override;

private:
    Diagnostics() = default;
    ~Diagnostics() = default;

    ObjectCount count_;
    long refs_ = 1;
};

}  // namespace paperlet::component
