// A long session of one host: the invoice with a combo box made, drawn, moved
// through with the Tab key, scrolled and destroyed, over and over. What the
// process holds at the end must be what it held after the first thousand
// cycles (the first fifth of a run shorter than 5,000): resident memory
// within a bound, and on Windows no window or GDI object left behind.
//   session_soak CYCLES [MAX-GROWTH-MB]
// Prints the figures and "soak: passed" or "soak: FAILED ..."; exit status 1 on
// a failure.

#include "host/embedding.h"
#include "host/form_player.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>

#include "support/win32_windows.h"
#else
#include <fstream>
#include <unistd.h>
#endif

namespace paperlet::host {
namespace {

using json = nlohmann::json;

double residentMb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return double(pmc.WorkingSetSize) / (1024.0 * 1024.0);
#else
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#endif
}

#ifdef _WIN32
using test::windowsOfThread;
int gdiObjects() { return int(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }
int userObjects() { return int(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)); }
#endif

json sessionForm() {
    const LoadedForm invoice = readForm(PAPERLET_SOURCE_DIR "/examples/invoice.json");
    if (!invoice.ok) {
        std::fprintf(stderr, "soak: %s\n", invoice.error.c_str());
        std::exit(2);
    }
    json calls = invoice.calls;
    // A combo box, which the style paints through its own cache.
    json extra = json::parse(R"([["AddCombo"], ["cSetDimensions", 400, 8, 160], ["cForeColor", 0],
                                 ["cBackColor", 16777215], ["cTabStop", true], ["cVisible", true],
                                 ["Combo", 0, "Net 30 days"], ["Finish"]])");
    // The combo box joins before the form is finished.
    auto finish = calls.end();
    for (auto it = calls.begin(); it != calls.end(); ++it)
        if (it->is_array() && !it->empty() && (*it)[0] == "Finish") finish = it;
    if (finish != calls.end()) calls.erase(finish);
    for (const json& c : extra) calls.push_back(c);
    return calls;
}

// One cycle; false when a call failed.
bool cycle(const json& form, const json& actions, int i) {
    Status status = Status::Success;
    std::string why;
    std::unique_ptr<EmbeddedControl> control = embedControl(nullptr, status, why);
    if (!control) {
        std::fprintf(stderr, "soak: cycle %d: cannot create the control: %s %s\n", i, statusHex(status).c_str(),
                     why.c_str());
        return false;
    }
    const PlayResult played = play(form, control->iface(), &control->access());
    const PlayResult acted = play(actions, control->iface(), &control->access());
    const Image image = control->access().renderImage();
    control.reset();
    processEvents();
    for (const PlayResult* r : {&played, &acted})
        for (size_t k = 0; k < r->calls.size(); ++k)
            if (failed(r->calls[k].status)) {
                std::fprintf(stderr, "soak: cycle %d: %s\n", i, describeFailure("form", k + 1, r->calls[k]).c_str());
                return false;
            }
    if (image.width <= 0) {
        std::fprintf(stderr, "soak: cycle %d: nothing rendered\n", i);
        return false;
    }
    return true;
}

int run(int cycles, double maxGrowthMb) {
    std::string why;
    if (failed(prepareEmbedding(why))) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        return 2;
    }
    const json form = sessionForm();
    const json actions = json::parse(R"([["@tab"], ["@tab"], ["@scroll", 3], ["@tab", "Shift"], ["@scroll", 0],
                                         ["@focus", "Qty", 2], ["@tab"]])");
#ifdef _WIN32
    const int windowsBefore = windowsOfThread(), gdiBefore = gdiObjects(), userBefore = userObjects();
#endif
    // The first thousand cycles warm the caches; a shorter run the first fifth.
    const int warm = cycles >= 5000 ? 1000 : std::max(1, cycles / 5);
    const auto start = std::chrono::steady_clock::now();
    double afterWarm = 0;
    for (int i = 0; i < cycles; ++i) {
        if (!cycle(form, actions, i)) return 1;
        if (i + 1 == warm) afterWarm = residentMb();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double atEnd = residentMb();
    std::printf("soak: %d cycles in %.1f s (%.2f ms a cycle); resident %.1f MB after %d, %.1f MB at the end\n", cycles,
                seconds, 1000.0 * seconds / cycles, afterWarm, warm, atEnd);
    bool ok = atEnd - afterWarm <= maxGrowthMb;
    if (!ok) std::printf("soak: FAILED: resident memory grew by %.1f MB (at most %.1f)\n", atEnd - afterWarm, maxGrowthMb);
#ifdef _WIN32
    const int windowsAfter = windowsOfThread(), gdiAfter = gdiObjects(), userAfter = userObjects();
    std::printf("soak: windows %d -> %d, GDI objects %d -> %d, USER objects %d -> %d\n", windowsBefore, windowsAfter,
                gdiBefore, gdiAfter, userBefore, userAfter);
    if (windowsAfter != windowsBefore || gdiAfter > gdiBefore || userAfter > userBefore) {
        std::printf("soak: FAILED: native objects left behind\n");
        ok = false;
    }
#endif
    std::printf(ok ? "soak: passed\n" : "soak: FAILED\n");
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace paperlet::host

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: session_soak CYCLES [MAX-GROWTH-MB]\n");
        return 2;
    }
    return paperlet::host::run(std::atoi(argv[1]), argc > 2 ? std::atof(argv[2]) : 5.0);
}
