/*
 * Turns form descriptions into checked calls, replays them on a widget, and measures, compares and
 * prints the figures of each case. prepareForm resolves names and converts arguments once, so play
 * only indexes a table of direct member calls and checks each status. For timings, interleave
 * yields one row of figures per side, ratios pairs two rows, summarize reduces the pairs to
 * quartiles, and report prints them beside the goal. Failures in preparing or playing a form
 * travel as Refused, and reportRefused can record the reason in the same column layout as a
 * result.
 */
#include "bench_support.h"

#include <QApplication>
#include <QEvent>
#include <QString>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>

namespace bench {

using paperlet::MemberInfo;
using paperlet::Paperlet;
using paperlet::ParamType;
using paperlet::Status;
using paperlet::Variant;
using paperlet::VariantType;

// [SECTION] Forms: prepared calls -------------------------------------------------

namespace {

// The value of a prepared argument as the member's parameter takes it; an
// omitted optional argument is the empty text or 0, as the interface says.
template <typename T> struct Take;
// A Boolean is tested first because its value is read through boolValue() and not int16().
template <> struct Take<int16_t> {
    static int16_t get(const Variant& v) {
        if (v.type() == VariantType::Bool) return v.boolValue();
        return v.isEmpty() ? int16_t(0) : v.int16();
    }
};
template <> struct Take<int32_t> {
    static int32_t get(const Variant& v) { return v.isEmpty() ? 0 : v.int32(); }
};
template <> struct Take<double> {
    static double get(const Variant& v) { return v.isEmpty() ? 0.0 : v.real(); }
};
// Hands out a reference, so the omitted case needs the static empty text: a local one would be
// gone before the member read it.
template <> struct Take<std::u16string> {
    static const std::u16string& get(const Variant& v) {
        static const std::u16string none;
        return v.isEmpty() ? none : v.string();
    }
};

template <typename... Params, size_t... I>
Status callMember(Paperlet& p, Status (paperlet::Interface::*member)(Params...), const Variant* args,
                  std::index_sequence<I...>) {
    // Stripping const and reference lets a `const std::u16string&` parameter find
    // Take<std::u16string>. args[I] is read without a bounds check, so args must hold one entry
    // per parameter; prepareForm sizes it so.
    return (p.*member)(Take<std::remove_cvref_t<Params>>::get(args[I])...);
}

template <typename... Params>
Status callMember(Paperlet& p, Status (paperlet::Interface::*member)(Params...), const Variant* args) {
    return callMember(p, member, args, std::index_sequence_for<Params...>{});
}

// Each member called by its own name, slot by slot: the calls a C++ host
// writes, with no dispatch in between. The interface's own member, since the
// widget has a Qt form of many beside it.
using DirectCall = Status (*)(Paperlet&, const Variant*);
// The unary plus turns the captureless lambda into a plain function pointer, which the table needs
// as its element type.
#define PAPERLET_MEMBER(slot, name, kind, dispid, ...) \
    +[](Paperlet& p, const Variant* a) { return callMember(p, &paperlet::Interface::name, a); },
// play looks up slot n at index n - 1, so members.def has to list the slots from 1 upwards, in
// order and without gaps; otherwise a different member would be called.
const DirectCall kDirect[] = {
#include <paperlet/members.def>
};
#undef PAPERLET_MEMBER

std::u16string utf16(const std::string& utf8) { return QString::fromUtf8(utf8).toStdU16String(); }

// A JSON argument as the form player reads it: an integer that fits in 32 bits
// is an Int32, any other number a Double, true and false the Booleans.
Variant jsonArgument(const nlohmann::json& v, const std::string& where) {
    if (v.is_null()) return Variant::empty();
    if (v.is_boolean()) return Variant::fromBool(v.get<bool>());
    // Must come before is_number(), which is true for integers as well. For example, 2147483647
    // stays an Int32, while 2147483648 is one too large and becomes a Double.
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return Variant(int32_t(i));
        return Variant(double(i));
    }
    if (v.is_number()) return Variant(v.get<double>());
    if (v.is_string()) return Variant(utf16(v.get<std::string>()));
    throw Refused(where + ": an argument that no member takes");
}

std::string hex(Status s) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", unsigned(s));
    return b;
}

}  // namespace

// Checks every call before any is played, so a bad description never leaves a half-built form.
// Element 0 of a call is the member's name and element k + 1 its argument k; messages count calls
// and arguments from 1.
PreparedForm prepareForm(const std::string& name, const nlohmann::json& calls) {
    if (!calls.is_array()) throw Refused(name + ": not an array of calls");
    PreparedForm form{name, {}};
    form.calls.reserve(calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        const nlohmann::json& c = calls[i];
        const std::string where = name + ": call " + std::to_string(i + 1);
        if (!c.is_array() || c.empty() || !c[0].is_string()) throw Refused(where + ": not a call");
        const std::string member = c[0].get<std::string>();
        const MemberInfo* m = paperlet::findMember(member);
        if (!m) throw Refused(where + ": " + member + " is no member");
        if (c.size() - 1 > m->params.size()) throw Refused(where + " (" + member + "): too many arguments");
        PreparedCall call{m, {}};
        // Sized by the parameters, not by the arguments given, so trailing omitted ones still have
        // an entry for callMember to read.
        call.args.resize(m->params.size());
        for (size_t k = 0; k < m->params.size(); ++k) {
            // The size test comes first to keep c[k + 1] within the call. A JSON null counts as
            // omitted, which lets a call skip an optional argument in the middle.
            const bool given = k + 1 < c.size() && !c[k + 1].is_null();
            if (!given) {
                if (!m->params[k].optional) throw Refused(where + " (" + member + "): an argument is missing");
                continue;
            }
            const Variant in = jsonArgument(c[k + 1], where);
            if (const Status s = paperlet::coerce(in, m->params[k].type, call.args[k]); paperlet::failed(s))
                throw Refused(where + " (" + member + "): argument " + std::to_string(k + 1) + " gives " + hex(s));
        }
        form.calls.push_back(std::move(call));
    }
    return form;
}

// The path doubles as the form's name, so later messages from prepareForm and play begin with it.
// Parser exceptions are turned into Refused, leaving callers one type to catch.
PreparedForm readPreparedForm(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Refused("cannot read " + path);
    nlohmann::json calls;
    try {
        in >> calls;
    } catch (const std::exception& e) {
        throw Refused(path + ": " + e.what());
    }
    return prepareForm(path, calls);
}

// Calls made before a failing one are not undone, so after a Refused the form is only partly
// built.
void play(Paperlet& form, const PreparedForm& calls) {
    // Every status is looked at; the first failure stops the case.
    size_t i = 0;
    for (const PreparedCall& c : calls.calls) {
        const Status s = kDirect[c.member->slot - 1](form, c.args.data());
        ++i;
        if (paperlet::failed(s))
            throw Refused(calls.name + ": call " + std::to_string(i) + " (" + std::string(c.member->name) +
                          ") failed with " + hex(s));
    }
}

// [SECTION] Interleaved runs and their figures ------------------------------------

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Figures at the same index come from the same round, which is what makes the ratios per pair
// meaningful: a slow spell of the machine tends to touch both sides of a pair. If a side throws,
// the figures gathered so far are lost with the exception.
std::vector<std::vector<double>> interleave(const std::vector<Side>& sides, int rounds, bool warmUp) {
    std::vector<std::vector<double>> out(sides.size());
    if (warmUp)
        for (const Side& s : sides) keep(s.measure());
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < sides.size(); ++k) out[k].push_back(sides[k].measure());
    return out;
}

// Takes its own copy because it sorts, while the caller's figures must stay in round order for
// pairing.
Summary summarize(std::vector<double> v) {
    Summary s;
    s.count = v.size();
    // Without this return, size() - 1 below would wrap round for an empty list.
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    // Interpolates between the two nearest sorted values. For 1, 2, 3, 4 and q = 0.25 the position
    // is 0.75, giving 1 + (2 - 1) * 0.75 = 1.75. Clamping hi keeps q = 1 or a single value inside
    // the list.
    const auto at = [&](double q) {
        const double pos = q * double(v.size() - 1);
        const size_t lo = size_t(std::floor(pos));
        const size_t hi = std::min(v.size() - 1, lo + 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
    };
    s.median = at(0.5);
    s.low = at(0.25);
    s.high = at(0.75);
    return s;
}

// Stops at the shorter list, so a figure without a partner is left out.
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return r;
}

namespace {

std::string fixed(double v, int digits) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(digits);
    o << v;
    return o.str();
}

}  // namespace

// The number of decimals is chosen before rounding, so 99.96 takes one decimal and prints as
// 100.0.
std::string sig(double v) { return fixed(v, v >= 100 ? 0 : v >= 10 ? 1 : v >= 1 ? 2 : 3); }

namespace {

// Reaching the goal exactly counts as met. A measured 1.5 against a goal of 1.2 gives "MISSED by
// 25% (1.25x the goal)".
std::string verdict(double measured, double goal) {
    if (measured <= goal) return "met";
    return "MISSED by " + fixed((measured / goal - 1) * 100, 0) + "% (" + sig(measured / goal) + "x the goal)";
}

// Opens and closes the file for each line, so results already written survive if a later case ends
// the process.
void appendResult(const std::string& line) {
    const char* path = std::getenv("PAPERLET_BENCH_RESULTS");
    if (!path || !*path) return;
    std::ofstream out(path, std::ios::app);
    out << line << "\n";
}

}  // namespace

// Picks the largest unit that gives at least 1, with nanoseconds for all the rest: 0.0012 becomes
// "1.20 ms".
std::string formatSeconds(double s) {
    if (s >= 1) return sig(s) + " s";
    if (s >= 1e-3) return sig(s * 1e3) + " ms";
    if (s >= 1e-6) return sig(s * 1e6) + " us";
    return sig(s * 1e9) + " ns";
}

std::string formatBytes(double b) {
    if (b >= 1024.0 * 1024) return sig(b / (1024.0 * 1024)) + " MiB";
    if (b >= 1024) return sig(b / 1024) + " KiB";
    return sig(b) + " B";
}

// Each result line has seven tab-separated columns: kind, subject, figure, range, goal, verdict
// and detail. The other two report functions leave columns empty rather than dropping them, so a
// change here has to be made there too.
void report(const Figure& f) {
    std::string range = "[";
    range += sig(f.ratio.low) + " - " + sig(f.ratio.high) + "]";
    std::cout << "  " << f.what << "\n"
              << "      Paperlet " << f.paperlet << "   " << f.peer << "\n"
              << "      ratio " << sig(f.ratio.median) << " " << range << " over " << f.ratio.count
              << " pairs   goal " << f.goalText << "   " << verdict(f.ratio.median, f.goal) << "\n";
    std::cout.flush();
    appendResult("RESULT\t" + f.what + "\t" + sig(f.ratio.median) + "\t" + range + "\t" + f.goalText + "\t" +
                 verdict(f.ratio.median, f.goal) + "\tPaperlet " + f.paperlet + ", " + f.peer);
}

void reportAbsolute(const std::string& what, const std::string& value, const std::string& detail, double measured,
                    double goal, const std::string& goalText) {
    std::cout << "  " << what << "\n      Paperlet " << value << "   " << detail << "\n      goal " << goalText
              << "   " << verdict(measured, goal) << "\n";
    std::cout.flush();
    appendResult("RESULT\t" + what + "\t" + value + "\t\t" + goalText + "\t" + verdict(measured, goal) + "\t" +
                 detail);
}

void reportRefused(const std::string& what, const std::string& why) {
    std::cout << "  " << what << "\n      REFUSED: " << why << "\n";
    std::cout.flush();
    appendResult("REFUSED\t" + what + "\t\t\t\t" + why + "\t");
}

// [SECTION] The event loop --------------------------------------------------------

PaintWatch::PaintWatch() { qApp->installEventFilter(this); }
PaintWatch::~PaintWatch() { qApp->removeEventFilter(this); }

bool PaintWatch::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Paint) ++paints;
    else if (e->type() == QEvent::UpdateRequest) ++updates;
    // Returning false lets the event go on to its widget; true would swallow the very painting
    // being counted.
    return false;
}

int64_t settle(PaintWatch& watch) {
    const int64_t paintsBefore = watch.paints;
    // The first round paints what is waiting; a round that finds no update
    // request and paints nothing means the step is on the screen.
    for (int round = 0; round < 32; ++round) {
        const int64_t p = watch.paints, u = watch.updates;
        QApplication::processEvents();
        // Round 0 can't end the loop, so at least two rounds run. If the first paints twice and
        // the second finds nothing, the result is 2. The limit of 32 keeps a widget that updates
        // itself endlessly from hanging the benchmark.
        if (round > 0 && watch.paints == p && watch.updates == u) break;
    }
    return watch.paints - paintsBefore;
}

// [SECTION] Memory ----------------------------------------------------------------

size_t residentBytes() {
    // The first two fields count pages, total and resident, hence the scaling by page size: 5000
    // resident pages of 4096 bytes are 20,480,000 bytes. An unreadable file gives 0.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

size_t heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    // Large blocks that malloc maps directly are not part of uordblks, so hblkhd is added to
    // include them.
    return m.uordblks + m.hblkhd;
}

}  // namespace bench
