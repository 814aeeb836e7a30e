// The `paperlet` command: plays a form description, then renders it to a PNG
// or prints it as a PDF, dumps its widgets as JSON, or shows it in a window;
// or lists the members.
//
// Exit status: 0 when every call succeeded, 1 when any call failed (each one
// is reported on stderr and playing goes on), 2 for a usage error, a form that
// cannot be read or is not a JSON array of calls, or an image or PDF that
// cannot be written. Rendering several forms goes on past a bad one and exits
// with the worst of their statuses.

#include "host/embedding.h"
#include "host/form_player.h"
#include "host/widget_dump.h"

#include <paperlet/members.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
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
    "       paperlet render FORM.json -o OUT.pdf [--page SIZE] play the form, print it as a PDF\n"
    "                                                          (SIZE: A4, Letter, Legal or A5;\n"
    "                                                          without it, the regional paper)\n"
    "       paperlet render FORM.json... -d DIR [--scale N]    each form as DIR/FORM.png, in one process\n"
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
    std::vector<std::string> forms;   // render -d: every form, in order
    std::vector<std::string> outputs; // the image of each
    double scale = 1.0;
    bool scaleGiven = false;
    std::optional<PageSize> page;     // none: the paper of the regional settings
};

// The output's extension decides: a PDF is printed, anything else a PNG.
bool isPdf(const std::string& output) {
    const std::string ext = std::filesystem::path(output).extension().string();
    return ext.size() == 4 && ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(ext[2])) == 'd' &&
           std::tolower(static_cast<unsigned char>(ext[3])) == 'f';
}

// The image of each form in `dir`: its file name with .png for its
// extension. Two forms of one name would overwrite each other's image: an
// error message names them, empty when the names are all different.
std::string batchOutputs(Options& o, const std::string& dir) {
    std::map<std::string, std::string> taken;
    for (const std::string& form : o.forms) {
        const std::filesystem::path image =
            std::filesystem::path(dir) / std::filesystem::path(form).filename().replace_extension(".png");
        const auto [at, fresh] = taken.emplace(image.string(), form);
        if (!fresh) return at->second + " and " + form + " would both be saved as " + image.string();
        o.outputs.push_back(image.string());
    }
    return "";
}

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
    std::optional<std::string> dir;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (o.command == "render" && (a == "-o" || a == "--output")) {
            if (i + 1 >= argc) return a + " needs a file name";
            o.output = argv[++i];
            haveOutput = true;
        } else if (o.command == "render" && (a == "-d" || a == "--output-dir")) {
            if (i + 1 >= argc) return a + " needs a folder";
            dir = argv[++i];
            if (dir->empty()) return a + " needs a folder";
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
            o.scaleGiven = true;
        } else if (o.command == "render" && (a == "--page" || a.rfind("--page=", 0) == 0)) {
            std::string value;
            if (a == "--page") {
                if (i + 1 >= argc) return "--page needs a page size";
                value = argv[++i];
            } else {
                value = a.substr(7);
            }
            o.page = pageSizeByName(value);
            if (!o.page) return "--page takes A4, Letter, Legal or A5, not '" + value + "'";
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
    if (o.command == "render" && dir) {
        if (haveOutput) return "render takes -o OUT.png for one form or -d DIR, not both";
        if (o.page) return "--page is for a PDF (-o OUT.pdf), and -d saves PNGs";
        if (positional.empty()) return "render -d takes one or more form descriptions";
        o.forms = positional;
        return batchOutputs(o, *dir);
    }
    if (positional.size() != 1) return o.command + " takes one form description";
    o.form = positional[0];
    if (o.command == "render" && (!haveOutput || o.output.empty())) return "render needs -o OUT.png or -d DIR";
    if (o.command == "render" && isPdf(o.output) && o.scaleGiven)
        return "--scale is for a PNG; a PDF is drawn at the resolution of the paper";
    if (o.command == "render" && !isPdf(o.output) && o.page) return "--page is for a PDF (-o OUT.pdf)";
    return "";
}

int listMembers() {
    for (const MemberInfo& m : members()) std::cout << describeMember(m) << "\n";
    std::cout.flush();
    return std::cout ? kExitSuccess : kExitBadForm;
}

// Plays the form on a fresh control; reports every failed call on stderr.
PlayResult playForm(const std::string& name, const LoadedForm& form, EmbeddedControl& control) {
    PlayResult result = play(form.calls, control.iface(), &control.access());
    for (size_t i = 0; i < result.calls.size(); ++i)
        if (failed(result.calls[i].status)) std::cerr << describeFailure(name, i + 1, result.calls[i]) << "\n";
    return result;
}

int render(const std::string& name, const std::string& output, double scale, const PlayResult& result,
           EmbeddedControl& control) {
    const HostAccess& toolkit = control.access();
    const double w = std::ceil(double(toolkit.surfaceWidth()) * scale);
    const double h = std::ceil(double(toolkit.surfaceHeight()) * scale);
    if (!(w >= 1 && h >= 1)) {
        std::cerr << name << ": the form has no area to render (set Width and Height)\n";
        return kExitBadForm;
    }
    if (w * h > kMaxImagePixels) {
        std::cerr << name << ": the form is too large to render at this scale\n";
        return kExitBadForm;
    }
    const Image image = toolkit.renderImage(scale);
    if (image.null() || !savePng(image, output)) {
        std::cerr << "paperlet: cannot write " << output << "\n";
        return kExitBadForm;
    }
    return exitStatus(result);
}

// Prints the form as a PDF: a page for every page of the grid's lines.
int print(const std::string& name, const std::string& output, std::optional<PageSize> page,
          const PlayResult& result, EmbeddedControl& control) {
    const HostAccess& toolkit = control.access();
    if (!(toolkit.surfaceWidth() >= 1 && toolkit.surfaceHeight() >= 1)) {
        std::cerr << name << ": the form has no area to print (set Width and Height)\n";
        return kExitBadForm;
    }
    std::string why;
    const Status s = control.printPdf(output, page, why);
    if (s == Status::InvalidArgument) {
        std::cerr << "paperlet: cannot write " << output << "\n";
        return kExitBadForm;
    }
    if (failed(s)) {
        std::cerr << "paperlet: cannot print " << name << ": " << statusHex(s) << " " << why << "\n";
        return kExitBadForm;
    }
    return exitStatus(result);
}

std::unique_ptr<EmbeddedControl> newControl() {
    Status status = Status::Success;
    std::string why;
    std::unique_ptr<EmbeddedControl> control = embedControl(nullptr, status, why);
    if (!control) std::cerr << "paperlet: cannot create the control: " << statusHex(status) << " " << why << "\n";
    return control;
}

// `render` and `dump` end the process once what they write is written and
// closed (savePng and printPdf close their files; the streams are flushed
// here): the widgets, the form and Qt's own state go with the process rather
// than one object at a time, about a millisecond of rendering a small form.
// Builds with the sanitizers tear down as usual, so that the leak check that
// runs at exit sees the whole run; so does Windows, whose native windows and
// component state the backend takes down itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAPERLET_TEARDOWN_AT_EXIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
#define PAPERLET_TEARDOWN_AT_EXIT 1
#endif

int endWithoutTeardown(int status) {
#ifndef PAPERLET_TEARDOWN_AT_EXIT
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    return status;
}

// The worse of two exit statuses: a bad form over a failed call over success.
int worse(int a, int b) { return std::max(a, b); }

// render -d: every form in a control of its own, the backend made ready once.
int renderEach(const Options& o) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(o.outputs.front()).parent_path();
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec) && !std::filesystem::create_directories(dir, ec)) {
        std::cerr << "paperlet: cannot make the folder " << dir.string() << ": " << ec.message() << "\n";
        return kExitBadForm;
    }
    int exit = kExitSuccess;
    for (size_t i = 0; i < o.forms.size(); ++i) {
        const LoadedForm form = readForm(o.forms[i]);
        if (!form.ok) {
            std::cerr << o.forms[i] << ": " << form.error << "\n";
            exit = worse(exit, kExitBadForm);
            continue;
        }
        std::unique_ptr<EmbeddedControl> control = newControl();
        if (!control) return kExitBadForm;
        const PlayResult result = playForm(o.forms[i], form, *control);
        exit = worse(exit, render(o.forms[i], o.outputs[i], o.scale, result, *control));
        control.reset();
        // What the control left for the event loop (deferred deletions) goes
        // now, so that a long batch does not pile it up.
        processEvents();
    }
    return exit;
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

    LoadedForm form;
    if (o.forms.empty()) {
        form = readForm(o.form);
        if (!form.ok) {
            std::cerr << o.form << ": " << form.error << "\n";
            return kExitBadForm;
        }
    }

    quietBackendMessages();
    std::string why;
    if (Status status = prepareEmbedding(why); failed(status)) {
        std::cerr << "paperlet: cannot create the control: " << statusHex(status) << " " << why << "\n";
        return kExitBadForm;
    }
    if (!o.forms.empty()) return endWithoutTeardown(renderEach(o));

    std::unique_ptr<EmbeddedControl> control = newControl();
    if (!control) return kExitBadForm;
    control->setWindowTitle(o.form + " - Paperlet");
    // A window only for show; for render and dump the toolkit shows the
    // (offscreen) window itself when a user action needs the focus.
    if (o.command == "show") control->setVisible(true);
    // The events the form's user actions raise, for the dump.
    EventLog events;
    control->iface().setEventListener([&events](const ControlEvent& e) { events.add(e); });

    const PlayResult result = playForm(o.form, form, *control);

    if (o.command == "render" && isPdf(o.output))
        return endWithoutTeardown(print(o.form, o.output, o.page, result, *control));
    if (o.command == "render") return endWithoutTeardown(render(o.form, o.output, o.scale, result, *control));
    if (o.command == "dump") {
        // Written as it is made: a form of many widgets costs the text, not a copy of it.
        const bool written = writeDump(std::cout, control->access(), result.calls, events.latest());
        std::cout << "\n";
        std::cout.flush();
        return endWithoutTeardown(written && std::cout ? exitStatus(result) : kExitBadForm);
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
