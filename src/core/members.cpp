// The member table expanded from members.def, the look-ups by name, slot and
// dispatch id, argument coercion and the dispatch itself.

#include <paperlet/member_macros.h>
#include <paperlet/members.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace paperlet {

namespace {

// -- The table ---------------------------------------------------------------

#define PAPERLET_FLAG_OPT_ARG false
#define PAPERLET_FLAG_OPT_OPT true
#define PAPERLET_FLAG_OPT_VALUE false
#define PAPERLET_FLAG_VAL_ARG false
#define PAPERLET_FLAG_VAL_OPT false
#define PAPERLET_FLAG_VAL_VALUE true
#define PAPERLET_PARAM_INFO(flag, name, ty) \
    ParamInfo{#name, ParamType::ty, PAPERLET_FLAG_OPT_##flag, PAPERLET_FLAG_VAL_##flag}

// Each member's parameters, closed by an unused entry so that no array is empty.
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    constexpr ParamInfo kParams_##name[] = {           \
        PAPERLET_FOR_EACH(PAPERLET_PARAM_INFO, __VA_ARGS__) __VA_OPT__(, ) ParamInfo{}};
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                               \
    MemberInfo{slot, #name, MemberKind::kind, dispid,                                \
               std::span<const ParamInfo>(kParams_##name, std::size(kParams_##name) - 1)},
constexpr MemberInfo kMembers[] = {
#include <paperlet/members.def>
};
#undef PAPERLET_MEMBER

// -- Calling a member with coerced arguments ---------------------------------

template <typename T> T extract(const Variant& v);
template <> int16_t extract<int16_t>(const Variant& v) {
    return v.type() == VariantType::Bool ? v.boolValue() : v.int16();
}
template <> int32_t extract<int32_t>(const Variant& v) { return v.int32(); }
template <> double extract<double>(const Variant& v) { return v.real(); }
template <> std::u16string extract<std::u16string>(const Variant& v) { return v.string(); }

template <typename... Args, size_t... I>
Status callWith(Interface& t, Status (Interface::*fn)(Args...), const Variant* a,
                std::index_sequence<I...>) {
    return (t.*fn)(extract<std::remove_cvref_t<Args>>(a[I])...);
}
template <typename... Args>
Status callMember(Interface& t, Status (Interface::*fn)(Args...), const Variant* a) {
    return callWith(t, fn, a, std::index_sequence_for<Args...>{});
}

using Thunk = Status (*)(Interface&, const Variant*);
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    [](Interface& t, const Variant* a) { return callMember(t, &Interface::name, a); },
const Thunk kThunks[] = {
#include <paperlet/members.def>
};
#undef PAPERLET_MEMBER

static_assert(std::size(kMembers) == 121);
static_assert(std::size(kThunks) == std::size(kMembers));

// -- Text helpers -------------------------------------------------------------

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0; }

// Read a text as a number, the invariant way: spaces around, a sign, digits
// with an optional '.' fraction and an optional exponent.
bool parseNumber(std::u16string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    if (b == e || e - b > 400) return false;
    std::string ascii;
    for (size_t i = b; i < e; ++i) {
        const char16_t c = text[i];
        if (c > 0x7F) return false;
        ascii.push_back(static_cast<char>(c));
    }
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.')) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ptr != last) return false;
    if (ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
    else if (ec != std::errc()) return false;
    out = negative ? -v : v;
    return true;
}

// A hexadecimal literal "&H8000000F", the way automation clients write
// colours: up to four digits are a 16-bit value, up to eight a 32-bit one,
// both two's complement, so "&HFFFF" is -1 and "&H8000000F" is -2147483633.
bool parseHexLiteral(std::u16string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    if (e - b < 3 || text[b] != u'&' || (text[b + 1] != u'H' && text[b + 1] != u'h')) return false;
    const size_t digits = e - b - 2;
    if (digits > 8) return false;
    uint32_t v = 0;
    for (size_t i = b + 2; i < e; ++i) {
        const char16_t c = text[i];
        uint32_t d = 0;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else return false;
        v = v << 4 | d;
    }
    out = digits <= 4 ? double(int16_t(uint16_t(v))) : double(int32_t(v));
    return true;
}

bool parseNumberOrHex(std::u16string_view text, double& out) {
    return parseHexLiteral(text, out) || parseNumber(text, out);
}

bool parseBool(std::u16string_view text, int16_t& out) {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    std::string word;
    for (size_t i = b; i < e && word.size() < 6; ++i) word.push_back(text[i] < 0x80 ? asciiLower(char(text[i])) : '?');
    if (e - b == 4 && word == "true") { out = -1; return true; }
    if (e - b == 5 && word == "false") { out = 0; return true; }
    double v = 0;
    if (!parseNumberOrHex(text, v)) return false;
    out = v != 0 ? -1 : 0;
    return true;
}

// Round to the nearest integer, a tie to the even one, and check the range.
Status roundToInteger(double v, int64_t lo, int64_t hi, int64_t& out) {
    if (std::isnan(v)) return Status::Overflow;
    const double r = std::nearbyint(v);
    if (!(r >= double(lo) && r <= double(hi))) return Status::Overflow;
    out = static_cast<int64_t>(r);
    return Status::Success;
}

std::u16string asciiToU16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string numberText(double v) {
    if (std::isnan(v)) return u"NaN";
    if (std::isinf(v)) return v < 0 ? u"-Infinity" : u"Infinity";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return asciiToU16(std::string_view(buf, ec == std::errc() ? size_t(ptr - buf) : 0));
}

}  // namespace

// -- Table access ------------------------------------------------------------

int MemberInfo::requiredCount() const {
    return int(std::count_if(params.begin(), params.end(), [](const ParamInfo& p) { return !p.optional; }));
}

std::span<const MemberInfo> members() { return kMembers; }

namespace {

// The look-ups are made once: names in a table sorted without regard to
// letter case, dispatch ids by their low word (unique in the table, and small),
// so no look-up walks the table or allocates.
struct Lookups {
    std::array<const MemberInfo*, std::size(kMembers)> byName{};
    std::array<const MemberInfo*, 256> byDispIdLow{};

    Lookups() {
        for (size_t i = 0; i < std::size(kMembers); ++i) byName[i] = &kMembers[i];
        std::sort(byName.begin(), byName.end(), [](const MemberInfo* a, const MemberInfo* b) { return lessName(a->name, b->name); });
        for (const MemberInfo& m : kMembers) byDispIdLow[m.dispid & 0xFFu] = &m;
    }

    static bool lessName(std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return asciiLower(x) < asciiLower(y); });
    }
};

const Lookups& lookups() {
    static const Lookups l;
    return l;
}

// Every dispatch id's low word is below 256 and names one member only.
constexpr bool dispIdLowWordsFit() {
    for (size_t i = 0; i < std::size(kMembers); ++i) {
        if ((kMembers[i].dispid & 0xFFFFu) > 0xFFu) return false;
        for (size_t j = i + 1; j < std::size(kMembers); ++j)
            if ((kMembers[i].dispid & 0xFFFFu) == (kMembers[j].dispid & 0xFFFFu)) return false;
    }
    return true;
}

}  // namespace

const MemberInfo* findMember(std::string_view name) {
    const auto& byName = lookups().byName;
    auto it = std::lower_bound(byName.begin(), byName.end(), name,
                               [](const MemberInfo* m, std::string_view n) { return Lookups::lessName(m->name, n); });
    return it != byName.end() && sameName((*it)->name, name) ? *it : nullptr;
}

const MemberInfo* findMember(std::u16string_view name) {
    char ascii[64];
    if (name.size() > sizeof ascii) return nullptr;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] > 0x7F) return nullptr;
        ascii[i] = static_cast<char>(name[i]);
    }
    return findMember(std::string_view(ascii, name.size()));
}

const MemberInfo* findMemberByDispId(uint32_t dispid) {
    static_assert(dispIdLowWordsFit());
    if ((dispid & 0xFFFFu) > 0xFFu) return nullptr;
    const MemberInfo* m = lookups().byDispIdLow[dispid & 0xFFu];
    return m && m->dispid == dispid ? m : nullptr;
}

const MemberInfo* findMemberBySlot(int slot) {
    if (slot < 1 || slot > int(std::size(kMembers))) return nullptr;
    return &kMembers[slot - 1];
}

std::string_view paramTypeName(ParamType t) {
    switch (t) {
        case ParamType::Int16: return "Int16";
        case ParamType::Int32: return "Int32";
        case ParamType::Bool: return "Bool";
        case ParamType::Double: return "Double";
        case ParamType::String: return "String";
    }
    return "?";
}

std::string_view memberKindName(MemberKind k) { return k == MemberKind::Method ? "method" : "put"; }

std::string describeMember(const MemberInfo& m) {
    char head[160];
    std::snprintf(head, sizeof head, "%3d  %-20.*s %-6.*s 0x%08X  ", m.slot, int(m.name.size()), m.name.data(),
                  int(memberKindName(m.kind).size()), memberKindName(m.kind).data(), unsigned(m.dispid));
    std::string line = head;
    if (m.params.empty()) line += "()";
    bool first = true;
    for (const ParamInfo& p : m.params) {
        if (!first) line += ", ";
        first = false;
        std::string one = std::string(p.name) + ": " + std::string(paramTypeName(p.type));
        line += p.optional ? "[" + one + "]" : one;
    }
    return line;
}

// -- Coercion ------------------------------------------------------------------

Status coerce(const Variant& in, ParamType to, Variant& out) {
    const VariantType from = in.type();
    if (from == VariantType::Empty) return Status::ParamNotOptional;

    // The number the argument stands for, when it is one.
    double number = 0;
    switch (from) {
        case VariantType::Int16: number = in.int16(); break;
        case VariantType::Int32: number = in.int32(); break;
        case VariantType::Double: number = in.real(); break;
        case VariantType::Bool: number = in.boolValue(); break;
        case VariantType::String: break;
        case VariantType::Empty: break;
    }

    switch (to) {
        case ParamType::String:
            switch (from) {
                case VariantType::String: out = in; return Status::Success;
                case VariantType::Bool: out = Variant(in.boolValue() ? u"True" : u"False"); return Status::Success;
                case VariantType::Int16: out = Variant(asciiToU16(std::to_string(in.int16()))); return Status::Success;
                case VariantType::Int32: out = Variant(asciiToU16(std::to_string(in.int32()))); return Status::Success;
                default: out = Variant(numberText(in.real())); return Status::Success;
            }
        case ParamType::Bool:
            if (from == VariantType::Bool) {
                out = in;
                return Status::Success;
            }
            if (from == VariantType::String) {
                int16_t b = 0;
                if (!parseBool(in.string(), b)) return Status::TypeMismatch;
                out = Variant::boolean(b);
                return Status::Success;
            }
            if (std::isnan(number)) return Status::Overflow;
            out = Variant::boolean(number != 0 ? int16_t(-1) : int16_t(0));
            return Status::Success;
        case ParamType::Double:
            if (from == VariantType::String && !parseNumberOrHex(in.string(), number)) return Status::TypeMismatch;
            out = Variant(number);
            return Status::Success;
        case ParamType::Int16:
        case ParamType::Int32: {
            if (from == VariantType::String && !parseNumberOrHex(in.string(), number)) return Status::TypeMismatch;
            const bool narrow = to == ParamType::Int16;
            int64_t v = 0;
            const Status s = roundToInteger(number, narrow ? INT16_MIN : INT32_MIN, narrow ? INT16_MAX : INT32_MAX, v);
            if (failed(s)) return s;
            out = narrow ? Variant(int16_t(v)) : Variant(int32_t(v));
            return Status::Success;
        }
    }
    return Status::BadVarType;
}

// -- Dispatch ------------------------------------------------------------------

Status invoke(Interface& target, const MemberInfo& member, std::span<const Variant> args, InvokeKind kind) {
    if (kind == InvokeKind::PropertyGet) return Status::MemberNotFound;
    if (kind == InvokeKind::Method && member.kind != MemberKind::Method) return Status::MemberNotFound;
    if (kind == InvokeKind::PropertyPut && member.kind != MemberKind::PropertyPut) return Status::MemberNotFound;

    const size_t n = member.params.size();
    if (args.size() > n) return Status::BadParamCount;

    // Which argument goes to which parameter: in order, but the assigned value
    // of a property put is always the last argument.
    std::array<const Variant*, 16> given{};
    const bool put = member.kind == MemberKind::PropertyPut;
    if (put) {
        if (args.empty()) return Status::BadParamCount;
        given[n - 1] = &args.back();
        for (size_t i = 0; i + 1 < args.size(); ++i) given[i] = &args[i];
    } else {
        for (size_t i = 0; i < args.size(); ++i) given[i] = &args[i];
    }
    // Too few: a required parameter past the end of the arguments.
    for (size_t i = 0; i < n; ++i)
        if (!given[i] && !member.params[i].optional) return Status::BadParamCount;

    std::array<Variant, 16> coerced;
    for (size_t i = 0; i < n; ++i) {
        const ParamInfo& p = member.params[i];
        if (!given[i] || given[i]->isEmpty()) {
            if (!p.optional) return Status::ParamNotOptional;
            // An omitted optional argument stands for the empty text or 0.
            coerced[i] = p.type == ParamType::String ? Variant(std::u16string()) : Variant(0.0);
            if (p.type != ParamType::String && p.type != ParamType::Double) {
                const Status s = coerce(Variant(int32_t(0)), p.type, coerced[i]);
                if (failed(s)) return s;
            }
            continue;
        }
        const Status s = coerce(*given[i], p.type, coerced[i]);
        if (failed(s)) return s;
    }
    return kThunks[member.slot - 1](target, coerced.data());
}

Status invoke(Interface& target, std::string_view name, std::span<const Variant> args, InvokeKind kind) {
    const MemberInfo* m = findMember(name);
    return m ? invoke(target, *m, args, kind) : Status::UnknownName;
}

Status invokeDispId(Interface& target, uint32_t dispid, std::span<const Variant> args, InvokeKind kind) {
    const MemberInfo* m = findMemberByDispId(dispid);
    return m ? invoke(target, *m, args, kind) : Status::MemberNotFound;
}

Status invokeSlot(Interface& target, int slot, std::span<const Variant> args, InvokeKind kind) {
    const MemberInfo* m = findMemberBySlot(slot);
    return m ? invoke(target, *m, args, kind) : Status::InvalidArgument;
}

}  // namespace paperlet
