// A member call through the C interface that succeeds allocates nothing: no
// message, no copy of its arguments (but a UTF-8 text, to UTF-16, when it is
// longer than a short string holds) and nothing to find the member by. The
// program counts every operator new made on a thread that asks for it, which
// is why it is a program of its own.

#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {

// Both counters are thread-local, so what other threads allocate during a measured call is not
// counted. Their constant initial values need no run-time setup, so operator new can read them
// however early it is called.
thread_local bool tCounting = false;
thread_local size_t tAllocations = 0;

}  // namespace

// Replaces the global allocator for the whole program. malloc(0) may return null, which would read
// here as being out of memory, so a size of 0 asks for 1 byte. The count goes up before malloc is
// tried.
void* operator new(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// The memory came from malloc, so each form of delete must hand it to free; the sized forms ignore
// the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

paperlet_variant i2(int16_t v) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_I2;
    a.value.i2 = v;
    return a;
}

paperlet_variant i4(int32_t v) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_I4;
    a.value.i4 = v;
    return a;
}

paperlet_variant r8(double v) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_R8;
    a.value.r8 = v;
    return a;
}

paperlet_variant boolean(bool v) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_BOOL;
    a.value.boolean = v ? -1 : 0;
    return a;
}

// Stores the pointer itself, so the text must outlive the variant. The callers here pass string
// literals.
paperlet_variant utf8(const char* s) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_UTF8;
    a.length = -1;
    a.value.utf8 = s;
    return a;
}

paperlet_variant bstr(const char16_t* s) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_BSTR;
    a.length = -1;
    a.value.utf16 = reinterpret_cast<const uint16_t*>(s);
    return a;
}

// Allocations made by `f` on this thread.
size_t allocationsOf(const std::function<void()>& f) {
    // The std::function is built by the caller before counting starts, so storage it may need for
    // its captures is not charged to the call being measured.
    tAllocations = 0;
    tCounting = true;
    f();
    tCounting = false;
    return tAllocations;
}

class CInterfaceAllocations : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a started
    // control with one text box.
    void SetUp() override {
        ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
        for (const char* member : {"Start", "AddTextBox"})
            ASSERT_EQ(paperlet_invoke(c, member, nullptr, 0), PAPERLET_OK) << member;
        // The slot and the ids are looked up once here, outside the measured calls. A null pointer
        // skips the slot that no case needs.
        ASSERT_EQ(paperlet_find_member("tbForeColor", &foreColorSlot, &foreColorId), PAPERLET_OK);
        ASSERT_EQ(paperlet_find_member("tbSetDimensions", nullptr, &dimensionsId), PAPERLET_OK);
    }
    void TearDown() override { paperlet_destroy(c); }

    paperlet_control* c = nullptr;
    int32_t foreColorSlot = 0;
    uint32_t foreColorId = 0, dimensionsId = 0;
};

TEST_F(CInterfaceAllocations, ASuccessfulMemberCallAllocatesNothing) {
    // One member gets its colour in several types to exercise the conversions: 65280.0 is
    // 0x00FF00, the value that hexText spells as a literal, and redText spells 255, the same
    // number as red.
    const paperlet_variant red = i4(0x0000FF), blue16 = i2(0x7F00), green = r8(65280.0), yes = boolean(true);
    const paperlet_variant redText = utf8("255"), hexText = bstr(u"&H00FF00");
    const paperlet_variant box[] = {i4(8), r8(8.0), i2(120), i4(20)};
    struct {
        const char* what;
        std::function<paperlet_status()> call;
    } const kCases[] = {
        {"by name", [&] { return paperlet_invoke(c, "tbForeColor", &red, 1); }},
        {"by name in another letter case", [&] { return paperlet_invoke(c, "TBFORECOLOR", &red, 1); }},
        {"by dispatch id", [&] { return paperlet_invoke_dispid(c, foreColorId, &red, 1); }},
        {"by slot", [&] { return paperlet_invoke_slot(c, foreColorSlot, &red, 1); }},
        {"a 16-bit integer to a 32-bit parameter", [&] { return paperlet_invoke(c, "tbForeColor", &blue16, 1); }},
        {"a double to a 32-bit parameter", [&] { return paperlet_invoke_dispid(c, foreColorId, &green, 1); }},
        {"a Boolean", [&] { return paperlet_invoke(c, "tbPrintIt", &yes, 1); }},
        {"a number to a 16-bit parameter", [&] { return paperlet_invoke(c, "tbTabIndex", &red, 1); }},
        {"a short UTF-8 number", [&] { return paperlet_invoke(c, "tbForeColor", &redText, 1); }},
        {"a UTF-16 hexadecimal literal", [&] { return paperlet_invoke_dispid(c, foreColorId, &hexText, 1); }},
        {"a method of four arguments", [&] { return paperlet_invoke_dispid(c, dimensionsId, box, 4); }},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        // The first call may make what the control keeps for good.
        ASSERT_EQ(k.call(), PAPERLET_OK) << paperlet_last_error();
        // The loop stops at the first failure, and the status is checked after counting has ended,
        // so gtest's own allocations stay out of the count. With three calls measured, one
        // allocation per call would show as 3.
        paperlet_status status = PAPERLET_OK;
        EXPECT_EQ(allocationsOf([&] {
                      for (int i = 0; i < 3 && status == PAPERLET_OK; ++i) status = k.call();
                  }),
                  0u);
        EXPECT_EQ(status, PAPERLET_OK);
        EXPECT_STREQ(paperlet_last_error(), "");
    }
}

}  // namespace
