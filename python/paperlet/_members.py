"""The member table as the library describes it."""

import ctypes
from dataclasses import dataclass
from typing import Optional, Tuple

from . import _native

# The variant tag a parameter's argument is coerced to, by the interface's
# name for its type.
_TYPE_NAMES = {
    _native.VT_I2: "Int16",
    _native.VT_I4: "Int32",
    _native.VT_R8: "Double",
    _native.VT_BOOL: "Bool",
    _native.VT_BSTR: "String",
}


@dataclass(frozen=True)
class Param:
    name: str
    type: str  # "Int16", "Int32", "Double", "Bool" or "String"
    optional: bool


@dataclass(frozen=True)
class Member:
    slot: int
    name: str
    kind: str  # "method" or "put"
    dispid: int
    params: Tuple[Param, ...]

    @property
    def is_method(self) -> bool:
        return self.kind == "method"

    @property
    def index_params(self) -> Tuple[Param, ...]:
        """The parameters before the assigned value of a property put; all of a method's."""
        return self.params if self.is_method else self.params[:-1]

    def signature(self) -> str:
        shown = ", ".join("[%s]" % p.name if p.optional else p.name for p in self.params)
        return "%s(%s)" % (self.name, shown)


_table: Optional[Tuple[Member, ...]] = None
_by_name = {}


def _read(lib):
    members = []
    for slot in range(1, lib.paperlet_member_count() + 1):
        params = tuple(
            Param(
                lib.paperlet_member_param_name(slot, i).decode(),
                _TYPE_NAMES[lib.paperlet_member_param_type(slot, i)],
                lib.paperlet_member_param_optional(slot, i) == 1,
            )
            for i in range(lib.paperlet_member_param_count(slot))
        )
        kind = "method" if lib.paperlet_member_kind(slot) == _native.KIND_METHOD else "put"
        members.append(
            Member(slot, lib.paperlet_member_name(slot).decode(), kind, lib.paperlet_member_dispid(slot), params)
        )
    return tuple(members)


def members() -> Tuple[Member, ...]:
    """Every member of the interface, in slot order."""
    global _table
    if _table is None:
        table = _read(_native.library())
        _by_name.update((m.name, m) for m in table)
        _table = table
    return _table


def find_member(name: str) -> Optional[Member]:
    """The member of a name, in any letter case as automation names are; None when none has it."""
    table = members()
    if not isinstance(name, str):
        return None
    m = _by_name.get(name)
    if m is None:
        # The library decides what matches ignoring case.
        try:
            encoded = name.encode("utf-8")
        except UnicodeEncodeError:
            return None
        slot = ctypes.c_int32()
        if b"\0" in encoded or _native.library().paperlet_find_member(encoded, ctypes.byref(slot), None) != 0:
            return None
        m = table[slot.value - 1]
        if len(_by_name) < 4096:
            _by_name[name] = m
    return m
