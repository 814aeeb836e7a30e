#pragma once
// The DPI the Win32 tests run at: the Wine prefix's, which
// scripts/test-windows.sh switches to 144 and 192 dots per inch.

#include <windows.h>

#include <cstdlib>

namespace paperlet::test {

// The DPI of the Wine prefix the test runs in: PAPERLET_TEST_DPI, which
// scripts/test-windows.sh sets beside the prefix's LogPixels; 96 without it.
inline int prefixDpi() {
    const char* v = std::getenv("PAPERLET_TEST_DPI");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 96;
}

// A host aware of each monitor's DPI, as the test's thread is for its span.
class PerMonitorAware {
public:
    PerMonitorAware() : old_(SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {}
    ~PerMonitorAware() {
        if (old_) SetThreadDpiAwarenessContext(old_);
    }
    PerMonitorAware(const PerMonitorAware&) = delete;
    PerMonitorAware& operator=(const PerMonitorAware&) = delete;

private:
    DPI_AWARENESS_CONTEXT old_;
};

}  // namespace paperlet::test
