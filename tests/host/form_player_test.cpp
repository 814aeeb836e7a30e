// The form player: how JSON arguments become variants, how user actions and
// malformed calls are handled, and what a form as a whole comes to.

#include "host/form_player.h"
#include "host/qt/paperlet_internal.h"

#include <paperlet/PaperletWidget.h>
#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace paperlet::host {
namespace {

using nlohmann::json;

// Records the member that ran and its coerced arguments.
class RecordingInterface : public Interface {
public:
    // Empty until a member runs, so the refusal tests read an empty name as proof that the call
    // was stopped before it reached the interface. A later call overwrites both fields; nothing
    // accumulates.
    std::string member;
    std::vector<Variant> args;

// Including members.def expands this macro once per entry, turning the entry into an override that
// stores its own name and parameters. __VA_OPT__ leaves the initialiser list empty for a member
// without parameters. The overrides return Success, so any other status seen in these tests comes
// from the player and not from the member.
#define PAPERLET_MEMBER(s, name, kind, dispid, ...)                                            \
    Status name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) override {                     \
        member = #name;                                                                        \
        args = std::vector<Variant>{__VA_OPT__(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__))}; \
        return Status::Success;                                                                \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER
};

// How the number is written and how large it is both count: an integer within 32 signed bits
// becomes an int32_t, while a larger one or one with a decimal point becomes a double. A null
// gives the empty Variant, which is a different value from the empty string.
TEST(FormPlayerArguments, MapJsonValuesToVariants) {
    struct {
        const char* json;
        Variant expected;
    } const kCases[] = {
        {"640", Variant(int32_t(640))},
        {"-2147483648", Variant(int32_t(INT32_MIN))},
        {"2147483647", Variant(int32_t(INT32_MAX))},
        {"2147483648", Variant(2147483648.0)},      // does not fit 32 bits
        {"-2147483649", Variant(-2147483649.0)},
        {"18446744073709551615", Variant(18446744073709551615.0)},
        {"2.5", Variant(2.5)},
        {"2.0", Variant(2.0)},                      // written as a float, stays one
        {"true", Variant::boolean(-1)},
        {"false", Variant::boolean(0)},
        {"null", Variant()},
        {"\"\"", Variant(std::u16string())},
        {"\"Gr\\u00f6\\u00dfe 10 \\u20ac\"", Variant(u"Gr\u00f6\u00dfe 10 \u20ac")},
        {"\"\xF0\x9F\x93\x84 A|B\"", Variant(u"\U0001F4C4 A|B")},  // a character beyond 16 bits: a surrogate pair
    };
    for (const auto& c : kCases) {
        const std::optional<Variant> v = argumentOf(json::parse(c.json));
        // Stops here on an empty optional, because the next line dereferences it.
        ASSERT_TRUE(v.has_value()) << c.json;
        EXPECT_EQ(*v, c.expected) << c.json;
    }
    // Arrays and objects have no variant form. Inside a call the same two kinds end as BadVarType,
    // as the refusal test below shows.
    EXPECT_FALSE(argumentOf(json::parse("[1]")).has_value());
    EXPECT_FALSE(argumentOf(json::parse("{\"a\": 1}")).has_value());
}

TEST(FormPlayerArguments, ReachTheMemberInInterfaceOrderWithTheValueLast) {
    RecordingInterface t;
    const CallResult r = playCall(json::parse(R"(["AddTrans", "A-1", null, "pcs", 2, 10.5, null, 21, 1.68, 22.68])"),
                                  t, nullptr);
    ASSERT_EQ(r.status, Status::Success);
    EXPECT_EQ(t.member, "AddTrans");
    // A null takes the type of its parameter: the second argument arrives as an empty text and the
    // sixth as 0.0. The whole numbers 2 and 21 arrive as doubles because the parameters are
    // doubles.
    const std::vector<Variant> expected = {Variant(u"A-1"), Variant(u""), Variant(u"pcs"), Variant(2.0),
                                           Variant(10.5),   Variant(0.0), Variant(21.0),   Variant(1.68),
                                           Variant(22.68)};
    EXPECT_EQ(t.args, expected);

    // A Boolean goes to an integer parameter as -1; a float is rounded half to even.
    ASSERT_EQ(playCall(json::parse(R"(["tbSetDimensions", true, 2.5, 3.5, "40"])"), t, nullptr).status,
              Status::Success);
    // Half to even sends 2.5 down to 2 and 3.5 up to 4, so rounding half up would fail on the
    // second value. The text "40" is converted to a number as well.
    const std::vector<Variant> dims = {Variant(int32_t(-1)), Variant(int32_t(2)), Variant(int32_t(4)),
                                       Variant(int32_t(40))};
    EXPECT_EQ(t.args, dims);
}

// Conversion is finished before the member is called, so one bad argument means that the member
// does not run at all. A null is refused here for Width, although AddTrans above takes it for
// several of its parameters.
TEST(FormPlayerArguments, RefuseWhatTheMemberCannotTake) {
    struct {
        const char* call;
        // Two different limits give Overflow: 3000000000 does not fit 32 signed bits, while 40000
        // does and is still refused, so the parameter of tbFontSize has a narrower range than that
        // of Width.
        Status expected;
    } const kCases[] = {
        {R"(["Width", [640]])", Status::BadVarType},
        {R"(["Width", {"value": 640}])", Status::BadVarType},
        {R"(["AddTrans", "A", [], 1])", Status::BadVarType},
        {R"(["Width", 3000000000])", Status::Overflow},  // a double that no 32-bit value holds
        {R"(["tbFontSize", 40000])", Status::Overflow},
        {R"(["Width", "wide"])", Status::TypeMismatch},
        {R"(["Width", null])", Status::ParamNotOptional},
        {R"(["Width"])", Status::BadParamCount},
        {R"(["Width", 1, 2])", Status::BadParamCount},
        {R"(["NoSuchMember", 1])", Status::UnknownName},
        {R"(["", 1])", Status::UnknownName},
    };
    for (const auto& c : kCases) {
        // A new recorder for each case, so that a member name left by an earlier case cannot be
        // taken for this one's.
        RecordingInterface t;
        const CallResult r = playCall(json::parse(c.call), t, nullptr);
        EXPECT_EQ(r.status, c.expected) << c.call;
        EXPECT_TRUE(t.member.empty()) << c.call << " reached " << t.member;
    }
}

TEST(FormPlayerFailures, NameTheArgumentThatDidNotConvert) {
    struct {
        const char* call;
        // Counted from 1 after the member name, so the "x" in tbSetDimensions 1, 2, 3, "x" is
        // argument 4. Zero means that the failure is not tied to a value that can be named.
        size_t argument;
        // Texts stand in single quotes and numbers do not, so a message can tell '40' from 40.
        const char* value;
    } const kCases[] = {
        {R"(["Width", "wide"])", 1, "'wide'"},
        {R"(["tbSetDimensions", 1, 2, 3, "x"])", 4, "'x'"},
        {R"(["Width", 3000000000])", 1, "3000000000"},
        {R"(["tbFontSize", 40000])", 1, "40000"},
        {R"(["Width", 1e400])", 1, "infinity"},
        {R"(["Width", null])", 0, ""},  // not optional: no value to name
        {R"(["NoSuchMember", "x"])", 0, ""},
    };
    for (const auto& c : kCases) {
        RecordingInterface t;
        // The case goes through parseForm and not json::parse, because the JSON library throws on
        // 1e400 while parseForm turns it into an infinity. The brackets make a form of the single
        // call.
        const LoadedForm f = parseForm(std::string("[") + c.call + "]");
        ASSERT_TRUE(f.ok) << c.call;
        const CallResult r = playCall(f.calls[0], t, nullptr);
        EXPECT_EQ(r.argument, c.argument) << c.call;
        EXPECT_EQ(r.value, c.value) << c.call;
    }
}

// No toolkit is passed, yet a badly shaped user action is reported for its arguments and not as
// NotImplemented: the shape is checked before the toolkit is needed. The next test covers
// well-formed actions in the same setting.
TEST(FormPlayerMalformedCalls, FailWithAMessageAndPlayingGoesOn) {
    struct {
        const char* call;
        Status expected;
        // A part of the message that must be present; the rest of the wording is free to change.
        const char* detailMentions;
    } const kCases[] = {
        {R"(5)", Status::InvalidArgument, "array"},
        {R"("Width")", Status::InvalidArgument, "array"},
        {R"(null)", Status::InvalidArgument, "array"},
        {R"({"member": "Width"})", Status::InvalidArgument, "array"},
        {R"([])", Status::InvalidArgument, "member name"},
        {R"([640, "Width"])", Status::InvalidArgument, "member name"},
        {R"(["@key", "Qty", 0, "Sideways"])", Status::InvalidArgument, "Left, Up, Right, Down, Tab"},
        {R"(["@key", "Qty", 0, 70000])", Status::InvalidArgument, "virtual-key"},
        {R"(["@key", "Qty", 0, "Down", "Ctrl"])", Status::InvalidArgument, "Shift"},
        {R"(["@key", "Qty", 0])", Status::BadParamCount, "@key"},
        {R"(["@key", "Qty", "first", "Down"])", Status::InvalidArgument, "row"},
        {R"(["@key", "Qty", 1.5, "Down"])", Status::InvalidArgument, "row"},
        {R"(["@focus"])", Status::InvalidArgument, "widget name"},
        {R"(["@focus", 5])", Status::InvalidArgument, "widget name"},
        {R"(["@focus", "Qty", 1, 2])", Status::BadParamCount, "@focus"},
        {R"(["@scroll"])", Status::BadParamCount, "@scroll"},
        {R"(["@scroll", "down"])", Status::InvalidArgument, "whole number"},
        {R"(["@scroll", 4294967296])", Status::InvalidArgument, "whole number"},
        {R"(["@tab", "Shift", "Shift"])", Status::BadParamCount, "@tab"},
        {R"(["@tab", "Alt"])", Status::InvalidArgument, "Shift"},
        {R"(["@click", "Qty", 0])", Status::UnknownName, "@tab, @scroll and @doubleclick"},
    };
    for (const auto& c : kCases) {
        RecordingInterface t;
        // The good call behind the malformed one shows that playing goes on: both must have a
        // result, and FormType must have reached the recorder.
        const json form = json::array({json::parse(c.call), json::parse(R"(["FormType", 1])")});
        const PlayResult r = play(form, t, nullptr);
        ASSERT_EQ(r.calls.size(), 2u) << c.call;
        EXPECT_EQ(r.calls[0].status, c.expected) << c.call;
        EXPECT_NE(r.calls[0].detail.find(c.detailMentions), std::string::npos)
            << c.call << ": " << r.calls[0].detail;
        EXPECT_EQ(r.calls[1].status, Status::Success) << "the call after " << c.call;
        EXPECT_EQ(t.member, "FormType");
        // The success of the last call does not hide the earlier failure.
        EXPECT_EQ(exitStatus(r), kExitCallFailed);
    }
}

// The counterpart of the malformed actions: these pass the argument checks and fail for want of a
// toolkit. The null in the @key call stands where the row goes, for a widget that has none.
TEST(FormPlayerMalformedCalls, WellFormedUserActionsWithoutAToolkitAreNotImplemented) {
    RecordingInterface t;
    for (const char* call : {R"(["@focus", "Qty", 0])", R"(["@key", "TotalTotal", null, "Down", "Shift"])",
                             R"(["@tab"])", R"(["@scroll", 3])"}) {
        EXPECT_EQ(playCall(json::parse(call), t, nullptr).status, Status::NotImplemented) << call;
    }
}

TEST(FormPlayerFailures, AreDescribedWithTheirNumberMemberAndMessage) {
    // The braces fill a CallResult in the order member, status, detail, argument, value. The call
    // number is printed as it is passed in, so counting from 1 is left to the caller.
    EXPECT_EQ(describeFailure("form.json", 12, {"tbSetDimensions", Status::InvalidPropertyValue, {}, 0, {}}),
              "form.json: call 12 (tbSetDimensions): 0x800A017C Invalid property value");
    EXPECT_EQ(describeFailure("f.json", 3, {"@key", Status::InvalidArgument, "bad key", 0, {}}),
              "f.json: call 3 (@key): 0x80070057 Invalid argument: bad key");
    // Without a member name the parentheses are left out altogether.
    EXPECT_EQ(describeFailure("f.json", 1, {"", Status::InvalidArgument, "not an array", 0, {}}),
              "f.json: call 1: 0x80070057 Invalid argument: not an array");
    // The argument part appears here because the argument number is not zero; the cases above pass
    // 0 and their lines go straight from the member to the status.
    EXPECT_EQ(describeFailure("f.json", 352, {"TextBox", Status::TypeMismatch, {}, 2, "'312.40'"}),
              "f.json: call 352 (TextBox): argument 2 '312.40': 0x80020005 Type mismatch");
    // A name from the form cannot put control characters on the terminal.
    const std::string line = describeFailure("f.json", 2, {"\x1b[2JWidth\n", Status::UnknownName, {}, 0, {}});
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// -- Whole forms ---------------------------------------------------------------

TEST(FormPlayerForms, AreJsonArraysOfCalls) {
    using namespace std::string_view_literals;
    struct {
        std::string_view text;  // "..."sv where it holds a NUL byte
        bool ok;
        // Positions count from 1. "[[\"Start\"]," has 11 characters, so its error is at column 12,
        // just past the end. The column restarts on a new line but the byte does not: in the
        // two-line NUL case, 10 characters and a newline make 11 bytes, then the quote and the a,
        // which puts the NUL at column 3 and byte 14.
        const char* errorMentions;
    } const kCases[] = {
        {"[]", true, ""},
        {"  [[\"Start\"], [\"Finish\"]]\n", true, ""},
        {"", false, "parse error"},
        {"[[\"Start\"],", false, "line 1, column 12"},
        {"[[\"Start\"]\n[\"Finish\"]]", false, "line 2"},
        {"{\"calls\": []}", false, "array of calls"},
        {"\"Start\"", false, "array of calls"},
        {"42", false, "array of calls"},
        {"[1, 2] [3]", false, "parse error"},
        {"[\"\xC3\x28\"]", false, "parse error"},  // not UTF-8
        // One JSON text and nothing after it: a NUL byte does not end it.
        {"[[\"Width\",100]]\0[1,2"sv, false, "line 1, column 16 (byte 16): a NUL byte"},
        {"[[\"Width\",100]]\0"sv, false, "(byte 16): a NUL byte"},
        {"[[\"Width\",\n\"a\0b\"]]"sv, false, "line 2, column 3 (byte 14): a NUL byte"},
        {"[[\"Width\",100]] x", false, "line 1, column 17"},
        {"[[\"Width\",100]]\n\n]", false, "line 3"},
        {"[[\"Width\",100]]\r\n\t ", true, ""},
    };
    for (const auto& c : kCases) {
        const LoadedForm f = parseForm(c.text);
        EXPECT_EQ(f.ok, c.ok) << c.text;
        EXPECT_NE(f.error.find(c.errorMentions), std::string::npos) << c.text << ": " << f.error;
        // Holds for the refused texts too, so a caller can go through the calls without looking at
        // ok first.
        EXPECT_TRUE(f.calls.is_array());
    }
}

TEST(FormPlayerForms, ThatCannotBeReadSayWhy) {
    const LoadedForm missing = readForm("/nonexistent/form.json");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;

    const LoadedForm directory = readForm(std::filesystem::temp_directory_path());
    EXPECT_FALSE(directory.ok);
    EXPECT_NE(directory.error.find("directory"), std::string::npos) << directory.error;
}

TEST(FormPlayerForms, ThatAreNoFileOrTooLargeAreRefusedUnread) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "paperlet-player-test";
    std::filesystem::create_directories(dir);

    // A file one byte past the limit, sparse: the size alone refuses it.
    const std::filesystem::path large = dir / "large.json";
    // The temporary stream closes the file at the end of this statement, so the one byte is
    // written before resize_file extends the file past it.
    std::ofstream(large).put('[');
    std::filesystem::resize_file(large, kMaxFormBytes + 1);
    // A pipe is read as far as it goes.
    const std::filesystem::path pipe = dir / "pipe.json";
    // A pipe left by a run that was cut short would make mkfifo fail, since it does not replace an
    // existing path.
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until somebody opens it for reading. On this thread it
    // would wait forever, because readForm is not called until later.
    std::thread writer([&] { std::ofstream(pipe) << R"([["Width", 640]])"; });

    // /dev/zero never ends, so it has to be refused by its kind before any reading; the size limit
    // for files does not describe it.
    struct {
        std::filesystem::path path;
        bool ok;
        const char* errorMentions;
    } const kCases[] = {
        {pipe, true, ""},
        {large, false, "64 MiB"},
        {"/dev/zero", false, "not a regular file or a pipe"},
        {"/dev/null", false, "not a regular file or a pipe"},
    };
    // The checks in this loop are EXPECT and not ASSERT on purpose of the thread: returning early
    // would destroy a writer that is still joinable, which ends the whole test program.
    for (const auto& c : kCases) {
        const LoadedForm f = readForm(c.path);
        EXPECT_EQ(f.ok, c.ok) << c.path;
        EXPECT_NE(f.error.find(c.errorMentions), std::string::npos) << c.path << ": " << f.error;
    }
    // The pipe case above has let the writer open and finish. Joining comes before the directory
    // is removed, so the pipe is no longer in use.
    writer.join();
    std::filesystem::remove_all(dir);
}

TEST(FormPlayerForms, NumbersBeyondTheDoubleRangeReachTheMemberAsTheirOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    // Ten to the power of 400 written out in digits, past the largest double of about 1.8e308, so
    // that an overflow without any exponent is covered too.
    const std::string manyDigits = "1" + std::string(400, '0');
    // Overflow has two sources here. 1e400 is already infinite as a double, but 0.0001e312 is
    // 1e308, which a double holds; that one fails at the 32-bit parameter of Width.
    struct {
        std::string call;
        Status expected;
        std::optional<Variant> lastArgument;  // what the member got, when it ran
    } const kCases[] = {
        {R"(["Width", 1e400])", Status::Overflow, {}},
        {R"(["Width", -1E+400])", Status::Overflow, {}},
        {R"(["Width", 0.0001e312])", Status::Overflow, {}},
        {"[\"Width\", " + manyDigits + "]", Status::Overflow, {}},
        {R"(["tbVisible", 1e400])", Status::Success, {}},  // not zero: True
        {R"(["AddTrans", "A", null, null, 2, 1e400])", Status::Success, Variant(inf)},
        {R"(["AddTrans", "A", null, null, -1e400])", Status::Success, Variant(-inf)},
        // Too small for a double is zero, as before.
        {R"(["Width", 1e-400])", Status::Success, Variant(int32_t(0))},
        // Only numbers: the same text in a string stays a text.
        {R"(["Label", 0, "1e400"])", Status::Success, Variant(u"1e400")},
    };
    for (const auto& c : kCases) {
        // The second call puts another out-of-range number behind the case, to show that handling
        // the first number does not disturb a later one.
        const LoadedForm f = parseForm("[" + c.call + ", [\"Height\", 1e999]]");
        ASSERT_TRUE(f.ok) << c.call << ": " << f.error;
        ASSERT_EQ(f.calls.size(), 2u);
        EXPECT_EQ(f.calls[1][1].get<double>(), inf) << c.call;
        RecordingInterface t;
        EXPECT_EQ(playCall(f.calls[0], t, nullptr).status, c.expected) << c.call;
        if (c.lastArgument) {
            // Calling back() on an empty vector is undefined, so this has to stop the test first.
            ASSERT_FALSE(t.args.empty()) << c.call;
            EXPECT_EQ(t.args.back(), *c.lastArgument) << c.call;
        }
    }

    // Each infinity reaches the member in its own place among the others.
    const LoadedForm f = parseForm(R"([["AddTrans", "A", null, null, 1e400, 2, -1e400]])");
    ASSERT_TRUE(f.ok) << f.error;
    RecordingInterface t;
    ASSERT_EQ(playCall(f.calls[0], t, nullptr).status, Status::Success);
    // Six values fill nine parameters: the first five go to places 0 to 4, the last one to place
    // 8, and the places between are left to defaults. This is why back() above finds the final
    // value of a shorter call.
    ASSERT_EQ(t.args.size(), 9u);
    EXPECT_EQ(t.args[3], Variant(inf));
    EXPECT_EQ(t.args[4], Variant(2.0));
    EXPECT_EQ(t.args[8], Variant(-inf));

    // Parse errors after such a number keep their places in the text.
    const LoadedForm bad = parseForm("[[\"Width\", 1e400], oops]");
    // The text before oops is 19 characters long, so the error belongs at column 20 of the text as
    // it was given. A replacement of 1e400 by something longer or shorter would show up as a
    // shifted column.
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("column 20"), std::string::npos) << bad.error;
}

// Nesting up to the limit is read, and its calls refused one by one; deeper
// nesting is refused at once, at the bracket past the limit, whatever
// follows it (64 MiB of brackets would otherwise cost the parser seconds and
// gigabytes).
TEST(FormPlayerForms, DeeplyNestedInputIsRefusedPastTheLimit) {
    // Builds a form whose first call is nested to the given depth, counting the form's own
    // bracket. Depth 3 gives [[[]], ["FormType", 2]]. The depth must be at least 2 for the result
    // to be well formed.
    const auto nested = [](size_t depth) {
        return "[" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ", [\"FormType\", 2]]";
    };
    const LoadedForm f = parseForm(nested(kMaxFormNesting));
    ASSERT_TRUE(f.ok) << f.error;
    RecordingInterface t;
    const PlayResult r = play(f.calls, t, nullptr);
    ASSERT_EQ(r.calls.size(), 2u);
    // The nested call parses, but its first element is an array and not a member name, so it fails
    // alone and FormType still runs.
    EXPECT_EQ(r.calls[0].status, Status::InvalidArgument);
    EXPECT_EQ(r.calls[1].status, Status::Success);

    // The last text has four brackets inside a string, which do not count, and then enough braces
    // to pass the limit on top of two open brackets. It also lacks a comma before the first brace,
    // and the nesting message is still expected, so the depth is judged ahead of the grammar.
    const std::string kDeeper[] = {nested(kMaxFormNesting + 1), std::string(1 << 20, '['),
                                   "[[\"x\", \"[[[[\"" + std::string(kMaxFormNesting, '{') + "]]"};
    for (const std::string& text : kDeeper) {
        const LoadedForm deep = parseForm(text);
        EXPECT_FALSE(deep.ok);
        EXPECT_NE(deep.error.find("nested deeper than 64"), std::string::npos) << deep.error;
        EXPECT_TRUE(deep.calls.empty());
    }
    // Brackets in a text are no nesting.
    EXPECT_TRUE(parseForm("[[\"tbToolTip\", \"" + std::string(1000, '[') + "\\\"\"]]").ok);
}

// A form the process has not the memory to read is refused with a message
// that says so, and the process lives on to say it: in a child process whose
// address space ends 64 MiB past what it uses, a form that takes far more.
TEST(FormPlayerForms, AFormThatMemoryCannotHoldIsRefusedWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces the sanitizer with this macro and Clang through __has_feature. The latter sits
    // in an #if of its own, because a compiler without it could not evaluate the expression.
    GTEST_SKIP() << "the address sanitizer needs the address space a limit would take";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The rest of the body is still compiled in this branch; the skip returns before it runs.
    GTEST_SKIP() << "the address sanitizer needs the address space a limit would take";
#endif
#endif
    std::string wide = "[[\"Width\"";
    // Eight million elements are 16 MB of text, but as parsed values of typically 16 bytes they
    // need about 128 MB, well past the 64 MiB of headroom.
    for (int i = 0; i < 8'000'000; ++i) wide += ",1";
    wide += "]]";
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    // The first field of statm is the total size of the address space in pages. It is read after
    // the text was built, so the text is part of the measured use and does not eat into the
    // headroom.
    ASSERT_TRUE(statm >> pages);
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    // The limit could not be taken back once the hard value is lowered, so it is set in a child
    // and the test process keeps its own address space.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit r{limit, limit};
        // The child leaves through _exit, so it neither flushes output buffers copied from the
        // parent nor runs the parent's exit handlers. Its code is 3 when the limit could not be
        // set, 0 when the form was refused as expected and 1 for any other outcome.
        if (setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
        const LoadedForm f = parseForm(wide);
        _exit(!f.ok && f.error.find("out of memory") != std::string::npos && f.calls.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An allocation failure that nobody catches would abort the child, and the signal would be
    // named here.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(FormPlayerForms, ExitStatusSaysWhetherAnyCallFailed) {
    RecordingInterface t;
    EXPECT_EQ(exitStatus(play(json::parse(R"([["Width", 640], ["Start"]])"), t, nullptr)), kExitSuccess);
    // A form without calls has nothing that could fail and counts as a success.
    EXPECT_EQ(exitStatus(play(json::array(), t, nullptr)), kExitSuccess);
    EXPECT_EQ(exitStatus(play(json::parse(R"([["Width", 640], ["Nope"], ["Start"]])"), t, nullptr)),
              kExitCallFailed);
}

// -- User actions on the real widgets -----------------------------------------

class FormPlayerUserActions : public ::testing::Test {
protected:
    PlayResult playText(const char* text) {
        const LoadedForm f = parseForm(text);
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one. The tests check the number of results themselves before they index them.
        EXPECT_TRUE(f.ok) << f.error;
        return play(f.calls, widget, &PaperletAccess::toolkit(widget));
    }

    // The test framework builds the fixture anew for each test, so no form state carries over. As
    // a QWidget it needs the QApplication to exist already.
    Paperlet widget;
};

TEST_F(FormPlayerUserActions, FocusAWidgetWithoutARowThroughTheToolkit) {
    // Finish shows the total boxes of a grid form, even with no rows.
    const PlayResult r = playText(R"([["FormType", 1], ["Finish"], ["@focus", "TotalTotal"]])");
    ASSERT_EQ(r.calls.size(), 3u);
    ASSERT_EQ(r.calls[1].status, Status::Success);
    EXPECT_EQ(r.calls[2].status, Status::Success);
    // A widget without a row is named plainly; a grid cell carries its row, as in "Total[5]"
    // further down.
    EXPECT_EQ(PaperletAccess::toolkit(widget).focusName(), std::optional<std::string>("TotalTotal"));
}

// An unknown name and a row that is not there give the same status, for @focus and for @key, and
// the member call after them still succeeds.
TEST_F(FormPlayerUserActions, AddressingAWidgetThatDoesNotExistFails) {
    const PlayResult r = playText(
        R"([["@focus", "NoSuchWidget"], ["@focus", "Qty", 40], ["@key", "Qty", 40, "Down"], ["FormType", 1]])");
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[0].status, Status::ElementNotLoaded);
    EXPECT_EQ(r.calls[1].status, Status::ElementNotLoaded);
    EXPECT_EQ(r.calls[2].status, Status::ElementNotLoaded);
    EXPECT_EQ(r.calls[3].status, Status::Success);
}

TEST_F(FormPlayerUserActions, ScrollMovesTheGridScrollBar) {
    const PlayResult r = playText(
        R"([["FormType", 1], ["tDisplayLines", 2], ["TransactionCount", 10], ["Finish"], ["@scroll", 3]])");
    ASSERT_EQ(r.calls.size(), 5u);
    // Calls 1 and 2 are tDisplayLines and TransactionCount, the two numbers from which the
    // expected scroll range follows.
    for (size_t i : {1u, 2u})
        if (r.calls[i].status == Status::NotImplemented) GTEST_SKIP() << r.calls[i].member << " is not built yet";
    EXPECT_EQ(r.calls[4].status, Status::Success);
    const auto bar = PaperletAccess::toolkit(widget).widgetState("InvoiceVScroll");
    ASSERT_TRUE(bar.has_value());
    // Ten stored lines less the two on display leave 8 as the furthest position, and the requested
    // 3 lies within it.
    EXPECT_EQ(bar->max, 8);
    EXPECT_EQ(bar->value, 3);
}

// A double click lands on what is painted in the middle of the cell: the
// topmost row where rows overlap, nothing past the surface's edge.
TEST_F(FormPlayerUserActions, ADoubleClickLandsOnTheTopmostCellOrOnNothing) {
    const LoadedForm invoice = readForm(std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json");
    ASSERT_TRUE(invoice.ok) << invoice.error;
    struct {
        const char* what;
        const char* dropped;  // the call left out, or null
        // The call to change and its new value; 0 leaves the invoice's own value in place.
        std::pair<const char*, int32_t> height;
        int32_t row;
        Status status;
        // The cell that has the focus afterwards, which need not be the one addressed: with all
        // rows at one top, a double click on row 5 lands on row 7. It is empty when the click was
        // refused, so a refusal must not move the focus.
        std::optional<std::string> focus;
    } const kCases[] = {
        {"rows apart", nullptr, {"Height", 0}, 5, Status::Success, "Total[5]"},
        // Without tSetDimensions every row has the grid's top.
        {"rows sharing one top", "tSetDimensions", {"Height", 0}, 5, Status::Success, "Total[7]"},
        {"a row past the surface", nullptr, {"Height", 230}, 6, Status::InvalidArgument, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Paperlet form;
        json calls = json::array();
        for (const json& call : invoice.calls) {
            // The test for null comes first, since the name is compared only when a case drops a
            // call.
            if (c.dropped && call[0] == c.dropped) continue;
            if (c.height.second && call[0] == c.height.first) {
                calls.push_back({c.height.first, c.height.second});
                continue;
            }
            calls.push_back(call);
        }
        // Added last, so that the form is complete when the click comes and back() below is the
        // result of this action.
        calls.push_back({"@doubleclick", "Total", c.row});
        const PlayResult r = play(calls, form, &PaperletAccess::toolkit(form));
        // Covers the results up to but not including the click's own, which may be a failure.
        // Written as i + 1 < size because size - 1 would wrap around for an empty result.
        for (size_t i = 0; i + 1 < r.calls.size(); ++i) ASSERT_EQ(r.calls[i].status, Status::Success) << i;
        EXPECT_EQ(r.calls.back().status, c.status);
        EXPECT_EQ(PaperletAccess::toolkit(form).focusName(), c.focus);
    }
}

}  // namespace
}  // namespace paperlet::host
