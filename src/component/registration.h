#pragma once
// What DllRegisterServer writes and DllUnregisterServer removes: the two
// classes with their ProgIDs, under HKEY_CLASSES_ROOT, and the type library.
// Registration writes only keys and values of its own; unregistration removes
// exactly those, leaves whatever else sits under the same keys, and leaves a
// ProgID that names another class.

#include <windows.h>

namespace paperlet::component {

HRESULT registerServer();
HRESULT unregisterServer();

}  // namespace paperlet::component
