// A form description played from its text by a host: paperlet_play_json of
// the C interface and Paperlet::playJson of the Qt widget, with the player's
// rules (every call made, user actions through the widgets) and statuses.

#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>
#include <paperlet/paperlet.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cstring>
#include <optional>
#include <string>

namespace paperlet {
namespace {

// A text box with a text, then a call that fails, then another text box:
// the player goes on past the failure.
constexpr const char* kFormWithOneFailure = R"([
  ["Width", 200], ["Height", 80], ["Start"],
  ["AddTextBox"], ["tbSetDimensions", 8, 8, 120, 21], ["tbVisible", true], ["tbToolTip", "before"],
  ["Widht", 10],
  ["AddTextBox"], ["tbSetDimensions", 8, 40, 120, 21], ["tbVisible", true], ["tbToolTip", "after"],
  ["Finish"]])";

// Owns one control through the C interface for the length of a test: the constructor creates it
// and the destructor destroys it, so a test may leave early through a failed ASSERT without
// leaking the handle.
struct CControl {
    // EXPECT and not ASSERT, because a fatal assertion returns from its function with no value and
    // GoogleTest does not allow that in a constructor. dump() uses EXPECT for the same reason, as
    // it returns a string.
    CControl() { EXPECT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK); }
    ~CControl() { paperlet_destroy(c); }
    // Passes the view's length along with its pointer, so the text needs no terminating zero.
    paperlet_status play(std::string_view text) const { return paperlet_play_json(c, text.data(), text.size()); }
    std::string dump() const {
        char* text = nullptr;
        EXPECT_EQ(paperlet_dump_json(c, &text), PAPERLET_OK);
        // The text is copied before it goes back to the library through paperlet_free_string. If
        // the dump failed and left text null, the result is an empty string, and the searches in
        // the tests fail instead of reading a null pointer.
        std::string out = text ? text : "";
        paperlet_free_string(text);
        return out;
    }
    paperlet_control* c = nullptr;
};

TEST(PlayJsonC, PlaysEveryCallAndSucceedsWhenAllDo) {
    CControl form;
    ASSERT_EQ(form.play(R"([["Width", 200], ["Height", 80], ["Start"], ["AddTextBox"],
                            ["tbSetDimensions", 8, 8, 120, 21], ["tbVisible", true],
                            ["tbToolTip", "2291"], ["Finish"]])"),
              PAPERLET_OK);
    EXPECT_STREQ(paperlet_last_error(), "");
    // The quotes belong to the search: they match 2291 as a whole JSON string, not the same digits
    // inside some number.
    EXPECT_NE(form.dump().find("\"2291\""), std::string::npos);
}

TEST(PlayJsonC, GoesOnPastAFailedCallAndAnswersTheFirstFailure) {
    CControl form;
    // Replaces the 10 characters of ["Finish"] with a second failing call followed by Finish. The
    // 13 calls become 14: Widht stays the 8th, tbFontSize is the 13th and Finish the 14th.
    const std::string text = std::string(kFormWithOneFailure).replace(
        std::string(kFormWithOneFailure).find("[\"Finish\"]"), 10, R"(["tbFontSize", 99999], ["Finish"])");
    // The status is that of call 8, the first to fail; the later failure of tbFontSize appears
    // only in the count within the message.
    EXPECT_EQ(form.play(text), PAPERLET_E_UNKNOWN_NAME);
    const std::string message = paperlet_last_error();
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the text. Calls are numbered from 1.
    EXPECT_EQ(message.rfind("paperlet_play_json: call 8 (Widht): 0x80020006 Unknown name", 0), 0u) << message;
    EXPECT_NE(message.find("(and 1 more of 14 calls failed)"), std::string::npos) << message;
    const std::string dump = form.dump();
    EXPECT_NE(dump.find("\"before\""), std::string::npos);
    // This tool tip is set by call 12, so finding it shows that the calls after the failed one
    // ran.
    EXPECT_NE(dump.find("\"after\""), std::string::npos);
    // The next call that succeeds clears the message.
    EXPECT_EQ(form.play("[]"), PAPERLET_OK);
    EXPECT_STREQ(paperlet_last_error(), "");
}

TEST(PlayJsonC, RefusesWhatIsNoFormDescriptionAndPlaysNothingOfIt) {
    struct Case {
        const char* text;
        size_t length;  // of the text when SIZE_MAX
        paperlet_status status;
        const char* says;
    };
    // The fourth case passes 8 bytes, which end after [["Width and so inside the string, although
    // the text as a whole would be a valid form.
    const Case cases[] = {
        {R"([["Width", 640])", SIZE_MAX, PAPERLET_E_INVALID_ARG, "not a form description: "},
        {R"({"Width": 640})", SIZE_MAX, PAPERLET_E_INVALID_ARG, "a JSON array of calls, not an object"},
        {"", 0, PAPERLET_E_INVALID_ARG, "not a form description"},
        // Only `length` bytes are read: the array is cut short.
        {R"([["Width", 640]])", 8, PAPERLET_E_INVALID_ARG, "not a form description"},
        {"\xff\xfe", SIZE_MAX, PAPERLET_E_INVALID_ARG, "not a form description"},
    };
    for (const Case& k : cases) {
        CControl form;
        // The empty text gives its length as 0 outright; SIZE_MAX stands for the whole text up to
        // its terminating zero.
        const size_t n = k.length == SIZE_MAX ? std::strlen(k.text) : k.length;
        EXPECT_EQ(paperlet_play_json(form.c, k.text, n), k.status) << k.text;
        const std::string message = paperlet_last_error();
        EXPECT_EQ(message.rfind("paperlet_play_json: 0x80070057 ", 0), 0u) << message;
        EXPECT_NE(message.find(k.says), std::string::npos) << message;
    }
    // A text beyond the limit is refused before it is parsed.
    CControl form;
    // One byte over the limit, all spaces. Such a text holds no JSON value and would be refused by
    // the parser as well, so only the message below tells that the size was the reason.
    const std::string large(host::kMaxFormBytes + 1, ' ');
    EXPECT_EQ(paperlet_play_json(form.c, large.data(), large.size()), PAPERLET_E_INVALID_ARG);
    EXPECT_NE(std::string(paperlet_last_error()).find("the most it may have is 67108864 (64 MiB)"), std::string::npos)
        << paperlet_last_error();
    // The same bytes followed by more than `length` says: they are not read.
    const char text[] = R"([["Width", 640]]this is not read)";
    // The length given is 16, just the closed array; reading one byte further would meet the
    // trailing words and fail to parse.
    EXPECT_EQ(paperlet_play_json(form.c, text, std::strlen(R"([["Width", 640]])")), PAPERLET_OK);
}

TEST(PlayJsonC, RefusesANullTextAndAHandleThatIsNotLive) {
    CControl form;
    // A null text is a pointer error even with length 0, whereas the empty but non-null text in
    // the test above is an invalid argument.
    EXPECT_EQ(paperlet_play_json(form.c, nullptr, 0), PAPERLET_E_POINTER);
    EXPECT_NE(std::string(paperlet_last_error()).find("the text is NULL"), std::string::npos);
    EXPECT_EQ(paperlet_play_json(nullptr, "[]", 2), PAPERLET_E_POINTER);
    paperlet_control* gone = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &gone), PAPERLET_OK);
    ASSERT_EQ(paperlet_destroy(gone), PAPERLET_OK);
    // A destroyed handle is not null, so it gets the invalid argument status where the null handle
    // got the pointer status.
    EXPECT_EQ(paperlet_play_json(gone, "[]", 2), PAPERLET_E_INVALID_ARG);
}

TEST(PlayJsonC, PlaysUserActionsOnTheRealWidgets) {
    CControl form;
    EXPECT_EQ(form.play(R"([["FormType", 1], ["Finish"], ["@focus", "TotalTotal"]])"), PAPERLET_OK)
        << paperlet_last_error();
    EXPECT_NE(form.dump().find("\"focus\": \"TotalTotal\""), std::string::npos) << form.dump();
    EXPECT_EQ(form.play(R"([["@focus", "NoSuchWidget"]])"), PAPERLET_E_ELEMENT_NOT_LOADED);
}

// A form's events wait until the whole form is played, and a handler that
// destroys the control then is safe.
TEST(PlayJsonC, AHandlerMayDestroyTheControlWhenThePlayEnds) {
    // A bare handle instead of CControl, since the handler destroys the control and CControl would
    // destroy it again at the end of the test.
    paperlet_control* c = nullptr;
    ASSERT_EQ(paperlet_create(nullptr, &c), PAPERLET_OK);
    struct Seen {
        int events = 0;
        paperlet_control* c;
    } seen{0, c};
    ASSERT_EQ(paperlet_set_event_handler(
                  c,
                  [](paperlet_control* control, const paperlet_event*, void* data) {
                      auto* s = static_cast<Seen*>(data);
                      // The post-increment makes the condition true for the first event only, so
                      // the control is destroyed once however many events arrive.
                      if (s->events++ == 0) paperlet_destroy(control);
                  },
                  &seen),
              PAPERLET_OK);
    const std::string form = R"([["FormType", 1], ["Finish"], ["@focus", "TotalTotal"], ["@tab"]])";
    // The play still answers success, although its control was destroyed by the handler on the way
    // out.
    EXPECT_EQ(paperlet_play_json(c, form.data(), form.size()), PAPERLET_OK);
    EXPECT_GE(seen.events, 1);
    EXPECT_EQ(paperlet_play_json(c, "[]", 2), PAPERLET_E_INVALID_ARG);
}

TEST(PlayJsonWidget, TheCxxFormGivesEachFailure) {
    Paperlet widget;
    // Filled beforehand to show that playJson replaces the list's contents: exactly one entry is
    // expected afterwards, and none after the successful play.
    std::vector<std::string> failures{"left from before"};
    EXPECT_EQ(widget.playJson(kFormWithOneFailure, &failures), Status::UnknownName);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "playJson: call 8 (Widht): 0x80020006 Unknown name");
    EXPECT_NE(widget.dumpJson().find("\"after\""), std::string::npos);

    EXPECT_EQ(widget.playJson(R"([["Width", 200]])", &failures), Status::Success);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(widget.playJson("[[\"Width\", 200]"), Status::InvalidArgument);
    EXPECT_EQ(widget.playJson(R"([["@focus", "NoSuchWidget"]])"), Status::ElementNotLoaded);
}

// The Qt forms: a file as QFile reads it, and a QString. The example form
// played draws as the same calls made one by one through the C++ members.
TEST(PlayJsonWidget, TheQtFormsPlayAFileAndAText) {
    QFile file(QStringLiteral(PAPERLET_SOURCE_DIR "/examples/invoice.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Paperlet fromFile;
    QStringList failures{QStringLiteral("left from before")};
    EXPECT_EQ(fromFile.playJson(file.readAll(), &failures), Status::Success);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    Paperlet byMembers;
    ASSERT_EQ(byMembers.Width(640), Status::Success);
    ASSERT_EQ(byMembers.Height(392), Status::Success);
    ASSERT_EQ(byMembers.Start(), Status::Success);
    ASSERT_EQ(byMembers.AddTextBox(), Status::Success);
    ASSERT_EQ(byMembers.tbSetDimensions(8, 8, 120, 21), Status::Success);
    ASSERT_EQ(byMembers.tbVisible(true), Status::Success);
    ASSERT_EQ(byMembers.TextBox(0, QStringLiteral("Grüße")), Status::Success);
    ASSERT_EQ(byMembers.Finish(), Status::Success);
    Paperlet fromText;
    EXPECT_EQ(fromText.playJson(QStringLiteral(R"([["Width", 640], ["Height", 392], ["Start"], ["AddTextBox"],
        ["tbSetDimensions", 8, 8, 120, 21], ["tbVisible", true], ["TextBox", 0, "Grüße"], ["Finish"]])")),
              Status::Success);
    // QImage compares size and pixels, so the two ways of building the form must draw identically,
    // including the non-ASCII text that came through a QString.
    EXPECT_EQ(fromText.renderImage(), byMembers.renderImage());

    // The array itself is valid JSON, but its one element is a number and not a call, so the
    // failure names call 1 and not the whole text.
    EXPECT_EQ(fromText.playJson(QStringLiteral("[5]"), &failures), Status::InvalidArgument);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("playJson: call 1: 0x80070057 Invalid argument: a call is")))
        << failures[0].toStdString();
}

}  // namespace
}  // namespace paperlet
