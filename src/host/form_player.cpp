// The form player: reads a form description and plays its calls through the
// dispatch interface, and its user actions through the toolkit's event path.

#include "host/form_player.h"

#include "core/float_chars.h"

#include "platform/host_access.h"
#include "platform/input_policy.h"
#include "platform/utf.h"

#include <paperlet/members.h>


#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace paperlet::host {

using nlohmann::json;

namespace {

// Words for the error details, article included, so that they can follow "not" or "is" in a
// sentence. The three number kinds of the JSON library share one phrase, because the form's author
// sees only a number. The return after the switch covers a value outside the enumerators.
const char* typeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a Boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
    }
    return "something else";
}

CallResult malformed(std::string member, Status status, std::string detail) {
    return CallResult{std::move(member), status, std::move(detail), 0, {}};
}

// A whole number that fits 32 bits, or nothing.
std::optional<int32_t> wholeNumber(const json& v) {
    // True for signed and unsigned integers alike, but not for a number the parser stored as
    // floating point: 3 passes, 3.0 and 3e0 give nothing.
    if (v.is_number_integer()) {
        // The unsigned kind is checked on its own: read as int64_t, a value above the signed
        // 64-bit range would wrap to a negative one and could pass the range test.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u <= uint64_t(std::numeric_limits<int32_t>::max())) return int32_t(u);
            return std::nullopt;
        }
        const int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) return int32_t(i);
    }
    return std::nullopt;
}

// Folds only the ASCII letters, so the comparison doesn't depend on the locale; bytes of other
// characters have to match exactly.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<int> keyCode(const json& v) {
    if (v.is_string()) {
        if (const int code = keyNamed(v.get_ref<const std::string&>())) return code;
        return std::nullopt;
    }
    if (auto n = wholeNumber(v); n && *n >= 0 && *n <= 0xFFFF) return *n;
    return std::nullopt;
}

// The widget of a user action: its name and, for an array element, its row.
struct Target {
    std::string name;
    // Empty when the row is left out or null. Its sign and upper bound are not checked here: a row
    // of -1 is passed on to the toolkit call.
    std::optional<int32_t> index;
};

// Reads the name at call[at] and the row at call[at + 1]. On failure it returns nothing and fills
// `error`, which the caller reports as InvalidArgument; on success `error` stays untouched.
std::optional<Target> target(const json& call, size_t at, std::string& error) {
    if (call.size() <= at || !call[at].is_string() || call[at].get_ref<const std::string&>().empty()) {
        error = "the widget name must follow the action, as a string";
        return std::nullopt;
    }
    Target t{call[at].get<std::string>(), std::nullopt};
    // A missing row and a null one mean the same. Null is needed where another element follows, as
    // in ["@key", "Name", null, "Tab"], whose key is always at index 3.
    if (call.size() > at + 1 && !call[at + 1].is_null()) {
        t.index = wholeNumber(call[at + 1]);
        if (!t.index) {
            error = std::string("the row must be a whole number or null, not ") + typeName(call[at + 1]);
            return std::nullopt;
        }
    }
    return t;
}

// The optional modifier at call[at]: absent or null for none, "Shift" for Shift.
std::optional<bool> shiftAt(const json& call, size_t at) {
    // There are three outcomes: false for no modifier, true for Shift, and an empty optional for
    // anything else. Callers must therefore test whether a value is present before they use the
    // value itself, since a present false is valid.
    if (call.size() <= at || call[at].is_null()) return false;
    if (call[at].is_string() && sameWord(call[at].get_ref<const std::string&>(), "Shift")) return true;
    return std::nullopt;
}

CallResult userAction(const std::string& action, const json& call, HostAccess* toolkit) {
    std::string error;
    if (sameWord(action, "@focus")) {
        if (call.size() > 3) return malformed(action, Status::BadParamCount, "expected [\"@focus\", name, row]");
        auto t = target(call, 1, error);
        if (!t) return malformed(action, Status::InvalidArgument, error);
        if (!toolkit) return malformed(action, Status::NotImplemented, "user actions need a toolkit");
        return {action, toolkit->userFocus(t->name, t->index), {}, 0, {}};
    }
    if (sameWord(action, "@key")) {
        if (call.size() < 4 || call.size() > 5)
            return malformed(action, Status::BadParamCount, "expected [\"@key\", name, row or null, key, \"Shift\"]");
        auto t = target(call, 1, error);
        if (!t) return malformed(action, Status::InvalidArgument, error);
        const std::optional<int> key = keyCode(call[3]);
        if (!key)
            return malformed(action, Status::InvalidArgument,
                             "the key must be Left, Up, Right, Down, Tab, Enter or a virtual-key code from 0 to 65535");
        const std::optional<bool> shift = shiftAt(call, 4);
        if (!shift) return malformed(action, Status::InvalidArgument, "the only modifier is \"Shift\"");
        if (!toolkit) return malformed(action, Status::NotImplemented, "user actions need a toolkit");
        return {action, toolkit->userKey(t->name, t->index, *key, *shift), {}, 0, {}};
    }
    if (sameWord(action, "@tab")) {
        if (call.size() > 2) return malformed(action, Status::BadParamCount, "expected [\"@tab\"] or [\"@tab\", \"Shift\"]");
        const std::optional<bool> shift = shiftAt(call, 1);
        if (!shift) return malformed(action, Status::InvalidArgument, "the only modifier is \"Shift\"");
        if (!toolkit) return malformed(action, Status::NotImplemented, "user actions need a toolkit");
        return {action, toolkit->userTab(*shift), {}, 0, {}};
    }
    if (sameWord(action, "@scroll")) {
        if (call.size() != 2) return malformed(action, Status::BadParamCount, "expected [\"@scroll\", value]");
        const std::optional<int32_t> value = wholeNumber(call[1]);
        if (!value) return malformed(action, Status::InvalidArgument, "the scroll value must be a whole number");
        if (!toolkit) return malformed(action, Status::NotImplemented, "user actions need a toolkit");
        return {action, toolkit->userScroll("InvoiceVScroll", *value), {}, 0, {}};
    }
    if (sameWord(action, "@doubleclick")) {
        if (call.size() > 3) return malformed(action, Status::BadParamCount, "expected [\"@doubleclick\", name, row]");
        auto t = target(call, 1, error);
        if (!t) return malformed(action, Status::InvalidArgument, error);
        if (!toolkit) return malformed(action, Status::NotImplemented, "user actions need a toolkit");
        return {action, toolkit->userDoubleClick(t->name, t->index), {}, 0, {}};
    }
    return malformed(action, Status::UnknownName,
                     "the user actions are @focus, @key, @tab, @scroll and @doubleclick");
}

// Says "or more" because readForm stops reading soon after the limit is passed, so the count may
// be that of the part read and not of the whole input.
std::string tooLarge(std::uintmax_t bytes) {
    return "the form description has " + std::to_string(bytes) + " bytes or more; the most it may have is " +
           std::to_string(kMaxFormBytes) + " (64 MiB)";
}

// A number of the form text that no double holds: the how-manieth number of
// the text it is, counted from 0, and its sign.
struct OverflowingNumber {
    size_t ordinal = 0;
    bool negative = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `t` is a number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    if (i >= t.size() || !isDigit(t[i])) return false;
    if (t[i] == '0') {
        ++i;
    } else {
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i >= t.size() || !isDigit(t[i])) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= t.size() || !isDigit(t[i])) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    return i == t.size();
}

// Whether a JSON number is too large for a double, as opposed to one that
// reads as a double or that is too small for one and reads as zero.
bool overflowsDouble(std::string_view t) {
    double value = 0;
    const char* first = t.data() + (t.front() == '-' ? 1 : 0);
    const auto [ptr, ec] = floatchars::fromChars(first, t.data() + t.size(), value);
    (void)ptr;
    // Out of range is reported for numbers that are too large and too small alike, so the rest
    // works out from the digits which of the two it is.
    if (ec != std::errc::result_out_of_range) return false;
    // Out of range either way: the magnitude is 0.d... times ten to `scale`.
    const size_t expAt = t.find_first_of("eE");
    const std::string_view mantissa = t.substr(0, expAt);
    int64_t exponent = 0;
    if (expAt != std::string_view::npos) {
        size_t i = expAt + 1;
        const bool minus = t[i] == '-';
        if (t[i] == '+' || t[i] == '-') ++i;
        // The cap keeps a long exponent from overflowing int64_t. At 2^40 it still outweighs any
        // count of digits a form within the size limit can hold, so the sign of the final sum
        // stays right.
        for (; i < t.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), int64_t(1) << 40);
        if (minus) exponent = -exponent;
    }
    const size_t point = mantissa.find('.');
    const int64_t intDigits = int64_t(point == std::string_view::npos ? mantissa.size() : point) -
                              (mantissa.front() == '-' ? 1 : 0);
    int64_t leading = 0;  // zeros before the first significant digit, the point not counted
    for (char c : mantissa) {
        if (c == '-' || c == '.') continue;
        if (c != '0') break;
        ++leading;
    }
    // The sum is the power of ten with the mantissa written as 0.d..., d being the first
    // significant digit. For 1e400 it is 1 - 0 + 400 = 401, too large; for 0.001e-400 it is 1 - 3
    // - 400 = -402, too small. As the number is known to be out of range, the sign alone decides.
    return intDigits - leading + exponent > 0;
}

// The numbers of `text` that overflow a double, in order. When there are any,
// `patched` is the text with each of them written as a zero, padded to its
// length so that the parser's positions stay those of the text.
std::vector<OverflowingNumber> findOverflowingNumbers(std::string_view text, std::string& patched) {
    std::vector<OverflowingNumber> found;
    size_t ordinal = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !isDigit(c)) continue;
        // Takes the longest run of characters a number may contain. In valid JSON a number is
        // followed by white space, a comma or a closing bracket, so the run is exactly the number;
        // something like 1-2 becomes one run that is no number.
        size_t end = i;
        while (end < text.size() && (isDigit(text[end]) || std::string_view("+-.eE").find(text[end]) != std::string_view::npos))
            ++end;
        const std::string_view token = text.substr(i, end - i);
        // A run that is no JSON number makes the parse fail anyway.
        if (isJsonNumber(token)) {
            if (overflowsDouble(token)) {
                // The copy is made at the first overflow only, so a form without any leaves
                // `patched` empty and costs no second text.
                if (found.empty()) patched.assign(text);
                found.push_back({ordinal, token.front() == '-'});
                // For example, 1e400 becomes a 0 and four spaces. Equal length also keeps `i`, an
                // index into `text`, valid in `patched` for the later replacements.
                patched.replace(i, token.size(), "0" + std::string(token.size() - 1, ' '));
            }
            // Counts every number, overflowing or not: in [1, 1e999, -2e999] the entries found
            // have ordinals 1 and 2.
            ++ordinal;
        }
        // The loop's own increment then lands on the character after the run, which may be a quote
        // that opens a string.
        i = end - 1;
    }
    return found;
}

// Where the byte at `at` is, as the parser's messages say it.
std::string position(std::string_view text, size_t at) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + " (byte " +
           std::to_string(at + 1) + ")";
}

// What the parser would not stop at, found before it runs: a NUL byte, which
// it takes for the end of the text and so would silently drop what follows,
// and nesting deeper than kMaxFormNesting, which would cost it time and
// memory by the depth before any error. Empty when there is neither.
std::string findUnreadable(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') return "parse error at " + position(text, i) + ": a NUL byte; a form description is text";
        if (inString) {
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\0')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxFormNesting)
                return "parse error at " + position(text, i) + ": arrays and objects nested deeper than " +
                       std::to_string(kMaxFormNesting);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return "";
}

// Takes a value's arrays and objects apart from the innermost out. The
// parser's own way of destroying a value allocates, which cannot be done
// while memory has run out; this frees without allocating.
void dismantle(json& v) {
    if (v.is_array()) {
        json::array_t& a = v.get_ref<json::array_t&>();
        while (!a.empty()) {
            dismantle(a.back());
            a.pop_back();
        }
    } else if (v.is_object()) {
        json::object_t& o = v.get_ref<json::object_t&>();
        while (!o.empty()) {
            dismantle(o.begin()->second);
            o.erase(o.begin());
        }
    }
}

// Builds the form's value as the parser reads it, so that a parse that runs
// out of memory leaves a value that dismantle() can take apart. Each number
// of `overflows` (by its place among the numbers) becomes the infinity it
// overflows to; the text has a zero in its place.
class FormBuilder {
public:
    explicit FormBuilder(const std::vector<OverflowingNumber>& overflows) : overflows_(overflows) {}

    json root;
    std::string error;

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(json::number_integer_t v) { return number(v); }
    bool number_unsigned(json::number_unsigned_t v) { return number(v); }
    bool number_float(json::number_float_t v, const std::string&) { return number(v); }
    bool string(json::string_t& v) { return add(std::move(v)); }
    bool binary(json::binary_t&) { return false; }  // JSON text has none
    bool start_object(size_t) { return open(json::object()); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(json::array()); }
    bool end_array() { return close(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

private:
    template <typename T>
    bool number(T v) {
        if (next_ < overflows_.size() && overflows_[next_].ordinal == ordinal_) {
            const bool negative = overflows_[next_++].negative;
            ++ordinal_;
            return add(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
        }
        ++ordinal_;
        return add(v);
    }
    json* place(json v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *open_.back();
        if (top.is_array()) {
            top.get_ref<json::array_t&>().push_back(std::move(v));
            return &top.get_ref<json::array_t&>().back();
        }
        json& slot = top.get_ref<json::object_t&>()[key_];
        slot = std::move(v);
        return &slot;
    }
    bool add(json v) {
        place(std::move(v));
        return true;
    }
    // A container stays where it was put while it is open: only the
    // innermost open one grows.
    bool open(json v) {
        open_.push_back(place(std::move(v)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    const std::vector<OverflowingNumber>& overflows_;
    size_t next_ = 0, ordinal_ = 0;
    std::vector<json*> open_;
    std::string key_;
};

}  // namespace

// Turns a JSON value into a call argument. An empty optional means the kind has no counterpart, as
// with arrays and objects; a JSON null is a valid argument and gives a default Variant.
std::optional<Variant> argumentOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return Variant();
        case json::value_t::boolean: return Variant::fromBool(v.get<bool>());
        case json::value_t::number_integer: {
            const int64_t i = v.get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
                return Variant(int32_t(i));
            // An integer outside 32 bits is passed as a double: -3000000000 arrives as
            // -3000000000.0. Beyond 2^53 the conversion may round.
            return Variant(double(i));
        }
        case json::value_t::number_unsigned: {
            const uint64_t u = v.get<uint64_t>();
            // The parser stores integers without a minus sign as unsigned, so ordinary values such
            // as 5 come through here; 2147483647 is the last one kept as an integer and 2147483648
            // becomes a double.
            if (u <= uint64_t(std::numeric_limits<int32_t>::max())) return Variant(int32_t(u));
            return Variant(double(u));
        }
        case json::value_t::number_float: return Variant(v.get<double>());
        case json::value_t::string: return Variant(toUtf16(v.get_ref<const std::string&>()));
        default: return std::nullopt;
    }
}

// False for an empty list, so a form without calls counts as a success.
bool PlayResult::anyFailed() const {
    for (const CallResult& c : calls)
        if (failed(c.status)) return true;
    return false;
}

LoadedForm parseForm(std::string_view text) {
    LoadedForm form;
    if (text.size() > kMaxFormBytes) {
        form.error = tooLarge(text.size());
        return form;
    }
    if (std::string unreadable = findUnreadable(text); !unreadable.empty()) {
        form.error = std::move(unreadable);
        return form;
    }
    std::string patched;
    std::vector<OverflowingNumber> overflows;
    std::optional<FormBuilder> built;
    try {
        // The numbers the parser refuses are read as a zero in the patched
        // text, and the builder puts back the infinity each overflows to.
        overflows = findOverflowingNumbers(text, patched);
        const std::string_view read = overflows.empty() ? text : std::string_view(patched);
        built.emplace(overflows);
        if (!json::sax_parse(read.begin(), read.end(), &*built)) {
            form.error = built->error;
            dismantle(built->root);
            return form;
        }
        form.calls = std::move(built->root);
    } catch (const std::bad_alloc&) {
        if (built) dismantle(built->root);
        form.calls = json::array();
        form.error = "out of memory: the system refused what reading the form needs";
        return form;
    }
    if (!form.calls.is_array()) {
        form.error = std::string("a form description is a JSON array of calls, not ") + typeName(form.calls);
        form.calls = json::array();
        return form;
    }
    form.ok = true;
    return form;
}

// Checks the kind of file before opening it, then the size, then reads in chunks and hands the
// text to parseForm. Each failure returns early with `error` filled.
LoadedForm readForm(const std::filesystem::path& path) {
    LoadedForm form;
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A failed status query is treated as a missing file on purpose: neither is refused below, so
    // the open is attempted and its errno supplies the reason in the message.
    const std::filesystem::file_type type = ec ? std::filesystem::file_type::not_found : st.type();
    if (type == std::filesystem::file_type::directory) {
        form.error = "cannot read the file: it is a directory";
        return form;
    }
    // A device such as /dev/zero would be read for ever, or would wait for a
    // terminal; a pipe ends, and is read no further than the limit.
    const bool regular = type == std::filesystem::file_type::regular;
    if (!regular && type != std::filesystem::file_type::fifo && type != std::filesystem::file_type::not_found) {
        form.error = "cannot read the file: it is not a regular file or a pipe";
        return form;
    }
    if (regular) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // Spares reading a file already known to be too large. If the size can't be had, the error
        // is passed over, since the reading loop enforces the limit as well.
        if (!ec && size > kMaxFormBytes) {
            form.error = tooLarge(size);
            return form;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        form.error = std::string("cannot read the file: ") + std::strerror(errno);
        return form;
    }
    // One byte past the limit tells a file that is too large from one that
    // just reaches it.
    std::string text;
    constexpr size_t kChunk = size_t(1) << 16;
    // A short read at the end of the input sets the stream's fail state and ends the loop. With
    // exactly the limit read, one more round runs: it either gets nothing, and the form is
    // accepted, or gets more and the check below refuses it.
    while (in && text.size() <= kMaxFormBytes) {
        const size_t at = text.size();
        text.resize(at + kChunk);
        in.read(text.data() + at, std::streamsize(kChunk));
        // Cuts the chunk down to the bytes that arrived; otherwise the last one would leave zero
        // bytes after the text and the parse would fail.
        text.resize(at + size_t(in.gcount()));
    }
    // Tests bad() and not fail(), because reaching the end of the file in mid-chunk sets the fail
    // bit too.
    if (in.bad()) {
        form.error = "cannot read the file";
        return form;
    }
    if (text.size() > kMaxFormBytes) {
        form.error = tooLarge(text.size());
        return form;
    }
    return parseForm(text);
}

std::string printable(std::string_view name);

namespace {

// An argument as the form writes it, for a message: a text in quotes, cut
// to a length a terminal shows.
std::string writtenValue(const json& value) {
    if (value.is_string()) return "'" + printable(value.get_ref<const std::string&>()) + "'";
    // A number beyond a double's range was read as the infinity it overflows to.
    if (value.is_number_float() && std::isinf(value.get<double>())) return value.get<double>() > 0 ? "infinity" : "-infinity";
    return printable(value.dump());
}

// Names the argument a failed call's status is about, where one can tell:
// the first that does not convert to its parameter's type with that
// status, or else the value a property put assigns, which is what a put
// checks once its indexes have converted.
void blameArgument(CallResult& result, const json& call, const std::vector<Variant>& args) {
    const MemberInfo* member = findMember(result.member);
    if (!member || args.size() > member->params.size()) return;
    const Status s = result.status;
    if (s != Status::TypeMismatch && s != Status::Overflow && s != Status::InvalidPropertyValue) return;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].isEmpty()) continue;
        Variant converted;
        if (coerce(args[i], member->params[i].type, converted) == s) {
            result.argument = i + 1;
            result.value = writtenValue(call[i + 1]);
            return;
        }
    }
    if (member->kind == MemberKind::PropertyPut && args.size() == member->params.size() &&
        !args.back().isEmpty()) {
        result.argument = args.size();
        result.value = writtenValue(call[args.size()]);
    }
}

}  // namespace

CallResult playCall(const json& call, Interface& target, HostAccess* toolkit) {
    if (!call.is_array())
        return malformed("", Status::InvalidArgument,
                         std::string("a call is an array of the member name and its arguments, not ") + typeName(call));
    if (call.empty() || !call[0].is_string())
        return malformed("", Status::InvalidArgument, "a call starts with the member name, as a string");
    const std::string& name = call[0].get_ref<const std::string&>();
    if (!name.empty() && name[0] == '@') return userAction(name, call, toolkit);

    std::vector<Variant> args;
    args.reserve(call.size() - 1);
    for (size_t i = 1; i < call.size(); ++i) {
        std::optional<Variant> v = argumentOf(call[i]);
        if (!v)
            return malformed(name, Status::BadVarType,
                             "argument " + std::to_string(i) + " is " + typeName(call[i]) +
                                 "; arguments are numbers, Booleans, strings or null");
        args.push_back(std::move(*v));
    }
    CallResult result{name, invoke(target, name, args), {}, 0, {}};
    if (failed(result.status)) blameArgument(result, call, args);
    return result;
}

// A failed call doesn't stop the ones after it. There is one result per call, in the form's order,
// so a position in the results is the position in the form. A value that is no array yields no
// results.
PlayResult play(const json& calls, Interface& target, HostAccess* toolkit) {
    PlayResult result;
    if (!calls.is_array()) return result;
    result.calls.reserve(calls.size());
    for (const json& call : calls) result.calls.push_back(playCall(call, target, toolkit));
    return result;
}

PlayedText playFormText(std::string_view text, Interface& target, HostAccess* toolkit, std::string_view where) {
    PlayedText played;
    const LoadedForm form = parseForm(text);
    if (!form.ok) {
        played.status = Status::InvalidArgument;
        played.failures.push_back(std::string(where) + ": " + statusHex(played.status) + " " +
                                  std::string(statusMessage(played.status)) +
                                  ": not a form description: " + form.error);
        played.failed.push_back({0, {}, played.status});
        return played;
    }
    size_t number = 0;
    for (const json& call : form.calls) {
        const CallResult r = playCall(call, target, toolkit);
        ++number;
        if (!failed(r.status)) continue;
        if (!failed(played.status)) played.status = r.status;
        played.failures.push_back(describeFailure(where, number, r));
        played.failed.push_back({number, r.member, r.status});
    }
    played.calls = number;
    return played;
}

int exitStatus(const PlayResult& result) { return result.anyFailed() ? kExitCallFailed : kExitSuccess; }

std::string statusHex(Status s) {
    char buf[16];
    // Always at least eight digits, padded with zeros; a negative status shows its 32-bit two's
    // complement pattern. With the prefix and the terminator that takes 11 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(s));
    return buf;
}

// A name from the form as it may go to a terminal: no control characters, and
// not longer than a member name can be by much.
std::string printable(std::string_view name) {
    constexpr size_t kLongest = 64;
    // The limit counts bytes, not characters, so the cut may fall inside a UTF-8 sequence; it is
    // then moved back to the sequence's first byte. If a three-byte character fills bytes 63 to
    // 65, the cut goes from 64 to 63 and the character is left out whole.
    size_t cut = std::min(name.size(), kLongest);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    std::string out;
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
    for (char c : name.substr(0, cut)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (cut < name.size()) out += "...";
    return out;
}

std::string describeFailure(std::string_view formName, size_t number, const CallResult& call) {
    std::string line(formName);
    line += ": call " + std::to_string(number);
    if (!call.member.empty()) line += " (" + printable(call.member) + ")";
    if (call.argument) line += ": argument " + std::to_string(call.argument) + " " + call.value;
    line += ": " + statusHex(call.status) + " " + std::string(statusMessage(call.status));
    if (!call.detail.empty()) line += ": " + call.detail;
    return line;
}

}  // namespace paperlet::host
