#pragma once
// Paperkit.Paperlet: one control as an in-process automation object and an
// OLE control.
//
// Every method of _Paperlet runs the member of the same slot on the logic's
// own interface (ControlInterface); IDispatch reaches those same methods
// through the type library, so a call by name and a call by slot meet in one
// place and get the platform's own argument coercion. A failed member's
// status is the method's HRESULT, with an error object that says it in words.
//
// The control's surface is a hidden window of its own until a container
// activates it in place; it then becomes a child of the container's window,
// and leaves it again on deactivation, so that the container's window can go
// before the control does.

#include "paperkit.h"

#include "component/com_args.h"
#include "component/com_ref.h"
#include "component/connection_point.h"
#include "component/module.h"
#include "core/control_interface.h"
#include "host/form_player.h"
#include "host/host_session.h"
#include "host/widget_dump.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_toolkit.h"

#include <ocidl.h>
#include <olectl.h>
#include <oleidl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet::component {

// Asks an interface pointer of this DLL for the object behind it; never
// marshalled, never given out of the process.
extern const IID IID_PaperletObject;

// What a container reads from the registry or IOleObject::GetMiscStatus.
constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;

class PaperletObject final : public _Paperlet,
                             public ISupportErrorInfo,
                             public IProvideClassInfo2,
                             public IConnectionPointContainer,
                             public IOleObject,
                             public IOleInPlaceObject,
                             public IOleInPlaceActiveObject,
                             public IOleControl,
                             public IViewObject2,
                             public IPersistStreamInit,
                             public IQuickActivate {
public:
    static HRESULT create(REFIID iid, void** out);

    // The widget dump, with the member calls the control took (the latest
    // kKeptCalls of them) and the events it raised (the latest 4,096).
    host::Dump dump() const;
    static constexpr size_t kKeptCalls = 4096;

    // The form's pages printed onto the printer device context `dc`, or
    // through the print dialog owned by the window the control is in (the
    // control's own without one); `printed` false when the user cancelled.
    // On failure `why` says what went wrong.
    Status print(HDC dc, std::string& why) const;
    Status printWithDialog(bool& printed, std::string& why) const;

    // -- IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // -- IDispatch, through the type library
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

    // -- _Paperlet: one method per member, in slot order
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    STDMETHODIMP PAPERLET_COM_NAME_##kind(name)(PAPERLET_FOR_EACH(PAPERLET_COM_DECL, __VA_ARGS__)) override;
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

    // -- ISupportErrorInfo
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;

    // -- IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** out) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* out) override;

    // -- IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

    // -- IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** out) override;
    STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
    STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
    STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** out) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, LONG index, HWND parent,
                        LPCRECT pos) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override;
    STDMETHODIMP Update() override;
    STDMETHODIMP IsUpToDate() override;
    STDMETHODIMP GetUserClassID(CLSID* out) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* out) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

    // -- IOleWindow, for IOleInPlaceObject and IOleInPlaceActiveObject alike
    STDMETHODIMP GetWindow(HWND* out) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;

    // -- IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override;

    // -- IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;

    // -- IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG* msg) override;
    STDMETHODIMP OnAmbientPropertyChange(DISPID id) override;
    STDMETHODIMP FreezeEvents(BOOL freeze) override;

    // -- IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDevice, HDC dc,
                      LPCRECTL bounds, LPCRECTL metafileBounds, WINBOOL(STDMETHODCALLTYPE* keepGoing)(ULONG_PTR),
                      ULONG_PTR keepGoingArg) override;
    STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDevice,
                             LOGPALETTE** out) override;
    STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
    STDMETHODIMP Unfreeze(DWORD freeze) override;
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

    // -- IPersistStreamInit: the form is described at run time, so there is
    // nothing to keep.
    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPSTREAM stream) override;
    STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override;

    // -- IQuickActivate
    STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override;
    STDMETHODIMP SetContentExtent(LPSIZEL size) override;
    STDMETHODIMP GetContentExtent(LPSIZEL size) override;

private:
    PaperletObject();
    ~PaperletObject();

    // Runs one member: the call's status, recorded, becomes the HRESULT.
    template <typename F>
    HRESULT memberCall(const char* name, F&& call);
    HRESULT vtableInfo(ITypeInfo** out);
    static HRESULT argumentCount(DISPID id, WORD flags, const DISPPARAMS* params);
    HWND surfaceWindow() const { return static_cast<HWND>(toolkit_.surface()); }
    HRESULT activate(bool ui);
    // An event of the control, to every advised sink unless the container
    // froze events; a sink may release the control, which then goes once
    // the event is told.
    void raiseEvent(const ControlEvent& e);
    void place(const RECT& pos, const RECT& clip);
    SIZEL formExtent() const;

    ObjectCount count_;
    long refs_ = 1;
    // The user's regional settings; the latest kKeptCalls calls recorded.
    host::HostSession<win32::Win32Toolkit, win32::Win32LocaleConversions> session_{std::tuple<>(), std::tuple<>(),
                                                                                    kKeptCalls};
    win32::Win32Toolkit& toolkit_ = session_.toolkit;
    ControlInterface& iface_ = session_.iface;
    int frozen_ = 0;  // FreezeEvents(TRUE) calls not yet undone
    Ref<ITypeInfo> vtableInfo_;
    ConnectionPoint events_{*this, DIID___Paperlet};

    Ref<IOleClientSite> site_;
    Ref<IOleAdviseHolder> adviseHolder_;
    Ref<IAdviseSink> viewSink_;
    DWORD viewAspects_ = 0, viewFlags_ = 0;
    Ref<IOleInPlaceSite> inPlaceSite_;
    Ref<IOleInPlaceFrame> frame_;
    Ref<IOleInPlaceUIWindow> uiWindow_;
    bool inPlace_ = false;
    bool uiActive_ = false;
    std::optional<SIZEL> extent_;  // as the container set it, in HIMETRIC
};

// The status of a failed call in words, as the platform's error object:
// what a script reads from Err.Description. Returns the status as HRESULT.
HRESULT reportStatus(Status s, REFIID iid, const wchar_t* source);
// The same with what went wrong after the status's words: "Invalid
// argument: the printer refused the document".
HRESULT reportStatus(Status s, REFIID iid, const wchar_t* source, std::string_view detail);

}  // namespace paperlet::component
