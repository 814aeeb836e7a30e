/*
 * Turns a form's calls, events and widgets into JSON by two routes meant to give the same text.
 * One builds a JSON value, with dumpWidgets gathering what dumpWidget, dumpEvent and fieldValue
 * return, and dumpText prints it. The other, writeDump, reads the same host access and sends each
 * value straight to a stream. Both print through DumpWriter, whose buffer and stack of open
 * containers settle layout, escaping and flushing. Output follows the order of the calls, so a key
 * or section changed on one route has to change at the same place on the other.
 */
#include "host/widget_dump.h"

#include "platform/host_access.h"
#include "platform/utf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace paperlet::host {

using json = Dump;

namespace {

// Surface pixels as whole numbers; the toolkit keeps them in single precision.
json pixels(float v) {
    // JSON has no number for NaN or infinity, and lround gives no defined result for them, so they
    // become null.
    if (!std::isfinite(v)) return nullptr;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. DumpWriter::pixels rounds the
    // same way, which keeps both routes equal.
    return static_cast<int64_t>(std::lround(v));
}

// The first surrogate from `from` on that is not half of a pair, or the end.
size_t loneSurrogate(std::u16string_view s, size_t from) {
    // The start must not fall inside a pair, or the second half would be reported as lone. Callers
    // start at 0 or just past a lone surrogate, which meets this.
    for (size_t i = from; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        // A high half counts as paired only if a low half follows at once, so one at the very end
        // is lone. For D83D DE00 DE00 the first two are skipped together and index 2 is returned.
        if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        return i;
    }
    return s.size();
}

// A host text as UTF-8, with each lone surrogate in the three bytes UTF-8
// would give it were it a character, so that the text written from a JSON
// value (dumpText) keeps it as the dump written as it is made does.
std::string wholeText(std::u16string_view s) {
    std::string out;
    size_t from = 0;
    for (;;) {
        // toUtf8 is handed only the stretches between lone surrogates. At the end of the text `at`
        // equals the size, so the last stretch, perhaps empty, is added and the loop returns.
        const size_t at = loneSurrogate(s, from);
        out += toUtf8(s.substr(from, at - from));
        if (at == s.size()) return out;
        const unsigned c = s[at];
        // The usual three-byte split, 4 + 6 + 6 bits: D800 becomes ED A0 80. DumpWriter::text
        // looks for just this pattern to turn it back into an escape.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
        from = at + 1;
    }
}

// The value of one dump field, null for a property without a case. writeField is its twin for the
// streamed dump, so a property added here needs the same case there.
json fieldValue(const WidgetState& w, Prop p) {
    switch (p) {
    case Prop::Visible: return w.visible;
    case Prop::Enabled: return w.enabled;
    case Prop::Left: return pixels(w.left);
    case Prop::Top: return pixels(w.top);
    case Prop::Width: return pixels(w.width);
    case Prop::Height: return pixels(w.height);
    case Prop::X1: return pixels(w.x1);
    case Prop::Y1: return pixels(w.y1);
    case Prop::X2: return pixels(w.x2);
    case Prop::Y2: return pixels(w.y2);
    case Prop::Text: return wholeText(w.text);
    case Prop::BackColor: return colorHex(w.backColor);
    case Prop::ForeColor: return colorHex(w.foreColor);
    case Prop::FontName:
        // This one property stands for the whole font. A braced list whose items are each a string
        // and a value becomes a JSON object, with its members in the order given.
        return {{"name", wholeText(w.font.name)},
                {"size", w.font.size},
                {"bold", w.font.bold},
                {"italic", w.font.italic},
                {"strikethrough", w.font.strikethrough},
                {"underline", w.font.underline}};
    case Prop::ToolTipText: return wholeText(w.toolTip);
    case Prop::Locked: return w.locked;
    case Prop::TabStop: return w.tabStop;
    case Prop::Value: return w.value;
    case Prop::Min: return w.min;
    case Prop::Max: return w.max;
    case Prop::SmallChange: return w.smallChange;
    case Prop::LargeChange: return w.largeChange;
    case Prop::Alignment: return w.alignment;
    case Prop::Shape: return w.shape;
    case Prop::BackStyle: return w.backStyle;
    case Prop::FillStyle: return w.fillStyle;
    case Prop::FillColor: return colorHex(w.fillColor);
    case Prop::BorderStyle: return w.borderStyle;
    case Prop::BorderColor: return colorHex(w.borderColor);
    case Prop::BorderWidth: return w.borderWidth;
    case Prop::TabIndex: return w.tabIndex;
    default: return nullptr;
    }
}

}  // namespace

std::string colorHex(int32_t color) {
    char buf[16];
    // The cast to unsigned keeps the bit pattern of a negative colour, so -1 prints as 0xFFFFFFFF.
    // The text takes ten characters and a terminator, well within the buffer.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(color)));
    return buf;
}

// The ordered JSON type keeps members in the order they are first assigned, so the order of these
// statements is the order of the printed keys. The field table must not repeat a key for one kind:
// here the later value would replace the earlier, while writeDump would write both.
json dumpWidget(const WidgetState& w) {
    json j = json::object();
    j["name"] = w.name;
    j["kind"] = std::string(kindName(w.kind));
    for (const DumpField& f : dumpFields())
        if (hasKind(f.kinds, w.kind)) j[std::string(f.key)] = fieldValue(w, f.prop);
    if (isFontKind(w.kind)) {
        // Both arms are wrapped in json because the conditional operator needs one common type. A
        // widget with no fit gets null for both counts, which keeps it distinct from a real count
        // of 0.
        j["lines"] = w.fit ? json(w.fit->lines) : json(nullptr);
        j["linesShown"] = w.fit ? json(w.fit->shown) : json(nullptr);
        j["missingGlyphs"] = w.missingGlyphs ? json(wholeText(*w.missingGlyphs)) : json(nullptr);
    }
    if (!isDrawing(w.kind)) j["accessibleName"] = wholeText(w.accessibleName);
    return j;
}

void EventLog::add(const ControlEvent& e) {
    // Trimming waits until 2 * kKept events are held, then leaves kKept - 1 to make room for the
    // new one. With kKept at 4096, the add that finds 8192 events drops 4097 and ends with 4096.
    // Erasing at every add once full would shift thousands of entries each time.
    if (events_.size() >= 2 * kKept) events_.erase(events_.begin(), events_.end() - (kKept - 1));
    events_.push_back(e);
}

// The result is a view into the log's own vector, oldest event first. A later add may move or
// erase the entries, so the view must be used before that.
std::span<const ControlEvent> EventLog::latest() const {
    const std::span<const ControlEvent> all(events_);
    return all.size() > kKept ? all.last(kKept) : all;
}

json dumpEvent(const ControlEvent& e) {
    // The event's kind picks its name and its list of fields; the loop below reads the values by
    // position in that list.
    const EventInfo& info = eventInfo(e.kind);
    json entry = json::object();
    entry["event"] = std::string(info.key);
    for (size_t i = 0; i < info.fields.size(); ++i) {
        const std::string key(info.fields[i].key);
        if (info.fields[i].type == EventFieldType::String) {
            // Every string field reads the same e.text, so a kind with two string fields would
            // show one text twice.
            entry[key] = e.text;
        } else {
            // The index counts all fields of the event, string ones included, so e.number must use
            // the same positions as info.fields. kNone stands for no value and is written as null,
            // not as a number.
            const int32_t n = e.number(i);
            if (n == kNone) entry[key] = nullptr;
            else entry[key] = n;
        }
    }
    return entry;
}

// Each section is built on its own and then moved in, which avoids copying whole arrays. The
// sections must be assigned in the order writeDump writes them.
json dumpWidgets(const HostAccess& toolkit, std::span<const CallResult> calls, std::span<const ControlEvent> events) {
    json out = json::object();

    json callList = json::array();
    for (const CallResult& c : calls) {
        json entry = {{"member", c.member}, {"status", statusHex(c.status)}};
        // A message appears only for a failed call: the general text of the status, then a colon
        // and the call's own detail if it has one. writeDump repeats this rule.
        if (failed(c.status)) {
            std::string message(statusMessage(c.status));
            if (!c.detail.empty()) message += ": " + c.detail;
            entry["message"] = message;
        }
        callList.push_back(std::move(entry));
    }
    out["calls"] = std::move(callList);

    json eventList = json::array();
    for (const ControlEvent& e : events) eventList.push_back(dumpEvent(e));
    out["events"] = std::move(eventList);

    out["surface"] = {{"width", pixels(toolkit.surfaceWidth())},
                      {"height", pixels(toolkit.surfaceHeight())},
                      {"backColor", colorHex(toolkit.surfaceBackColor())}};
    // Said only of a right-to-left form, so that every other dump reads as before.
    if (toolkit.rightToLeft()) out["surface"]["direction"] = "rtl";

    json widgets = json::array();
    for (const WidgetState& w : toolkit.widgetStates()) widgets.push_back(dumpWidget(w));
    out["widgets"] = std::move(widgets);

    out["tabOrder"] = toolkit.tabOrder();
    // The key is present even when nothing has the focus, with null as its value, so a reader need
    // not test for a missing key.
    if (auto focus = toolkit.focusName()) out["focus"] = *focus;
    else out["focus"] = nullptr;

    json backdrop = json::array();
    for (const BackdropRect& r : toolkit.backdrop())
        backdrop.push_back({{"x1", pixels(r.x1)},
                            {"y1", pixels(r.y1)},
                            {"x2", pixels(r.x2)},
                            {"y2", pixels(r.y2)},
                            {"color", colorHex(r.color)}});
    out["backdrop"] = std::move(backdrop);
    return out;
}


// -- The dump written as it is made ------------------------------------------------

namespace {

// Writes JSON as dumpText lays it out (two spaces a level, "key": value, no
// newline at the end), through a buffer of its own.
class DumpWriter {
public:
    // The reserve goes past the flush mark because the mark is tested only after text has been
    // added. A longer text still fits, as the string then grows.
    explicit DumpWriter(std::ostream& out) : out_(out) { buf_.reserve(kFlushAt + 4096); }
    // Sends what is still buffered. dumpText relies on this, while writeDump flushes itself first
    // to learn the outcome, which leaves nothing to send here.
    ~DumpWriter() { flush(); }
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;

    bool flush() {
        // A stream that has failed stays failed until its state is cleared, so the result of the
        // last flush also tells of an earlier write that went wrong.
        if (!buf_.empty()) out_.write(buf_.data(), std::streamsize(buf_.size()));
        buf_.clear();
        return bool(out_);
    }

    // A container opens with nothing in it; its first member decides whether
    // it is written "{}" or over several lines.
    void open(char bracket) {
        buf_ += bracket;
        // Pushing the matching closing bracket lets close work without being told which kind of
        // container it ends.
        stack_.push_back({bracket == '{' ? '}' : ']', true});
    }
    // Needs a matching open. The level is popped before indenting, so the closing bracket lines up
    // with the line that opened the container, and an empty container stays on one line as "{}" or
    // "[]".
    void close() {
        const Level level = stack_.back();
        stack_.pop_back();
        if (!level.empty) {
            buf_ += '\n';
            indent();
        }
        buf_ += level.closing;
        if (buf_.size() >= kFlushAt) flush();
    }
    // Starts the next member of the innermost container.
    // `k` is one of the dump's own keys, which need no escaping.
    void key(std::string_view k) {
        // Writes the separator, the indentation and the name but no value; exactly one value or
        // container must follow, or the JSON is broken.
        next();
        buf_ += '"';
        buf_ += k;
        buf_ += "\": ";
    }
    // The array counterpart of key: call it before each element, since the value methods write no
    // comma or line break themselves.
    void element() { next(); }

    // Adds the characters as they are, so the caller must pass a complete JSON token, quotes
    // included.
    void raw(std::string_view v) { buf_ += v; }
    void number(int64_t v) {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
        // cannot run out of room and its error code can be ignored.
        char tmp[24];
        const auto [end, ec] = std::to_chars(tmp, tmp + sizeof tmp, v);
        (void)ec;
        buf_.append(tmp, end);
    }
    void boolean(bool v) { buf_ += v ? "true" : "false"; }
    // As colorHex writes it, "0x" and eight hexadecimal digits.
    void color(int32_t v) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        char tmp[12] = {'"', '0', 'x'};
        // Takes four bits at a time from the top: the shift runs 28, 24, down to 0. Going through
        // uint32_t keeps the sign bit from spreading. The array is filled exactly: a quote, "0x",
        // eight digits and a quote, with no terminator.
        for (int i = 0; i < 8; ++i) tmp[3 + i] = kDigits[(uint32_t(v) >> (28 - 4 * i)) & 0xF];
        tmp[11] = '"';
        buf_.append(tmp, sizeof tmp);
    }
    void pixels(float v) {
        if (std::isfinite(v))
            number(std::lround(v));
        else
            buf_ += "null";
    }
    // A floating value as the JSON library writes it; the few font sizes of a
    // form are formatted once each.
    void real(double v) {
        // The test for an empty text makes the first call format its value even if that is 0,
        // which equals the initial lastReal_. NaN equals nothing, itself included, so it is
        // formatted anew each time.
        if (!(v == lastReal_ && !lastRealText_.empty())) {
            lastReal_ = v;
            lastRealText_ = json(v).dump();
        }
        buf_ += lastRealText_;
    }
    // UTF-8 text, which the library checks for bad sequences; the few texts
    // that have any are written by the library with them replaced.
    // The three bytes of a surrogate (wholeText) are written as its escape.
    void text(std::string_view s) {
        if (validUtf8(s)) {
            quoted(s);
            return;
        }
        buf_ += '"';
        size_t from = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            const bool surrogate = i + 2 < s.size() && uint8_t(s[i]) == 0xED && uint8_t(s[i + 1]) >= 0xA0 &&
                                   (uint8_t(s[i + 2]) & 0xC0) == 0x80;
            if (!surrogate && i < s.size()) continue;
            const std::string_view run = s.substr(from, i - from);
            // Each run is judged by itself, so a bad sequence in one run does not send the others
            // through the library.
            if (validUtf8(run)) {
                escaped(run);
            } else {
                // With the replace handler the library puts U+FFFD for bad bytes, where its
                // default would throw. It returns a quoted string, so the first and last
                // characters are cut off: the quotes around the whole text are written here.
                const std::string replaced = json(std::string(run)).dump(-1, ' ', false, json::error_handler_t::replace);
                buf_.append(replaced, 1, replaced.size() - 2);
            }
            if (!surrogate) break;
            // Undoes the split made in wholeText: for ED A0 80, A0 gives 20 hex, shifted to 800,
            // and D000 | 800 | 0 is D800.
            const unsigned c = 0xD000 | ((uint8_t(s[i + 1]) & 0x3F) << 6) | (uint8_t(s[i + 2]) & 0x3F);
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            buf_ += u;
            // Together with the loop's own increment this steps over all three bytes, and the next
            // run starts right after them.
            i += 2;
            from = i + 1;
        }
        buf_ += '"';
        if (buf_.size() >= kFlushAt) flush();
    }
    // A host text, UTF-16, written whole: UTF-8 for what decodes, and a lone
    // surrogate, which UTF-8 cannot carry, as its \uXXXX escape.
    void text(std::u16string_view s) {
        const size_t lone = loneSurrogate(s, 0);
        // The common case: without a lone surrogate the whole text is converted at once and
        // written without the UTF-8 check the other overload makes.
        if (lone == s.size()) {
            utf8_ = toUtf8(s);
            quoted(utf8_);
            return;
        }
        buf_ += '"';
        size_t from = 0;
        // The loop ends in two ways: by the break once the stretch up to the end is written, or by
        // its condition when the lone surrogate was the last unit and nothing follows it.
        for (size_t at = lone; from < s.size(); at = loneSurrogate(s, from)) {
            utf8_ = toUtf8(s.substr(from, at - from));
            escaped(utf8_);
            if (at == s.size()) break;
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", unsigned(s[at]));
            buf_ += u;
            from = at + 1;
        }
        buf_ += '"';
        if (buf_.size() >= kFlushAt) flush();
    }

private:
    // A mark of 65536 bytes, not a limit. It is tested after strings and when containers close, so
    // numbers and keys wait in the buffer for the next such point.
    static constexpr size_t kFlushAt = size_t(1) << 16;

    // One open container: the bracket that will end it, and whether it is still without members.
    struct Level {
        char closing;
        bool empty;
    };

    // The first member follows a bare line break and later ones a comma and a line break, so no
    // comma is left before the closing bracket. Some container must be open.
    void next() {
        Level& level = stack_.back();
        buf_ += level.empty ? "\n" : ",\n";
        level.empty = false;
        indent();
    }
    // Two spaces for each open container: members of the outermost object get two, those of an
    // object in an array inside it get six.
    void indent() { buf_.append(2 * stack_.size(), ' '); }

    void quoted(std::string_view s) {
        buf_ += '"';
        escaped(s);
        buf_ += '"';
        if (buf_.size() >= kFlushAt) flush();
    }

    // Escaped as the library escapes: quote, backslash and the control
    // characters, those with a short form in it.
    void escaped(std::string_view s) {
        // `run` marks the start of the stretch not copied yet, so plain text goes over in one
        // append. For a"b the "a" is copied at the quote, then the escape, and "b" after the loop.
        size_t run = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            // The comparison needs the unsigned byte: as a signed char, UTF-8 bytes from 0x80 up
            // would be negative and taken for control characters.
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            buf_.append(s.substr(run, i - run));
            run = i + 1;
            switch (c) {
            case '"': buf_ += "\\\""; break;
            case '\\': buf_ += "\\\\"; break;
            case '\b': buf_ += "\\b"; break;
            case '\t': buf_ += "\\t"; break;
            case '\n': buf_ += "\\n"; break;
            case '\f': buf_ += "\\f"; break;
            case '\r': buf_ += "\\r"; break;
            default: {
                char u[8];
                std::snprintf(u, sizeof u, "\\u%04x", unsigned(c));
                buf_ += u;
            }
            }
        }
        buf_.append(s.substr(run));
    }

    // Strict check by decoding each character. Besides stray and missing bytes it refuses overlong
    // forms, surrogates and values above 10FFFF.
    static bool validUtf8(std::string_view s) {
        for (size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (b < 0x80) {
                ++i;
                continue;
            }
            size_t need = 0;
            // `least` is the smallest value that needs this many bytes. E0 80 AF decodes to 2F,
            // below 800, so it is refused as an overlong form.
            uint32_t c = 0, least = 0;
            if (b >= 0xC2 && b <= 0xDF)
                need = 1, c = b & 0x1F, least = 0x80;
            else if (b >= 0xE0 && b <= 0xEF)
                need = 2, c = b & 0x0F, least = 0x800;
            else if (b >= 0xF0 && b <= 0xF4)
                need = 3, c = b & 0x07, least = 0x10000;
            else
                return false;
            // The last continuation byte would lie at i + need, so a character cut off by the end
            // of the text is refused before anything past it is read.
            if (i + need >= s.size()) return false;
            for (size_t k = 1; k <= need; ++k) {
                const auto t = static_cast<unsigned char>(s[i + k]);
                if ((t & 0xC0) != 0x80) return false;
                c = (c << 6) | (t & 0x3F);
            }
            // Refusing D800 to DFFF matters to text(): the bytes wholeText makes for a lone
            // surrogate fail here and so reach the branch that writes the escape.
            if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
            i += need + 1;
        }
        return true;
    }

    std::ostream& out_;
    std::string buf_;
    std::string utf8_;
    std::vector<Level> stack_;
    // The last value given to real() and its text, kept together; an empty text means nothing has
    // been formatted yet.
    double lastReal_ = 0;
    std::string lastRealText_;
};

// Writes exactly one value, since the caller has already written the key; hence null, not silence,
// for a property without a case. Values must come out as those of fieldValue do.
void writeField(DumpWriter& w, const WidgetState& s, Prop p) {
    switch (p) {
    case Prop::Visible: return w.boolean(s.visible);
    case Prop::Enabled: return w.boolean(s.enabled);
    case Prop::Left: return w.pixels(s.left);
    case Prop::Top: return w.pixels(s.top);
    case Prop::Width: return w.pixels(s.width);
    case Prop::Height: return w.pixels(s.height);
    case Prop::X1: return w.pixels(s.x1);
    case Prop::Y1: return w.pixels(s.y1);
    case Prop::X2: return w.pixels(s.x2);
    case Prop::Y2: return w.pixels(s.y2);
    case Prop::Text: return w.text(std::u16string_view(s.text));
    case Prop::BackColor: return w.color(s.backColor);
    case Prop::ForeColor: return w.color(s.foreColor);
    case Prop::FontName:
        w.open('{');
        w.key("name");
        w.text(std::u16string_view(s.font.name));
        w.key("size");
        w.real(s.font.size);
        w.key("bold");
        w.boolean(s.font.bold);
        w.key("italic");
        w.boolean(s.font.italic);
        w.key("strikethrough");
        w.boolean(s.font.strikethrough);
        w.key("underline");
        w.boolean(s.font.underline);
        return w.close();
    case Prop::ToolTipText: return w.text(std::u16string_view(s.toolTip));
    case Prop::Locked: return w.boolean(s.locked);
    case Prop::TabStop: return w.boolean(s.tabStop);
    case Prop::Value: return w.number(s.value);
    case Prop::Min: return w.number(s.min);
    case Prop::Max: return w.number(s.max);
    case Prop::SmallChange: return w.number(s.smallChange);
    case Prop::LargeChange: return w.number(s.largeChange);
    case Prop::Alignment: return w.number(s.alignment);
    case Prop::Shape: return w.number(s.shape);
    case Prop::BackStyle: return w.number(s.backStyle);
    case Prop::FillStyle: return w.number(s.fillStyle);
    case Prop::FillColor: return w.color(s.fillColor);
    case Prop::BorderStyle: return w.number(s.borderStyle);
    case Prop::BorderColor: return w.color(s.borderColor);
    case Prop::BorderWidth: return w.number(s.borderWidth);
    case Prop::TabIndex: return w.number(s.tabIndex);
    default: return w.raw("null");
    }
}

}  // namespace

namespace {

// Walks the value depth first and hands every string to DumpWriter::text. Keys go out unescaped,
// so this suits only values whose keys are plain.
void writeValue(DumpWriter& w, const json& v) {
    switch (v.type()) {
    case json::value_t::object:
        w.open('{');
        for (const auto& [k, member] : v.items()) {
            w.key(k);
            writeValue(w, member);
        }
        return w.close();
    case json::value_t::array:
        w.open('[');
        for (const json& element : v) {
            w.element();
            writeValue(w, element);
        }
        return w.close();
    case json::value_t::string: return w.text(std::string_view(v.get_ref<const std::string&>()));
    // Numbers, Booleans and null go to the library's own formatting. Strings must not come this
    // way, as its default dump throws on bytes that are not valid UTF-8.
    default: return w.raw(v.dump());
    }
}

}  // namespace

// The dump's keys are its own; only the values come from the host.
std::string dumpText(const json& dump) {
    std::ostringstream out;
    {
        // The inner block ends the writer's life before the stream is read; without it the last
        // buffered part would be missing from the result.
        DumpWriter w(out);
        writeValue(w, dump);
    }
    return std::move(out).str();
}

Dump dumpLooks(const HostAccess& toolkit) {
    // Stays an empty array, not null, when there are no looks to list.
    Dump looks = Dump::array();
    for (const WidgetLook& l : toolkit.widgetLooks()) {
        Dump ops = Dump::array();
        for (const DrawOp& op : l.ops) ops.push_back(describe(op, false));
        looks.push_back({{"name", l.name}, {"ops", std::move(ops)}});
    }
    return looks;
}

// Streams the sections in the order dumpWidgets assigns them, followed by "looks" on request.
// Every open here needs its close on each path, since the writer's stack alone decides commas and
// indentation.
bool writeDump(std::ostream& out, const HostAccess& toolkit, std::span<const CallResult> calls,
               std::span<const ControlEvent> events, DumpLooks looks) {
    DumpWriter w(out);
    w.open('{');

    w.key("calls");
    w.open('[');
    for (const CallResult& c : calls) {
        w.element();
        w.open('{');
        w.key("member");
        w.text(std::string_view(c.member));
        w.key("status");
        // The status bypasses the escaping and gets its quotes here, so statusHex must return only
        // characters that JSON allows unescaped.
        w.raw('"' + statusHex(c.status) + '"');
        if (failed(c.status)) {
            std::string message(statusMessage(c.status));
            if (!c.detail.empty()) message += ": " + c.detail;
            w.key("message");
            w.text(std::string_view(message));
        }
        w.close();
    }
    w.close();

    w.key("events");
    w.open('[');
    for (const ControlEvent& e : events) {
        const EventInfo& info = eventInfo(e.kind);
        w.element();
        w.open('{');
        w.key("event");
        w.text(info.key);
        for (size_t i = 0; i < info.fields.size(); ++i) {
            w.key(info.fields[i].key);
            if (info.fields[i].type == EventFieldType::String) {
                w.text(std::string_view(e.text));
            } else if (const int32_t n = e.number(i); n == kNone) {
                w.raw("null");
            } else {
                w.number(n);
            }
        }
        w.close();
    }
    w.close();

    w.key("surface");
    w.open('{');
    w.key("width");
    w.pixels(toolkit.surfaceWidth());
    w.key("height");
    w.pixels(toolkit.surfaceHeight());
    w.key("backColor");
    w.color(toolkit.surfaceBackColor());
    if (toolkit.rightToLeft()) {
        w.key("direction");
        w.text(std::string_view("rtl"));
    }
    w.close();

    w.key("widgets");
    w.open('[');
    // Each state is written out within the callback and nothing refers to it afterwards. The
    // members follow dumpWidget: name, kind, the table's fields, then those that depend on the
    // kind.
    toolkit.forEachWidgetState([&](const WidgetState& s) {
        w.element();
        w.open('{');
        w.key("name");
        w.text(std::string_view(s.name));
        w.key("kind");
        w.text(kindName(s.kind));
        for (const DumpField& f : dumpFields()) {
            // Skipping must come before the key is written, because a key cannot be taken back
            // once it is in the buffer.
            if (!hasKind(f.kinds, s.kind)) continue;
            w.key(f.key);
            writeField(w, s, f.prop);
        }
        if (isFontKind(s.kind)) {
            w.key("lines");
            if (s.fit) w.number(s.fit->lines); else w.raw("null");
            w.key("linesShown");
            if (s.fit) w.number(s.fit->shown); else w.raw("null");
            w.key("missingGlyphs");
            if (s.missingGlyphs) w.text(std::u16string_view(*s.missingGlyphs)); else w.raw("null");
        }
        if (!isDrawing(s.kind)) {
            w.key("accessibleName");
            w.text(std::u16string_view(s.accessibleName));
        }
        w.close();
    });
    w.close();

    w.key("tabOrder");
    w.open('[');
    for (const std::string& name : toolkit.tabOrder()) {
        w.element();
        w.text(std::string_view(name));
    }
    w.close();

    w.key("focus");
    if (const std::optional<std::string> focus = toolkit.focusName())
        w.text(std::string_view(*focus));
    else
        w.raw("null");

    w.key("backdrop");
    w.open('[');
    for (const BackdropRect& r : toolkit.backdrop()) {
        w.element();
        w.open('{');
        w.key("x1");
        w.pixels(r.x1);
        w.key("y1");
        w.pixels(r.y1);
        w.key("x2");
        w.pixels(r.x2);
        w.key("y2");
        w.pixels(r.y2);
        w.key("color");
        w.color(r.color);
        w.close();
    }
    w.close();

    // dumpWidgets has no such section. A caller wanting the same from the JSON route has to add
    // the result of dumpLooks under this key, at the end.
    if (looks == DumpLooks::Yes) {
        w.key("looks");
        w.open('[');
        for (const WidgetLook& l : toolkit.widgetLooks()) {
            w.element();
            w.open('{');
            w.key("name");
            w.text(std::string_view(l.name));
            w.key("ops");
            w.open('[');
            for (const DrawOp& op : l.ops) {
                w.element();
                const std::string line = describe(op, false);
                w.text(std::string_view(line));
            }
            w.close();
            w.close();
        }
        w.close();
    }

    w.close();
    // Flushing here, not in the destructor, is what lets the caller learn whether the stream took
    // everything.
    return w.flush();
}

}  // namespace paperlet::host
