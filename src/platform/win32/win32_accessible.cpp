#include "platform/win32/win32_accessible.h"

#include <algorithm>
#include <climits>
#include <optional>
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

long childIdOf(const GridTable& table, TableCell place) {
    return long(1 + table.columnCount() + int64_t(place.row) * table.columnCount() + place.column);
}

class CellsAccessible final : public IAccessible {
public:
    CellsAccessible(HWND surface, std::function<GridTable()> table, std::function<bool()> focused)
        : surface_(surface), table_(std::move(table)), focused_(std::move(focused)) {}

    void disconnect() { table_ = nullptr; }

    // What a child id is: a column's header, a place of the table, or neither.
    struct Child {
        bool header = false;
        TableCell place;
    };
    std::optional<Child> childOf(const VARIANT& v) const {
        if (!table_ || v.vt != VT_I4 || v.lVal <= 0) return std::nullopt;
        const GridTable t = table_();
        const int64_t columns = t.columnCount();
        const int64_t id = int64_t(v.lVal) - 1;
        if (columns == 0) return std::nullopt;
        if (id < columns) return Child{true, TableCell{0, int32_t(id)}};
        const int64_t at = id - columns;
        if (at / columns >= t.rowCount()) return std::nullopt;
        return Child{false, TableCell{int32_t(at / columns), int32_t(at % columns)}};
    }
    static bool self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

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
        if (!table_) return RPC_E_DISCONNECTED;
        // The form holds the table.
        return AccessibleObjectFromWindow(surface_, DWORD(OBJID_CLIENT), __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        if (!table_) return RPC_E_DISCONNECTED;
        const GridTable t = table_();
        *count = long(std::min<int64_t>(int64_t(t.columnCount()) * (int64_t(t.rowCount()) + 1), LONG_MAX));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;  // the cells are simple elements of this object
        return table_ ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (!table_) return RPC_E_DISCONNECTED;
        if (self(child)) {
            *name = bstr(std::u16string(kGridTableName));
            return S_OK;
        }
        const std::optional<Child> c = childOf(child);
        if (!c) return E_INVALIDARG;
        // A cell is called by its column, as a header is.
        *name = bstr(table_().header(c->place.column));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        const std::optional<Child> c = childOf(child);
        if (!c) return self(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
        if (c->header) return DISP_E_MEMBERNOTFOUND;
        *value = bstr(table_().text(c->place));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        const std::optional<Child> c = childOf(child);
        if (!c || c->header) return S_FALSE;
        // The row a screen reader says with the cell: the stored line, from 1.
        std::string row = "Row " + std::to_string(int64_t(c->place.row) + 1);
        if (const WidgetSettings* shown = table_().shownCell(c->place); shown && !shown->toolTip().empty()) {
            std::u16string both(row.begin(), row.end());
            both += u", ";
            both += shown->toolTip();
            *text = bstr(both);
        } else {
            *text = bstr(row);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        if (!table_) return RPC_E_DISCONNECTED;
        role->vt = VT_I4;
        if (self(child)) {
            role->lVal = ROLE_SYSTEM_TABLE;
            return S_OK;
        }
        const std::optional<Child> c = childOf(child);
        if (!c) return E_INVALIDARG;
        role->lVal = c->header ? ROLE_SYSTEM_COLUMNHEADER : ROLE_SYSTEM_CELL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        if (!table_) return RPC_E_DISCONNECTED;
        state->vt = VT_I4;
        if (self(child)) {
            state->lVal = STATE_SYSTEM_FOCUSABLE | (focused_() ? STATE_SYSTEM_FOCUSED : 0);
            return S_OK;
        }
        const std::optional<Child> c = childOf(child);
        if (!c) return E_INVALIDARG;
        long s = STATE_SYSTEM_READONLY;
        if (!c->header) {
            const GridTable t = table_();
            const WidgetSettings* shown = t.shownCell(c->place);
            if (!shown)
                s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
            else
                s |= shown->enabled ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
            if (shown && focused_() && t.current() == c->place) s |= STATE_SYSTEM_FOCUSED;
        }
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
        if (!table_) return RPC_E_DISCONNECTED;
        const GridTable t = table_();
        const std::optional<TableCell> at = t.current();
        if (!focused_() || !at) return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = childIdOf(t, *at);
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
        if (!table_) return RPC_E_DISCONNECTED;
        RECT r{};
        const GridTable t = table_();
        PixelRect px;
        if (self(child)) {
            // The grid's own extent: its cells on screen, not the surface.
            for (int32_t row = t.firstShownLine(); row < t.rowCount(); ++row)
                for (int32_t column = 0; column < t.columnCount(); ++column)
                    if (const WidgetSettings* c = t.shownCell({row, column})) px = px.united(c->bounds);
        } else {
            const std::optional<Child> c = childOf(child);
            if (!c) return E_INVALIDARG;
            const WidgetSettings* shown = c->header ? nullptr : t.shownCell(c->place);
            if (shown) px = shown->bounds;
        }
        if (px.empty()) {
            *x = *y = *w = *h = 0;
            return S_FALSE;
        }
        r = RECT{px.x, px.y, px.x + px.w, px.y + px.h};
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
        if (!table_) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ScreenToClient(surface_, &p);
        const GridTable t = table_();
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        for (int32_t row = t.firstShownLine(); row < t.rowCount() && child->lVal == CHILDID_SELF; ++row)
            for (int32_t column = 0; column < t.columnCount(); ++column)
                if (const WidgetSettings* c = t.shownCell({row, column}); c && c->bounds.contains(p.x, p.y)) {
                    child->lVal = childIdOf(t, {row, column});
                    break;
                }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }  // the form is a view
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~CellsAccessible() = default;

    LONG refs_ = 1;
    HWND surface_;
    std::function<GridTable()> table_;
    std::function<bool()> focused_;
};

CellsAccessible* createCellsAccessible(HWND surface, std::function<GridTable()> table, std::function<bool()> focused) {
    return new CellsAccessible(surface, std::move(table), std::move(focused));
}

IAccessible* asAccessible(CellsAccessible* a) { return a; }

void disconnect(CellsAccessible* a) {
    if (a) a->disconnect();
}

// The form: the surface's client object. Its children are simple elements
// for the painted labels and objects for the windows and the table, in the
// order the widgets were made.
class FormAccessible final : public IAccessible {
public:
    FormAccessible(HWND surface, std::function<std::vector<FormChild>()> children,
                   std::function<CellsAccessible*()> table)
        : surface_(surface), children_(std::move(children)), table_(std::move(table)) {}

    void disconnect() {
        children_ = nullptr;
        table_ = nullptr;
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
        if (!children_) return RPC_E_DISCONNECTED;
        return AccessibleObjectFromWindow(surface_, DWORD(OBJID_WINDOW), __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        if (!children_) return RPC_E_DISCONNECTED;
        *count = long(children_().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT v, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        if (!children_) return RPC_E_DISCONNECTED;
        const std::optional<FormChild> c = childOf(v);
        if (!c) return E_INVALIDARG;
        return objectOf(*c, child);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT v, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (!children_) return RPC_E_DISCONNECTED;
        if (self(v)) return S_FALSE;
        const std::optional<FormChild> c = childOf(v);
        if (!c || c->kind != FormChild::Kind::Text) return E_INVALIDARG;
        *name = bstr(c->name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
        if (value) *value = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override {
        if (text) *text = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT v, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        if (!children_) return RPC_E_DISCONNECTED;
        role->vt = VT_I4;
        if (self(v)) {
            role->lVal = ROLE_SYSTEM_CLIENT;
            return S_OK;
        }
        const std::optional<FormChild> c = childOf(v);
        if (!c || c->kind != FormChild::Kind::Text) return E_INVALIDARG;
        role->lVal = ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT v, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        if (!children_) return RPC_E_DISCONNECTED;
        state->vt = VT_I4;
        if (self(v)) {
            state->lVal = 0;
            return S_OK;
        }
        const std::optional<FormChild> c = childOf(v);
        if (!c || c->kind != FormChild::Kind::Text) return E_INVALIDARG;
        state->lVal = STATE_SYSTEM_READONLY | (c->enabled ? 0 : STATE_SYSTEM_UNAVAILABLE);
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
    // The focus is a control's window or a cell of the table, each of which
    // tells of it itself.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        if (!children_) return RPC_E_DISCONNECTED;
        const HWND f = GetFocus();
        for (const FormChild& c : children_()) {
            const bool has = c.kind == FormChild::Kind::Window ? c.window == f || IsChild(c.window, f)
                           : c.kind == FormChild::Kind::Table ? f == surface_
                                                               : false;
            if (has && objectOf(c, &focus->pdispVal) == S_OK) {
                focus->vt = VT_DISPATCH;
                return S_OK;
            }
        }
        return S_FALSE;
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
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT v) override {
        if (!x || !y || !w || !h) return E_POINTER;
        if (!children_) return RPC_E_DISCONNECTED;
        RECT r{};
        if (self(v)) {
            GetClientRect(surface_, &r);
            MapWindowPoints(surface_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            const std::optional<FormChild> c = childOf(v);
            if (!c || c->kind != FormChild::Kind::Text) return E_INVALIDARG;
            r = c->screen;
        }
        *x = r.left, *y = r.top, *w = r.right - r.left, *h = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) VariantInit(end);
        return DISP_E_MEMBERNOTFOUND;
    }
    // The topmost child at a point: the newest first.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        if (!children_) return RPC_E_DISCONNECTED;
        const POINT p{x, y};
        const std::vector<FormChild> all = children_();
        for (size_t i = all.size(); i-- > 0;) {
            const FormChild& c = all[i];
            if (c.kind == FormChild::Kind::Text) {
                if (!PtInRect(&c.screen, p)) continue;
                child->vt = VT_I4;
                child->lVal = long(i + 1);
                return S_OK;
            }
            // A window by its rectangle; the table by its own extent.
            RECT r{};
            if (c.kind == FormChild::Kind::Window) {
                GetWindowRect(c.window, &r);
                if (!IsWindowVisible(c.window)) continue;
            }
            IDispatch* object = nullptr;
            if (objectOf(c, &object) != S_OK) continue;
            if (c.kind == FormChild::Kind::Table) {
                IAccessible* acc = nullptr;
                object->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&acc));
                long lx = 0, ly = 0, lw = 0, lh = 0;
                VARIANT whole{};
                whole.vt = VT_I4;
                whole.lVal = CHILDID_SELF;
                if (acc && acc->accLocation(&lx, &ly, &lw, &lh, whole) == S_OK) r = RECT{lx, ly, lx + lw, ly + lh};
                if (acc) acc->Release();
            }
            if (PtInRect(&r, p)) {
                child->vt = VT_DISPATCH;
                child->pdispVal = object;
                return S_OK;
            }
            object->Release();
        }
        RECT all_{};
        GetWindowRect(surface_, &all_);
        if (!PtInRect(&all_, p)) return S_FALSE;
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~FormAccessible() = default;

    static bool self(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }
    std::optional<FormChild> childOf(const VARIANT& v) const {
        if (v.vt != VT_I4 || v.lVal <= 0) return std::nullopt;
        std::vector<FormChild> all = children_();
        if (size_t(v.lVal) > all.size()) return std::nullopt;
        return std::move(all[size_t(v.lVal) - 1]);
    }
    // The object of a window or of the table; a painted label has none.
    HRESULT objectOf(const FormChild& c, IDispatch** out) const {
        *out = nullptr;
        if (c.kind == FormChild::Kind::Window)
            return AccessibleObjectFromWindow(c.window, DWORD(OBJID_WINDOW), __uuidof(IDispatch), reinterpret_cast<void**>(out));
        if (c.kind == FormChild::Kind::Table) {
            CellsAccessible* t = table_ ? table_() : nullptr;
            if (!t) return S_FALSE;
            return asAccessible(t)->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(out));
        }
        return S_FALSE;
    }

    LONG refs_ = 1;
    HWND surface_;
    std::function<std::vector<FormChild>()> children_;
    std::function<CellsAccessible*()> table_;
};

FormAccessible* createFormAccessible(HWND surface, std::function<std::vector<FormChild>()> children,
                                     std::function<CellsAccessible*()> table) {
    return new FormAccessible(surface, std::move(children), std::move(table));
}

IAccessible* asAccessible(FormAccessible* a) { return a; }

void disconnect(FormAccessible* a) {
    if (a) a->disconnect();
}

}  // namespace paperlet::win32
