// The windows of the calling thread, top-level and child, counted by walking
// them: Wine answers GetGuiResources with 0, so the tests that check that a
// control leaves no window behind count them this way.
#pragma once

#include <windows.h>

namespace paperlet::test {
namespace detail {

// Enumeration callbacks need the platform's calling convention, which a
// lambda does not have on 32-bit Windows.
inline BOOL CALLBACK countChildWindow(HWND, LPARAM n) {
    ++*reinterpret_cast<int*>(n);
    return TRUE;
}

inline BOOL CALLBACK countThreadWindow(HWND h, LPARAM n) {
    ++*reinterpret_cast<int*>(n);
    EnumChildWindows(h, &countChildWindow, n);
    return TRUE;
}

}  // namespace detail

inline int windowsOfThread() {
    int n = 0;
    EnumThreadWindows(GetCurrentThreadId(), &detail::countThreadWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

}  // namespace paperlet::test
