#pragma once
// The host interface as a C++ abstract class: one virtual member per entry of
// members.def, in slot order. Every member returns its status and nothing else.

#include <paperlet/member_macros.h>
#include <paperlet/status.h>

#include <cstdint>
#include <string>

namespace paperlet {

using Int16 = int16_t;
using Int32 = int32_t;
using Bool = int16_t;  // True -1, False 0, passed on as received
using Double = double;
using String = std::u16string;

namespace detail {
template <typename T> struct ParamPass { using type = T; };
template <> struct ParamPass<String> { using type = const String&; };
}  // namespace detail

class PAPERLET_CXX_API Interface {
public:
    virtual ~Interface() = default;

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    virtual Status name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) = 0;
#include <paperlet/members.def>
#undef PAPERLET_MEMBER
};

}  // namespace paperlet
