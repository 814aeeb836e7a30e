// Paperkit.Paperlet as automation clients see it: the type library that the
// member table produced, calls through the vtable by slot and through the
// header by name, and the failures a client reads (the HRESULT, the error
// object, the dispatch errors).

#include "component/component_support.h"
#include "core/events.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <span>

#include <fstream>
#include <tuple>
#include <vector>

namespace paperlet::test {
namespace {

using nlohmann::json;

// IUnknown and IDispatch come before the first member.
constexpr int kDispatchSlots = 7;

// -- Parameter types as the header declares them, and sample values ----------

#define SLOT_PLAIN_Int16 SHORT
// The pieces of SLOT_TYPE: the table's flag picks ARG, VALUE or OPT, and the type name picks the
// automation type. ARG with Int16 gives SHORT, while OPT with Int16 gives VARIANT, since an
// optional parameter must be able to say that it was left out.
#define SLOT_PLAIN_Int32 LONG
#define SLOT_PLAIN_Bool VARIANT_BOOL
#define SLOT_PLAIN_Double DOUBLE
#define SLOT_PLAIN_String BSTR
#define SLOT_TYPE_ARG(ty) SLOT_PLAIN_##ty
#define SLOT_TYPE_VALUE(ty) SLOT_PLAIN_##ty
#define SLOT_TYPE_OPT(ty) VARIANT
#define SLOT_TYPE(flag, name, ty) SLOT_TYPE_##flag(ty)
#define SLOT_SAMPLE(flag, name, ty) sample<SLOT_TYPE_##flag(ty)>()
// Expands to a read from a local named r, so it can be used only where an ArgReader of that name
// is in scope.
#define SLOT_READ(flag, name, ty) r.read<SLOT_TYPE_##flag(ty)>()
// The header puts put_ before the name of an assigned property and leaves methods as they are:
// Width is called as put_Width, Start as Start.
#define HEADER_NAME_Method(name) name
#define HEADER_NAME_PropertyPut(name) put_##name

// An optional argument left out, by the automation convention: an error VARIANT holding
// DISP_E_PARAMNOTFOUND. It owns nothing, so it needs no VariantClear.
VARIANT omitted() {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_ERROR;
    V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
    return v;
}

// A throwaway argument of type T. The string is one static BSTR shared by the calls and kept until
// the program ends, because an [in] BSTR stays the caller's. A VARIANT_BOOL gets 1 rather than
// VARIANT_TRUE (-1), which does not matter where only the member reached is checked.
template <typename T>
T sample() {
    if constexpr (std::is_same_v<T, BSTR>) {
        static Text text(L"x");
        return text;
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        return omitted();
    } else {
        return T(1);
    }
}

// Every member called through the raw vtable entry at its slot, with a
// sample of each parameter type: nothing of the header's names is used.
struct SlotCall {
    // Counted from 1 as in the member table, without the seven inherited entries.
    int slot;
    HRESULT (*call)(_Paperlet*);
};

// One row per line of members.def. The function type is built from the table alone, with the
// object as its explicit first parameter, and __VA_OPT__ drops the comma for a member without
// parameters. Slot 1 is read from vtable[7 + 1 - 1], the first entry after IDispatch's. The
// lambdas capture nothing, so they convert to plain function pointers.
const SlotCall kSlotCalls[] = {
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                                                 \
    {slot, [](_Paperlet* p) -> HRESULT {                                                                                \
         using Fn = HRESULT(STDMETHODCALLTYPE*)(_Paperlet* __VA_OPT__(, ) PAPERLET_FOR_EACH(SLOT_TYPE, __VA_ARGS__)); \
         void** vtable = *reinterpret_cast<void***>(p);                                                                 \
         return reinterpret_cast<Fn>(vtable[kDispatchSlots + slot - 1])(                                               \
             p __VA_OPT__(, ) PAPERLET_FOR_EACH(SLOT_SAMPLE, __VA_ARGS__));                                             \
     }},
#include <paperlet/members.def>
#undef PAPERLET_MEMBER
};

// A call of a form description (examples/*.json) made through the header's
// method of that name, its arguments read in order into the declared types.
class ArgReader {
public:
    // Keeps a reference, so the call must outlive the reader.
    explicit ArgReader(const json& call) : call_(call) {}
    // Frees all that read() handed out. The arguments are therefore borrowed, and the reader has
    // to live until the member has returned.
    ~ArgReader() {
        for (VARIANT& v : variants_) VariantClear(&v);
        for (BSTR b : texts_) SysFreeString(b);
    }

    // Takes the next argument as the declared type T. Each use moves on by one, so the order of
    // the reads is the order of the arguments.
    template <typename T>
    T read() {
        // Past the end of the call an argument reads as null. For a VARIANT that becomes an
        // omitted argument, so trailing optional ones may be missing from the JSON; for a required
        // string or number the JSON library throws.
        const json& a = next_ < call_.size() ? call_[next_] : kNull;
        ++next_;
        if constexpr (std::is_same_v<T, BSTR>) {
            return text(a.get<std::string>());
        } else if constexpr (std::is_same_v<T, VARIANT>) {
            // The caller gets a flat copy that shares any BSTR with the stored VARIANT. Only the
            // stored one is cleared; clearing the copy too would free the string twice.
            variants_.push_back(variantOf(a));
            return variants_.back();
        } else if (a.is_boolean()) {
            return a.get<bool>() ? T(-1) : T(0);  // VARIANT_TRUE and VARIANT_FALSE
        } else {
            return a.get<T>();
        }
    }

private:
    BSTR text(const std::string& s) {
        const std::wstring w = wide(s);
        // Allocated by length, so an empty text is a real, empty BSTR and not a null one.
        texts_.push_back(SysAllocStringLen(w.data(), UINT(w.size())));
        return texts_.back();
    }
    // A static object, so that the reference taken in read() has something lasting to bind to.
    inline static const json kNull = nullptr;
    const json& call_;
    // Element 0 of a call is the member's name, so the arguments start at 1.
    size_t next_ = 1;
    std::vector<BSTR> texts_;
    std::vector<VARIANT> variants_;
};

// Expands members.def into a chain of name comparisons. For ["Width", 640] the row of Width
// matches, 640 is read into a tuple of the declared type, and std::apply passes it to
// p->put_Width. The reader r outlives that call, which keeps its strings alive.
HRESULT callThroughHeader(_Paperlet* p, const json& call) {
    const std::string member = call[0].get<std::string>();
    ArgReader r(call);
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                                    \
    if (member == #name) {                                                                                \
        /* A braced list reads the arguments in order. */                                                 \
        std::tuple<PAPERLET_FOR_EACH(SLOT_TYPE, __VA_ARGS__)> args{PAPERLET_FOR_EACH(SLOT_READ, __VA_ARGS__)}; \
        return std::apply([&](auto... a) { return p->HEADER_NAME_##kind(name)(a...); }, args);          \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER
    // ADD_FAILURE records the failure but does not leave the function, so a status is still
    // needed; E_FAIL makes the caller's comparison with S_OK fail as well.
    ADD_FAILURE() << "no member " << member;
    return E_FAIL;
}

// A missing or broken file makes the parser throw, which the test framework reports as a failure
// of the running test.
json readExample(const char* name) {
    std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/examples/" + name);
    return json::parse(in);
}

// The plain type of a required parameter. Optional ones are not decided here: the caller expects
// VT_VARIANT for them without asking.
VARTYPE typeOf(ParamType t) {
    switch (t) {
    case ParamType::Int16: return VT_I2;
    case ParamType::Int32: return VT_I4;
    case ParamType::Bool: return VT_BOOL;
    case ParamType::Double: return VT_R8;
    case ParamType::String: return VT_BSTR;
    }
    return VT_EMPTY;
}

// -- The type library ---------------------------------------------------------------

class TypeLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // REGKIND_NONE reads the library out of the DLL without registering it, so the test leaves
        // the registry as it was.
        ASSERT_EQ(LoadTypeLibEx(serverPath().c_str(), REGKIND_NONE, lib.put()), S_OK);
    }
    // ASSERT cannot be used in a function that returns a value. A failed lookup therefore returns
    // an empty reference, and the tests check it before they use it.
    Ref<ITypeInfo> info(REFGUID guid) {
        Ref<ITypeInfo> i;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(guid, i.put()), S_OK);
        return i;
    }
    Ref<ITypeLib> lib;
};

// Holds a type's attributes for a scope. The memory belongs to the type info, which is kept as a
// raw pointer and must outlive this object. It must not be copied, as each copy would release the
// attributes again.
struct Attr {
    explicit Attr(ITypeInfo* i) : info(i) { i->GetTypeAttr(&a); }
    ~Attr() { info->ReleaseTypeAttr(a); }
    TYPEATTR* operator->() const { return a; }
    ITypeInfo* info;
    TYPEATTR* a = nullptr;
};

TEST_F(TypeLibrary, IsPaperkitVersionOneOne) {
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_Paperkit));
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 1);
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr;
    // Index -1 asks for the name of the library itself, not of a type in it.
    ASSERT_EQ(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::wstring(name), L"Paperkit");
    SysFreeString(name);
    // And the registered library is this one.
    Ref<ITypeLib> registered;
    EXPECT_EQ(LoadRegTypeLib(LIBID_Paperkit, 1, 1, 0, registered.put()), S_OK);
}

TEST_F(TypeLibrary, PaperletIsAHiddenNonextensibleDualInterface) {
    Ref<ITypeInfo> dispatch = info(IID__Paperlet);
    ASSERT_TRUE(dispatch);
    const Attr a(dispatch.get());
    EXPECT_EQ(a->typekind, TKIND_DISPATCH);
    // Only these flags are required; the comparison masks out others that may be set.
    const WORD want = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE;
    EXPECT_EQ(a->wTypeFlags & want, want);
    // Its vtable side is what the platform marshals and early-bound clients call.
    HREFTYPE ref = 0;
    Ref<ITypeInfo> vtable;
    // For a dual interface, index -1 leads from the dispatch description to the vtable description
    // of the same interface.
    ASSERT_EQ(dispatch->GetRefTypeOfImplType(UINT(-1), &ref), S_OK);
    ASSERT_EQ(dispatch->GetRefTypeInfo(ref, vtable.put()), S_OK);
    const Attr v(vtable.get());
    EXPECT_EQ(v->wTypeFlags & (TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDUAL), TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDUAL);
}

// Slot k of the vtable is member k of the table, with its dispatch id, its
// kind and its parameter types, the optional ones as VARIANT.
TEST_F(TypeLibrary, EveryMemberInSlotOrderWithItsDispatchIdAndTypes) {
    Ref<ITypeInfo> dispatch = info(IID__Paperlet);
    ASSERT_TRUE(dispatch);
    HREFTYPE ref = 0;
    Ref<ITypeInfo> vtable;
    ASSERT_EQ(dispatch->GetRefTypeOfImplType(UINT(-1), &ref), S_OK);
    ASSERT_EQ(dispatch->GetRefTypeInfo(ref, vtable.put()), S_OK);
    const Attr a(vtable.get());
    EXPECT_EQ(a->typekind, TKIND_INTERFACE);
    // The vtable description counts only the interface's own functions, not those inherited from
    // IDispatch. That is why GetFuncDesc below takes slot - 1 with no offset of seven.
    ASSERT_EQ(a->cFuncs, members().size());
    for (const MemberInfo& m : members()) {
        SCOPED_TRACE(std::string(m.name));
        FUNCDESC* f = nullptr;
        ASSERT_EQ(vtable->GetFuncDesc(UINT(m.slot - 1), &f), S_OK);
        // The type library holds the id as a signed number and the table as an unsigned one, so
        // the bits are compared.
        EXPECT_EQ(uint32_t(f->memid), m.dispid);
        const INVOKEKIND kind = m.kind == MemberKind::PropertyPut ? INVOKEKIND(INVOKE_PROPERTYPUT) : INVOKEKIND(INVOKE_FUNC);
        EXPECT_EQ(f->invkind, kind);
        // The offset is in bytes and does count the inherited entries. With 8-byte pointers slot 1
        // lies at 7 * 8 = 56 and slot 2 at 64; with 4-byte pointers they lie at 28 and 32.
        EXPECT_EQ(f->oVft, SHORT((kDispatchSlots + m.slot - 1) * sizeof(void*)));
        EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT);
        ASSERT_EQ(size_t(f->cParams), m.params.size());
        for (size_t i = 0; i < m.params.size(); ++i) {
            const ELEMDESC& e = f->lprgelemdescParam[i];
            const VARTYPE type = m.params[i].optional ? VARTYPE(VT_VARIANT) : typeOf(m.params[i].type);
            EXPECT_EQ(e.tdesc.vt, type) << "parameter " << i;
            EXPECT_EQ((e.paramdesc.wParamFlags & PARAMFLAG_FOPT) != 0, m.params[i].optional) << "parameter " << i;
            EXPECT_NE(e.paramdesc.wParamFlags & PARAMFLAG_FIN, 0) << "parameter " << i;
        }
        // The first name is the member's, and parameter names follow. Only the first is compared,
        // but each returned BSTR is the caller's to free.
        BSTR names[16] = {};
        UINT count = 0;
        ASSERT_EQ(vtable->GetNames(f->memid, names, 16, &count), S_OK);
        ASSERT_GE(count, 1u);
        EXPECT_EQ(std::wstring(names[0]), wide(std::string(m.name)));
        for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
        vtable->ReleaseFuncDesc(f);
    }
}

TEST_F(TypeLibrary, TheCoclassIsAControlWithTheEventInterfaceOfEventsDef) {
    Ref<ITypeInfo> coclass = info(CLSID_Paperlet);
    ASSERT_TRUE(coclass);
    const Attr a(coclass.get());
    EXPECT_EQ(a->typekind, TKIND_COCLASS);
    EXPECT_EQ(a->wTypeFlags & (TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE), TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE);
    EXPECT_EQ(a->wMajorVerNum, 1);
    EXPECT_EQ(a->wMinorVerNum, 1);
    ASSERT_EQ(a->cImplTypes, 2);
    // Compared by position and with the exact flags: first the default interface that clients
    // call, then the default source, which is the one the control calls on its sinks.
    const struct {
        INT flags;
        const GUID* iid;
    } kImplemented[] = {
        {IMPLTYPEFLAG_FDEFAULT, &IID__Paperlet},
        {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, &DIID___Paperlet},
    };
    for (UINT i = 0; i < 2; ++i) {
        INT flags = 0;
        HREFTYPE ref = 0;
        Ref<ITypeInfo> impl;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, kImplemented[i].flags);
        ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, impl.put()), S_OK);
        const Attr ia(impl.get());
        EXPECT_TRUE(IsEqualGUID(ia->guid, *kImplemented[i].iid));
        // Only the event interface is compared function by function here; the members of the other
        // one have their own test above.
        if (i == 1) {
            EXPECT_EQ(ia->typekind, TKIND_DISPATCH);
            // One method per event, with its dispatch id and its fields.
            const std::span<const EventInfo> events = eventTable();
            ASSERT_EQ(ia->cFuncs, events.size());
            for (UINT f = 0; f < ia->cFuncs; ++f) {
                FUNCDESC* fd = nullptr;
                ASSERT_EQ(impl->GetFuncDesc(f, &fd), S_OK);
                const EventInfo& e = events[f];
                EXPECT_EQ(fd->memid, DISPID(e.dispid)) << e.name;
                EXPECT_EQ(fd->invkind, INVOKE_FUNC);
                ASSERT_EQ(size_t(fd->cParams), e.fields.size()) << e.name;
                // Room for an event's name and three fields, as LineActivated needs with column,
                // row and line. An event with a fourth field needs a larger array, or the count
                // checked below falls short.
                BSTR names[4] = {};
                UINT got = 0;
                ASSERT_EQ(impl->GetNames(fd->memid, names, 4, &got), S_OK);
                ASSERT_EQ(got, e.fields.size() + 1);
                // Copies character by character, which is enough for names in plain ASCII.
                const auto narrow = [](BSTR b) {
                    const std::wstring w(b, SysStringLen(b));
                    return std::string(w.begin(), w.end());
                };
                EXPECT_EQ(narrow(names[0]), e.name);
                for (size_t k = 0; k < e.fields.size(); ++k) {
                    EXPECT_EQ(narrow(names[k + 1]), e.fields[k].name);
                    EXPECT_EQ(fd->lprgelemdescParam[k].tdesc.vt,
                              e.fields[k].type == EventFieldType::String ? VT_BSTR : VT_I4);
                }
                for (UINT k = 0; k < got; ++k) SysFreeString(names[k]);
                impl->ReleaseFuncDesc(fd);
            }
        }
    }
    // The object says the same of itself.
    Ref<_Paperlet> p = createPaperlet();
    ASSERT_TRUE(p);
    // Through this interface a host can learn the event interface from the object alone, so its
    // answers must agree with the type library.
    Ref<IProvideClassInfo2> classInfo = p.query<IProvideClassInfo2>(IID_IProvideClassInfo2);
    ASSERT_TRUE(classInfo);
    GUID source{};
    EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_TRUE(IsEqualGUID(source, DIID___Paperlet));
    Ref<ITypeInfo> own;
    ASSERT_EQ(classInfo->GetClassInfo(own.put()), S_OK);
    // The temporary Attr lives to the end of the full expression, long enough for the comparison
    // to read the GUID.
    EXPECT_TRUE(IsEqualGUID(Attr(own.get())->guid, CLSID_Paperlet));
}

// -- Early binding -------------------------------------------------------------------

// The call a raw vtable entry reaches is recorded under the member's name:
// entry k reaches member k of the table.
TEST(EarlyBound, EveryVtableSlotIsTheMemberTheTablePutsThere) {
    ASSERT_EQ(std::size(kSlotCalls), members().size());
    Ref<_Paperlet> p = createPaperlet();
    ASSERT_TRUE(p);
    // One object takes the calls in table order. Their status is ignored, since a sample value may
    // well be refused; what counts is that even a refused call is recorded under the right name.
    for (const SlotCall& s : kSlotCalls) {
        const MemberInfo* m = findMemberBySlot(s.slot);
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(std::string(m->name));
        s.call(p.get());
        EXPECT_EQ(lastCall(p.get()), m->name);
    }
}

TEST(EarlyBound, TheInvoicePlaysThroughTheHeader) {
    Ref<_Paperlet> p = createPaperlet();
    ASSERT_TRUE(p);
    const json form = readExample("invoice.json");
    for (const json& call : form) {
        SCOPED_TRACE(call.dump());
        EXPECT_EQ(callThroughHeader(p.get(), call), S_OK);
    }
    const json d = widgetDump(p.get());
    // Each call is recorded exactly once, so the dump lists as many calls as the form has.
    ASSERT_EQ(d["calls"].size(), form.size());
    std::vector<std::string> texts;
    for (const json& w : d["widgets"])
        if (w.contains("text")) texts.push_back(w["text"].get<std::string>());
    // Looks only for the presence of each text among the widgets, not for its place or order.
    for (const char* want : {"2024-03-14", "INVOICE", "Amount Due", "PP-A4-80", "Copy paper A4, 80 g/m2", "2753.63"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
}

// A member's failure is its HRESULT, and the error object says it in words.
TEST(EarlyBound, AFailureIsTheStatusWithAnErrorObject) {
    const struct {
        const char* what;
        HRESULT (*call)(_Paperlet*);
        HRESULT status;
        const wchar_t* message;
    } kCases[] = {
        {"a width the surface refuses", [](_Paperlet* p) { return p->put_Width(-5); }, HRESULT(0x800A017C),
         L"Invalid property value"},
        {"a label's caption before any label", [](_Paperlet* p) { return p->put_Label(0, Text(L"x")); },
         HRESULT(0x8002000B), L"Subscript out of range"},
        {"a combo box that is not loaded",
         [](_Paperlet* p) {
             // Checked here so that the status returned comes from put_Combo and not from a form
             // type that was refused.
             EXPECT_EQ(p->put_FormType(3), S_OK);
             return p->put_Combo(1, Text(L"x"));
         },
         HRESULT(0x800A0154), L"Control array element does not exist"},
        {"an optional argument that is no number",
         [](_Paperlet* p) {
             // Starts as an omitted argument, which owns nothing, so its tag can simply be
             // overwritten. All other optional arguments stay omitted, leaving the quantity as the
             // only one that can mismatch.
             VARIANT qty = omitted();
             V_VT(&qty) = VT_BSTR;
             V_BSTR(&qty) = SysAllocString(L"two");
             const HRESULT hr = p->put_AddTrans(omitted(), omitted(), omitted(), qty, omitted(), omitted(), omitted(),
                                                omitted(), 1.0);
             // The string belongs to this side and is freed only after the call, with the status
             // already saved.
             VariantClear(&qty);
             return hr;
         },
         DISP_E_TYPEMISMATCH, L"Type mismatch"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new control for each case, so that a form type set or a call refused in one cannot
        // affect the next.
        Ref<_Paperlet> p = createPaperlet();
        ASSERT_TRUE(p);
        // The error object belongs to the thread and outlasts a call. Clearing it first proves
        // that the one found afterwards comes from this case.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.call(p.get()), c.status);
        // Taken before any further call on the control, which could replace it.
        const ErrorObject e = takeErrorObject();
        ASSERT_TRUE(e.present);
        EXPECT_EQ(e.description, c.message);
        EXPECT_EQ(e.source, L"Paperkit.Paperlet");
        EXPECT_TRUE(IsEqualGUID(e.guid, IID__Paperlet));
        // A client asks this before it relies on the error object: without S_OK here it would have
        // to take the object for a leftover of some other call.
        Ref<ISupportErrorInfo> support = p.query<ISupportErrorInfo>(IID_ISupportErrorInfo);
        ASSERT_TRUE(support);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID__Paperlet), S_OK);
    }
}

// -- Late binding -------------------------------------------------------------------

// Names are looked up without regard to letter case, arguments coerced by the
// platform to the declared types, and a failed member is an exception whose
// code is its status.
TEST(LateBound, CallsByNameMeetTheSameMembers) {
    Ref<_Paperlet> p = createPaperlet();
    ASSERT_TRUE(p);
    // Two kinds of failure are told apart. For 100000 or "abc" as cFontSize the coercion to the
    // declared type fails, and Invoke returns that status itself. A Width of -5 has a fitting type
    // and is refused by the member, so it arrives as DISP_E_EXCEPTION with the status inside.
    const struct {
        const wchar_t* name;
        WORD flags;
        std::vector<VARIANT> args;  // in call order, the assigned value last
        HRESULT result;
        HRESULT code;  // of the exception, when the result is DISP_E_EXCEPTION
    } kCases[] = {
        {L"Width", DISPATCH_PROPERTYPUT, {[] { VARIANT v{}; V_VT(&v) = VT_I4; V_I4(&v) = 640; return v; }()}, S_OK, S_OK},
        {L"height", DISPATCH_PROPERTYPUT,
         {[] { VARIANT v{}; V_VT(&v) = VT_BSTR; V_BSTR(&v) = SysAllocString(L"392"); return v; }()}, S_OK, S_OK},
        {L"Start", DISPATCH_METHOD, {}, S_OK, S_OK},
        {L"cFontSize", DISPATCH_PROPERTYPUT,
         {[] { VARIANT v{}; V_VT(&v) = VT_I4; V_I4(&v) = 100000; return v; }()}, DISP_E_OVERFLOW, S_OK},
        {L"cFontSize", DISPATCH_PROPERTYPUT,
         {[] { VARIANT v{}; V_VT(&v) = VT_BSTR; V_BSTR(&v) = SysAllocString(L"abc"); return v; }()},
         DISP_E_TYPEMISMATCH, S_OK},
        {L"Width", DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, S_OK},
        {L"Width", DISPATCH_PROPERTYPUT, {[] { VARIANT v{}; V_VT(&v) = VT_I4; V_I4(&v) = -5; return v; }()},
         DISP_E_EXCEPTION, HRESULT(0x800A017C)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)) + " " + std::to_string(c.flags));
        LPOLESTR name = const_cast<LPOLESTR>(c.name);
        DISPID id = 0;
        ASSERT_EQ(p->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
        // The id the object gives is compared with the table's, for "height" as well as for
        // "Width".
        EXPECT_EQ(uint32_t(id), findMember(std::u16string(c.name, c.name + wcslen(c.name)))->dispid);
        // DISPPARAMS wants the arguments last to first. These are flat copies that share their
        // strings with c.args, so only one of the two sets may be cleared.
        std::vector<VARIANT> reversed(c.args.rbegin(), c.args.rend());
        // In a property put the assigned value must be passed as a named argument with this id.
        // Named arguments come first in the array, and the reversal has put the value, last in
        // call order, at index 0.
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), c.flags == DISPATCH_PROPERTYPUT ? &put : nullptr, UINT(reversed.size()),
                          c.flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        EXCEPINFO exception{};
        UINT argError = 0;
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = p->Invoke(id, IID_NULL, 0, c.flags, &params, c.flags == DISPATCH_PROPERTYGET ? &result : nullptr,
                                     &exception, &argError);
        EXPECT_EQ(hr, c.result);
        if (hr == DISP_E_EXCEPTION) {
            // A server may leave the exception's texts to be filled in on request, so this has to
            // run before they are read.
            if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
            EXPECT_EQ(exception.scode, c.code);
            EXPECT_EQ(std::wstring(exception.bstrDescription ? exception.bstrDescription : L""), L"Invalid property value");
        }
        // These strings are the caller's to free. They stay null when there was no exception, and
        // SysFreeString accepts null.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        VariantClear(&result);
        // The case is const, so a copy is cleared, which frees the string that c.args still points
        // to. Each case can therefore be used only once.
        for (VARIANT v : c.args) VariantClear(&v);
    }
    LPOLESTR unknown = const_cast<LPOLESTR>(L"NoSuchMember");
    DISPID id = 0;
    EXPECT_EQ(p->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

// Printing through the diagnostics object: refused for what is no Paperlet,
// no device context, or a device context that is no printer's (a metafile
// takes no document), each with the platform's error object. The pages
// themselves are tested on the backend (win32_print_test.cpp).
TEST(Diagnostics, PrintToRefusesWhatIsNoPrinter) {
    Ref<_Paperlet> p = createPaperlet();
    ASSERT_TRUE(p);
    for (const json& call : readExample("invoice.json")) ASSERT_EQ(callThroughHeader(p.get(), call), S_OK);
    Ref<_Diagnostics> d;
    ASSERT_EQ(CoCreateInstance(CLSID_Diagnostics, nullptr, CLSCTX_INPROC_SERVER, IID__Diagnostics,
                               reinterpret_cast<void**>(d.put())),
              S_OK);
    Ref<IDispatch> control;
    ASSERT_EQ(p->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(control.put())), S_OK);
    // A metafile device context kept in memory: a valid handle, so its refusal cannot be put down
    // to a missing one.
    HDC metafile = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(metafile, nullptr);
    // Each case has one thing wrong: no object, an object that is a dispatch object but no
    // Paperlet, no device context, and a device context of the wrong kind. The status is the same
    // for all, so the description is what tells them apart.
    const struct {
        IDispatch* control;
        // Windows handles have no more than 32 significant bits, even in a 64-bit process, so one
        // fits into a long.
        long hdc;
        const wchar_t* description;
    } cases[] = {
        {nullptr, long(reinterpret_cast<LONG_PTR>(metafile)), L"Invalid argument: no Paperlet"},
        {d.get(), long(reinterpret_cast<LONG_PTR>(metafile)), L"Invalid argument: no Paperlet"},
        {control.get(), 0, L"Invalid argument: no printer was given"},
        {control.get(), long(reinterpret_cast<LONG_PTR>(metafile)), L"Invalid argument: the printer refused the document"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d->PrintTo(c.control, c.hdc), HRESULT(0x80070057));
        const ErrorObject e = takeErrorObject();
        EXPECT_TRUE(e.present);
        EXPECT_EQ(e.source, L"Paperkit.Diagnostics");
        EXPECT_EQ(e.description, c.description);
    }
    // Closing ends the device context and returns the finished metafile, a separate handle that
    // has to be deleted too. Both come after the loop, whose cases still use the context.
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
}

}  // namespace
}  // namespace paperlet::test
