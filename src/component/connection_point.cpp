/*
 * Delivers the control's events to its listeners and lists the connections for clients that ask. A
 * sink enters through Advise, which gives back a cookie, and leaves through Unadvise or
 * disconnectAll; fire walks a copy of the list, so the list may change in the middle of an event.
 * The point has no count of its own and forwards AddRef and Release to its container, while an
 * enumerator is a separate heap object with its own count and its own references to what it lists.
 * Nothing here locks the list of sinks.
 */
#include "component/connection_point.h"

#include <olectl.h>

#include <algorithm>
#include <new>

namespace paperlet::component {

namespace {

// These overloads let one Enumerator template count both kinds of item: a bare pointer, and a
// CONNECTDATA whose reference sits in pUnk. They must stand above the template: the item types are
// global, so argument-dependent lookup would not find these functions later.
void addRef(IConnectionPoint* p) { p->AddRef(); }
void release(IConnectionPoint* p) { p->Release(); }
void addRef(CONNECTDATA& d) { d.pUnk->AddRef(); }
void release(CONNECTDATA& d) { d.pUnk->Release(); }

// A snapshot of items, each holding a reference while the enumerator lives.
template <typename Enum, typename Item>
class Enumerator final : public Enum {
public:
    // Adds a reference for each item, so the caller keeps and releases its own. Clone passes its
    // position as at, and the copy goes on from there.
    Enumerator(REFIID iid, std::vector<Item> items, size_t at = 0) : iid_(iid), items_(std::move(items)), at_(at) {
        for (Item& i : items_) addRef(i);
    }
    ~Enumerator() {
        for (Item& i : items_) release(i);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
            *out = static_cast<Enum*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++refs_); }
    STDMETHODIMP_(ULONG) Release() override {
        const long n = --refs_;
        if (n == 0) delete this;
        return ULONG(n);
    }

    STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override {
        // COM lets a caller leave out fetched only when it asks for one item, since S_OK or
        // S_FALSE then tells whether it came.
        if (!out || (count != 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        // Each item handed out carries a reference that the caller must release. With 3 items and
        // at_ at 2, Next(2) copies one, sets fetched to 1 and returns S_FALSE.
        for (; n < count && at_ < items_.size(); ++n, ++at_) {
            out[n] = items_[at_];
            addRef(out[n]);
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        // at_ never passes the end, so this cannot wrap. With 3 items and at_ at 1, Skip(5) moves
        // to 3 and returns S_FALSE.
        const size_t left = items_.size() - at_;
        at_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        at_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(Enum** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) Enumerator(iid_, items_, at_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Keeps the DLL loaded while a client still holds the enumerator, even if the control is gone.
    ObjectCount count_;
    // Starts at 1 for whoever receives the new pointer, so the creating code calls no AddRef.
    long refs_ = 1;
    IID iid_;
    std::vector<Item> items_;
    size_t at_;
};

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, REFIID events)
    : container_(container), events_(events) {}

ConnectionPoint::~ConnectionPoint() = default;

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return container_.AddRef(); }
STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return container_.Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = events_;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    *out = &container_;
    container_.AddRef();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    // A sink must speak the event interface, or IDispatch that stands for it.
    Ref<IUnknown> speaks;
    // The pointer kept is the one the query returned, not sink itself, because fire casts it to
    // IDispatch.
    if (FAILED(sink->QueryInterface(events_, reinterpret_cast<void**>(speaks.put()))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(speaks.put()))))
        return CONNECT_E_CANNOTCONNECT;
    try {
        // The counter moves on only after the push succeeds, so a failed call leaves the list as
        // it was and the cookie at 0. Cookies start at 1, which leaves 0 to mean no connection.
        sinks_.push_back({nextCookie_, speaks});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *cookie = nextCookie_++;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    sinks_.erase(it);
    return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        std::vector<CONNECTDATA> items;
        // The pointers are borrowed here; the enumerator's constructor adds its references while
        // sinks_ still holds these.
        for (const Sink& s : sinks_) items.push_back(CONNECTDATA{s.unknown.get(), s.cookie});
        *out = new Enumerator<IEnumConnections, CONNECTDATA>(IID_IEnumConnections, std::move(items));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void ConnectionPoint::fire(DISPID id, DISPPARAMS& params) {
    std::vector<Ref<IUnknown>> now;
    try {
        // The copies hold references, so a sink that unadvises itself inside Invoke is not
        // destroyed under its own call. If memory runs out here, no sink hears the event.
        for (const Sink& s : sinks_) now.push_back(s.unknown);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (const Ref<IUnknown>& sink : now) {
        // What Advise kept is the event interface or IDispatch, both dispatch
        // interfaces; a sink unadvised by an earlier one hears no more.
        const bool advised = std::any_of(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.unknown.get() == sink.get(); });
        if (!advised) continue;
        auto* dispatch = static_cast<IDispatch*>(sink.get());
        // The result is ignored, so a sink that fails does not keep the event from those after it.
        dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
}

void ConnectionPoint::disconnectAll() {
    // The list is already empty when the first reference is released, so a sink that calls
    // Unadvise while it goes gets CONNECT_E_NOCONNECTION and does not disturb the loop of
    // releases.
    std::vector<Sink> gone;
    gone.swap(sinks_);
}

HRESULT enumerateConnectionPoints(IConnectionPoint* only, IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        *out = new Enumerator<IEnumConnectionPoints, IConnectionPoint*>(IID_IEnumConnectionPoints, {only});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace paperlet::component
