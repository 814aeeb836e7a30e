#pragma once
// What the files of the Win32 toolkit share among themselves: the classes of
// its own windows, the messages it posts to the surface, and the count of the
// native controls it has made.

#include "platform/win32/win32_impl.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace paperlet::win32 {

// The window a painted item is raised into, above a control made before it.
inline constexpr wchar_t kRaisedClass[] = L"PaperletRaised";
// Posted to the surface when painted items may need raising or lowering.
inline constexpr UINT kRestackMessage = WM_APP + 1;
// The surface's message that runs the control's posted tasks.
inline constexpr UINT kRunTasks = WM_APP + 0x5E;
// Posted where a window passes the focus on or names a cell in its
// WM_SETFOCUS: the system reports the window's focus after that message, so
// what has the focus is reported again once it is done.
inline constexpr UINT kAnnounceFocus = WM_APP + 0x5F;
// Posted when a text box's EDIT made for the focus has lost it.
inline constexpr UINT kGiveBackEdits = WM_APP + 0x60;

// The native controls alive now, in every toolkit of the process.
extern std::atomic<int> liveControlCount;

// The module this code is linked into: the program, or a DLL that a host loads
// and may unload again.
HINSTANCE ownModule();

int16_t shiftState();

}  // namespace paperlet::win32
