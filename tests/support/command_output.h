#pragma once
// What a shell command writes on its standard output, its error output left
// out; empty when it cannot be started.

#include <cstdio>
#include <string>

namespace paperlet::test {

inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace paperlet::test
