// The DLL may be unloaded only while nothing of it is held, and a control
// created and released again leaves nothing behind: no object, no window, no
// GDI or USER object, no handle.

#include "component/component_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace paperlet::test {
namespace {

TEST(Lifetime, TheDllStaysWhileAnythingOfItIsHeld) {
    ASSERT_EQ(canUnloadNow(), S_OK);
    const struct {
        const char* what;
        // Takes something of the DLL, releases the control, and returns what
        // still holds the DLL.
        Ref<IUnknown> (*hold)();
    } kHolders[] = {
        {"the control", [] { return createPaperlet().query<IUnknown>(IID_IUnknown); }},
        {"its connection point",
         [] {
             Ref<IConnectionPointContainer> c = createPaperlet().query<IConnectionPointContainer>(IID_IConnectionPointContainer);
             Ref<IConnectionPoint> point;
             EXPECT_EQ(c->FindConnectionPoint(DIID___Paperlet, point.put()), S_OK);
             return point.query<IUnknown>(IID_IUnknown);
         }},
        {"an enumerator of its connection points",
         [] {
             Ref<IConnectionPointContainer> c = createPaperlet().query<IConnectionPointContainer>(IID_IConnectionPointContainer);
             Ref<IEnumConnectionPoints> e;
             EXPECT_EQ(c->EnumConnectionPoints(e.put()), S_OK);
             return e.query<IUnknown>(IID_IUnknown);
         }},
        {"a class factory",
         [] {
             Ref<IClassFactory> f;
             EXPECT_EQ(CoGetClassObject(CLSID_Paperlet, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                        reinterpret_cast<void**>(f.put())),
                       S_OK);
             return f.query<IUnknown>(IID_IUnknown);
         }},
    };
    for (const auto& h : kHolders) {
        SCOPED_TRACE(h.what);
        Ref<IUnknown> held = h.hold();
        ASSERT_TRUE(held);
        EXPECT_EQ(canUnloadNow(), S_FALSE);
        held.reset();
        EXPECT_EQ(canUnloadNow(), S_OK);
    }
    // A server lock holds it without any reference.
    Ref<IClassFactory> f;
    ASSERT_EQ(CoGetClassObject(CLSID_Paperlet, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(f.put())),
              S_OK);
    EXPECT_EQ(f->LockServer(TRUE), S_OK);
    f.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ASSERT_EQ(CoGetClassObject(CLSID_Paperlet, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(f.put())),
              S_OK);
    EXPECT_EQ(f->LockServer(FALSE), S_OK);
    f.reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

struct Counts {
    DWORD gdi = 0, user = 0, handles = 0;
    int windows = 0;
    size_t heapBytes = 0;
};

// The bytes in use in every heap of the process.
size_t heapBytes() {
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    size_t total = 0;
    for (DWORD i = 0; i < n && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY e{};
        while (HeapWalk(heaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += e.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

// A window procedure's calling convention, which a lambda does not have on
// 32-bit Windows.
BOOL CALLBACK countWindow(HWND, LPARAM n) {
    ++*reinterpret_cast<int*>(n);
    return TRUE;
}

Counts counts() {
    Counts c;
    c.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    c.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    GetProcessHandleCount(GetCurrentProcess(), &c.handles);
    EnumThreadWindows(GetCurrentThreadId(), &countWindow, reinterpret_cast<LPARAM>(&c.windows));
    c.heapBytes = heapBytes();
    return c;
}

// A small form on every native kind, then the control's release.
void playSmallForm() {
    Ref<_Paperlet> p = createPaperlet();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->put_Width(320), S_OK);
    EXPECT_EQ(p->put_Height(200), S_OK);
    EXPECT_EQ(p->put_FormType(1), S_OK);
    EXPECT_EQ(p->Start(), S_OK);
    EXPECT_EQ(p->AddTextBox(), S_OK);
    EXPECT_EQ(p->tbSetDimensions(8, 8, 120, 20), S_OK);
    EXPECT_EQ(p->put_tbFontName(Text(L"Arial")), S_OK);
    EXPECT_EQ(p->put_tbToolTip(Text(L"Date")), S_OK);
    EXPECT_EQ(p->put_tbVisible(VARIANT_TRUE), S_OK);
    EXPECT_EQ(p->AddLabel(), S_OK);
    EXPECT_EQ(p->llSetDimensions(8, 40, 120, 20), S_OK);
    EXPECT_EQ(p->put_llVisible(VARIANT_TRUE), S_OK);
    EXPECT_EQ(p->put_Label(0, Text(L"Date")), S_OK);
    EXPECT_EQ(p->put_TextBox(0, Text(L"2024-03-14")), S_OK);
    EXPECT_EQ(p->Finish(), S_OK);
}

TEST(Lifetime, AThousandControlsLeaveNothingBehind) {
    for (int i = 0; i < 20; ++i) playSmallForm();  // and what the platform keeps once made
    const Counts before = counts();
    for (int i = 0; i < 1000 && !::testing::Test::HasFailure(); ++i) {
        // A new control makes its surface and fonts at once, and a window for
        // a widget when it is first shown.
        Ref<_Paperlet> p = createPaperlet();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->put_Width(320), S_OK);
        if (i % 100 == 0) playSmallForm();
    }
    const Counts after = counts();
    EXPECT_EQ(canUnloadNow(), S_OK);
    EXPECT_EQ(after.windows, before.windows);
    // A leak of one object a control would show as a thousand.
    EXPECT_LE(after.gdi, before.gdi + 16);
    EXPECT_LE(after.user, before.user + 16);
    EXPECT_LE(after.handles, before.handles + 16);
    // Where the platform counts none of these (Wine counts no GDI or USER
    // objects and no handles), the heaps show a leak: a control's widgets and
    // their state take tens of kilobytes.
    EXPECT_LE(after.heapBytes, before.heapBytes + 4u * 1024 * 1024);
    std::printf("gdi %lu -> %lu, user %lu -> %lu, handles %lu -> %lu, windows %d -> %d, heap bytes %zu -> %zu\n",
                before.gdi, after.gdi, before.user, after.user, before.handles, after.handles, before.windows,
                after.windows, before.heapBytes, after.heapBytes);
}

}  // namespace
}  // namespace paperlet::test
