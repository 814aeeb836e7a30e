// The member table expanded from members.def, the look-ups by name, slot and
// dispatch id, argument coercion and the dispatch itself.

#include "core/arg_view.h"
#include "core/float_chars.h"

#include <paperlet/member_macros.h>
#include <paperlet/members.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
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

// -- Text helpers -------------------------------------------------------------

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0; }

// Read a text as a number, the invariant way: spaces around, a sign, digits
// with an optional '.' fraction and an optional exponent.
// Whether the decimal number [first, last) (digits, a point, an exponent;
// not zero) is below one in magnitude.
bool belowOne(const char* first, const char* last) {
    int64_t power = 0;  // of ten, of the first digit that is not zero
    bool found = false;
    bool point = false;
    int64_t zerosAfterPoint = 0;
    int64_t wholeDigits = 0;
    const char* p = first;
    for (; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!found && *p == '0') {
            if (point) ++zerosAfterPoint;
            continue;
        }
        found = true;
        if (!point) ++wholeDigits;
    }
    power = wholeDigits > 0 ? wholeDigits - 1 : -zerosAfterPoint - 1;
    if (p < last) {
        ++p;
        const bool minus = p < last && *p == '-';
        if (p < last && (*p == '+' || *p == '-')) ++p;
        int64_t exponent = 0;
        for (; p < last; ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t(1) << 40);
        power += minus ? -exponent : exponent;
    }
    return power < 0;
}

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
    auto [ptr, ec] = floatchars::fromChars(first, last, v);
    if (ptr != last) return false;
    // Out of range either way: too large is an infinity, too small a zero.
    if (ec == std::errc::result_out_of_range) v = belowOne(first, last) ? 0.0 : std::numeric_limits<double>::infinity();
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
    auto [ptr, ec] = floatchars::toChars(buf, buf + sizeof buf, v);
    return asciiToU16(std::string_view(buf, ec == std::errc() ? size_t(ptr - buf) : 0));
}

// -- Coercion into a parameter's type -----------------------------------------

// A number or a numeric text, rounded to an integer in [lo, hi].
Status roundedInteger(const ArgView& a, int64_t lo, int64_t hi, int64_t& out) {
    double number = 0;
    if (a.type == VariantType::Double) number = a.real;
    else if (a.type != VariantType::String) return Status::ParamNotOptional;
    else if (!parseNumberOrHex(a.text(), number)) return Status::TypeMismatch;
    return roundToInteger(number, lo, hi, out);
}

Status toText(const ArgView& a, std::u16string& out) {
    switch (a.type) {
        case VariantType::String: out.assign(a.text()); return Status::Success;
        case VariantType::Bool: out = a.int16 ? u"True" : u"False"; return Status::Success;
        case VariantType::Int16: out = asciiToU16(std::to_string(a.int16)); return Status::Success;
        case VariantType::Int32: out = asciiToU16(std::to_string(a.int32)); return Status::Success;
        case VariantType::Double: out = numberText(a.real); return Status::Success;
        case VariantType::Empty: break;
    }
    return Status::ParamNotOptional;
}

// An argument, not Empty, as a value of parameter type T. Every member call
// comes through here, so what converts numbers is made in line; rounding and
// texts are not.
template <ParamType T, typename Out>
[[gnu::always_inline]] inline Status toValue(const ArgView& a, Out& out) {
    if constexpr (T == ParamType::Int16 || T == ParamType::Int32) {
        constexpr int64_t lo = std::numeric_limits<Out>::min(), hi = std::numeric_limits<Out>::max();
        int64_t v = 0;
        switch (a.type) {
            // Integers of either width, and a Boolean as received, need no rounding.
            case VariantType::Int16:
            case VariantType::Bool: v = a.int16; break;
            case VariantType::Int32: v = a.int32; break;
            default:
                if (Status s = roundedInteger(a, lo, hi, v); failed(s)) return s;
        }
        if (v < lo || v > hi) return Status::Overflow;
        out = Out(v);
        return Status::Success;
    } else if constexpr (T == ParamType::Bool) {
        switch (a.type) {
            case VariantType::Bool: out = a.int16; return Status::Success;  // kept as received
            case VariantType::Int16: out = a.int16 != 0 ? -1 : 0; return Status::Success;
            case VariantType::Int32: out = a.int32 != 0 ? -1 : 0; return Status::Success;
            case VariantType::Double:
                if (std::isnan(a.real)) return Status::Overflow;
                out = a.real != 0 ? -1 : 0;
                return Status::Success;
            case VariantType::String: return parseBool(a.text(), out) ? Status::Success : Status::TypeMismatch;
            case VariantType::Empty: break;
        }
        return Status::ParamNotOptional;
    } else if constexpr (T == ParamType::Double) {
        switch (a.type) {
            case VariantType::Int16:
            case VariantType::Bool: out = a.int16; return Status::Success;
            case VariantType::Int32: out = a.int32; return Status::Success;
            case VariantType::Double: out = a.real; return Status::Success;
            case VariantType::String:
                return parseNumberOrHex(a.text(), out) ? Status::Success : Status::TypeMismatch;
            case VariantType::Empty: break;
        }
        return Status::ParamNotOptional;
    } else {
        static_assert(T == ParamType::String);
        return toText(a, out);
    }
}

// One parameter's value from its argument, or from its absence: an omitted
// optional argument stands for the empty text or 0.
template <ParamType T, typename Out>
[[gnu::always_inline]] inline Status take(const ArgView* a, bool optional, Out& out) {
    if (!a || a->type == VariantType::Empty) {
        if (!optional) return Status::ParamNotOptional;
        out = Out();
        return Status::Success;
    }
    return toValue<T>(*a, out);
}

// -- Calling a member with coerced arguments ---------------------------------

// The most parameters a member has.
constexpr size_t kMaxParams = 16;

// The fewest arguments that reach every required parameter. Arguments go
// to parameters in order, but the assigned value of a property put is always
// the last argument, so a put's other parameters take the ones before it.
constexpr size_t fewestArguments(const ParamInfo* params, size_t n, bool put) {
    const size_t leading = put ? n - 1 : n;
    size_t need = 0;
    for (size_t i = 0; i < leading; ++i)
        if (!params[i].optional) need = i + 1;
    return put ? need + 1 : need;
}

// Checks the number of arguments: no more than the member has parameters,
// and enough to reach every required one (for a property put, at least its
// value). Then coerces each into its parameter's type as the member's table
// declares it, in order, stopping at the first that fails, and calls the
// member.
template <const ParamInfo* Params, bool Put, typename... Args, size_t... I>
Status callWith(Interface& t, Status (Interface::*fn)(Args...), const ArgView* args, size_t count,
                std::index_sequence<I...>) {
    constexpr size_t n = sizeof...(Args);
    if (count > n || count < fewestArguments(Params, n, Put)) return Status::BadParamCount;
    // The argument of parameter i, or null where it is omitted.
    [[maybe_unused]] const auto given = [&](size_t i) -> const ArgView* {
        if (Put && i == n - 1) return &args[count - 1];
        return i < (Put ? count - 1 : count) ? &args[i] : nullptr;
    };
    [[maybe_unused]] std::tuple<std::remove_cvref_t<Args>...> values;
    Status s = Status::Success;
    (void)((s = take<Params[I].type>(given(I), Params[I].optional, std::get<I>(values)), !failed(s)) && ...);
    if (failed(s)) return s;
    return (t.*fn)(std::get<I>(values)...);
}
template <const ParamInfo* Params, bool Put, typename... Args>
Status callMember(Interface& t, Status (Interface::*fn)(Args...), const ArgView* args, size_t count) {
    static_assert(sizeof...(Args) <= kMaxParams);
    return callWith<Params, Put>(t, fn, args, count, std::index_sequence_for<Args...>{});
}

// A member's call from its arguments as the caller gave them.
using Thunk = Status (*)(Interface&, const ArgView*, size_t);
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                  \
    [](Interface& t, const ArgView* a, size_t n) {                                     \
        constexpr bool put = MemberKind::kind == MemberKind::PropertyPut;               \
        return callMember<kParams_##name, put>(t, &Interface::name, a, n);              \
    },
constexpr Thunk kThunks[] = {
#include <paperlet/members.def>
};
#undef PAPERLET_MEMBER

static_assert(std::size(kMembers) == 121);
static_assert(std::size(kThunks) == std::size(kMembers));

}  // namespace

// -- Table access ------------------------------------------------------------

int MemberInfo::requiredCount() const {
    return int(std::count_if(params.begin(), params.end(), [](const ParamInfo& p) { return !p.optional; }));
}

std::span<const MemberInfo> members() { return kMembers; }

namespace {

// A name is read into three words: its characters eight to a word from the
// low byte up, and its length in the top byte of the last word. A look-up
// reads the name in a few loads, hashes the words and, nearly always,
// compares them with one member's. No look-up allocates, and the tables are
// made by the compiler.
using Words = std::array<uint64_t, 3>;
constexpr size_t kWordChars = 3 * 8 - 1;  // the last byte holds the length

constexpr size_t longestName() {
    size_t n = 0;
    for (const MemberInfo& m : kMembers) n = std::max(n, m.name.size());
    return n;
}
constexpr size_t kLongestName = longestName();
static_assert(kLongestName <= kWordChars);

constexpr uint64_t wordByte(char c, size_t at) { return uint64_t(uint8_t(c)) << (8 * (at % 8)); }
constexpr uint64_t wordLength(size_t n) { return uint64_t(n) << 56; }

constexpr Words wordsOf(std::string_view name) {
    Words w{};
    for (size_t i = 0; i < name.size(); ++i) w[i / 8] |= wordByte(name[i], i);
    w[2] |= wordLength(name.size());
    return w;
}

// 0x20 tells the two cases of a letter apart. Set in every byte before the
// hash, it leaves a name where letter case does not move it.
constexpr uint64_t kCaseBits = 0x2020202020202020u;

constexpr size_t kHashBits = 10;  // 1,024 places for the 121 names: few share one
constexpr size_t kPlaces = size_t(1) << kHashBits;

constexpr size_t placeOf(const Words& w) {
    const uint64_t h = (w[0] | kCaseBits) * 0x9E3779B97F4A7C15u + (w[1] | kCaseBits) * 0xC2B2AE3D27D4EB4Fu +
                       (w[2] | kCaseBits) * 0x165667B19E3779F9u;
    return size_t(h >> (64 - kHashBits));
}

// What a member's name is matched by: its words lowered, and the case bit of
// each of its letters. A name read matches when, with those bits set, its
// words are the lowered ones: each letter in either case, every other
// character and the length as they are. That is asciiLower's rule.
struct NameKey {
    Words lowered{};
    Words caseBits{};
};

constexpr NameKey nameKeyOf(std::string_view name) {
    NameKey k;
    for (size_t i = 0; i < name.size(); ++i) {
        const char lower = asciiLower(name[i]);
        k.lowered[i / 8] |= wordByte(lower, i);
        if (lower >= 'a' && lower <= 'z') k.caseBits[i / 8] |= wordByte(0x20, i);
    }
    k.lowered[2] |= wordLength(name.size());
    return k;
}

constexpr bool matches(const NameKey& k, const Words& w) {
    return (((w[0] | k.caseBits[0]) ^ k.lowered[0]) | ((w[1] | k.caseBits[1]) ^ k.lowered[1]) |
            ((w[2] | k.caseBits[2]) ^ k.lowered[2])) == 0;
}

// Open addressing: a name that finds its place taken goes on to the next.
struct NameTable {
    std::array<uint8_t, kPlaces> slotAt{};  // 0 for a free place
    std::array<NameKey, std::size(kMembers)> keys{};
    size_t longestProbe = 0;  // places looked at to find a name, at most
};

constexpr NameTable makeNameTable() {
    NameTable t;
    for (const MemberInfo& m : kMembers) {
        t.keys[size_t(m.slot - 1)] = nameKeyOf(m.name);
        size_t probe = 1;
        size_t at = placeOf(wordsOf(m.name));
        for (; t.slotAt[at] != 0; at = (at + 1) % kPlaces) ++probe;
        t.slotAt[at] = uint8_t(m.slot);
        t.longestProbe = std::max(t.longestProbe, probe);
    }
    return t;
}
constexpr NameTable kNames = makeNameTable();
static_assert(kNames.longestProbe <= 4, "choose other multipliers for placeOf");

constexpr const MemberInfo* findWords(const Words& w) {
    for (size_t at = placeOf(w);; at = (at + 1) % kPlaces) {
        const uint8_t slot = kNames.slotAt[at];
        if (slot == 0) return nullptr;
        if (matches(kNames.keys[slot - 1u], w)) return &kMembers[slot - 1u];
    }
}

// Every member is found by its name, in its own letter case and in others.
constexpr bool everyNameIsFound() {
    for (const MemberInfo& m : kMembers) {
        if (findWords(wordsOf(m.name)) != &m) return false;
        std::array<char, kWordChars> upper{}, lower{};
        for (size_t i = 0; i < m.name.size(); ++i) {
            lower[i] = asciiLower(m.name[i]);
            upper[i] = lower[i] >= 'a' && lower[i] <= 'z' ? char(lower[i] - 'a' + 'A') : lower[i];
        }
        if (findWords(wordsOf(std::string_view(upper.data(), m.name.size()))) != &m) return false;
        if (findWords(wordsOf(std::string_view(lower.data(), m.name.size()))) != &m) return false;
    }
    return true;
}
static_assert(everyNameIsFound());

// Dispatch ids by their low word, which is below 256 and names one member only.
constexpr std::array<uint8_t, 256> makeDispIdTable() {
    std::array<uint8_t, 256> t{};
    for (const MemberInfo& m : kMembers) t[m.dispid & 0xFFu] = uint8_t(m.slot);
    return t;
}
constexpr std::array<uint8_t, 256> kSlotOfDispIdLow = makeDispIdTable();

constexpr bool dispIdLowWordsFit() {
    for (size_t i = 0; i < std::size(kMembers); ++i) {
        if ((kMembers[i].dispid & 0xFFFFu) > 0xFFu) return false;
        for (size_t j = i + 1; j < std::size(kMembers); ++j)
            if ((kMembers[i].dispid & 0xFFFFu) == (kMembers[j].dispid & 0xFFFFu)) return false;
    }
    return true;
}
static_assert(dispIdLowWordsFit());

// The look-ups by dispatch id and slot, for the dispatch in this file too.
const MemberInfo* memberOfDispId(uint32_t dispid) {
    if ((dispid & 0xFFFFu) > 0xFFu) return nullptr;
    const uint8_t slot = kSlotOfDispIdLow[dispid & 0xFFu];
    return slot != 0 && kMembers[slot - 1u].dispid == dispid ? &kMembers[slot - 1u] : nullptr;
}

const MemberInfo* memberOfSlot(int slot) {
    if (slot < 1 || slot > int(std::size(kMembers))) return nullptr;
    return &kMembers[slot - 1];
}

}  // namespace

namespace {

// Eight or four characters of a name at once, the first in the low byte.
uint64_t load8(const char* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}
uint64_t load4(const char* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// The words of a name `n` long: a few loads of eight, four or one character
// that overlap where the length is no multiple of them, each shifted into
// place. None reads outside the name, and they take far fewer steps than one
// character at a time. Made in line in each look-up, so that the words stay
// in registers.
[[gnu::always_inline]] inline Words readWords(const char* name, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        Words w{};
        if (n >= 8) {
            w[0] = load8(name);
            if (n > 16) {
                w[1] = load8(name + 8);
                w[2] = load8(name + n - 8) >> (8 * (24 - n));
            } else if (n > 8) {
                w[1] = load8(name + n - 8) >> (8 * (16 - n));
            }
        } else if (n >= 4) {
            w[0] = load4(name) | load4(name + n - 4) << (8 * (n - 4));
        } else if (n > 0) {
            w[0] = wordByte(name[0], 0) | wordByte(name[n / 2], n / 2) | wordByte(name[n - 1], n - 1);
        }
        w[2] |= wordLength(n);
        return w;
    } else {
        return wordsOf(std::string_view(name, n));
    }
}

}  // namespace

const MemberInfo* findMember(std::string_view name) {
    return name.size() <= kLongestName ? findWords(readWords(name.data(), name.size())) : nullptr;
}

const MemberInfo* findMember(const char* name) {
    // No more than one character past the longest name is looked at.
    const size_t n = strnlen(name, kLongestName + 1);
    return n <= kLongestName ? findWords(readWords(name, n)) : nullptr;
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

const MemberInfo* findMemberByDispId(uint32_t dispid) { return memberOfDispId(dispid); }

const MemberInfo* findMemberBySlot(int slot) { return memberOfSlot(slot); }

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

namespace {

ArgView viewOf(const Variant& v) {
    switch (v.type()) {
        case VariantType::Int16: return ArgView::ofInt16(v.int16());
        case VariantType::Int32: return ArgView::ofInt32(v.int32());
        case VariantType::Double: return ArgView::ofDouble(v.real());
        case VariantType::Bool: return ArgView::ofBool(v.boolValue());
        case VariantType::String: return ArgView::ofText(v.string());
        case VariantType::Empty: break;
    }
    return ArgView::empty();
}

template <ParamType T, typename Out>
Status coerceTo(const ArgView& a, Variant& out) {
    Out v{};
    if (Status s = toValue<T>(a, v); failed(s)) return s;
    if constexpr (T == ParamType::Bool)
        out = Variant::boolean(v);
    else
        out = Variant(std::move(v));
    return Status::Success;
}

}  // namespace

Status coerce(const Variant& in, ParamType to, Variant& out) {
    const ArgView a = viewOf(in);
    if (a.type == VariantType::Empty) return Status::ParamNotOptional;
    switch (to) {
        case ParamType::Int16: return coerceTo<ParamType::Int16, int16_t>(a, out);
        case ParamType::Int32: return coerceTo<ParamType::Int32, int32_t>(a, out);
        case ParamType::Bool: return coerceTo<ParamType::Bool, int16_t>(a, out);
        case ParamType::Double: return coerceTo<ParamType::Double, double>(a, out);
        case ParamType::String: return coerceTo<ParamType::String, std::u16string>(a, out);
    }
    return Status::BadVarType;
}

// -- Dispatch ------------------------------------------------------------------

namespace {

// A member asked for as what it is not: the refusal, or Success.
Status refusal(const MemberInfo& member, InvokeKind kind) {
    if (kind == InvokeKind::Any) return Status::Success;
    if (kind == InvokeKind::PropertyGet) return Status::MemberNotFound;
    if (kind == InvokeKind::Method && member.kind != MemberKind::Method) return Status::MemberNotFound;
    if (kind == InvokeKind::PropertyPut && member.kind != MemberKind::PropertyPut) return Status::MemberNotFound;
    return Status::Success;
}

}  // namespace

Status invokeViews(Interface& target, const MemberInfo& member, std::span<const ArgView> args, InvokeKind kind) {
    if (Status s = refusal(member, kind); failed(s)) return s;
    return kThunks[member.slot - 1](target, args.data(), args.size());
}

Status invokeViewsByDispId(Interface& target, uint32_t dispid, std::span<const ArgView> args, InvokeKind kind) {
    const MemberInfo* m = memberOfDispId(dispid);
    return m ? invokeViews(target, *m, args, kind) : Status::MemberNotFound;
}

Status invokeViewsBySlot(Interface& target, int slot, std::span<const ArgView> args, InvokeKind kind) {
    const MemberInfo* m = memberOfSlot(slot);
    return m ? invokeViews(target, *m, args, kind) : Status::InvalidArgument;
}

Status invoke(Interface& target, const MemberInfo& member, std::span<const Variant> args, InvokeKind kind) {
    if (Status s = refusal(member, kind); failed(s)) return s;
    // The member's thunk counts the arguments too; this keeps them to the views' room.
    if (args.size() > member.params.size()) return Status::BadParamCount;
    std::array<ArgView, kMaxParams> views;  // only the first args.size() are set
    for (size_t i = 0; i < args.size(); ++i) views[i] = viewOf(args[i]);
    return invokeViews(target, member, std::span<const ArgView>(views.data(), args.size()), kind);
}

Status invoke(Interface& target, std::string_view name, std::span<const Variant> args, InvokeKind kind) {
    const MemberInfo* m = findMember(name);
    return m ? invoke(target, *m, args, kind) : Status::UnknownName;
}

Status invokeDispId(Interface& target, uint32_t dispid, std::span<const Variant> args, InvokeKind kind) {
    const MemberInfo* m = memberOfDispId(dispid);
    return m ? invoke(target, *m, args, kind) : Status::MemberNotFound;
}

Status invokeSlot(Interface& target, int slot, std::span<const Variant> args, InvokeKind kind) {
    const MemberInfo* m = memberOfSlot(slot);
    return m ? invoke(target, *m, args, kind) : Status::InvalidArgument;
}

}  // namespace paperlet
