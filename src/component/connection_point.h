#pragma once
// The one connection point of the control, for its event interface, and the
// enumerators that IConnectionPointContainer and IConnectionPoint hand out.
// The point keeps the sinks that containers advise and calls each of them
// with the control's events.

#include "component/com_ref.h"
#include "component/module.h"

#include <ocidl.h>

#include <vector>

namespace paperlet::component {

class ConnectionPoint final : public IConnectionPoint {
public:
    // Lives inside `container`, whose references it counts.
    ConnectionPoint(IConnectionPointContainer& container, REFIID events);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** out) override;

    // Let every sink go (the control is closing).
    void disconnectAll();
    // Calls method `id` of the event interface on every sink advised now, in
    // the order they were advised. A sink may unadvise itself or others.
    void fire(DISPID id, DISPPARAMS& params);

private:
    struct Sink {
        DWORD cookie;
        Ref<IUnknown> unknown;
    };
    IConnectionPointContainer& container_;
    IID events_;
    std::vector<Sink> sinks_;
    DWORD nextCookie_ = 1;
};

// The enumerator of the container's points: the one point.
HRESULT enumerateConnectionPoints(IConnectionPoint* only, IEnumConnectionPoints** out);

}  // namespace paperlet::component
