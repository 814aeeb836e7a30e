#pragma once
// Helpers that expand the parameter lists of members.def in several ways
// (declarations, call arguments, table rows) from the one list.
//
// The parameter macros of members.def become tuples (Flag, Name, Type), and
// PAPERLET_FOR_EACH maps a macro over them, comma-separated.

#define PAPERLET_ARG(name, type) (ARG, name, type)
#define PAPERLET_OPT(name, type) (OPT, name, type)
#define PAPERLET_VALUE(type) (VALUE, value, type)
#define PAPERLET_NAMED_VALUE(name, type) (VALUE, name, type)

#define PAPERLET_PARENS ()
#define PAPERLET_EXPAND(...) PAPERLET_EXPAND3(PAPERLET_EXPAND3(PAPERLET_EXPAND3(__VA_ARGS__)))
#define PAPERLET_EXPAND3(...) PAPERLET_EXPAND2(PAPERLET_EXPAND2(PAPERLET_EXPAND2(__VA_ARGS__)))
#define PAPERLET_EXPAND2(...) PAPERLET_EXPAND1(PAPERLET_EXPAND1(PAPERLET_EXPAND1(__VA_ARGS__)))
#define PAPERLET_EXPAND1(...) __VA_ARGS__
#define PAPERLET_FOR_EACH(macro, ...) \
    __VA_OPT__(PAPERLET_EXPAND(PAPERLET_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define PAPERLET_FOR_EACH_HELPER(macro, a1, ...) \
    macro a1 __VA_OPT__(, PAPERLET_FOR_EACH_AGAIN PAPERLET_PARENS(macro, __VA_ARGS__))
#define PAPERLET_FOR_EACH_AGAIN() PAPERLET_FOR_EACH_HELPER

// (Flag, Name, Type) -> a parameter declaration, a call argument.
#define PAPERLET_DECL(flag, name, ty) typename ::paperlet::detail::ParamPass<::paperlet::ty>::type name
#define PAPERLET_CALL(flag, name, ty) name
