#include "platform/win32/win32_accessible.h"

#include <string>
#include <utility>
#include <vector>

namespace paperlet::win32 {

namespace {

BSTR bstr(const std::u16string& s) { return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), UINT(s.size())); }

BSTR bstr(const std::string& ascii) {
    const std::wstring w(ascii.begin(), ascii.end());
    return SysAllocStringLen(w.data(), UINT(w.size()));
}

}  // namespace

class CellsAccessible final : public IAccessible {
public:
    CellsAccessible(HWND surface, const CellGrid& grid, std::function<bool()> focused)
        : surface_(surface), grid_(&grid), focused_(std::move(focused)) {}

    void disconnect() { grid_ = nullptr; }

    // The cell of a child id, or null.
    const WidgetSettings* cellOf(const VARIANT& child) const {
        if (!grid_ || child.vt != VT_I4 || child.lVal <= 0) return nullptr;
        const std::vector<WidgetSettings*> cells = grid_->visibleCells();
        return size_t(child.lVal) <= cells.size() ? cells[size_t(child.lVal) - 1] : nullptr;
    }
    static bool self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    long idOf(const WidgetSettings& cell) const {
        if (!grid_) return 0;
        const std::vector<WidgetSettings*> cells = grid_->visibleCells();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == &cell) return long(i + 1);
        return 0;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return ULONG(n);
    }

    // IDispatch: screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        if (!grid_) return RPC_E_DISCONNECTED;
        return AccessibleObjectFromWindow(surface_, DWORD(OBJID_WINDOW), __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        if (!grid_) return RPC_E_DISCONNECTED;
        *count = long(grid_->visibleCells().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;  // the cells are simple elements of this object
        return grid_ ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (!grid_) return RPC_E_DISCONNECTED;
        if (self(child)) {
            *name = bstr(std::string("Cells"));
            return S_OK;
        }
        const WidgetSettings* c = cellOf(child);
        if (!c) return E_INVALIDARG;
        *name = bstr(grid_->cellName(*c));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        const WidgetSettings* c = cellOf(child);
        if (!c) return self(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
        *value = bstr(c->text);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        const WidgetSettings* c = cellOf(child);
        if (!c || c->toolTip().empty()) return S_FALSE;
        *text = bstr(c->toolTip());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        if (!grid_) return RPC_E_DISCONNECTED;
        role->vt = VT_I4;
        if (self(child)) {
            role->lVal = ROLE_SYSTEM_TABLE;
            return S_OK;
        }
        if (!cellOf(child)) return E_INVALIDARG;
        role->lVal = ROLE_SYSTEM_TEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        if (!grid_) return RPC_E_DISCONNECTED;
        state->vt = VT_I4;
        if (self(child)) {
            state->lVal = STATE_SYSTEM_FOCUSABLE | (focused_() ? STATE_SYSTEM_FOCUSED : 0);
            return S_OK;
        }
        const WidgetSettings* c = cellOf(child);
        if (!c) return E_INVALIDARG;
        long s = STATE_SYSTEM_READONLY;
        s |= c->enabled ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
        if (focused_() && grid_->current() == c) s |= STATE_SYSTEM_FOCUSED;
        state->lVal = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (keys) *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        if (!grid_) return RPC_E_DISCONNECTED;
        if (!focused_() || !grid_->current()) return S_FALSE;
        const long id = idOf(*grid_->current());
        focus->vt = VT_I4;
        focus->lVal = id ? id : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection) VariantInit(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override {
        if (action) *action = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override {
        if (!x || !y || !w || !h) return E_POINTER;
        if (!grid_) return RPC_E_DISCONNECTED;
        RECT r{};
        if (self(child)) {
            GetClientRect(surface_, &r);
        } else {
            const WidgetSettings* c = cellOf(child);
            if (!c) return E_INVALIDARG;
            r = RECT{c->bounds.x, c->bounds.y, c->bounds.x + c->bounds.w, c->bounds.y + c->bounds.h};
        }
        MapWindowPoints(surface_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *x = r.left, *y = r.top, *w = r.right - r.left, *h = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) VariantInit(end);
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        if (!grid_) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ScreenToClient(surface_, &p);
        const WidgetSettings* c = grid_->cellAt(p.x, p.y);
        child->vt = VT_I4;
        child->lVal = c ? idOf(*c) : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }  // the form is a view
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~CellsAccessible() = default;

    LONG refs_ = 1;
    HWND surface_;
    const CellGrid* grid_;
    std::function<bool()> focused_;
};

CellsAccessible* createCellsAccessible(HWND surface, const CellGrid& grid, std::function<bool()> focused) {
    return new CellsAccessible(surface, grid, std::move(focused));
}

IAccessible* asAccessible(CellsAccessible* a) { return a; }

void disconnect(CellsAccessible* a) {
    if (a) a->disconnect();
}

}  // namespace paperlet::win32
