// Paperkit.Paperlet as an OLE control: siting, in-place and UI activation in
// the container's window, its size, drawing into a container's device
// context, and the quick activation that form designers use.

#include "component/paperlet_object.h"

#include <algorithm>
#include <cstring>

namespace paperlet::component {

namespace {

constexpr wchar_t kUserType[] = L"Paperlet Control";

// Falls back to 96, the usual Windows resolution, so that the result is above 0: formExtent
// divides by it.
int screenDpi(int axis) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, axis) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

// -- Activation ------------------------------------------------------------------

HRESULT PaperletObject::activate(bool ui) {
    // Works in two stages, each behind its own flag: in-place activation puts the surface into the
    // container's window, UI activation then takes the focus and announces the control to the
    // frame. A repeated call does only what is still left, so activate(false) followed by
    // activate(true) runs each stage once.
    HWND surface = surfaceWindow();
    if (!site_ || !surface) return E_UNEXPECTED;
    if (!inPlace_) {
        Ref<IOleInPlaceSite> site = site_.query<IOleInPlaceSite>(IID_IOleInPlaceSite);
        if (!site) return E_NOINTERFACE;
        // S_FALSE is how a site says no, and it counts as a success code, so FAILED would miss it.
        if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
        if (HRESULT hr = site->OnInPlaceActivate(); FAILED(hr)) return hr;
        HWND parent = nullptr;
        RECT pos{}, clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        // The container reads cb to learn how large the structure is, so it is set before
        // GetWindowContext.
        frameInfo.cb = sizeof frameInfo;
        Ref<IOleInPlaceFrame> frame;
        Ref<IOleInPlaceUIWindow> uiWindow;
        if (FAILED(site->GetWindow(&parent)) || !parent ||
            FAILED(site->GetWindowContext(frame.put(), uiWindow.put(), &pos, &clip, &frameInfo))) {
            // The site has already been told of the activation, so the failure is balanced with a
            // deactivation. No member has changed yet, and nothing else needs undoing.
            site->OnInPlaceDeactivate();
            return E_FAIL;
        }
        // The state changes only here, once the container has supplied everything.
        // InPlaceDeactivate undoes these steps.
        inPlaceSite_ = site;
        frame_ = frame;
        uiWindow_ = uiWindow;
        inPlace_ = true;
        toolkit_.setParentWindow(parent);
        // Tab past the form's last stop: the container moves the focus on
        // among its own controls, where it takes the key.
        toolkit_.setLeaveHandler([this](bool next) {
            // The site is looked up at each call, not captured, so the handler follows a change of
            // site. It returns true only if the container took the key.
            Ref<IOleControlSite> control = site_ ? site_.query<IOleControlSite>(IID_IOleControlSite) : Ref<IOleControlSite>();
            if (!control) return false;
            // The handler receives a direction and no message, so a Tab key press is made up for
            // the container. Going backwards is told by the Shift modifier in the second argument.
            MSG msg{surfaceWindow(), WM_KEYDOWN, VK_TAB, 1, GetMessageTime(), {}};
            constexpr DWORD kShiftModifier = 1;  // KEYMOD_SHIFT
            return control->TranslateAccelerator(&msg, next ? 0 : kShiftModifier) == S_OK;
        });
        // Placed before it is shown, so the surface does not appear at an old position first.
        // SW_SHOWNA leaves activation alone, since taking the focus belongs to the UI stage.
        place(pos, clip);
        ShowWindow(surface, SW_SHOWNA);
    }
    if (ui && !uiActive_) {
        // Set before the calls to the container, so that one calling back into activate does not
        // start this stage again.
        uiActive_ = true;
        inPlaceSite_->OnUIActivate();
        auto* active = static_cast<IOleInPlaceActiveObject*>(this);
        if (frame_) {
            frame_->SetActiveObject(active, kUserType);
            // A null border space says that the control brings no toolbars of its own, and the
            // container may keep its own in place.
            frame_->SetBorderSpace(nullptr);
        }
        if (uiWindow_) {
            uiWindow_->SetActiveObject(active, kUserType);
            uiWindow_->SetBorderSpace(nullptr);
        }
        // The surface passes the focus on to the form's first stop.
        HWND focus = GetFocus();
        // A focus already on the surface or inside it stays where it is, so clicking into one
        // field does not send the user to the first.
        if (focus != surface && !IsChild(surface, focus)) SetFocus(surface);
    }
    return S_OK;
}

void PaperletObject::place(const RECT& pos, const RECT& clip) {
    HWND surface = surfaceWindow();
    if (!surface) return;
    SetWindowPos(surface, nullptr, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Only the part inside the clip rectangle shows.
    RECT shown{};
    IntersectRect(&shown, &pos, &clip);
    if (EqualRect(&shown, &pos)) {
        // A null region shows the whole window and removes a clip left by an earlier call.
        SetWindowRgn(surface, nullptr, TRUE);
    } else {
        // A window region counts from the window's own corner, not the parent's. For pos
        // (100,50)-(300,150) and a clip that ends at x 250, shown is (100,50)-(250,150) and
        // becomes (0,0)-(150,100). Without overlap the rectangle is empty, and nothing of the
        // surface shows.
        OffsetRect(&shown, -pos.left, -pos.top);
        SetWindowRgn(surface, CreateRectRgnIndirect(&shown), TRUE);  // the window owns the region
    }
}

SIZEL PaperletObject::formExtent() const {
    // A size set by the container wins over the surface's own. Both are in hundredths of a
    // millimetre, 2540 to the inch: a surface 192 pixels wide at 96 dpi gives 192 * 2540 / 96 =
    // 5080.
    if (extent_) return *extent_;
    return SIZEL{MulDiv(int(toolkit_.surfaceWidth()), 2540, screenDpi(LOGPIXELSX)),
                 MulDiv(int(toolkit_.surfaceHeight()), 2540, screenDpi(LOGPIXELSY))};
}

// -- IOleObject ------------------------------------------------------------------

STDMETHODIMP PaperletObject::SetClientSite(IOleClientSite* site) {
    // Without a site the control has no place in a container's window, so it is taken out before
    // the reference goes.
    if (!site) InPlaceDeactivate();
    site_ = Ref<IOleClientSite>(site);
    return S_OK;
}

// The temporary copy adds a reference and detach hands it to the caller, while site_ keeps its
// own. Without a site the caller gets null and S_OK.
STDMETHODIMP PaperletObject::GetClientSite(IOleClientSite** out) {
    if (!out) return E_POINTER;
    *out = Ref<IOleClientSite>(site_).detach();
    return S_OK;
}

STDMETHODIMP PaperletObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP PaperletObject::Close(DWORD) {
    // The window leaves the container before the advise sinks hear of the closing. The save option
    // goes unused, since Save writes no data.
    InPlaceDeactivate();
    if (adviseHolder_) adviseHolder_->SendOnClose();
    return S_OK;
}

STDMETHODIMP PaperletObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

STDMETHODIMP PaperletObject::GetMoniker(DWORD, DWORD, IMoniker** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP PaperletObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

STDMETHODIMP PaperletObject::GetClipboardData(DWORD, IDataObject** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP PaperletObject::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND, LPCRECT) {
    // A container may name its site only with the verb; one that is already set is not replaced.
    if (!site_ && activeSite) site_ = Ref<IOleClientSite>(activeSite);
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE: return activate(true);
    case OLEIVERB_INPLACEACTIVATE: return activate(false);
    case OLEIVERB_HIDE:
        UIDeactivate();
        if (HWND surface = surfaceWindow(); surface && inPlace_) ShowWindow(surface, SW_HIDE);
        return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    default:
        // Positive numbers are a control's own verbs, negative ones are predefined by OLE. An
        // unknown negative verb does nothing and fails.
        if (verb > 0) {
            // A verb the control does not know is taken for the primary one.
            const HRESULT hr = activate(true);
            // OLEOBJ_S_INVALIDVERB is a success code: the control was activated, though not by a
            // verb it knows.
            return FAILED(hr) ? hr : OLEOBJ_S_INVALIDVERB;
        }
        return E_NOTIMPL;
    }
}

// The verbs are read from the class's registry entries, so the list depends on the registration.
STDMETHODIMP PaperletObject::EnumVerbs(IEnumOLEVERB** out) { return OleRegEnumVerbs(CLSID_Paperlet, out); }

STDMETHODIMP PaperletObject::Update() { return S_OK; }

STDMETHODIMP PaperletObject::IsUpToDate() { return S_OK; }

STDMETHODIMP PaperletObject::GetUserClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_Paperlet;
    return S_OK;
}

STDMETHODIMP PaperletObject::GetUserType(DWORD, LPOLESTR* out) {
    if (!out) return E_POINTER;
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof kUserType));
    if (!*out) return E_OUTOFMEMORY;
    // sizeof counts bytes and includes the closing zero: 17 characters of 2 bytes, 34 in all. The
    // caller frees the block with CoTaskMemFree.
    std::memcpy(*out, kUserType, sizeof kUserType);
    return S_OK;
}

STDMETHODIMP PaperletObject::SetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    // Only stored, for formExtent to report; the window itself gets its size from place.
    extent_ = *size;
    return S_OK;
}

STDMETHODIMP PaperletObject::GetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    *size = formExtent();
    return S_OK;
}

STDMETHODIMP PaperletObject::Advise(IAdviseSink* sink, DWORD* cookie) {
    // The holder is made at the first Advise. Until then Unadvise reports no connection,
    // EnumAdvise succeeds with a null enumerator and Close notifies nobody.
    if (!adviseHolder_) {
        if (HRESULT hr = CreateOleAdviseHolder(adviseHolder_.put()); FAILED(hr)) return hr;
    }
    return adviseHolder_->Advise(sink, cookie);
}

STDMETHODIMP PaperletObject::Unadvise(DWORD cookie) {
    return adviseHolder_ ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP PaperletObject::EnumAdvise(IEnumSTATDATA** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return adviseHolder_ ? adviseHolder_->EnumAdvise(out) : S_OK;
}

STDMETHODIMP PaperletObject::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = kMiscStatus;
    return S_OK;
}

STDMETHODIMP PaperletObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// -- IOleWindow --------------------------------------------------------------------

STDMETHODIMP PaperletObject::GetWindow(HWND* out) {
    // The handle is given out only while the control is in-place active; before and after that the
    // call fails with a null handle, even if the surface exists.
    if (!out) return E_POINTER;
    *out = inPlace_ ? surfaceWindow() : nullptr;
    return *out ? S_OK : E_FAIL;
}

STDMETHODIMP PaperletObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// -- IOleInPlaceObject ---------------------------------------------------------------

STDMETHODIMP PaperletObject::InPlaceDeactivate() {
    if (!inPlace_) return S_OK;
    // Comes first because it still needs frame_, uiWindow_ and inPlaceSite_, which are released
    // below.
    UIDeactivate();
    // Cleared before the window and site calls, so a container that calls back in here returns at
    // once.
    inPlace_ = false;
    if (HWND surface = surfaceWindow()) {
        ShowWindow(surface, SW_HIDE);
        SetWindowRgn(surface, nullptr, FALSE);
        // Out of the container's window, which may go before the control.
        toolkit_.setLeaveHandler(nullptr);
        toolkit_.setParentWindow(nullptr);
    }
    frame_.reset();
    uiWindow_.reset();
    // Moved into a local, so the member is already empty when the site is told and the reference
    // lasts until that call returns.
    Ref<IOleInPlaceSite> site = std::move(inPlaceSite_);
    if (site) site->OnInPlaceDeactivate();
    return S_OK;
}

STDMETHODIMP PaperletObject::UIDeactivate() {
    if (!uiActive_) return S_OK;
    // Cleared first, for the same reason as in activate: the calls below reach the container,
    // which may call back.
    uiActive_ = false;
    if (uiWindow_) uiWindow_->SetActiveObject(nullptr, nullptr);
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    // FALSE tells the site that no undo state is kept, in line with ReactivateAndUndo.
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

STDMETHODIMP PaperletObject::SetObjectRects(LPCRECT pos, LPCRECT clip) {
    if (!pos) return E_POINTER;
    if (!inPlace_) return OLE_E_NOT_INPLACEACTIVE;
    // A missing clip rectangle means that the whole of pos shows.
    place(*pos, clip ? *clip : *pos);
    return S_OK;
}

STDMETHODIMP PaperletObject::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// -- IOleInPlaceActiveObject -----------------------------------------------------------

// The surface's windows take their keys themselves (arrows and Tab included):
// nothing to translate.
STDMETHODIMP PaperletObject::TranslateAccelerator(LPMSG) { return S_FALSE; }
STDMETHODIMP PaperletObject::OnFrameWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP PaperletObject::OnDocWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP PaperletObject::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
STDMETHODIMP PaperletObject::EnableModeless(BOOL) { return S_OK; }

// -- IOleControl ----------------------------------------------------------------------

STDMETHODIMP PaperletObject::GetControlInfo(CONTROLINFO* info) {
    if (!info) return E_POINTER;
    // The caller must fill in cb beforehand; a smaller structure is refused before anything is
    // written to it.
    if (info->cb < sizeof *info) return E_INVALIDARG;
    // No mnemonics: every host text shows as typed.
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

STDMETHODIMP PaperletObject::OnMnemonic(MSG*) { return E_NOTIMPL; }
STDMETHODIMP PaperletObject::OnAmbientPropertyChange(DISPID) { return S_OK; }
// A container freezes the events while it sets the control up; those raised
// meanwhile are not told (the dump still lists them).
STDMETHODIMP PaperletObject::FreezeEvents(BOOL freeze) {
    // Freezes nest: two calls with TRUE need two with FALSE. A FALSE too many is ignored, so the
    // count does not go below 0.
    if (freeze) ++frozen_;
    else if (frozen_ > 0) --frozen_;
    return S_OK;
}

// -- IViewObject2 ------------------------------------------------------------------------

STDMETHODIMP PaperletObject::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                  WINBOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    // Rendered at scale 1.0 whatever the target; the stretch below fits the picture to the bounds.
    const Image image = toolkit_.renderImage(1.0);
    if (image.null()) return VIEW_E_DRAW;
    // The platform wants blue, green, red, and rows from the top with a
    // negative height.
    std::vector<uint8_t> bgra(image.rgba.size());
    // The bound i + 3 stops before an incomplete last pixel. A pixel of 10, 20, 30, 255 becomes
    // 30, 20, 10, 0; the fourth byte is unused in a 32-bit BI_RGB bitmap.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        bgra[i] = image.rgba[i + 2];
        bgra[i + 1] = image.rgba[i + 1];
        bgra[i + 2] = image.rgba[i];
        bgra[i + 3] = 0;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image.width;
    bi.bmiHeader.biHeight = -image.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // Width and height come from the difference of the edges, so the whole image fills the
    // rectangle even if its proportions differ.
    const int drawn = StretchDIBits(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                                    bounds->bottom - bounds->top, 0, 0, image.width, image.height, bgra.data(), &bi,
                                    DIB_RGB_COLORS, SRCCOPY);
    // StretchDIBits returns the number of rows copied, so 0 means that nothing was drawn.
    return drawn == int(GDI_ERROR) || drawn == 0 ? VIEW_E_DRAW : S_OK;
}

STDMETHODIMP PaperletObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // S_FALSE with a null palette tells the container that there is no colour set to consider.
    return S_FALSE;
}

STDMETHODIMP PaperletObject::Freeze(DWORD, LONG, void*, DWORD* freeze) {
    if (freeze) *freeze = 0;
    return E_NOTIMPL;
}

STDMETHODIMP PaperletObject::Unfreeze(DWORD) { return E_NOTIMPL; }

STDMETHODIMP PaperletObject::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    viewSink_ = Ref<IAdviseSink>(sink);
    viewAspects_ = aspects;
    viewFlags_ = flags;
    return S_OK;
}

STDMETHODIMP PaperletObject::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    // A caller may pass null for what it does not want. The sink comes with a reference of its
    // own, or as null if none is set.
    if (aspects) *aspects = viewAspects_;
    if (flags) *flags = viewFlags_;
    if (sink) *sink = Ref<IAdviseSink>(viewSink_).detach();
    return S_OK;
}

STDMETHODIMP PaperletObject::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    // The view's size is the object's size; the index and target device make no difference.
    return GetExtent(aspect, size);
}

// -- IPersistStreamInit -----------------------------------------------------------------

STDMETHODIMP PaperletObject::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_Paperlet;
    return S_OK;
}

// The control stores nothing with the form: it is never dirty, Load and Save succeed without
// touching the stream, and GetSizeMax accordingly reports 0 bytes.
STDMETHODIMP PaperletObject::IsDirty() { return S_FALSE; }
STDMETHODIMP PaperletObject::Load(LPSTREAM stream) { return stream ? S_OK : E_POINTER; }
STDMETHODIMP PaperletObject::Save(LPSTREAM stream, BOOL) { return stream ? S_OK : E_POINTER; }

STDMETHODIMP PaperletObject::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
}

STDMETHODIMP PaperletObject::InitNew() { return S_OK; }

// -- IQuickActivate ------------------------------------------------------------------------

STDMETHODIMP PaperletObject::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    if (!container || !control) return E_POINTER;
    // Both structures must carry their size. The check comes before the site is set, so a refused
    // call changes nothing.
    if (container->cbSize < sizeof *container || control->cbSize < sizeof *control) return E_INVALIDARG;
    SetClientSite(container->pClientSite);
    // Same effect as a separate SetAdvise call; without a sink, an earlier view connection stays.
    if (container->pAdviseSink) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
    control->dwMiscStatus = kMiscStatus;
    // Opaque means that the control paints its whole rectangle, so the container need not draw
    // behind it.
    control->dwViewStatus = VIEWSTATUS_OPAQUE;
    // Zeroed first, so the container reads 0, no connection, for anything not connected here.
    control->dwEventCookie = 0;
    control->dwPropNotifyCookie = 0;
    control->dwPointerActivationPolicy = 0;
    // A refused sink does not fail the activation. Advise leaves the cookie at 0 then, and the
    // container can tell by that.
    if (container->pUnkEventSink) events_.Advise(container->pUnkEventSink, &control->dwEventCookie);
    return S_OK;
}

STDMETHODIMP PaperletObject::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
STDMETHODIMP PaperletObject::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

}  // namespace paperlet::component
