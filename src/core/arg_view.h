#pragma once
// The dispatch over arguments seen where the caller holds them, for a caller
// whose arguments are not Variants: the C interface. The member table, the
// coercion and the statuses are those of paperlet/members.h.

#include <paperlet/members.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace paperlet {

// One argument seen where its caller holds it: the dispatch coerces it
// straight into the parameter's type, and nothing is copied but a text for a
// text parameter. `type` says which field holds the value (a Bool is in
// `int16`, as received, a text in `chars`); the text must outlive the call.
//
// Trivial on purpose, so that an array of them for a call costs nothing past
// the arguments it holds. The dispatch reads `type` and the one field it
// names; the functions below make one with the other fields zero.
struct ArgView {
    VariantType type;
    int16_t int16;
    int32_t int32;
    double real;
    const char16_t* chars;  // a text of `length` UTF-16 code units
    size_t length;
    // The same text as a string its caller holds, where it holds one: a
    // text parameter is then bound to it, not copied (a host's text may be
    // megabytes).
    const std::u16string* whole;

    std::u16string_view text() const { return std::u16string_view(chars, length); }

    static ArgView empty() { return ArgView{}; }
    static ArgView ofInt16(int16_t v) {
        ArgView a{};
        a.type = VariantType::Int16;
        a.int16 = v;
        return a;
    }
    static ArgView ofInt32(int32_t v) {
        ArgView a{};
        a.type = VariantType::Int32;
        a.int32 = v;
        return a;
    }
    static ArgView ofDouble(double v) {
        ArgView a{};
        a.type = VariantType::Double;
        a.real = v;
        return a;
    }
    static ArgView ofBool(int16_t v) {
        ArgView a{};
        a.type = VariantType::Bool;
        a.int16 = v;
        return a;
    }
    static ArgView ofText(std::u16string_view v) {
        ArgView a{};
        a.type = VariantType::String;
        a.chars = v.data();
        a.length = v.size();
        return a;
    }
    // A text held in `v`, which must outlive the call.
    static ArgView ofHeldText(const std::u16string& v) {
        ArgView a = ofText(std::u16string_view(v));
        a.whole = &v;
        return a;
    }
    static ArgView ofHeldText(std::u16string&&) = delete;
};

// The same calls over arguments seen in place; the same statuses.
Status invokeViews(Interface& target, const MemberInfo& member, std::span<const ArgView> args,
                   InvokeKind kind = InvokeKind::Any);
Status invokeViewsByDispId(Interface& target, uint32_t dispid, std::span<const ArgView> args,
                           InvokeKind kind = InvokeKind::Any);
Status invokeViewsBySlot(Interface& target, int slot, std::span<const ArgView> args,
                         InvokeKind kind = InvokeKind::Any);

}  // namespace paperlet
