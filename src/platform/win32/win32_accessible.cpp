/*
 * Serves the form to assistive technology as a tree of IAccessible objects: the form holds labels,
 * painted text boxes, native controls and the table, and the table holds a header row, a row per
 * stored line and a row of totals. A window's request enters at accessibleObject, which makes the
 * first object; from there the objects make their parents, children and siblings on demand. An
 * object keeps only a shared link and a place (an id, an index or a window) and reads the settings
 * afresh on each call. The base class checks that the link and the place still hold before it
 * calls a kind's own methods, so those use impl() without a null check. Cutting the link turns the
 * objects still held by a client into ones that answer RPC_E_DISCONNECTED. The functions at the
 * end list the form's items in reading order and convert between surface pixels and the screen.
 */
#include "platform/win32/win32_accessible.h"

#include "platform/outline.h"
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace paperlet::win32 {

// Cells get negative ids, so that they never collide with the table's positive row ids. With 5
// columns, row 2, column 3 gives -(1 + 2 * 5 + 3) = -14, and TableObject::child turns -14 back
// into 13, then 13 / 5 = 2 and 13 % 5 = 3. Both sides must change together. The place is that of a
// stored line, row 0 or more: the headers' row would not come out negative.
long childIdOf(const GridTable& table, TableCell place) {
    const int64_t id = -(1 + int64_t(place.row) * table.columnCount() + place.column);
    // A place too far down for an id of its own is heard as its row.
    return id >= LONG_MIN ? long(id) : long(std::min<int64_t>(int64_t(place.row) + 2, LONG_MAX));
}

namespace {

using Impl = AccessibleSource;
using Link = std::shared_ptr<AccessibleLink>;

// The length is passed along, so a null character inside the text does not cut it short. An empty
// text still gives a real, empty BSTR; null means that the allocation failed, which text() relies
// on. The caller owns the result.
BSTR bstr(std::u16string_view s) { return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), UINT(s.size())); }

std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Besides child ids this wraps roles and states, which IAccessible also hands back as VT_I4.
VARIANT idVariant(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The type is tested first because lVal means nothing in a VARIANT of another type.
bool isSelf(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }

// -- One base for every object ----------------------------------------------------
//
// The COM plumbing, the checks every call makes, and the rules of the tree:
// a call about a child id is the child object's own call; the first and
// last child are children 1 and childCount(); a sibling is the parent's
// business. The kinds below say only what they are.
class AccessibleObject : public IAccessible {
public:
    // The link is shared by the objects of one source, so a new object costs no registration and a
    // single cut reaches them all.
    explicit AccessibleObject(Link link) : link_(std::move(link)) {}
    // A copy would duplicate the reference count along with the object, so objects are made only
    // by construction and passed by pointer.
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // The three interfaces form one chain of single inheritance, so the same pointer serves
        // for each, and asking for IUnknown gives the same address every time, as COM identity
        // requires.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference of its own, which the client releases.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The decremented value is kept in a local because refs_ must not be read again: after the
        // delete it is gone, and before it another thread may have changed it.
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return ULONG(n);
    }

    // IDispatch: screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        // Zero type descriptions agrees with the E_NOTIMPL of the three methods below.
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Outputs are cleared before this check, so a client that ignores the error finds null and
        // not a stray pointer. The check must also come before parent(), which may use impl()
        // unguarded.
        if (!live()) return RPC_E_DISCONNECTED;
        return parent(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        if (!live()) return RPC_E_DISCONNECTED;
        *count = childCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT v, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!live()) return RPC_E_DISCONNECTED;
        // Id 0 names the object itself, which is not its own child. Negative ids pass, as the
        // table gives its cells by them.
        if (v.vt != VT_I4 || v.lVal == CHILDID_SELF) return E_INVALIDARG;
        // child() returns a new object whose first reference goes straight to the client, so there
        // is neither an AddRef nor a Release here.
        IAccessible* c = child(v.lVal);
        if (!c) return E_INVALIDARG;
        *out = c;  // an IAccessible is an IDispatch
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT v, BSTR* out) override {
        // The pair tells text() what to call for the object itself and what to ask of a child's
        // object.
        return text(v, out, &AccessibleObject::name, &IAccessible::get_accName);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT v, BSTR* out) override {
        return text(v, out, &AccessibleObject::value, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT v, BSTR* out) override {
        return text(v, out, &AccessibleObject::description, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT v, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        // The first function answers for this object, the second for the child's; answer() picks
        // one after its checks. The child is asked about CHILDID_SELF, since the id is only
        // meaningful to its parent.
        return answer(
            v, [&] { *out = idVariant(role()); return S_OK; },
            [&](IAccessible& c) { return c.get_accRole(idVariant(CHILDID_SELF), out); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT v, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        return answer(
            v, [&] { *out = idVariant(state()); return S_OK; },
            [&](IAccessible& c) { return c.get_accState(idVariant(CHILDID_SELF), out); });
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
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (!live()) return RPC_E_DISCONNECTED;
        *out = focus();
        // Nothing focused within is an ordinary answer, not an error: the client gets S_FALSE and
        // an empty VARIANT.
        return out->vt == VT_EMPTY ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection) VariantInit(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override {
        if (action) *action = nullptr;
        return S_FALSE;
    }
    // Selecting is refused for all kinds alike, as no object here overrides it.
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT v) override {
        if (!x || !y || !w || !h) return E_POINTER;
        *x = *y = *w = *h = 0;
        return answer(
            v,
            [&] {
                const std::optional<RECT> r = location();
                // The four zeros set above stay in place. covers() accepts S_OK alone, so an
                // object that shows nowhere is never found under a point.
                if (!r) return S_FALSE;
                *x = r->left, *y = r->top, *w = r->right - r->left, *h = r->bottom - r->top;
                return S_OK;
            },
            [&](IAccessible& c) { return c.accLocation(x, y, w, h, idVariant(CHILDID_SELF)); });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        VariantInit(end);
        return answer(
            start,
            [&] {
                // First and last child are worked out from the count alone, and the count is
                // tested first because child(0) would name the object itself. Any other direction
                // is left to the kind's sibling(), which answers null for those it does not know.
                IAccessible* to = dir == NAVDIR_FIRSTCHILD ? (childCount() > 0 ? child(1) : nullptr)
                                : dir == NAVDIR_LASTCHILD  ? (childCount() > 0 ? child(childCount()) : nullptr)
                                                           : sibling(dir);
                if (!to) return S_FALSE;
                end->vt = VT_DISPATCH;
                // The new object's reference passes to the client inside the VARIANT.
                end->pdispVal = to;
                return S_OK;
            },
            [&](IAccessible& c) { return c.accNavigate(dir, idVariant(CHILDID_SELF), end); });
    }
    // The child under a point, the topmost (the last) first, else the object
    // itself where it covers the point.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (!live()) return RPC_E_DISCONNECTED;
        const POINT p{x, y};
        // Children are asked first, so an object answers for itself only where none of its
        // children lies under the point.
        if (IAccessible* c = childAt(p)) {
            out->vt = VT_DISPATCH;
            out->pdispVal = c;
            return S_OK;
        }
        const std::optional<RECT> r = location();
        // PtInRect leaves out the right and bottom edges, in keeping with a rectangle made of x +
        // w and y + h.
        if (!r || !PtInRect(&*r, p)) return S_FALSE;
        *out = idVariant(CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }  // the form is a view
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

protected:
    // Protected, so that outside code cannot delete an object that a client still holds; Release()
    // does it when the count reaches zero.
    virtual ~AccessibleObject() = default;

    // The toolkit, while it lives and has its surface.
    Impl* impl() const {
        // The link outlives the toolkit, as the objects share ownership of it, while the source
        // inside becomes null once cut. Null from here therefore means disconnected, both after
        // the cut and while the source is not alive.
        Impl* d = link_->source;
        return d && d->accessibleAlive() ? d : nullptr;
    }
    const Link& link() const { return link_; }

    // What a kind answers of itself. Texts: none where it has none.
    virtual bool exists() const { return true; }
    virtual long role() const = 0;
    virtual std::optional<std::u16string> name() const { return std::nullopt; }
    virtual std::optional<std::u16string> value() const { return std::nullopt; }
    virtual std::optional<std::u16string> description() const { return std::nullopt; }
    // Read-only is the default because the form can be read but not changed through these objects;
    // kinds that add states override this.
    virtual long state() const { return STATE_SYSTEM_READONLY; }
    // Where it lies on the screen in device pixels; none where it shows nowhere.
    virtual std::optional<RECT> location() const { return std::nullopt; }
    virtual HRESULT parent(IDispatch** out) const = 0;
    virtual long childCount() const { return 0; }
    // A new object for a child id: 1 to childCount(), or any other id the
    // kind gives an object for (a table's cells); null for none.
    virtual IAccessible* child(long) const { return nullptr; }
    // The object in a direction of navigation from this one (NAVDIR_NEXT,
    // _DOWN, ...), or null.
    virtual IAccessible* sibling(long) const { return nullptr; }
    // What has the keyboard focus within: a descendant's object, itself
    // (CHILDID_SELF), or nothing (VT_EMPTY).
    virtual VARIANT focus() const {
        VARIANT none;
        VariantInit(&none);
        return none;
    }
    // The topmost child under a point, or null. Every child by default.
    virtual IAccessible* childAt(POINT p) const {
        // Counts down because later children lie on top. The one that covers the point is returned
        // with its reference; the others are released as the walk passes them.
        for (long i = childCount(); i > 0; --i)
            if (IAccessible* c = child(i)) {
                if (covers(*c, p)) return c;
                c->Release();
            }
        return nullptr;
    }
    static bool covers(IAccessible& a, POINT p) {
        long x = 0, y = 0, w = 0, h = 0;
        // Asks through the public method, which makes the child check that it still exists before
        // it gives its location.
        if (a.accLocation(&x, &y, &w, &h, idVariant(CHILDID_SELF)) != S_OK) return false;
        const RECT r{x, y, x + w, y + h};
        return PtInRect(&r, p) != FALSE;
    }

private:
    // The order matters: exists() uses impl() without a check, so it may run only once impl() is
    // known not to be null.
    bool live() const { return impl() && exists(); }

    // A call about the object itself, or handed to the child's object.
    template <typename Mine, typename Theirs>
    HRESULT answer(const VARIANT& v, Mine&& mine, Theirs&& theirs) {
        // Comes before both branches, since the object's own methods and child() alike read the
        // source unguarded.
        if (!live()) return RPC_E_DISCONNECTED;
        if (isSelf(v)) return mine();
        if (v.vt != VT_I4) return E_INVALIDARG;
        // A temporary object answers for the child id. It is asked about itself, so the call goes
        // down one level and stops there.
        IAccessible* c = child(v.lVal);
        if (!c) return E_INVALIDARG;
        const HRESULT r = theirs(*c);
        // Released whatever the result was. What the child wrote to the caller's outputs is a
        // plain value, a BSTR or a pointer with its own reference, so it outlasts the child.
        c->Release();
        return r;
    }
    HRESULT text(const VARIANT& v, BSTR* out, std::optional<std::u16string> (AccessibleObject::*mine)() const,
                 HRESULT (STDMETHODCALLTYPE IAccessible::*theirs)(VARIANT, BSTR*)) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return answer(
            v,
            [&] {
                // The pointer names a virtual method of the base, so the call still reaches the
                // override of the actual kind.
                const std::optional<std::u16string> t = (this->*mine)();
                // No text and empty text differ: without one the client gets null and S_FALSE,
                // while an empty text gives an empty BSTR and S_OK.
                if (!t) return S_FALSE;
                *out = bstr(*t);
                return *out ? S_OK : E_OUTOFMEMORY;
            },
            [&](IAccessible& c) { return (c.*theirs)(idVariant(CHILDID_SELF), out); });
    }

    // Starts at one for whoever made the object. The functions that make objects pass that
    // reference on, so a caller either hands it to the client or releases it.
    LONG refs_ = 1;
    Link link_;
};

template <typename T, typename... Args>
IAccessible* make(Args&&... args) {
    // The result has one reference, which the caller must hand on or release.
    return new T(std::forward<Args>(args)...);
}

// Declared ahead of the classes because these make each other's objects: a row needs its table,
// and the table its rows.
IAccessible* formObject(const Link& link);
IAccessible* tableObject(const Link& link);
IAccessible* rowObject(const Link& link, int32_t row);
IAccessible* cellObject(const Link& link, TableCell place);
IAccessible* footerObject(const Link& link);
IAccessible* totalObject(const Link& link, long index);
IAccessible* formChild(const Link& link, const std::vector<FormItem>& items, long id);

// An object of the form beside others: its siblings are the form's.
class FormMember : public AccessibleObject {
public:
    using AccessibleObject::AccessibleObject;

protected:
    // Makes a new form object on each call, so asking twice gives two pointers for the same form;
    // a client cannot tell objects apart by address.
    HRESULT parent(IDispatch** out) const override {
        *out = formObject(link());
        return S_OK;
    }
    // Its child id in the form, 0 while it is not there.
    virtual long idInForm(const std::vector<FormItem>& items) const = 0;
    IAccessible* sibling(long dir) const override {
        // One list serves both the search for this id and the step to its neighbour. Two separate
        // lists could differ if a widget changed in between.
        const std::vector<FormItem> items = impl()->formItems();
        const long id = idInForm(items);
        if (id == 0) return nullptr;
        // No range check is needed here: formChild returns null for an id past the last item, or
        // for the 0 that comes before the first.
        if (dir == NAVDIR_NEXT || dir == NAVDIR_DOWN) return formChild(link(), items, id + 1);
        if (dir == NAVDIR_PREVIOUS || dir == NAVDIR_UP) return formChild(link(), items, id - 1);
        return nullptr;
    }
};

// -- The table: a row of headers, then one row per stored line --------------

// The column headers' row is row -1 of the table's places.
constexpr int32_t kHeaderRow = -1;

// A cell of the table, known by its place and not by a widget, since most stored lines may have no
// widget on screen. When the store shrinks below its row, the object stops existing; when the grid
// scrolls, it goes on naming the same line.
class CellObject final : public AccessibleObject {
public:
    CellObject(Link link, TableCell place) : AccessibleObject(std::move(link)), place_(place) {}

protected:
    bool header() const { return place_.row == kHeaderRow; }
    bool exists() const override {
        // The row test lets -1 through, for the headers' row, and each test is made against the
        // table as it stands now.
        const GridTable t = impl()->table();
        return impl()->hasTable() && place_.column >= 0 && place_.column < t.columnCount() &&
               place_.row >= kHeaderRow && place_.row < t.rowCount();
    }
    long role() const override { return header() ? ROLE_SYSTEM_COLUMNHEADER : ROLE_SYSTEM_CELL; }
    // A header is called by its column. A cell is called by its text
    // ("blank" where it has none), as a list view's cells are: a reader
    // that speaks names alone still hears the value. Its column and line
    // are its description, which readers say after the name; "column: text"
    // as the name would have every reader that also says the column header
    // say the column twice.
    std::optional<std::u16string> name() const override {
        // Headers take their name from the column, as there is no stored line behind row -1.
        if (header()) return impl()->table().header(place_.column);
        return impl()->table().spokenText(place_);
    }
    std::optional<std::u16string> value() const override {
        if (header()) return std::nullopt;
        // The value is the cell's text itself, whereas the name is the spoken form, which has a
        // word for an empty cell.
        return impl()->table().text(place_);
    }
    std::optional<std::u16string> description() const override {
        if (header()) return std::nullopt;
        return impl()->table().description(place_);
    }
    long state() const override {
        long s = STATE_SYSTEM_READONLY;
        if (header()) return s;
        const GridTable t = impl()->table();
        // Null when the line is scrolled out of the grid. The cell still exists and can be read,
        // but is marked invisible and off screen below, and cannot take the focus.
        const WidgetSettings* shown = t.shownCell(place_);
        if (!shown)
            s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        else
            s |= shown->enabled ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
        // current() may hold no place, and an empty optional never equals place_, so no separate
        // test is needed. The grid must have the focus too: a current cell alone does not mean
        // that keys go there.
        if (shown && impl()->gridHasFocus() && t.current() == place_) s |= STATE_SYSTEM_FOCUSED;
        return s;
    }
    std::optional<RECT> location() const override {
        const WidgetSettings* shown = header() ? nullptr : impl()->table().shownCell(place_);
        // Without a location accLocation gives S_FALSE. This covers the headers as well as lines
        // that are scrolled away.
        if (!shown) return std::nullopt;
        return impl()->onScreen(shown->bounds);
    }
    VARIANT focus() const override {
        VARIANT v;
        VariantInit(&v);
        // A cell has no children, so the focus is either on the cell itself or nowhere within it.
        if (state() & STATE_SYSTEM_FOCUSED) v = idVariant(CHILDID_SELF);
        return v;
    }
    HRESULT parent(IDispatch** out) const override {
        *out = rowObject(link(), place_.row);
        return S_OK;
    }
    // Along the row to the next cell; up and down to the same column's cell
    // of the row above or below.
    IAccessible* sibling(long dir) const override {
        // The neighbour may lie off screen, so a reader can walk through all stored lines without
        // scrolling the grid. Up from row 0 reaches the header at row -1. With 3 lines, down from
        // row 2 gives row 3, which is out of range, so the walk ends there.
        const GridTable t = impl()->table();
        TableCell to = place_;
        switch (dir) {
        case NAVDIR_NEXT:
        case NAVDIR_RIGHT: ++to.column; break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_LEFT: --to.column; break;
        case NAVDIR_DOWN: ++to.row; break;
        case NAVDIR_UP: --to.row; break;
        default: return nullptr;
        }
        if (to.column < 0 || to.column >= t.columnCount() || to.row < kHeaderRow || to.row >= t.rowCount())
            return nullptr;
        return cellObject(link(), to);
    }

private:
    TableCell place_;
};

// One row of the table: the column headers when its number is -1, otherwise a stored line, whether
// or not the grid shows it. Its children are the cells, with ids from 1, and it has a child for
// each column even when none of them is on screen.
class RowObject final : public AccessibleObject {
public:
    RowObject(Link link, int32_t row) : AccessibleObject(std::move(link)), row_(row) {}

protected:
    bool exists() const override {
        return impl()->hasTable() && row_ >= kHeaderRow && row_ < impl()->table().rowCount();
    }
    long role() const override { return ROLE_SYSTEM_ROW; }
    std::optional<std::u16string> name() const override {
        if (row_ == kHeaderRow) return u"Column headers";
        return impl()->table().lineName(row_);
    }
    long state() const override {
        // A line with no cell on screen has no location and is marked hidden. The headers' row
        // never has a location, so it is left out of that rule.
        return STATE_SYSTEM_READONLY |
               (row_ != kHeaderRow && !location() ? STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN : 0);
    }
    // Its cells on screen.
    std::optional<RECT> location() const override {
        if (row_ == kHeaderRow) return std::nullopt;
        const GridTable t = impl()->table();
        // Starts empty, and united() returns the other rectangle while this one is empty, so the
        // first shown cell sets the extent without pulling in the corner (0, 0).
        PixelRect all;
        for (int32_t c = 0; c < t.columnCount(); ++c)
            if (const WidgetSettings* shown = t.shownCell({row_, c})) all = all.united(shown->bounds);
        if (all.empty()) return std::nullopt;
        return impl()->onScreen(all);
    }
    long childCount() const override { return impl()->table().columnCount(); }
    IAccessible* child(long id) const override {
        // Ids count from 1 and columns from 0, so id 1 is column 0.
        if (id < 1 || id > childCount()) return nullptr;
        return cellObject(link(), TableCell{row_, int32_t(id - 1)});
    }
    VARIANT focus() const override {
        VARIANT v;
        VariantInit(&v);
        const std::optional<TableCell> at = impl()->table().current();
        // The focus is within this row only if the current cell lies in it and the grid has the
        // keyboard focus.
        if (at && at->row == row_ && impl()->gridHasFocus()) {
            v.vt = VT_DISPATCH;
            v.pdispVal = cellObject(link(), *at);
        }
        return v;
    }
    HRESULT parent(IDispatch** out) const override {
        *out = tableObject(link());
        return S_OK;
    }
    IAccessible* sibling(long dir) const override {
        int32_t to = row_;
        if (dir == NAVDIR_NEXT || dir == NAVDIR_DOWN)
            ++to;
        else if (dir == NAVDIR_PREVIOUS || dir == NAVDIR_UP)
            --to;
        else
            return nullptr;
        // Must come before the range check, which would turn this row number away. With 3 lines,
        // next from row 2 gives 3, which equals the row count and leads to the totals if there are
        // any. With no lines, next from the headers gives 0 and leads there as well.
        if (to == impl()->table().rowCount() && !impl()->tableTotals().empty()) return footerObject(link());
        if (to < kHeaderRow || to >= impl()->table().rowCount()) return nullptr;
        return rowObject(link(), to);
    }

private:
    int32_t row_;
};

// The grid as one child of the form. Positive child ids are its rows from top to bottom, negative
// ones are single cells as childIdOf numbers them.
class TableObject final : public FormMember {
public:
    using FormMember::FormMember;

protected:
    bool exists() const override { return impl()->hasTable(); }
    long role() const override { return ROLE_SYSTEM_TABLE; }
    std::optional<std::u16string> name() const override { return std::u16string(kGridTableName); }
    long state() const override {
        return STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | (impl()->gridHasFocus() ? STATE_SYSTEM_FOCUSED : 0);
    }
    // The grid's own extent: its cells on screen, not the surface.
    std::optional<RECT> location() const override {
        // Empty when no cell is visible, and then the table has no location.
        const PixelRect all = impl()->gridExtent();
        if (all.empty()) return std::nullopt;
        return impl()->onScreen(all);
    }
    // The headers' row, the lines' rows, then the totals' row.
    long childCount() const override {
        const int64_t footer = impl()->tableTotals().empty() ? 0 : 1;
        // Summed in 64 bits and capped, since a long has 32 bits on Windows. With 3 lines and
        // totals the count is 3 + 1 + 1 = 5.
        return long(std::min<int64_t>(int64_t(impl()->table().rowCount()) + 1 + footer, LONG_MAX));
    }
    // Besides its rows, the table gives the object of any of its cells for
    // the id its events name it by (childIdOf).
    IAccessible* child(long id) const override {
        const GridTable t = impl()->table();
        if (id > 0 && id - 2 == t.rowCount() && !impl()->tableTotals().empty()) return footerObject(link());
        if (id > 0) return id <= childCount() ? rowObject(link(), int32_t(id - 2)) : nullptr;
        // Undoes childIdOf. The id is widened before the sign changes, because the lowest long has
        // no positive counterpart. Id 0 does not come this way: the callers take it as the object
        // itself or refuse it.
        const int64_t at = -int64_t(id) - 1;
        const int64_t columns = t.columnCount();
        // The test for no columns guards the divisions. A cell id from before the store shrank can
        // lie past the last line, and gets null.
        if (columns == 0 || at / columns >= t.rowCount()) return nullptr;
        return cellObject(link(), TableCell{int32_t(at / columns), int32_t(at % columns)});
    }
    VARIANT focus() const override {
        VARIANT v;
        VariantInit(&v);
        // Leads straight to the focused cell and passes over its row, although the cell's parent
        // is that row.
        const std::optional<TableCell> at = impl()->table().current();
        if (at && impl()->gridHasFocus()) {
            v.vt = VT_DISPATCH;
            v.pdispVal = cellObject(link(), *at);
        }
        return v;
    }
    // Only the rows on screen can be under a point.
    IAccessible* childAt(POINT p) const override {
        // Replaces the base's walk, which would make an object for every stored line. The grid
        // finds the cell and the cell's place gives the row; a hit test on that row then narrows
        // it down to the cell.
        const WidgetSettings* c = impl()->cellAtScreen(p);
        const std::optional<TableCell> at = c ? impl()->table().placeOf(*c) : std::nullopt;
        return at ? rowObject(link(), at->row) : nullptr;
    }
    long idInForm(const std::vector<FormItem>& items) const override {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == FormItem::Kind::Table) return long(i + 1);
        return 0;
    }
};

// The table's footer: a row of the totals, each called by what it is and
// valued with its text, after the lines' rows.
class FooterObject final : public AccessibleObject {
public:
    using AccessibleObject::AccessibleObject;

protected:
    // The footer comes and goes with the totals, and TableObject counts it under the same
    // condition.
    bool exists() const override { return impl()->hasTable() && !impl()->tableTotals().empty(); }
    long role() const override { return ROLE_SYSTEM_ROW; }
    std::optional<std::u16string> name() const override { return u"Totals"; }
    std::optional<RECT> location() const override {
        PixelRect all;
        for (const WidgetSettings* t : impl()->tableTotals()) all = all.united(t->bounds);
        if (all.empty()) return std::nullopt;
        return impl()->onScreen(all);
    }
    long childCount() const override { return long(impl()->tableTotals().size()); }
    IAccessible* child(long id) const override {
        // Total objects count from 0, child ids from 1.
        return id >= 1 && id <= childCount() ? totalObject(link(), id - 1) : nullptr;
    }
    HRESULT parent(IDispatch** out) const override {
        *out = tableObject(link());
        return S_OK;
    }
    IAccessible* sibling(long dir) const override {
        const int32_t rows = impl()->table().rowCount();
        // The row before the footer is the last line, or the headers' row when there are no lines.
        // Nothing follows the footer, so the other directions give null.
        if (dir == NAVDIR_PREVIOUS || dir == NAVDIR_UP) return rowObject(link(), rows > 0 ? rows - 1 : kHeaderRow);
        return nullptr;
    }
};

// One total in the table's footer, known by its position among the totals. The name says what is
// totalled and the value is the box's text.
class TotalObject final : public AccessibleObject {
public:
    TotalObject(Link link, long index) : AccessibleObject(std::move(link)), index_(index) {}

protected:
    const WidgetSettings* total() const {
        // Fetched anew on each call, so an index past the end of a shortened list gives null.
        const std::vector<const WidgetSettings*> totals = impl()->tableTotals();
        return index_ >= 0 && size_t(index_) < totals.size() ? totals[size_t(index_)] : nullptr;
    }
    // The methods below dereference total() without a test and rely on this one having passed.
    bool exists() const override { return impl()->hasTable() && total() != nullptr; }
    long role() const override { return ROLE_SYSTEM_CELL; }
    std::optional<std::u16string> name() const override { return impl()->accessibleNameOf(*total()); }
    std::optional<std::u16string> value() const override { return total()->text; }
    std::optional<RECT> location() const override { return impl()->onScreen(total()->bounds); }
    HRESULT parent(IDispatch** out) const override {
        *out = footerObject(link());
        return S_OK;
    }
    IAccessible* sibling(long dir) const override {
        // Steps along the footer's row. An unknown direction and a step back from index 0 both
        // come out as -1, which the next line turns into null.
        const long to = dir == NAVDIR_NEXT || dir == NAVDIR_RIGHT      ? index_ + 1
                        : dir == NAVDIR_PREVIOUS || dir == NAVDIR_LEFT ? index_ - 1
                                                                       : -1;
        return to >= 0 && size_t(to) < impl()->tableTotals().size() ? totalObject(link(), to) : nullptr;
    }

private:
    long index_;
};

// -- The form and its other children ------------------------------------------------

// A label the surface paints, read by its caption where it lies. It is the
// form's child `id` for as long as that is a label.
class LabelObject final : public FormMember {
public:
    LabelObject(Link link, long id) : FormMember(std::move(link)), id_(id) {}

protected:
    // The item's kind is checked besides its position, because the list is rebuilt for each call
    // and something other than a label may have moved into this place.
    const WidgetSettings* label() const {
        const std::vector<FormItem> items = impl()->formItems();
        if (id_ < 1 || size_t(id_) > items.size() || items[size_t(id_) - 1].kind != FormItem::Kind::Label)
            return nullptr;
        return items[size_t(id_) - 1].widget;
    }
    bool exists() const override { return label() != nullptr; }
    long role() const override { return ROLE_SYSTEM_STATICTEXT; }
    std::optional<std::u16string> name() const override {
        const WidgetSettings& w = *label();
        return impl()->accessibleNameOf(w);
    }
    long state() const override { return STATE_SYSTEM_READONLY | (label()->enabled ? 0 : STATE_SYSTEM_UNAVAILABLE); }
    std::optional<RECT> location() const override { return impl()->onScreen(label()->bounds); }
    // The id is the position itself, so there is nothing to search for.
    long idInForm(const std::vector<FormItem>&) const override { return id_; }

private:
    long id_;
};

// A text box the surface paints while it has no EDIT of its own (it has one
// only while it has the focus): read as the EDIT reads. It is the form's child
// `id` for as long as that is such a text box.
class PaintedTextBoxObject final : public FormMember {
public:
    // Kept by id and not by window, as a painted box has none. When the box gets the focus and an
    // EDIT of its own, the form lists it as a control and this object ceases to exist.
    PaintedTextBoxObject(Link link, long id) : FormMember(std::move(link)), id_(id) {}

protected:
    const WidgetSettings* box() const {
        const std::vector<FormItem> items = impl()->formItems();
        if (id_ < 1 || size_t(id_) > items.size() || items[size_t(id_) - 1].kind != FormItem::Kind::TextBox)
            return nullptr;
        return items[size_t(id_) - 1].widget;
    }
    bool exists() const override { return box() != nullptr; }
    long role() const override { return ROLE_SYSTEM_TEXT; }
    std::optional<std::u16string> name() const override { return impl()->accessibleNameOf(*box()); }
    std::optional<std::u16string> value() const override {
        // The settings' line breaks are turned into CR LF, so the text reads the same as while an
        // EDIT shows it. Copying unit by unit loses nothing, as wchar_t has 16 bits on Windows.
        const std::wstring t = withCrLf(box()->text);
        return std::u16string(t.begin(), t.end());
    }
    std::optional<std::u16string> description() const override {
        const std::u16string tip = accessibleDescription(*box());
        // No tip means no description, so the client gets S_FALSE and not an empty text to speak.
        if (tip.empty()) return std::nullopt;
        return tip;
    }
    long state() const override {
        return STATE_SYSTEM_READONLY | (box()->enabled ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE);
    }
    std::optional<RECT> location() const override { return impl()->onScreen(box()->bounds); }
    long idInForm(const std::vector<FormItem>&) const override { return id_; }

private:
    long id_;
};

// A native control, answering for its window's client area: its kind, name,
// value and states are the form's (accessible_form.h), not what the system
// makes of the window; where it lies is the window's.
class ControlObject final : public FormMember {
public:
    // The window identifies the control, so the object stays with it when other widgets appear or
    // vanish and its child id changes.
    ControlObject(Link link, HWND window) : FormMember(std::move(link)), window_(window) {}

protected:
    const WidgetSettings* widget() const {
        return impl()->controlOf(window_);
    }
    // Needs both a living window and a widget that belongs to it. The methods below dereference
    // widget() on the strength of this.
    bool exists() const override { return IsWindow(window_) && widget(); }
    long role() const override {
        switch (widget()->kind) {
        case WidgetKind::ComboBox: return ROLE_SYSTEM_COMBOBOX;
        case WidgetKind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
        case WidgetKind::VScrollBar: return ROLE_SYSTEM_SCROLLBAR;
        // Text boxes come here, the remaining kind that formItems lists with a window of its own
        // in the usual case.
        default: return ROLE_SYSTEM_TEXT;
        }
    }
    std::optional<std::u16string> name() const override {
        const WidgetSettings& w = *widget();
        return impl()->accessibleNameOf(w);
    }
    std::optional<std::u16string> value() const override {
        const WidgetSettings& w = *widget();
        switch (w.kind) {
        case WidgetKind::TextBox:
        case WidgetKind::ComboBox: {
            // Line breaks as an EDIT control gives them.
            const std::wstring t = withCrLf(w.text);
            return std::u16string(t.begin(), t.end());
        }
        case WidgetKind::VScrollBar: return impl()->accessibleValueOf(w);
        // A check box has no value text; whether it is ticked is told by its state.
        default: return std::nullopt;
        }
    }
    std::optional<std::u16string> description() const override {
        const std::u16string tip = accessibleDescription(*widget());
        if (tip.empty()) return std::nullopt;
        return tip;
    }
    long state() const override {
        const WidgetSettings& w = *widget();
        long s = 0;
        if (w.kind == WidgetKind::TextBox || w.kind == WidgetKind::ComboBox) s |= STATE_SYSTEM_READONLY;
        if (w.kind == WidgetKind::CheckBox) {
            if (checkStateOf(w) == CheckState::Ticked) s |= STATE_SYSTEM_CHECKED;
            // Greyed is reported as mixed, neither checked nor clear.
            if (checkStateOf(w) == CheckState::Greyed) s |= STATE_SYSTEM_MIXED;
        }
        if (!w.visible) s |= STATE_SYSTEM_INVISIBLE;
        // Asks the window and not the setting, so the answer is what the system acts on when it
        // routes input.
        if (!IsWindowEnabled(window_)) s |= STATE_SYSTEM_UNAVAILABLE;
        else s |= STATE_SYSTEM_FOCUSABLE;
        const HWND f = GetFocus();
        // A combo box may hold the focus in an inner window, which counts as the control's own.
        // GetFocus knows only the calling thread's windows, so this must run on the user-interface
        // thread.
        if (f == window_ || IsChild(window_, f)) s |= STATE_SYSTEM_FOCUSED;
        return s;
    }
    std::optional<RECT> location() const override {
        // Where the widget lies, as the labels and cells do, whether or not
        // the form's window is on screen yet.
        if (!widget()->visible) return std::nullopt;
        RECT r{};
        GetWindowRect(window_, &r);
        return r;
    }
    VARIANT focus() const override {
        VARIANT v;
        VariantInit(&v);
        if (state() & STATE_SYSTEM_FOCUSED) v = idVariant(CHILDID_SELF);
        return v;
    }
    long idInForm(const std::vector<FormItem>& items) const override {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == FormItem::Kind::Control && items[i].window == window_) return long(i + 1);
        return 0;
    }

private:
    HWND window_;
};

// The surface's client object: the form, called by its window's title.
class FormObject final : public AccessibleObject {
public:
    using AccessibleObject::AccessibleObject;

protected:
    long role() const override { return ROLE_SYSTEM_CLIENT; }
    std::optional<std::u16string> name() const override {
        wchar_t title[256] = {};
        // The surface lies inside another window, and the title belongs to the topmost one. At
        // most 255 characters fit beside the closing null, and a longer title is cut.
        const int n = GetWindowTextW(GetAncestor(impl()->surfaceWindow(), GA_ROOT), title, 256);
        // Zero stands for an empty title as well as a failure; in both cases the form still gets a
        // name.
        if (n <= 0) return u"Paperlet";
        return std::u16string(title, title + n);
    }
    long state() const override { return 0; }
    std::optional<RECT> location() const override {
        RECT r{};
        GetClientRect(impl()->surfaceWindow(), &r);
        // A RECT is laid out as two points, so both corners are converted in one call.
        MapWindowPoints(impl()->surfaceWindow(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    HRESULT parent(IDispatch** out) const override {
        // The parent is the system's own object for the surface's window. That joins this tree to
        // the rest of the desktop's.
        return AccessibleObjectFromWindow(impl()->surfaceWindow(), DWORD(OBJID_WINDOW), __uuidof(IDispatch),
                                          reinterpret_cast<void**>(out));
    }
    long childCount() const override { return long(impl()->formItems().size()); }
    IAccessible* child(long id) const override { return formChild(link(), impl()->formItems(), id); }
    // A control's window or a cell of the table, as that child says.
    VARIANT focus() const override {
        VARIANT none;
        VariantInit(&none);
        const std::vector<FormItem> items = impl()->formItems();
        const HWND f = GetFocus();
        for (size_t i = 0; i < items.size(); ++i) {
            const FormItem& c = items[i];
            // Labels and painted text boxes cannot have the focus: a text box that gets it has a
            // window and is listed as a control.
            const bool has = c.kind == FormItem::Kind::Control ? c.window == f || IsChild(c.window, f)
                           : c.kind == FormItem::Kind::Table   ? impl()->gridHasFocus()
                                                               : false;
            if (!has) continue;
            IAccessible* a = formChild(link(), items, long(i + 1));
            if (!a) return none;
            VARIANT inner;
            VariantInit(&inner);
            // The child is asked where inside it the focus lies. The table answers with a cell's
            // object, a control with CHILDID_SELF.
            a->get_accFocus(&inner);
            if (inner.vt == VT_DISPATCH) {
                a->Release();
                // The cell's object has its own reference, so the table object made on the way can
                // be released first.
                return inner;
            }
            // CHILDID_SELF from the control would mean the form if passed on as it is, so the
            // control's object is returned in its place, along with its reference.
            VARIANT out;
            out.vt = VT_DISPATCH;
            out.pdispVal = a;
            return out;
        }
        return none;
    }
};

IAccessible* formObject(const Link& link) { return make<FormObject>(link); }
IAccessible* tableObject(const Link& link) { return make<TableObject>(link); }
IAccessible* rowObject(const Link& link, int32_t row) { return make<RowObject>(link, row); }
IAccessible* cellObject(const Link& link, TableCell place) { return make<CellObject>(link, place); }
IAccessible* footerObject(const Link& link) { return make<FooterObject>(link); }
IAccessible* totalObject(const Link& link, long index) { return make<TotalObject>(link, index); }

IAccessible* formChild(const Link& link, const std::vector<FormItem>& items, long id) {
    // The lower bound is tested before the cast, which would make a negative id huge. With 4 items
    // the ids 1 to 4 are valid, and 0 and 5 give null, which sibling() depends on at both ends.
    if (id < 1 || size_t(id) > items.size()) return nullptr;
    const FormItem& c = items[size_t(id) - 1];
    switch (c.kind) {
    case FormItem::Kind::Label: return make<LabelObject>(link, id);
    case FormItem::Kind::TextBox: return make<PaintedTextBoxObject>(link, id);
    // A control is tied to its window, while labels and painted boxes are tied to their position
    // in the list.
    case FormItem::Kind::Control: return make<ControlObject>(link, c.window);
    case FormItem::Kind::Table: return tableObject(link);
    }
    return nullptr;
}

}  // namespace

LRESULT AccessibleSource::accessibleObject(HWND h, WPARAM wp, LPARAM lp) {
    // Object ids are negative 32-bit numbers and may arrive with or without their sign extended to
    // 64 bits. OBJID_CLIENT is 0xFFFFFFFC; cutting to 32 bits first makes both forms -4, so that
    // the comparisons below hold.
    const LONG id = LONG(DWORD(lp));
    if (!accessibleAlive()) return 0;
    // Made on the first request and kept for all later ones. Once cut it stays in place with a
    // null source and is not replaced.
    if (!link_) link_ = std::make_shared<AccessibleLink>(AccessibleLink{this});
    IAccessible* object = nullptr;
    // The surface answers for the form, and under an id of its own for the table, so that events
    // can name the table directly. Other windows answer only if controlOf knows them as a control.
    if (h == surfaceWindow() && id == LONG(OBJID_CLIENT))
        object = formObject(link_);
    else if (h == surfaceWindow() && id == kTableObjectId && hasTable())
        object = tableObject(link_);
    else if (h != surfaceWindow() && id == LONG(OBJID_CLIENT) && controlOf(h))
        object = make<ControlObject>(link_, h);
    if (!object) return 0;
    // LresultFromObject takes the reference it needs, so ours is released below whether or not it
    // succeeded.
    const LRESULT r = LresultFromObject(__uuidof(IAccessible), wp, object);
    object->Release();
    // A failure comes back as a negative HRESULT, which must not be returned as if it stood for an
    // object.
    return r < 0 ? 0 : r;
}

void AccessibleSource::cutAccessibleLink() {
    // Must run before the source is destroyed, or impl() would follow a dangling pointer. Clients
    // may hold their objects for longer; the next call on one finds null and reports the
    // disconnection.
    if (link_) link_->source = nullptr;
}

std::vector<FormItem> Win32Toolkit::Impl::formItems() const {
    std::vector<FormItem> out;
    bool table = false;
    tk.forEachWidget([&](const WidgetSettings& w) {
        if (!w.visible || isDecoration(w)) return;
        if (w.cell) {
            // The first visible cell adds the table and the others add nothing, so the grid
            // appears once however many cells it has. Cells are text boxes, so this branch must
            // come before the one for text boxes, or each cell would be listed on its own.
            if (!table && tk.hasGrid()) out.push_back({FormItem::Kind::Table});
            table = true;
        } else if (w.kind == WidgetKind::Label) {
            out.push_back({FormItem::Kind::Label, &w});
        } else if (w.kind == WidgetKind::TextBox && paintedNow(w)) {
            // Tested before the window, so a box that is painted at the moment is listed as such.
            // The item points at the widget's settings and does not copy them.
            out.push_back({FormItem::Kind::TextBox, &w});
        } else if (HWND h = hwndOf(w)) {
            // A widget that is neither painted text nor has a window is left out of the list.
            out.push_back({FormItem::Kind::Control, &w, h});
        }
    });
    // In reading order, not in the order the host made them.
    std::vector<PixelRect> boxes;
    boxes.reserve(out.size());
    // The table's item has no widget, so its place comes from the extent of the visible cells. The
    // boxes stay in step with `out`, as the indexes from readingOrder are used on it below.
    for (const FormItem& item : out) boxes.push_back(item.widget ? item.widget->bounds : gridExtent());
    std::vector<FormItem> sorted;
    sorted.reserve(out.size());
    for (size_t i : readingOrder(boxes)) sorted.push_back(out[i]);
    return sorted;
}

std::u16string Win32Toolkit::Impl::accessibleNameOf(const WidgetSettings& w) const {
    return tk.accessibleNameOf(w);
}

PixelRect Win32Toolkit::Impl::gridExtent() const {
    PixelRect all;
    // Cells outside the surface are left out. The result stays empty when none is visible, which
    // the table reports as having no location.
    tk.grid().forEachVisibleIn(PixelRect{0, 0, tk.surfacePixelWidth(), tk.surfacePixelHeight()},
                               [&](const WidgetSettings& c) { all = all.united(c.bounds); });
    return all;
}

const WidgetSettings* Win32Toolkit::Impl::cellAtScreen(POINT p) const {
    // Changes the local copy of the point. The steps run opposite to onScreen: from screen to
    // client area, then from device to surface pixels, the unit in which the grid knows its cells.
    ScreenToClient(surface, &p);
    return tk.hasGrid() ? tk.grid().cellAt(surfacePx(p.x), surfacePx(p.y)) : nullptr;
}

RECT Win32Toolkit::Impl::onScreen(const PixelRect& r) const {
    // Scaling to device pixels comes first, as MapWindowPoints works in those; the second call
    // moves both corners to the screen.
    RECT out = devRect(r);
    MapWindowPoints(surface, nullptr, reinterpret_cast<POINT*>(&out), 2);
    return out;
}

const WidgetSettings* Win32Toolkit::Impl::controlOf(HWND window) const {
    auto it = byHwnd.find(window);
    // Null for a window the toolkit does not know, and for one that belongs to a grid cell, as the
    // table's objects speak for the cells. The end test must come first, before the iterator is
    // followed.
    return it == byHwnd.end() || it->second->cell || isRaised(it->first, *it->second) ? nullptr : it->second;
}

}  // namespace paperlet::win32
