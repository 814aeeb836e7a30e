// The `paperlet` command: plays a form description, then renders it to a PNG
// or prints it as a PDF, dumps its widgets as JSON, or shows it in a window;
// or lists the members.
//
// Exit status: 0 when every call succeeded, 1 when any call failed (each one
// is reported on stderr and playing goes on), 2 for a usage error (an output
// whose extension names no format among them), a form that cannot be read or
// is not a JSON array of calls, or an image or PDF that cannot be written. Rendering several forms goes on past a bad one and exits
// with the worst of their statuses.

#include "host/embedding.h"
#include "host/form_player.h"
#include "host/widget_dump.h"

#include <paperlet/members.h>
#include <paperlet/version.h>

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

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace paperlet;
using namespace paperlet::host;

constexpr const char* kSynopsis =
    "usage: paperlet render FORM.json -o OUT [--scale N | --page SIZE] [--locale NAME]\n"
    "       paperlet render FORM.json... -d DIR [--scale N] [--locale NAME]\n"
    "       paperlet dump FORM.json [--locale NAME]\n"
    "       paperlet show FORM.json [--locale NAME]\n"
    "       paperlet members\n";
constexpr const char* kHelp =
    "\n"
    "Plays a form description, a JSON list of member calls, on a Paperlet control.\n"
    "\n"
    "Commands:\n"
    "  render    play the form and save it in the format OUT's extension names:\n"
    "            .png, .jpg or .jpeg, .bmp, .tif or .tiff, or .pdf to print it;\n"
    "            with -d, each form as DIR/FORM.png, in one process\n"
    "  dump      play the form, print its widgets as JSON\n"
    "  show      play the form, show it in a window\n"
    "  members   list the members of the interface\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE      the file render writes\n"
    "  -d, --output-dir DIR   the folder render -d writes\n"
    "  --scale N              image pixels per pixel of the form, above 0, at most 16\n"
    "  --page SIZE            the paper of a PDF: A4, Letter, Legal or A5\n"
    "                         (without it, the paper of the regional settings)\n"
    "  --locale NAME          read the form's dates, numbers and truth values, and\n"
    "                         choose its paper, under this locale (C, en_US, de_DE,\n"
    "                         ...) rather than the user's regional settings\n"
    "  -h, --help             show this help\n"
    "  -v, --version          show the version\n"
    "\n"
    "Exit status: 0 when every call succeeded, 1 when a call failed, 2 for a usage\n"
    "error or a file that cannot be read or written.\n";

// The largest image `render` writes, in device pixels.

int usage(const std::string& problem) {
    std::cerr << "paperlet: " << problem << "\n"
              << kSynopsis << "Try 'paperlet --help' for more.\n";
    return kExitBadForm;
}

// What `render -o` writes: an image, or a printed PDF.
struct OutputFormat {
    bool pdf = false;
    ImageFormat image = ImageFormat::Png;
    const char* name = "PNG";
};

struct Options {
    std::string command;
    std::string form;
    std::string output;
    OutputFormat format;
    std::vector<std::string> forms;   // render -d: every form, in order
    std::vector<std::string> outputs; // the image of each
    double scale = 1.0;
    bool scaleGiven = false;
    std::optional<PageSize> page;     // none: the paper of the regional settings
    std::string locale;               // empty: the user's regional settings
};

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The output's extension names its format; none for an extension that names none.
std::optional<OutputFormat> outputFormat(const std::string& output) {
    const std::string ext = lower(std::filesystem::path(output).extension().string());
    if (ext == ".png") return OutputFormat{false, ImageFormat::Png, "PNG"};
    if (ext == ".pdf") return OutputFormat{true, ImageFormat::Png, "PDF"};
    if (ext == ".jpg" || ext == ".jpeg") return OutputFormat{false, ImageFormat::Jpeg, "JPEG"};
    if (ext == ".bmp") return OutputFormat{false, ImageFormat::Bmp, "BMP"};
    if (ext == ".tif" || ext == ".tiff") return OutputFormat{false, ImageFormat::Tiff, "TIFF"};
    return std::nullopt;
}

// A locale's name as the C library and Qt write it: C or POSIX, or a
// language of two or three letters with a territory, a code set and a
// modifier if wanted (de, de_DE, de_DE.UTF-8, sr_RS@latin). The name goes
// into the environment, so nothing else is taken.
bool isLocaleName(const std::string& name) {
    if (name == "C" || name == "POSIX" || name == "C.UTF-8") return true;
    size_t i = 0;
    auto letters = [&](size_t lo, size_t hi, auto accept) {
        size_t n = 0;
        while (i < name.size() && accept(static_cast<unsigned char>(name[i]))) ++i, ++n;
        return n >= lo && n <= hi;
    };
    if (!letters(2, 3, [](unsigned char c) { return std::islower(c); })) return false;
    if (i < name.size() && name[i] == '_') {
        ++i;
        if (!letters(2, 3, [](unsigned char c) { return std::isupper(c) || std::isdigit(c); })) return false;
    }
    if (i < name.size() && name[i] == '.') {
        ++i;
        if (!letters(1, 32, [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; })) return false;
    }
    if (i < name.size() && name[i] == '@') {
        ++i;
        if (!letters(1, 32, [](unsigned char c) { return std::isalnum(c); })) return false;
    }
    return i == name.size();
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
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0 || v > kMaxRenderScale) return std::nullopt;
    return v;
}

enum class Request { Run, Help, Version };

// Parses the arguments as command-line parsers do: options before or after
// the forms, a value as the next argument or after `=` (`--scale=2`), `--`
// before forms whose names start with `-`. Returns an error message, empty
// when the arguments are good.
std::string parseArguments(int argc, char** argv, Options& o, Request& request) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "-h" || a == "--help") return request = Request::Help, "";
        if (a == "-v" || a == "--version") return request = Request::Version, "";
    }
    if (args.empty()) return "no command given";
    o.command = args[0];
    if (o.command == "help") return request = Request::Help, "";
    if (o.command != "render" && o.command != "dump" && o.command != "show" && o.command != "members")
        return "unknown command '" + o.command + "'";

    struct Option {
        const char* shortName;
        const char* longName;
        bool renderOnly;
        std::optional<std::string>* value;
    };
    std::optional<std::string> output, dir, scale, page, locale;
    const Option options[] = {
        {"-o", "--output", true, &output},   {"-d", "--output-dir", true, &dir},
        {nullptr, "--scale", true, &scale},  {nullptr, "--page", true, &page},
        {nullptr, "--locale", false, &locale},
    };

    std::vector<std::string> positional;
    bool optionsEnd = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnd || a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        const size_t eq = a.find('=');
        const std::string key = a.rfind("--", 0) == 0 && eq != std::string::npos ? a.substr(0, eq) : a;
        const Option* found = nullptr;
        for (const Option& opt : options)
            if ((opt.shortName && key == opt.shortName) || key == opt.longName) found = &opt;
        if (!found || o.command == "members" || (found->renderOnly && o.command != "render"))
            return "unknown option '" + key + "'" + (found ? " for " + o.command : "");
        if (key.size() != a.size()) {
            *found->value = a.substr(eq + 1);
        } else {
            if (i + 1 >= args.size()) return key + " needs a value";
            *found->value = args[++i];
        }
        if ((*found->value)->empty()) return key + " needs a value";
    }

    if (scale) {
        const std::optional<double> s = parseScale(*scale);
        if (!s) return "--scale takes a number above 0 and at most 16, not '" + *scale + "'";
        o.scale = *s;
        o.scaleGiven = true;
    }
    if (page) {
        o.page = pageSizeByName(*page);
        if (!o.page) return "--page takes A4, Letter, Legal or A5, not '" + *page + "'";
    }
    if (locale) {
        if (!isLocaleName(*locale)) return "--locale takes a locale's name (C, en_US, de_DE.UTF-8), not '" + *locale + "'";
        o.locale = *locale;
    }

    if (o.command == "members") {
        if (!positional.empty()) return "members takes no arguments";
        return "";
    }
    if (o.command == "render" && dir) {
        if (output) return "render takes -o OUT for one form or -d DIR, not both";
        if (o.page) return "--page is for a PDF (-o OUT.pdf), and -d saves PNGs";
        if (positional.empty()) return "render -d takes one or more form descriptions";
        o.forms = positional;
        return batchOutputs(o, *dir);
    }
    if (positional.size() != 1) return o.command + " takes one form description";
    o.form = positional[0];
    if (o.command != "render") return "";
    if (!output) return "render needs -o OUT or -d DIR";
    o.output = *output;
    const std::optional<OutputFormat> format = outputFormat(o.output);
    if (!format)
        return "cannot tell the format of '" + o.output + "': render writes .png, .jpg, .jpeg, .bmp, .tif, .tiff and .pdf";
    o.format = *format;
    if (o.format.pdf && o.scaleGiven) return "--scale is for an image; a PDF is drawn at the resolution of the paper";
    if (!o.format.pdf && o.page) return "--page is for a PDF (-o OUT.pdf)";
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

int render(const std::string& name, const std::string& output, ImageFormat format, double scale,
           const PlayResult& result, EmbeddedControl& control) {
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
    if (image.null()) {
        std::cerr << name << ": out of memory: the system refused what drawing the form needs\n";
        return kExitBadForm;
    }
    if (std::string why; !saveImage(image, output, format, why)) {
        std::cerr << "paperlet: cannot write " << output << ": " << why << "\n";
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
        std::cerr << "paperlet: cannot write " << output << ": " << why << "\n";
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
        exit = worse(exit, render(o.forms[i], o.outputs[i], ImageFormat::Png, o.scale, result, *control));
        control.reset();
        // What the control left for the event loop (deferred deletions) goes
        // now, so that a long batch does not pile it up.
        processEvents();
    }
    return exit;
}

int run(int argc, char** argv) {
    Options o;
    Request request = Request::Run;
    if (std::string problem = parseArguments(argc, argv, o, request); !problem.empty()) return usage(problem);
    if (request == Request::Help) {
        std::cout << kSynopsis << kHelp;
        return kExitSuccess;
    }
    if (request == Request::Version) {
        std::cout << "paperlet " << PAPERLET_VERSION_STRING << "\n";
        return kExitSuccess;
    }
    if (o.command == "members") return listMembers();

    // The form's texts are read, and its paper chosen, under the named
    // locale: the backend takes the regional settings from the environment.
    if (!o.locale.empty()) {
#ifdef _WIN32
        return usage("--locale is not available on Windows, where the user's locale reads the form");
#else
        setenv("LC_ALL", o.locale.c_str(), 1);
#endif
    }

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
    if (o.command == "render" && !o.format.pdf && !canWriteImage(o.format.image)) {
        std::cerr << "paperlet: this build cannot write " << o.format.name << " images\n";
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

    if (o.command == "render" && o.format.pdf)
        return endWithoutTeardown(print(o.form, o.output, o.page, result, *control));
    if (o.command == "render")
        return endWithoutTeardown(render(o.form, o.output, o.format.image, o.scale, result, *control));
    if (o.command == "dump") {
        // Written as it is made: a form of many widgets costs the text, not a copy of it.
        const bool written = writeDump(std::cout, control->access(), result.calls, events.latest());
        std::cout << "\n";
        std::cout.flush();
        if (!written || !std::cout) {
            std::cerr << "paperlet: cannot write the dump to the standard output\n";
            return endWithoutTeardown(kExitBadForm);
        }
        return endWithoutTeardown(exitStatus(result));
    }
    runUntilClosed();
    return exitStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The form drawn at each monitor's DPI, shown or rendered, rather than
    // stretched by the system.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
#endif
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "paperlet: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "paperlet: unexpected failure\n";
    }
    return kExitBadForm;
}
