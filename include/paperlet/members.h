#pragma once
// The member table, the dispatch by slot, name or dispatch id, and the
// automation-style coercion of arguments to the declared parameter types.

#include <paperlet/interface.h>
#include <paperlet/status.h>
#include <paperlet/variant.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace paperlet {

enum class MemberKind : uint8_t { Method, PropertyPut };
enum class ParamType : uint8_t { Int16, Int32, Bool, Double, String };

struct ParamInfo {
    std::string_view name;  // "value" for the assigned value of a property put, unless the interface names it
    ParamType type = ParamType::Int32;
    bool optional = false;
    bool isValue = false;
};

struct PAPERLET_CXX_API MemberInfo {
    int slot = 0;  // 1-based, the order of the interface's table of slots
    std::string_view name;
    MemberKind kind = MemberKind::Method;
    uint32_t dispid = 0;
    std::span<const ParamInfo> params;

    int requiredCount() const;
};

// All 121 members in slot order.
PAPERLET_CXX_API std::span<const MemberInfo> members();

// Look-ups; each returns nullptr when nothing matches. Names compare without
// regard to letter case, as automation names do.
PAPERLET_CXX_API const MemberInfo* findMember(std::string_view name);
// A zero-terminated name; read no further than one character past the
// longest member name.
PAPERLET_CXX_API const MemberInfo* findMember(const char* name);
PAPERLET_CXX_API const MemberInfo* findMember(std::u16string_view name);
PAPERLET_CXX_API const MemberInfo* findMemberByDispId(uint32_t dispid);
PAPERLET_CXX_API const MemberInfo* findMemberBySlot(int slot);

PAPERLET_CXX_API std::string_view paramTypeName(ParamType t);     // "Int16", "Int32", ...
PAPERLET_CXX_API std::string_view memberKindName(MemberKind k);   // "method" or "put"
// One line for `paperlet members`: slot, name, kind, dispatch id, parameters.
PAPERLET_CXX_API std::string describeMember(const MemberInfo& m);

// How the caller asks for the member. Any accepts whatever the member is;
// PropertyGet always fails with MemberNotFound, since nothing is read back.
enum class InvokeKind : uint8_t { Any, Method, PropertyPut, PropertyGet };

// Convert one argument to a declared type as an automation server does:
// numbers of another width and numeric texts convert, out of range gives
// Overflow, a text that is no number gives TypeMismatch.
PAPERLET_CXX_API Status coerce(const Variant& in, ParamType to, Variant& out);

// Call a member with positional arguments in interface order, the assigned
// value of a property put last. An Empty variant is an omitted argument.
PAPERLET_CXX_API Status invoke(Interface& target, const MemberInfo& member, std::span<const Variant> args,
                               InvokeKind kind = InvokeKind::Any);
PAPERLET_CXX_API Status invoke(Interface& target, std::string_view name, std::span<const Variant> args,
                               InvokeKind kind = InvokeKind::Any);
PAPERLET_CXX_API Status invokeDispId(Interface& target, uint32_t dispid, std::span<const Variant> args,
                                     InvokeKind kind = InvokeKind::Any);
PAPERLET_CXX_API Status invokeSlot(Interface& target, int slot, std::span<const Variant> args,
                                   InvokeKind kind = InvokeKind::Any);

}  // namespace paperlet
