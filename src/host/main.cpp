// The `paperlet` command: plays a form description, then renders it to a PNG,
// dumps its widgets as JSON, or shows it in a window; or lists the members.
//
// Exit status: 0 when every call succeeded, 1 when any call failed (each one
// is reported on stderr and playing goes on), 2 for a usage error, a form that
// cannot be read or is not a JSON array of calls, or an image that cannot be
// written.

#include "host/embedding.h"
#include "host/form_player.h"
#include "host/widget_dump.h"

#include <paperlet/members.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace paperlet;
using namespace paperlet::host;

constexpr const char* kUsage =
    "usage: paperlet render FORM.json -o OUT.png [--scale N]   play the form, save it as a PNG\n"
    "       paperlet dump FORM.json                          play the form, print its widgets as JSON\n"
    "       paperlet show FORM.json                          play the form, show it in a window\n"
    "       paperlet members                                 list the members of the interface\n";

// The largest image `render` writes, in device pixels.
constexpr double kMaxImagePixels = 256.0 * 1024 * 1024;
constexpr double kMaxScale = 16;

int usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "paperlet: " << problem << "\n";
    std::cerr << kUsage;
    return kExitBadForm;
}

struct Options {
    std::string command;
    std::string form;
    std::string output;
    double scale = 1.0;
};

std::optional<double> parseScale(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0 || v > kMaxScale) return std::nullopt;
    return v;
}

// Parses the arguments; returns an error message, empty when they are good.
std::string parseArguments(int argc, char** argv, Options& o) {
    if (argc < 2) return "no command given";
    o.command = argv[1];
    if (o.command == "-h" || o.command == "--help" || o.command == "help") return "";
    if (o.command != "render" && o.command != "dump" && o.command != "show" && o.command != "members")
        return "unknown command '" + o.command + "'";

    std::vector<std::string> positional;
    bool haveOutput = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (o.command == "render" && (a == "-o" || a == "--output")) {
            if (i + 1 >= argc) return a + " needs a file name";
            o.output = argv[++i];
            haveOutput = true;
        } else if (o.command == "render" && (a == "--scale" || a.rfind("--scale=", 0) == 0)) {
            std::string value;
            if (a == "--scale") {
                if (i + 1 >= argc) return "--scale needs a number";
                value = argv[++i];
            } else {
                value = a.substr(8);
            }
            const std::optional<double> s = parseScale(value);
            if (!s) return "--scale takes a number above 0 and at most 16, not '" + value + "'";
            o.scale = *s;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            positional.push_back(a);
        }
    }
    if (o.command == "members") {
        if (!positional.empty()) return "members takes no arguments";
        return "";
    }
    if (positional.size() != 1) return o.command + " takes one form description";
    o.form = positional[0];
    if (o.command == "render" && (!haveOutput || o.output.empty())) return "render needs -o OUT.png";
    return "";
}

int listMembers() {
    for (const MemberInfo& m : members()) std::cout << describeMember(m) << "\n";
    std::cout.flush();
    return std::cout ? kExitSuccess : kExitBadForm;
}

// Plays the form on a fresh control; reports every failed call on stderr.
PlayResult playForm(const Options& o, const LoadedForm& form, EmbeddedControl& control) {
    PlayResult result = play(form.calls, control.iface(), &control.driver());
    for (size_t i = 0; i < result.calls.size(); ++i)
        if (failed(result.calls[i].status)) std::cerr << describeFailure(o.form, i + 1, result.calls[i]) << "\n";
    return result;
}

int render(const Options& o, const PlayResult& result, EmbeddedControl& control) {
    const ToolkitDriver& toolkit = control.driver();
    const double w = std::ceil(double(toolkit.surfaceWidth()) * o.scale);
    const double h = std::ceil(double(toolkit.surfaceHeight()) * o.scale);
    if (!(w >= 1 && h >= 1)) {
        std::cerr << o.form << ": the form has no area to render (set Width and Height)\n";
        return kExitBadForm;
    }
    if (w * h > kMaxImagePixels) {
        std::cerr << o.form << ": the form is too large to render at this scale\n";
        return kExitBadForm;
    }
    const Image image = toolkit.renderImage(o.scale);
    if (image.null() || !savePng(image, o.output)) {
        std::cerr << "paperlet: cannot write " << o.output << "\n";
        return kExitBadForm;
    }
    return exitStatus(result);
}

int run(int argc, char** argv) {
    Options o;
    if (std::string problem = parseArguments(argc, argv, o); !problem.empty()) return usage(problem);
    if (o.command == "-h" || o.command == "--help" || o.command == "help") {
        std::cout << kUsage;
        return kExitSuccess;
    }
    if (o.command == "members") return listMembers();

#if !defined(__APPLE__) && !defined(_WIN32)
    // Nothing of the form needs a screen unless it is to be shown.
    if (o.command != "show") setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt aborts the process when it finds no display; say so instead.
    if (o.command == "show" && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << "paperlet: no display to show the form on (DISPLAY and WAYLAND_DISPLAY are unset)\n";
        return kExitBadForm;
    }
#endif

    const LoadedForm form = readForm(o.form);
    if (!form.ok) {
        std::cerr << o.form << ": " << form.error << "\n";
        return kExitBadForm;
    }

    quietBackendMessages();
    std::string why;
    Status status = prepareEmbedding(why);
    std::unique_ptr<EmbeddedControl> control;
    if (succeeded(status)) control = embedControl(nullptr, status, why);
    if (!control) {
        std::cerr << "paperlet: cannot create the control: " << statusHex(status) << " " << why << "\n";
        return kExitBadForm;
    }
    control->setWindowTitle(o.form + " - Paperlet");
    // A window only for show; for render and dump the toolkit shows the
    // (offscreen) window itself when a user action needs the focus.
    if (o.command == "show") control->setVisible(true);

    const PlayResult result = playForm(o, form, *control);

    if (o.command == "render") return render(o, result, *control);
    if (o.command == "dump") {
        std::cout << dumpText(dumpWidgets(control->driver(), result.calls)) << "\n";
        std::cout.flush();
        return std::cout ? exitStatus(result) : kExitBadForm;
    }
    runUntilClosed();
    return exitStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "paperlet: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "paperlet: unexpected failure\n";
    }
    return kExitBadForm;
}
