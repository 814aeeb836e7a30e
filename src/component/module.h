#pragma once
// What the whole DLL shares: its own module handle, the count of live objects
// and server locks that DllCanUnloadNow reads, and the type library it
// carries as a resource.

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace paperlet::component {

HMODULE moduleHandle();
void setModuleHandle(HMODULE module);
// The DLL's full path, as the registry names it.
std::wstring modulePath();

// Every object the DLL hands out holds one of these while it lives.
class ObjectCount {
public:
    ObjectCount();
    ~ObjectCount();
    ObjectCount(const ObjectCount&) = delete;
    ObjectCount& operator=(const ObjectCount&) = delete;
};

// IClassFactory::LockServer.
void lockServer(bool lock);
// No object lives and no lock is held. The type library is let go then too.
bool canUnload();
long liveObjects();

// The type library from the DLL's resource, loaded on first use.
HRESULT typeLibrary(ITypeLib** out);
// The type information of a type of the library by its identifier. For a
// dual interface, `vtable` gives the interface's own description (what
// DispInvoke calls through) instead of its dispatch side.
HRESULT typeInfo(REFGUID guid, ITypeInfo** out, bool vtable = false);

}  // namespace paperlet::component
