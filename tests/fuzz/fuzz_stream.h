#pragma once
// The structured stream the call fuzz targets read: a run of member calls
// with typed arguments, user actions and read-backs, decoded from the
// fuzzer's bytes so that nearly every input is a valid run. Past the end of
// the input every read gives zero.
//
//   step     := op byte, then what the op reads
//   op % 16  0..9   a member call: slot (u16), way and count (byte), arguments
//            10     @focus: widget, row
//            11     @key: widget, row, key, Shift (byte)
//            12     @tab: Shift (byte)
//            13     @scroll: value
//            14     read the widgets back and check that the names resolve
//            15     render (the targets that draw)
//   argument := tag byte, then by tag % 10: 0 omitted; 1 a value of the
//               parameter's own type; 2 a number from kNumbers; 3 Int16;
//               4 Int32; 5 Double (its bits); 6 Bool; 7 a text of UTF-16
//               units (u16 length, then the units); 8 a text from kTexts;
//               9 a long text (a piece repeated, up to kMaxTextUnits)
//   widget   := byte: a widget of the designer surface, or past them a text
//   row      := byte: 0 none, 1..200 the row less one, above that an Int32
//
// encodeForm writes a form of the player as such a stream, for seeds.

#include "core/widgets.h"
#include "host/form_player.h"
#include "host/widget_dump.h"
#include "platform/host_access.h"
#include "platform/utf.h"

#include <paperlet/members.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace paperlet::fuzz {

// What a run may cost, so that one input stays a fraction of a second.
inline constexpr int kMaxSteps = 1024;
inline constexpr size_t kMaxTextUnits = size_t(1) << 16;   // one text
inline constexpr size_t kMaxRunUnits = size_t(1) << 18;    // all the texts of a run

inline constexpr double kNumbers[] = {
    0, 1, -1, 2, 3, 5, 8, 17, 255, 256, 1925, 1926, 32767, 32768, -32768, -32769, 65535, 65536,
    16777215, 16777216, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 0.5, 2.5, -0.0, 1e300,
    -1e300, 4e9, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
};

inline constexpr const char16_t* kTexts[] = {
    u"", u"0", u"1", u"-1", u"2.5", u"1e400", u"-1e400", u"1e-400", u"&H8000000F", u"&HFFFF", u"&H7FFFFFFF",
    u"TRUE", u"false", u"1,234.5", u"$5", u"12,50 EUR", u"2024-02-30", u"2024-03-15", u"15/03/2024",
    u"Arial", u"DejaVu Sans", u"|", u"a|b||c|", u"\r\n", u"Infinity", u"NaN", u" 12 ", u"\xD800", u"\xDFFF\xD800",
    u"\U0001F4C4", u"<b>x</b>&amp;", u"Left", u"Right", u"Center", u"\u0645\u0631\u062D\u0628\u0627",
};

inline constexpr int kKeys[] = {9, 37, 38, 39, 40, 33, 34, 35, 36, 13, 27, 32, 65, 8, 46, 112};

inline constexpr size_t kNumberCount = std::size(kNumbers);
inline constexpr size_t kTextCount = std::size(kTexts);

// A check that failed: the fuzzer takes the abort for a crash and keeps the input.
[[noreturn]] inline void broken(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ >= end_; }
    uint8_t byte() { return empty() ? 0 : *p_++; }
    uint16_t u16() { return uint16_t(byte() | byte() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
    uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }
    double real() {
        const uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// Counts what is written and keeps none of it.
class CountingBuffer final : public std::streambuf {
public:
    size_t count = 0;

protected:
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += size_t(n);
        return n;
    }
};

// Every status a member, a user action or the player may answer.
inline bool knownStatus(Status s) {
    switch (s) {
    case Status::Success:
    case Status::Overflow:
    case Status::SubscriptOutOfRange:
    case Status::TypeMismatch:
    case Status::InvalidPropertyValue:
    case Status::UnknownName:
    case Status::MemberNotFound:
    case Status::BadParamCount:
    case Status::ParamNotOptional:
    case Status::BadVarType:
    case Status::OutOfMemory:
    case Status::NotImplemented:
    case Status::InvalidArgument:
    case Status::ElementNotLoaded:
    case Status::ElementAlreadyLoaded: return true;
    // An internal failure is a fault wherever it comes from.
    case Status::Unexpected:
    case Status::WrongThread:
    case Status::InvalidPointer: return false;
    }
    return false;
}

// What the read-back says must hold together: the names it gives resolve and
// the dump is written. `thorough` also checks, for a dump of up to 48 KiB
// (building one whole costs more than the rest of a run beyond that), that
// the dump written as it is made is the very text of the dump built whole,
// which the JSON library writes.
inline void checkReadBack(const HostAccess& toolkit, const std::vector<host::CallResult>& calls, bool thorough) {
    for (const std::string& name : toolkit.tabOrder())
        if (!toolkit.widgetState(name)) broken("a tab stop that does not resolve", name);
    if (const std::optional<std::string> focus = toolkit.focusName())
        if (!toolkit.widgetState(*focus)) broken("a focus that does not resolve", *focus);
    // Only the grid grows past a few hundred widgets in a run; the dump of
    // thousands of its cells, which would take most of the run, is left to
    // the tests that measure it.
    if (toolkit.widgetState("InventNo[200]")) return;
    CountingBuffer counter;
    std::ostream out(&counter);
    if (!host::writeDump(out, toolkit, calls)) broken("the dump was not written");
    if (!thorough || counter.count > 48 * 1024) return;
    std::ostringstream written;
    if (!host::writeDump(written, toolkit, calls)) broken("the dump was not written");
    const std::string text = written.str();
    if (text.size() != counter.count) broken("two dumps of one form differ in length");
    if (text != host::dumpText(host::dumpWidgets(toolkit, calls))) broken("the written dump differs from the built one");
}

// Plays a stream on a control and its toolkit. `render` draws the surface,
// for the targets that have pixels.
class StreamPlayer {
public:
    StreamPlayer(Interface& target, HostAccess& toolkit) : target_(target), toolkit_(toolkit) {}

    std::vector<host::CallResult> calls;

    template <typename Render>
    void run(ByteReader& r, Render&& render) {
        for (int step = 0; step < kMaxSteps && !r.empty(); ++step) {
            const uint8_t op = r.byte() % 16;
            if (op < 10) {
                memberCall(r);
            } else if (op < 14) {
                userAction(op, r);
            } else if (op == 14) {
                // A large form's read-back costs more than the rest of a run.
                if (++readBacks_ <= kMaxReadBacks) checkReadBack(toolkit_, calls, false);
            } else {
                render(r);
            }
        }
    }

private:
    void record(std::string member, Status s) {
        if (!knownStatus(s)) broken("an unexpected status", member + " " + host::statusHex(s));
        calls.push_back({std::move(member), s, {}, 0, {}});
    }

    std::u16string text(size_t units) {
        units = std::min(units, std::min(kMaxTextUnits, kMaxRunUnits - std::min(kMaxRunUnits, spent_)));
        spent_ += units;
        return std::u16string(units, u' ');
    }

    Variant argument(ByteReader& r, ParamType type) {
        const uint8_t tag = r.byte() % 10;
        switch (tag) {
        case 0: return Variant();
        case 1:
            switch (type) {
            case ParamType::Int16: return Variant(int16_t(r.u16()));
            case ParamType::Int32: return Variant(int32_t(r.u32()));
            case ParamType::Bool: return Variant::fromBool(r.byte() & 1);
            case ParamType::Double: return Variant(r.real());
            case ParamType::String: return Variant(kTexts[r.byte() % kTextCount]);
            }
            return Variant();
        case 2: {
            const double v = kNumbers[r.byte() % kNumberCount];
            if (v == std::trunc(v) && v >= INT32_MIN && v <= INT32_MAX && !(v == 0 && std::signbit(v)))
                return Variant(int32_t(v));
            return Variant(v);
        }
        case 3: return Variant(int16_t(r.u16()));
        case 4: return Variant(int32_t(r.u32()));
        case 5: return Variant(r.real());
        case 6: return Variant::boolean(int16_t(r.u16()));
        case 7: {
            std::u16string t = text(r.u16());
            for (char16_t& c : t) c = char16_t(r.u16());
            return Variant(std::move(t));
        }
        case 8: return Variant(kTexts[r.byte() % kTextCount]);
        default: {
            // A long text: a piece of up to eight units, repeated.
            std::u16string piece(1 + r.byte() % 8, u'x');
            for (char16_t& c : piece) c = char16_t(r.u16());
            std::u16string t = text((size_t(r.u16()) + 1) << (r.byte() % 5));
            for (size_t i = 0; i < t.size(); ++i) t[i] = piece[i % piece.size()];
            return Variant(std::move(t));
        }
        }
    }

    void memberCall(ByteReader& r) {
        const MemberInfo& m = *findMemberBySlot(1 + r.u16() % int(members().size()));
        const uint8_t mode = r.byte();
        // The member's own count mostly, now and then one off it either way.
        const size_t n = m.params.size();
        size_t count = n;
        if ((mode & 7) == 6 && n > 0) count = n - 1;
        if ((mode & 7) == 7) count = n + 1;
        std::vector<Variant> args;
        for (size_t i = 0; i < count; ++i) args.push_back(argument(r, i < n ? m.params[i].type : ParamType::String));
        const InvokeKind kinds[] = {InvokeKind::Any, InvokeKind::Any,    InvokeKind::Any,         InvokeKind::Any,
                                    InvokeKind::Any, InvokeKind::Method, InvokeKind::PropertyPut, InvokeKind::PropertyGet};
        const InvokeKind kind = kinds[(mode >> 3) & 7];
        Status s = Status::Success;
        switch ((mode >> 6) % 3) {
        case 0: s = invoke(target_, m.name, args, kind); break;
        case 1: s = invokeDispId(target_, m.dispid, args, kind); break;
        default: s = invokeSlot(target_, m.slot, args, kind); break;
        }
        record(std::string(m.name), s);
    }

    std::string widgetName(ByteReader& r) {
        const uint8_t b = r.byte();
        if (b < WidgetCount) return std::string(kDesignerSurface[b].name);
        return toUtf8(kTexts[b % kTextCount]);
    }

    std::optional<int32_t> row(ByteReader& r) {
        const uint8_t b = r.byte();
        if (b == 0) return std::nullopt;
        if (b <= 200) return int32_t(b - 1);
        return int32_t(r.u32());
    }

    void userAction(uint8_t op, ByteReader& r) {
        switch (op) {
        case 10: {
            const std::string name = widgetName(r);
            const std::optional<int32_t> index = row(r);
            record("@focus", toolkit_.userFocus(name, index));
            return;
        }
        case 11: {
            const std::string name = widgetName(r);
            const std::optional<int32_t> index = row(r);
            const uint8_t k = r.byte();
            const int key = k < 200 ? kKeys[k % std::size(kKeys)] : r.u16();
            record("@key", toolkit_.userKey(name, index, key, r.byte() & 1));
            return;
        }
        case 12: record("@tab", toolkit_.userTab(r.byte() & 1)); return;
        default: {
            const uint8_t b = r.byte();
            const int32_t value = b < 128 ? int32_t(b) - 8 : int32_t(r.u32());
            record("@scroll", toolkit_.userScroll("InvoiceVScroll", value));
            return;
        }
        }
    }

    static constexpr int kMaxReadBacks = 4;

    Interface& target_;
    HostAccess& toolkit_;
    size_t spent_ = 0;
    int readBacks_ = 0;
};

// -- Seeds ---------------------------------------------------------------------

class ByteWriter {
public:
    std::string bytes;
    void byte(uint8_t b) { bytes.push_back(char(b)); }
    void u16(uint16_t v) {
        byte(uint8_t(v));
        byte(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void u64(uint64_t v) {
        u32(uint32_t(v));
        u32(uint32_t(v >> 32));
    }
};

inline void encodeArgument(ByteWriter& w, const nlohmann::json& v) {
    if (v.is_boolean()) {
        w.byte(6);
        w.u16(v.get<bool>() ? 0xFFFF : 0);
    } else if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
        w.byte(4);
        w.u32(uint32_t(int32_t(v.get<int64_t>())));
    } else if (v.is_number()) {
        const double d = v.get<double>();
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        w.byte(5);
        w.u64(bits);
    } else if (v.is_string()) {
        const std::u16string t = toUtf16(v.get<std::string>());
        w.byte(7);
        w.u16(uint16_t(std::min<size_t>(t.size(), 0xFFFF)));
        for (size_t i = 0; i < t.size() && i < 0xFFFF; ++i) w.u16(t[i]);
    } else {
        w.byte(0);
    }
}

// A form as a stream: its calls, each user action as its op, and a
// read-back at the end. A call the stream cannot say is left out.
inline std::string encodeForm(const nlohmann::json& form) {
    ByteWriter w;
    for (const nlohmann::json& call : form) {
        if (!call.is_array() || call.empty() || !call[0].is_string()) continue;
        const std::string name = call[0].get<std::string>();
        if (name == "@tab") {
            w.byte(12);
            w.byte(call.size() > 1 ? 1 : 0);
            continue;
        }
        if (name == "@scroll" && call.size() == 2 && call[1].is_number_integer()) {
            w.byte(13);
            w.byte(128);
            w.u32(uint32_t(call[1].get<int32_t>()));
            continue;
        }
        if ((name == "@focus" || name == "@key") && call.size() >= 2 && call[1].is_string()) {
            uint8_t widget = 0;
            while (widget < WidgetCount && kDesignerSurface[widget].name != call[1].get<std::string>()) ++widget;
            if (widget == WidgetCount) continue;
            w.byte(name == "@focus" ? 10 : 11);
            w.byte(widget);
            if (call.size() > 2 && call[2].is_number_integer()) {
                w.byte(201);
                w.u32(uint32_t(call[2].get<int32_t>()));
            } else {
                w.byte(0);
            }
            if (name == "@key") {
                const std::string key = call.size() > 3 && call[3].is_string() ? call[3].get<std::string>() : "";
                const int code = key == "Left" ? 37 : key == "Up" ? 38 : key == "Right" ? 39 : key == "Down" ? 40 : 9;
                w.byte(200);
                w.u16(uint16_t(code));
                w.byte(call.size() > 4 ? 1 : 0);
            }
            continue;
        }
        const MemberInfo* m = findMember(std::string_view(name));
        if (!m || call.size() - 1 > m->params.size()) continue;
        w.byte(0);
        w.u16(uint16_t(m->slot - 1));
        // The member's own count, the arguments the form leaves out omitted.
        w.byte(0);
        for (size_t i = 0; i < m->params.size(); ++i) {
            const bool put = m->kind == MemberKind::PropertyPut;
            const size_t given = call.size() - 1;
            // A put's value comes last in the form, and last in the stream.
            size_t from = i + 1;
            if (put && i == m->params.size() - 1) from = given;
            else if (put && i + 1 >= given) from = 0;
            encodeArgument(w, from >= 1 && from <= given ? call[from] : nlohmann::json());
        }
    }
    w.byte(14);
    return w.bytes;
}

}  // namespace paperlet::fuzz
