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
#include "host/svg_file.h"
#include "host/widget_dump.h"

#include <paperlet/members.h>
#include <paperlet/version.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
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
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace paperlet;
using namespace paperlet::host;

constexpr const char* kSynopsis =
    "usage: paperlet render FORM.json -o OUT [--format F] [--scale N | PDF options] [--locale NAME] [--direction D]\n"
    "       paperlet render FORM.json... -d DIR [--format F] [--scale N | PDF options] [--locale NAME] [--direction D] [--quiet]\n"
    "       paperlet dump FORM.json [--looks] [--locale NAME] [--direction D]\n"
    "       paperlet show FORM.json [--locale NAME] [--direction D]\n"
    "       paperlet members\n";
constexpr const char* kHelp =
    "\n"
    "Plays a form description, a JSON list of member calls, on a Paperlet control.\n"
    "\n"
    "Commands:\n"
    "  render    play the form and save it in the format --format or OUT's\n"
    "            extension names: .png, .jpg or .jpeg, .bmp, .tif or .tiff, .svg for\n"
    "            the drawing as SVG, or .pdf to print it; with -d, each form as DIR/FORM.png (or the format's\n"
    "            extension), in one process. FORM.json '-' reads standard input,\n"
    "            -o - writes standard output\n"
    "  dump      play the form, print its widgets as JSON\n"
    "  show      play the form, show it in a window\n"
    "  members   list the members of the interface\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE      the file render writes; - for standard output\n"
    "  -d, --output-dir DIR   the folder render -d writes\n"
    "  -f, --format FORMAT    what render writes: png, jpeg, bmp, tiff, svg or pdf\n"
    "                         (without it, what OUT's extension names; png for -d)\n"
    "  --scale N              image pixels per pixel of the form, above 0, at most 16\n"
    "  -q, --quiet            no progress line for render -d on a terminal\n"
    "\n"
    "PDF options:\n"
    "  --page SIZE            the paper: A4, Letter, Legal or A5\n"
    "                         (without it, the paper of the regional settings)\n"
    "  --title TEXT           the document's title (without it, OUT's name)\n"
    "  --author TEXT          the document's author\n"
    "  --pdfa                 an archival PDF/A-1b file\n"
    "  --timestamp            date the file now; without it the file has no date\n"
    "                         (SOURCE_DATE_EPOCH's, when that is set), so that the\n"
    "                         same form gives the same bytes\n"
    "  --locale NAME          read the form's dates, numbers and truth values, and\n"
    "                         choose its paper, under this locale (C, en_US, de_DE,\n"
    "                         ...) rather than the user's regional settings;\n"
    "                         a locale the system has no conventions for is refused\n"
    "  --direction D          rtl: lay the form out right to left, mirrored about\n"
    "                         its width; ltr: left to right. Without it, right to\n"
    "                         left when --locale names a right-to-left language\n"
    "                         (Arabic, Hebrew, Persian, Urdu, ...)\n"
    "  --looks                dump: each shown widget's draw operations as well\n"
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

// What `render` writes: an image, or a printed PDF. Every format the
// command knows is in kFormats, named as --format takes it, with the
// extensions that name it (the first is what -d writes).
enum class OutputKind { Image, Pdf, Svg };

struct OutputFormat {
    const char* name = "png";
    const char* label = "PNG";
    OutputKind kind = OutputKind::Image;
    ImageFormat image = ImageFormat::Png;
    const char* extensions[3] = {".png"};

    bool pdf() const { return kind == OutputKind::Pdf; }
    bool svg() const { return kind == OutputKind::Svg; }  // the draw lists as SVG
};

const OutputFormat kFormats[] = {
    {"png", "PNG", OutputKind::Image, ImageFormat::Png, {".png"}},
    {"jpeg", "JPEG", OutputKind::Image, ImageFormat::Jpeg, {".jpg", ".jpeg"}},
    {"bmp", "BMP", OutputKind::Image, ImageFormat::Bmp, {".bmp"}},
    {"tiff", "TIFF", OutputKind::Image, ImageFormat::Tiff, {".tiff", ".tif"}},
    {"svg", "SVG", OutputKind::Svg, ImageFormat::Png, {".svg"}},
    {"pdf", "PDF", OutputKind::Pdf, ImageFormat::Png, {".pdf"}},
};

// "png, jpeg, bmp, tiff or pdf"; with `dotted`, every extension instead.
std::string formatList(bool dotted) {
    std::vector<std::string> names;
    for (const OutputFormat& f : kFormats) {
        if (!dotted) names.push_back(f.name);
        for (const char* ext : f.extensions)
            if (dotted && ext) names.push_back(ext);
    }
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? (dotted ? " and " : " or ") : ", ") + names[i];
    return list;
}

struct Options {
    std::string command;
    std::string form;
    std::string output;
    OutputFormat format;
    PdfOptions pdf;
    bool titleGiven = false;
    bool quiet = false;
    std::vector<std::string> forms;   // render -d: every form, in order
    bool looks = false;               // dump --looks: each widget's draw list too
    std::vector<std::string> outputs; // the image of each
    double scale = 1.0;
    bool scaleGiven = false;
    std::optional<PageSize> page;     // none: the paper of the regional settings
    std::string locale;               // empty: the user's regional settings
    bool rightToLeft = false;         // the form mirrored
};


std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether a locale's language is written right to left: "ar_EG.UTF-8", "he".
bool rightToLeftLocale(const std::string& name) {
    const std::string language = lower(name.substr(0, name.find_first_of("_.@-")));
    for (const char* l : {"ar", "he", "iw", "fa", "ur", "yi", "ps", "sd", "ug", "dv", "ckb", "syr"})
        if (language == l) return true;
    return false;
}

// The output's extension names its format; none for an extension that names none.
std::optional<OutputFormat> outputFormat(const std::string& output) {
    const std::string ext = lower(std::filesystem::path(output).extension().string());
    for (const OutputFormat& f : kFormats)
        for (const char* e : f.extensions)
            if (e && ext == e) return f;
    return std::nullopt;
}

// The format --format names: its name or one of its extensions, in any case.
std::optional<OutputFormat> formatByName(const std::string& name) {
    const std::string wanted = lower(name);
    for (const OutputFormat& f : kFormats) {
        if (wanted == f.name) return f;
        for (const char* e : f.extensions)
            if (e && "." + wanted == e) return f;
    }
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

// A form's name in messages: its file, or "<stdin>" for standard input.
std::string shownName(const std::string& form) { return form == "-" ? "<stdin>" : form; }

// The output of each form in `dir`: its file name with the format's
// extension (standard input's form is "stdin"). Two forms of one name would
// overwrite each other's output: an error message names them, empty when
// the names are all different.
std::string batchOutputs(Options& o, const std::string& dir) {
    // A long batch's names are most of what its bookkeeping holds: each is
    // kept once, in o.outputs, and looked up by view.
    o.outputs.reserve(o.forms.size());
    std::map<std::string_view, size_t> taken;
    for (size_t i = 0; i < o.forms.size(); ++i) {
        const std::string& form = o.forms[i];
        std::filesystem::path name =
            form == "-" ? std::filesystem::path("stdin") : std::filesystem::path(form).filename();
        o.outputs.push_back((std::filesystem::path(dir) / name.replace_extension(o.format.extensions[0])).string());
        const auto [at, fresh] = taken.emplace(o.outputs.back(), i);
        if (!fresh)
            return shownName(o.forms[at->second]) + " and " + shownName(form) + " would both be saved as " +
                   o.outputs.back();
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

    // An option takes a value, or is a flag when `value` is null.
    struct Option {
        const char* shortName;
        const char* longName;
        bool renderOnly;
        std::optional<std::string>* value;
        bool* flag = nullptr;
    };
    std::optional<std::string> output, dir, scale, page, locale, format, title, author, direction;
    bool pdfa = false, timestamp = false;
    const Option options[] = {
        {"-o", "--output", true, &output},
        {"-d", "--output-dir", true, &dir},
        {"-f", "--format", true, &format},
        {nullptr, "--scale", true, &scale},
        {nullptr, "--page", true, &page},
        {nullptr, "--title", true, &title},
        {nullptr, "--author", true, &author},
        {nullptr, "--pdfa", true, nullptr, &pdfa},
        {nullptr, "--timestamp", true, nullptr, &timestamp},
        {"-q", "--quiet", true, nullptr, &o.quiet},
        {nullptr, "--locale", false, &locale},
        {nullptr, "--direction", false, &direction},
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
        if (a == "--looks" && o.command == "dump") {
            o.looks = true;
            continue;
        }
        const size_t eq = a.find('=');
        const std::string key = a.rfind("--", 0) == 0 && eq != std::string::npos ? a.substr(0, eq) : a;
        const Option* found = nullptr;
        for (const Option& opt : options)
            if ((opt.shortName && key == opt.shortName) || key == opt.longName) found = &opt;
        if (!found || o.command == "members" || (found->renderOnly && o.command != "render"))
            return "unknown option '" + key + "'" + (found ? " for " + o.command : "");
        if (found->flag) {
            if (key.size() != a.size()) return key + " takes no value";
            *found->flag = true;
            continue;
        }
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
#ifndef _WIN32
        if (!knowsLocale(*locale)) return "--locale: the system has no locale '" + *locale + "'";
#endif
        o.locale = *locale;
        o.rightToLeft = rightToLeftLocale(*locale);
    }
    if (direction) {
        if (*direction != "rtl" && *direction != "ltr") return "--direction takes rtl or ltr, not '" + *direction + "'";
        o.rightToLeft = *direction == "rtl";
    }
    if (format) {
        const std::optional<OutputFormat> f = formatByName(*format);
        if (!f) return "--format takes " + formatList(false) + ", not '" + *format + "'";
        o.format = *f;
    }
    if (title) o.pdf.title = *title, o.titleGiven = true;
    if (author) o.pdf.author = *author;
    o.pdf.archival = pdfa;
    if (timestamp) o.pdf.created = int64_t(std::time(nullptr));
    else o.pdf.created = sourceDateEpoch();
    const bool pdfOptions = page || title || author || pdfa || timestamp;

    if (o.command == "members") {
        if (!positional.empty()) return "members takes no arguments";
        return "";
    }
    // Standard input holds one form.
    if (std::count(positional.begin(), positional.end(), "-") > 1) return "standard input ('-') holds one form";
    if (o.command == "render" && dir) {
        if (output) return "render takes -o OUT for one form or -d DIR, not both";
        if (positional.empty()) return "render -d takes one or more form descriptions";
        if (o.titleGiven && positional.size() > 1) return "--title names one document; -d titles each with its name";
        o.forms = std::move(positional);
        if (std::string problem = batchOutputs(o, *dir); !problem.empty()) return problem;
    } else {
        if (positional.size() != 1) return o.command + " takes one form description";
        o.form = positional[0];
        if (o.command != "render") return "";
        if (!output) return "render needs -o OUT or -d DIR";
        o.output = *output;
        if (!format) {
            if (o.output == "-") return "-o - writes standard output, which has no extension: name the format with --format";
            const std::optional<OutputFormat> named = outputFormat(o.output);
            if (!named)
                return "cannot tell the format of '" + o.output + "': render writes " + formatList(true) +
                       ", or name the format with --format";
            o.format = *named;
        }
    }
    if (o.format.pdf() && o.scaleGiven) return "--scale is for an image; a PDF is drawn at the resolution of the paper";
    if (o.format.svg() && o.scaleGiven) return "--scale is for an image; an SVG is drawn in the form's own pixels";
    if (!o.format.pdf() && pdfOptions)
        return std::string(page ? "--page" : title ? "--title" : author ? "--author" : pdfa ? "--pdfa" : "--timestamp") +
               " is for a PDF (--format pdf)";
    o.pdf.size = o.page;
    return "";
}

int listMembers() {
    for (const MemberInfo& m : members()) std::cout << describeMember(m) << "\n";
    std::cout.flush();
    return std::cout ? kExitSuccess : kExitBadForm;
}

// The progress line of `render -d` on a terminal: the forms done, of how
// many, the failures, the rate and the time left, redrawn at most ten times
// a second on stderr. Messages clear it first (err()), so they start at the
// left of their own line.
class Progress {
public:
    Progress(size_t total, bool shown) : total_(total), shown_(shown), start_(std::chrono::steady_clock::now()) {}

    void update(size_t done, size_t failed) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        // The first form done gives the first rate; then ten times a second.
        if (done > 1 && done < total_ && drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? double(done) / seconds : 0;
        char line[160];
        std::snprintf(line, sizeof line, "\r\x1b[Kpaperlet: %zu/%zu forms, %zu failed, %.1f/s", done, total_, failed,
                      rate);
        std::string text = line;
        if (done < total_ && rate > 0) text += ", " + duration(double(total_ - done) / rate) + " left";
        if (done == total_) text += ", " + duration(seconds) + "\n";
        std::cerr << text << std::flush;
        drawn_ = done < total_;
    }
    void clear() {
        if (!drawn_) return;
        std::cerr << "\r\x1b[K";
        drawn_ = false;
    }

private:
    static std::string duration(double seconds) {
        char buf[32];
        if (seconds < 60) std::snprintf(buf, sizeof buf, "%.1f s", seconds);
        else std::snprintf(buf, sizeof buf, "%d min %02d s", int(seconds) / 60, int(seconds) % 60);
        return buf;
    }

    size_t total_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

Progress* gProgress = nullptr;

// Where messages go: stderr, with the progress line taken off first.
std::ostream& err() {
    if (gProgress) gProgress->clear();
    return std::cerr;
}

// Plays the form on a fresh control; reports every failed call on stderr.
PlayResult playForm(const std::string& name, const LoadedForm& form, EmbeddedControl& control) {
    PlayResult result = play(form.calls, control.iface(), &control.access());
    for (size_t i = 0; i < result.calls.size(); ++i)
        if (failed(result.calls[i].status)) err() << describeFailure(shownName(name), i + 1, result.calls[i]) << "\n";
    return result;
}

// Reads a form from a file, or from standard input for "-".
LoadedForm loadForm(const std::string& name) {
    if (name != "-") return readForm(name);
#ifndef _WIN32
    // A form typed at a terminal is a mistake more often than not: a
    // command that waits there looks hung.
    if (isatty(STDIN_FILENO)) {
        LoadedForm form;
        form.error = "standard input is a terminal: pipe or redirect the form to it";
        return form;
    }
#else
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::string text;
    char buf[1 << 16];
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
        text.append(buf, size_t(std::cin.gcount()));
        // Past the limit the rest is not read: parseForm refuses the whole.
        if (text.size() > kMaxFormBytes) break;
    }
    if (std::cin.bad()) {
        LoadedForm form;
        form.error = "cannot read standard input";
        return form;
    }
    return parseForm(text);
}

// Saves the played form as `format` into `output`; `shown` names it in messages.
int writeOutput(const std::string& name, const std::string& output, const std::string& shown, const OutputFormat& format,
          const Options& o, const PdfOptions& pdf, const PlayResult& result, EmbeddedControl& control) {
    const HostAccess& toolkit = control.access();
    if (format.pdf()) {
        if (!(toolkit.surfaceWidth() >= 1 && toolkit.surfaceHeight() >= 1)) {
            err() << shownName(name) << ": the form has no area to print (set Width and Height)\n";
            return kExitBadForm;
        }
        std::string why;
        const Status s = control.printPdf(output, pdf, why);
        if (s == Status::InvalidArgument) {
            err() << "paperlet: cannot write " << shown << ": " << why << "\n";
            return kExitBadForm;
        }
        if (failed(s)) {
            err() << "paperlet: cannot print " << shownName(name) << ": " << statusHex(s) << " " << why << "\n";
            return kExitBadForm;
        }
        return exitStatus(result);
    }
    if (format.svg()) {
        if (!(toolkit.surfaceWidth() >= 1 && toolkit.surfaceHeight() >= 1)) {
            err() << shownName(name) << ": the form has no area to render (set Width and Height)\n";
            return kExitBadForm;
        }
        if (std::string why; !saveSvg(toolkit, output, why)) {
            err() << "paperlet: cannot write " << shown << ": " << why << "\n";
            return kExitBadForm;
        }
        return exitStatus(result);
    }
    const double w = std::ceil(double(toolkit.surfaceWidth()) * o.scale);
    const double h = std::ceil(double(toolkit.surfaceHeight()) * o.scale);
    if (!(w >= 1 && h >= 1)) {
        err() << shownName(name) << ": the form has no area to render (set Width and Height)\n";
        return kExitBadForm;
    }
    if (w * h > kMaxImagePixels) {
        err() << shownName(name) << ": the form is too large to render at this scale\n";
        return kExitBadForm;
    }
    const Image image = toolkit.renderImage(o.scale);
    if (image.null()) {
        err() << shownName(name) << ": out of memory: the system refused what drawing the form needs\n";
        return kExitBadForm;
    }
    if (std::string why; !saveImage(image, output, format.image, why)) {
        err() << "paperlet: cannot write " << shown << ": " << why << "\n";
        return kExitBadForm;
    }
    return exitStatus(result);
}

// A new empty file in the temporary folder, for what goes to standard
// output; empty when none can be made.
std::string temporaryFile() {
#ifdef _WIN32
    char dir[MAX_PATH + 1], file[MAX_PATH + 1];
    if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "ppl", 0, file)) return "";
    return file;
#else
    std::error_code ec;
    std::string path = (std::filesystem::temp_directory_path(ec) / "paperlet-XXXXXX").string();
    if (ec) path = "/tmp/paperlet-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return "";
    close(fd);
    return path;
#endif
}

// Every output goes through here: the form saved as `format` to the file
// `output`, or to standard output for "-", through a temporary file that
// the writers fill as they fill any other.
int save(const std::string& name, const std::string& output, const OutputFormat& format, const Options& o,
         const PlayResult& result, EmbeddedControl& control) {
    PdfOptions pdf = o.pdf;
    if (!o.titleGiven) {
        const std::string& titled = output != "-" ? output : name != "-" ? name : std::string();
        const std::u8string stem = std::filesystem::u8path(titled).stem().u8string();
        pdf.title.assign(stem.begin(), stem.end());
    }
    if (output != "-") return writeOutput(name, output, output, format, o, pdf, result, control);

    const std::string file = temporaryFile();
    if (file.empty()) {
        err() << "paperlet: cannot make a temporary file for standard output\n";
        return kExitBadForm;
    }
    int status = writeOutput(name, file, "standard output", format, o, pdf, result, control);
    if (status != kExitBadForm) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        std::ifstream in(file, std::ios::binary);
        std::cout.flush();
        std::cout << in.rdbuf();
        std::cout.flush();
        if (!in || !std::cout) {
            err() << "paperlet: cannot write standard output\n";
            status = kExitBadForm;
        }
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return status;
}

std::unique_ptr<EmbeddedControl> newControl(const Options& o) {
    Status status = Status::Success;
    std::string why;
    std::unique_ptr<EmbeddedControl> control = embedControl(nullptr, status, why);
    if (!control) std::cerr << "paperlet: cannot create the control: " << statusHex(status) << " " << why << "\n";
    else if (o.rightToLeft) control->setRightToLeft(true);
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
#ifdef _WIN32
    const bool terminal = _isatty(_fileno(stderr));
#else
    const bool terminal = isatty(STDERR_FILENO);
#endif
    Progress progress(o.forms.size(), terminal && !o.quiet);
    gProgress = &progress;
    int exit = kExitSuccess;
    size_t failures = 0;
    for (size_t i = 0; i < o.forms.size(); ++i) {
        progress.update(i, failures);
        const LoadedForm form = loadForm(o.forms[i]);
        if (!form.ok) {
            err() << shownName(o.forms[i]) << ": " << form.error << "\n";
            exit = worse(exit, kExitBadForm);
            ++failures;
            continue;
        }
        std::unique_ptr<EmbeddedControl> control = newControl(o);
        if (!control) return kExitBadForm;
        const PlayResult result = playForm(o.forms[i], form, *control);
        const int status = save(o.forms[i], o.outputs[i], o.format, o, result, *control);
        if (status != kExitSuccess) ++failures;
        exit = worse(exit, status);
        control.reset();
        // What the control left for the event loop (deferred deletions) goes
        // now, so that a long batch does not pile it up.
        processEvents();
    }
    progress.update(o.forms.size(), failures);
    gProgress = nullptr;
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
        form = loadForm(o.form);
        if (!form.ok) {
            std::cerr << shownName(o.form) << ": " << form.error << "\n";
            return kExitBadForm;
        }
    }

    quietBackendMessages();
    std::string why;
    if (Status status = prepareEmbedding(why); failed(status)) {
        std::cerr << "paperlet: cannot create the control: " << statusHex(status) << " " << why << "\n";
        return kExitBadForm;
    }
    // Without a display the library draws offscreen; only a window is beyond it.
    if (o.command == "show" && !canShowWindows(why)) {
        std::cerr << "paperlet: " << why << "\n";
        return kExitBadForm;
    }
    if (o.command == "render" && !o.format.pdf() && !o.format.svg() && !canWriteImage(o.format.image)) {
        std::cerr << "paperlet: this build cannot write " << o.format.label << " images\n";
        return kExitBadForm;
    }
    if (!o.forms.empty()) return endWithoutTeardown(renderEach(o));

    std::unique_ptr<EmbeddedControl> control = newControl(o);
    if (!control) return kExitBadForm;
    control->setWindowTitle(shownName(o.form) + " - Paperlet");
    // A window only for show; for render and dump the toolkit shows the
    // (offscreen) window itself when a user action needs the focus.
    if (o.command == "show") control->setVisible(true);
    // The events the form's user actions raise, for the dump.
    EventLog events;
    control->iface().setEventListener([&events](const ControlEvent& e) { events.add(e); });

    const PlayResult result = playForm(o.form, form, *control);

    if (o.command == "render") return endWithoutTeardown(save(o.form, o.output, o.format, o, result, *control));
    if (o.command == "dump") {
        // Written as it is made: a form of many widgets costs the text, not a copy of it.
        const bool written = writeDump(std::cout, control->access(), result.calls, events.latest(),
                                       o.looks ? DumpLooks::Yes : DumpLooks::No);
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
