#pragma once
// What every case of the benchmark shares: forms as prepared calls played
// through the Paperlet widget's own C++ members with every status checked,
// the interleaved runs of a case's sides and their per-pair ratios, waiting
// until the event loop has painted, and the process's memory.
//
// [SECTION] Failing a case
// [SECTION] Forms: prepared calls
// [SECTION] Interleaved runs and their figures
// [SECTION] The event loop
// [SECTION] Memory

#include <paperlet/PaperletWidget.h>
#include <paperlet/members.h>

#include <nlohmann/json.hpp>

#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace bench {

// [SECTION] Failing a case ------------------------------------------------------

// A case that cannot be measured honestly: a form call failed, a step did not
// land, a peer built nothing. Its figures are not reported.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// [SECTION] Forms: prepared calls -------------------------------------------------

// One call of a form description with its arguments already converted to the
// member's parameter types, so that playing it costs what a C++ host's call
// of the member costs and nothing of reading JSON.
struct PreparedCall {
    const paperlet::MemberInfo* member = nullptr;
    std::vector<paperlet::Variant> args;  // one per parameter; Empty for an omitted optional one
};

struct PreparedForm {
    std::string name;
    std::vector<PreparedCall> calls;
};

// Converts a form description (a JSON array of calls, as the `paperlet`
// command reads it) into prepared calls. User actions ("@...") are not
// members and are refused, as is anything a member would not take.
PreparedForm prepareForm(const std::string& name, const nlohmann::json& calls);
PreparedForm readPreparedForm(const std::string& path);

// Plays every call through the widget's own member functions, as a C++ host
// calls them. Throws Refused naming the first call that failed.
void play(paperlet::Paperlet& form, const PreparedForm& calls);

// [SECTION] Interleaved runs and their figures ------------------------------------

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start);

// One side of a case: each call measures once and returns the figure (seconds
// per operation, bytes per item, ...). It throws Refused when what it measured
// did not do what it should.
struct Side {
    std::string name;
    std::function<double()> measure;
};

// Measures the sides in turn, A B A B ... (A B C A B C ... for three), one
// round of warm-up that is not kept and then `rounds` rounds; the result holds
// every side's figures, round by round.
std::vector<std::vector<double>> interleave(const std::vector<Side>& sides, int rounds, bool warmUp = true);

struct Summary {
    double median = 0, low = 0, high = 0;  // low and high: the first and third quartiles
    size_t count = 0;
};
Summary summarize(std::vector<double> values);
// a[i] / b[i], pair by pair.
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b);

// About three significant digits: 0.288, 1.50, 10.8, 396.
std::string sig(double v);
std::string formatSeconds(double s);
std::string formatBytes(double b);

// One reported figure: what was measured, each side's median, the median of
// the per-pair ratios with its quartiles, and the goal. Printed as a row and,
// when `PAPERLET_BENCH_RESULTS` names a file, appended to it as one
// tab-separated line for scripts/bench.sh's summary.
struct Figure {
    std::string what;
    std::string paperlet;  // e.g. "1.2 ms"
    std::string peer;      // e.g. "QTableView 0.4 ms"
    Summary ratio;
    std::string goalText;  // e.g. "<= 1.0"
    double goal = 0;       // the ratio must be at most this
};
void report(const Figure& f);
// A case whose figures are withheld, and why.
void reportRefused(const std::string& what, const std::string& why);
// A figure whose goal is in absolute terms: `value` is the figure itself
// ("1.5 KiB"), `detail` the peer's and how it was measured.
void reportAbsolute(const std::string& what, const std::string& value, const std::string& detail, double measured,
                    double goal, const std::string& goalText);

// [SECTION] The event loop --------------------------------------------------------

// Counts the paint work the event loop does: update requests and paint events
// of every widget of the application.
class PaintWatch final : public QObject {
public:
    PaintWatch();
    ~PaintWatch() override;
    int64_t paints = 0;
    int64_t updates = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs the event loop until a round of it finds nothing left to paint: what a
// user waits for after a step or a build. Returns the paint events it saw.
int64_t settle(PaintWatch& watch);

// [SECTION] Memory ----------------------------------------------------------------

// The resident set of the process (/proc/self/statm), and the bytes the heap
// has handed out (mallinfo2).
size_t residentBytes();
size_t heapBytes();

// Keeps the compiler from dropping a value nobody reads.
template <typename T> inline void keep(const T& v) { asm volatile("" : : "r,m"(v) : "memory"); }

}  // namespace bench
