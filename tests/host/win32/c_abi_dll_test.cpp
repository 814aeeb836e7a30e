// paperlet.dll exports the same C interface as libpaperlet.so: a host loads
// it, builds a form through it and reads the native widgets back.

#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The empty braces zero the whole variant first, so fields that a caller does not set never hold
// leftover stack bytes.
paperlet_variant i4(int32_t v) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_I4;
    a.value.i4 = v;
    return a;
}

// Only the pointer is stored, so the characters must outlive the variant. The calls here pass
// string literals, which live for the whole run. The length of -1 stands in for a count, as none
// is taken of the text.
paperlet_variant text(const char* s) {
    paperlet_variant a{};
    a.vt = PAPERLET_VT_UTF8;
    a.length = -1;
    a.value.utf8 = s;
    return a;
}

// Copies the text into a std::string before handing the buffer back through paperlet_free_string,
// so callers own nothing of the library's. EXPECT rather than ASSERT, because ASSERT cannot be
// used in a function that returns a value; after a failed dump the null check still gives an empty
// string.
std::string dump(paperlet_control* c) {
    char* json = nullptr;
    EXPECT_EQ(paperlet_dump_json(c, &json), PAPERLET_OK);
    std::string out = json ? json : "";
    paperlet_free_string(json);
    return out;
}

TEST(CInterfaceDll, BuildsAFormAndReadsItBack) {
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    ASSERT_NE(c, nullptr);

    const paperlet_variant width = i4(320);
    EXPECT_EQ(paperlet_invoke(c, "Width", &width, 1), PAPERLET_OK);
    EXPECT_EQ(paperlet_invoke(c, "FormType", nullptr, 0), PAPERLET_E_BAD_PARAM_COUNT);
    EXPECT_EQ(paperlet_invoke(c, "AddTextBox", nullptr, 0), PAPERLET_OK);
    const paperlet_variant box[] = {i4(8), i4(8), i4(120), i4(20)};
    EXPECT_EQ(paperlet_invoke(c, "tbSetDimensions", box, 4), PAPERLET_OK);
    const paperlet_variant tip = text("A <b>tip</b> & more");
    EXPECT_EQ(paperlet_invoke(c, "tbToolTip", &tip, 1), PAPERLET_OK);
    // 70000 does not fit in 16 bits and would wrap to 4464 (70000 - 65536). The call has to fail
    // instead of storing the wrapped number.
    const paperlet_variant big = i4(70000);
    EXPECT_EQ(paperlet_invoke(c, "tbTabIndex", &big, 1), PAPERLET_E_OVERFLOW);  // 16 bits
    EXPECT_NE(std::string(paperlet_last_error()).find("Overflow"), std::string::npos);
    EXPECT_EQ(paperlet_invoke(c, "NoSuchMember", nullptr, 0), PAPERLET_E_UNKNOWN_NAME);

    // By slot and by dispatch id: the same member as by name.
    const paperlet_variant height = i4(200);
    // Slots are counted from 1 up to and including the member count, which leaves 0 free to mean
    // that the name was not found. The ASSERT below stops the test before slot 0 could be invoked.
    int32_t heightSlot = 0;
    for (int32_t s = 1; s <= paperlet_member_count(); ++s)
        if (std::string(paperlet_member_name(s)) == "Height") heightSlot = s;
    ASSERT_GT(heightSlot, 0);
    EXPECT_EQ(paperlet_invoke_slot(c, heightSlot, &height, 1), PAPERLET_OK);
    EXPECT_EQ(paperlet_invoke_dispid(c, paperlet_member_dispid(heightSlot), &height, 1), PAPERLET_OK);

    const std::string d = dump(c);
    EXPECT_NE(d.find("\"width\": 320"), std::string::npos);
    EXPECT_NE(d.find("\"height\": 200"), std::string::npos);
    EXPECT_NE(d.find("A <b>tip</b> & more"), std::string::npos);

    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    const std::string png = std::string(path) + "paperlet-dll-test.png";
    ASSERT_EQ(paperlet_render_png(c, png.c_str(), 1.0), PAPERLET_OK);
    std::FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed so that a short read fails the letter checks instead of comparing indeterminate
    // bytes. A PNG signature carries the letters P, N, G in bytes 1 to 3, after a first byte that
    // is not ASCII.
    unsigned char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
    // Closed before the delete, since Windows refuses to delete a file that is still open through
    // fopen.
    std::fclose(f);
    DeleteFileA(png.c_str());
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');

    // Starts as a non-null value so that the null check below proves the call wrote to it, even
    // though it reports that it is not implemented.
    void* widget = reinterpret_cast<void*>(1);
    EXPECT_EQ(paperlet_qwidget(c, &widget), PAPERLET_E_NOT_IMPLEMENTED);
    EXPECT_EQ(widget, nullptr);
    EXPECT_EQ(paperlet_process_events(), PAPERLET_OK);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    // The handle is already destroyed here, and the second call must answer with a status.
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_E_INVALID_ARG);
}

// A form description played in the DLL, user actions on the native controls
// included, with the player's statuses.
TEST(CInterfaceDll, PlaysAFormDescription) {
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    // The misspelt Widht is deliberate. It is the eighth call counting from 1, which is the number
    // the error text must give. The calls after it still run: the dump shows the focus set by the
    // last one, while the returned status is that of the failed call.
    const std::string form = R"([["Width", 320], ["Height", 200], ["FormType", 1], ["Start"], ["AddTextBox"],
        ["tbSetDimensions", 8, 8, 120, 20], ["tbToolTip", "played"], ["Widht", 1], ["Finish"],
        ["@focus", "TotalTotal"]])";
    EXPECT_EQ(paperlet_play_json(c, form.data(), form.size()), PAPERLET_E_UNKNOWN_NAME);
    EXPECT_EQ(std::string(paperlet_last_error()), "paperlet_play_json: call 8 (Widht): 0x80020006 Unknown name");
    const std::string d = dump(c);
    EXPECT_NE(d.find("\"played\""), std::string::npos);
    EXPECT_NE(d.find("\"focus\": \"TotalTotal\""), std::string::npos);
    EXPECT_EQ(paperlet_play_json(c, "[[", 2), PAPERLET_E_INVALID_ARG);
    EXPECT_EQ(paperlet_play_json(c, nullptr, 0), PAPERLET_E_POINTER);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
}

TEST(CInterfaceDll, EmbedsInTheHostsWindow) {
    // STATIC is a system window class, so nothing has to be registered. Without WS_VISIBLE the
    // window stays off the screen.
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(host, &c), PAPERLET_OK);
    // The control's surface is a child of the host's window.
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    EXPECT_STREQ(cls, L"PaperletSurface");
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    // Checked before the host is destroyed, because DestroyWindow takes child windows with it and
    // would hide a surface that the control left behind.
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
    DestroyWindow(host);

    paperlet_control* none = nullptr;
    EXPECT_EQ(paperlet_create(reinterpret_cast<void*>(0x1234), &none), PAPERLET_E_INVALID_ARG);
    EXPECT_EQ(none, nullptr);
}

// A grid of 3 rows over a store of 5 slots, 4 of them holding lines.
paperlet_control* gridForm() {
    // The caller receives the control and has to see that it is destroyed, either directly or from
    // an event handler.
    paperlet_control* c = nullptr;
    EXPECT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    struct Call {
        const char* member;
        std::vector<paperlet_variant> args;
    };
    const paperlet_variant r8 = [] {
        paperlet_variant a{};
        a.vt = PAPERLET_VT_R8;
        a.value.r8 = 2;
        return a;
    }();
    std::vector<Call> calls = {{"Width", {i4(640)}},
                               {"Height", {i4(300)}},
                               {"FormType", {i4(1)}},
                               {"AddTransaction", {}},
                               {"tDisplayLines", {i4(3)}},
                               {"tSetDimensions", {i4(10), i4(20), i4(600)}},
                               {"TransactionCount", {i4(5)}}};
    // With 3 rows over 5 slots the grid can scroll by 2 at most (5 - 3), and at that point its
    // last row shows the empty fifth slot.
    for (int n = 0; n < 4; ++n)
        calls.push_back({"AddTrans", {text("A"), text("Item"), text("pcs"), r8, r8, r8, r8, r8, r8}});
    calls.push_back({"Finish", {}});
    for (const Call& call : calls)
        EXPECT_EQ(paperlet_invoke(c, call.member, call.args.data(), call.args.size()), PAPERLET_OK)
            << call.member << ": " << paperlet_last_error();
    return c;
}

// Passed to the handler as its data pointer, so it must stay alive while events can still arrive.
// destroyAt names the event kind at which the handler destroys the control.
struct Heard {
    std::vector<std::string> events;
    int destroyAt = 0;
};

// Turns an event into one line of text, reading only the union member that belongs to its kind.
// Kinds without a case are recorded by name alone, so an unexpected event still shows up in the
// comparison.
void heardEvent(paperlet_control* c, const paperlet_event* e, void* data) {
    auto* heard = static_cast<Heard*>(data);
    char line[96];
    switch (e->kind) {
    case PAPERLET_EVENT_FOCUS_MOVED:
        std::snprintf(line, sizeof line, "focus_moved %s %d %d", e->data.focus_moved.widget,
                      int(e->data.focus_moved.index), int(e->data.focus_moved.line));
        break;
    case PAPERLET_EVENT_LINE_ACTIVATED:
        std::snprintf(line, sizeof line, "line_activated %s %d %d", e->data.line_activated.column,
                      int(e->data.line_activated.row), int(e->data.line_activated.line));
        break;
    case PAPERLET_EVENT_SCROLLED:
        std::snprintf(line, sizeof line, "scrolled %d %d", int(e->data.scrolled.value), int(e->data.scrolled.first_line));
        break;
    default: std::snprintf(line, sizeof line, "%s", paperlet_event_name(e->kind)); break;
    }
    // Recorded before the destroy below, so the event that triggers it is in the list too. Nothing
    // after the destroy touches the control or the event.
    heard->events.push_back(line);
    if (heard->destroyAt == e->kind) {
        EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
    }
}

// Through the native controls' messages: the user actions send WM_KEYDOWN
// and the mouse's messages to the grid's window.
TEST(CInterfaceDll, TellsTheEventsOfTheUsersKeysAndClicks) {
    paperlet_control* c = gridForm();
    Heard heard;
    ASSERT_EQ(paperlet_set_event_handler(c, &heardEvent, &heard), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_focus(c, "Qty", 1), PAPERLET_OK);
    heard.events.clear();  // the window's first focus, then the click
    ASSERT_EQ(paperlet_user_key(c, "Qty", 1, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_key(c, "Qty", 2, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_key(c, "Qty", 2, PAPERLET_KEY_ENTER, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_key(c, "Qty", 2, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    // Row 2 now shows slot 5, which holds no line.
    ASSERT_EQ(paperlet_user_key(c, "Qty", 2, PAPERLET_KEY_ENTER, 0), PAPERLET_OK);
    ASSERT_EQ(paperlet_user_double_click(c, "Tax", 0), PAPERLET_OK);
    const std::vector<std::string> expected = {"focus_moved Qty 2 3",       "scrolled 1 2",
                                               "focus_moved Qty 2 4",       "line_activated Qty 2 4",
                                               "scrolled 2 3",              "focus_moved Qty 2 -1",
                                               "focus_moved Tax 0 3",       "line_activated Tax 0 3"};
    EXPECT_EQ(heard.events, expected);
    EXPECT_EQ(paperlet_destroy(c), PAPERLET_OK);
}

TEST(CInterfaceDll, AHandlerMayDestroyTheControl) {
    paperlet_control* c = gridForm();
    Heard heard{{}, PAPERLET_EVENT_SCROLLED};
    // Focused before the handler is set, so this focus change is not in the recorded list.
    ASSERT_EQ(paperlet_user_focus(c, "Unit", 2), PAPERLET_OK);
    ASSERT_EQ(paperlet_set_event_handler(c, &heardEvent, &heard), PAPERLET_OK);
    // The control is destroyed inside this call, which must still return OK. The focus_moved that
    // follows a scroll in the test above does not arrive here.
    ASSERT_EQ(paperlet_user_key(c, "Unit", 2, PAPERLET_KEY_DOWN, 0), PAPERLET_OK);
    EXPECT_EQ(heard.events, std::vector<std::string>{"scrolled 1 2"});
    EXPECT_EQ(paperlet_user_key(c, "Unit", 2, PAPERLET_KEY_DOWN, 0), PAPERLET_E_INVALID_ARG);
}

}  // namespace
