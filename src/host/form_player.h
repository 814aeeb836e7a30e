#pragma once
// The form player: a form description is a JSON array of calls, each call an
// array of the member name and its arguments in interface order, the assigned
// value of a property put last:
//
//   [["Width", 640], ["Start"], ["AddTextBox"], ["tbSetDimensions", 8, 8, 120, 21],
//    ["AddTrans", "A-100", "Bolts", "pcs", 2, 0.5, null, 1, 0.19, 1.19], ["Finish"]]
//
// Arguments: an integer that fits becomes a 32-bit integer, any other number a
// double; true and false the Booleans -1 and 0; a string a UTF-16 text; null an
// omitted optional argument. An array or object argument fails the call with
// BadVarType.
//
// Calls whose name starts with '@' are user actions, performed on the real
// widgets through the toolkit's event path:
//   ["@focus", "Qty", 5]                 focus row 5 of the Qty column
//   ["@focus", "TotalTotal"]             a widget without a row
//   ["@key", "Qty", 5, "Down"]           a key: Left, Up, Right, Down, Tab, Enter or a
//   ["@key", "TotalTotal", null, 39, "Shift"]   virtual-key code; Shift optional
//   ["@tab"], ["@tab", "Shift"]          the Tab key, wherever the focus is
//   ["@scroll", 3]                       move the grid's scroll bar to 3
//   ["@doubleclick", "Qty", 2]           a double click on a cell
//
// A malformed call fails with a message and playing goes on.

#include <paperlet/interface.h>
#include <paperlet/status.h>
#include <paperlet/variant.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet {
class HostAccess;
}

namespace paperlet::host {

// Exit statuses of the `paperlet` command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCallFailed = 1;
inline constexpr int kExitBadForm = 2;  // also usage errors

struct CallResult {
    std::string member;  // the call's name as written, empty when it has none
    Status status = Status::Success;
    std::string detail;  // why a malformed call failed; empty otherwise
    // The argument that failed, counting from 1, and its value as the form
    // writes it ("'312.40'"); 0 when the status names no one argument.
    size_t argument = 0;
    std::string value;
};

struct PlayResult {
    std::vector<CallResult> calls;  // one per call of the form, in order
    bool anyFailed() const;
};

// The largest form description the player reads, in bytes (64 MiB). A
// larger file, or a pipe that goes on past it, is refused as a whole.
inline constexpr size_t kMaxFormBytes = size_t(64) << 20;

// The deepest nesting of arrays and objects a form description may have. A
// form needs two (the list of calls, each call), and arguments are scalars;
// a deeper text is refused before it is parsed, at the bracket past the limit.
inline constexpr size_t kMaxFormNesting = 64;

// A form description read and checked to be an array: one JSON text and
// nothing after it but white space. A NUL byte anywhere is refused. On failure `error`
// says why, with the parser's position for malformed JSON.
//
// A number too large for a double (`1e400`) is valid JSON; it is read as the
// infinite double it overflows to, so that the member it reaches answers
// with its own status (Overflow for an integer parameter).
struct LoadedForm {
    bool ok = false;
    std::string error;
    nlohmann::json calls = nlohmann::json::array();
};

LoadedForm parseForm(std::string_view text);
// Reads a regular file or a pipe of at most kMaxFormBytes; a device, a
// socket or a directory is refused without reading it.
LoadedForm readForm(const std::filesystem::path& path);

// One JSON argument as the variant the dispatch receives; nothing for an
// array or an object, which stand for no variant type.
std::optional<Variant> argumentOf(const nlohmann::json& value);

// Play every call of the array `calls` in order against `target`. User actions need `toolkit`; without
// one they fail with NotImplemented.
PlayResult play(const nlohmann::json& calls, Interface& target, HostAccess* toolkit);
CallResult playCall(const nlohmann::json& call, Interface& target, HostAccess* toolkit);

// A form description played from its text, as the C interface and the Qt
// widget play one: every call in order, going on past those that fail.
// `status` is Success when every call succeeded, else the status of the
// first that failed; a text that is no form description (malformed JSON, no
// array, larger than kMaxFormBytes) plays nothing and is InvalidArgument.
// `failures` holds a line for each failure, named after `where`:
// "WHERE: call 3 (Widht): 0x80020006 Unknown name".
struct PlayedText {
    Status status = Status::Success;
    size_t calls = 0;  // the calls played
    std::vector<std::string> failures;
    // Each failed call beside its line in `failures`: its number from 1 (0
    // for a text that is no form description), its name and status.
    struct Failed {
        size_t number = 0;
        std::string member;
        Status status = Status::Success;
    };
    std::vector<Failed> failed;
};
PlayedText playFormText(std::string_view text, Interface& target, HostAccess* toolkit, std::string_view where);

// kExitSuccess, or kExitCallFailed when any call failed.
int exitStatus(const PlayResult& result);

// "FORM.json: call 12 (tbSetDimensions): 0x800A017C Invalid property value",
// "FORM.json: call 352 (TextBox): argument 2 '312.40': 0x80020005 Type mismatch";
// `number` counts from 1.
std::string describeFailure(std::string_view formName, size_t number, const CallResult& call);

// "0x800A017C"
std::string statusHex(Status s);

}  // namespace paperlet::host
