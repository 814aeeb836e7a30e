// The `paperlet` command, run as a separate process: its exit statuses, its
// messages, its output, and that no input makes it crash.

#include <nlohmann/json.hpp>

#include "support/command_output.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

// Runs the paperlet command as a child process and judges it by how it ended, what it printed and
// which files it left. Each test writes its forms into a directory of its own through the fixture,
// passes arguments to run(), and checks the Outcome that comes back. The tests share one scheme of
// exit statuses: 0 for success, 1 when a call in a form failed but the rest was played, 2 for bad
// usage, an unreadable form or an unwritable output. Expected texts and numbers are those of the
// command's messages and formats, so a change of wording there must be matched here.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The command sits in the build directory, one level above the test program,
// unless PAPERLET_CLI names it.
fs::path cliPath() {
    // The variable wins over the computed path. Without it, a test program at
    // /build/tests/cli_test looks for /build/paperlet: the first parent_path() drops the program's
    // name, the second its directory.
    if (const char* p = std::getenv("PAPERLET_CLI")) return p;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "paperlet";
}

// The defaults describe a command that never ran. run() returns them when the spawn fails, so a
// test's ASSERT_TRUE(r.exited) stops there instead of judging an empty output.
struct Outcome {
    bool exited = false;
    int status = -1;  // the exit status, or the signal when !exited
    std::string out, err;
};

using paperlet::test::slurp;

// Gives each test the command's path and a scratch directory that lasts as long as the test. run()
// keeps its captures in that directory too, under the names stdout and stderr, so a test must not
// use those names for its own files.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = cliPath();
        // A fatal failure in SetUp keeps the test body from running, so a missing command shows up
        // once per test with its path and not as a string of failed expectations.
        if (!fs::exists(cli)) GTEST_FAIL() << "the paperlet command is not built at " << cli;
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps tests within one program apart.
        dir = fs::temp_directory_path() / ("paperlet_cli_test_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        fs::remove_all(dir, ec);
    }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // Binary mode and a std::string keep the bytes as given, zero bytes included. The stream
        // is a temporary, so it is flushed and closed at the end of this statement, before the
        // command can open the file.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // `env` adds to the environment, or replaces a variable of the same name.
    Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        // argv[0] is the command's own path. The pointers in argv point into these strings, so the
        // vector must be complete before they are taken and must outlive the spawn.
        std::vector<std::string> all = {cli.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        // Output goes to files, not pipes. The parent reads only after the child has ended, and a
        // child with more output than a pipe holds would block forever on a pipe that nobody
        // empties. O_TRUNC clears what an earlier run in the same test left.
        const fs::path out = dir / "stdout", err = dir / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // With /dev/null as its standard input, the command meets end of file at once if it reads
        // there, and cannot wait on a terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Outcome r;
        // The caller's variables go in first, then each inherited one whose name the caller did
        // not set, so no name set by the caller appears twice with different values.
        std::vector<std::string> vars = env;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            bool replaced = false;
            // Compares the names up to and including the equals sign. An inherited LC_ALL=C and a
            // given LC_ALL=de_DE.UTF-8 both reduce to "LC_ALL=", so the inherited one is dropped.
            for (const std::string& v : env) replaced |= var.substr(0, var.find('=') + 1) == v.substr(0, v.find('=') + 1);
            if (!replaced) vars.push_back(var);
        }
        // Taken only now that vars has stopped growing: a reallocation would move the strings and
        // leave earlier pointers dangling.
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        // posix_spawn returns the error number itself and does not search PATH, so argv[0] has to
        // be a usable path.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            // ADD_FAILURE records the failure and carries on, which a function returning a value
            // needs: the fatal macros contain a plain return and compile only in void functions.
            ADD_FAILURE() << "cannot run " << cli;
            return r;
        }
        int wstatus = 0;
        // Without WUNTRACED, waitpid reports only a child that has ended, so the status is either
        // an exit or a signal. Waiting first also means both capture files are complete when they
        // are read below.
        waitpid(pid, &wstatus, 0);
        r.exited = WIFEXITED(wstatus);
        r.status = r.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }

    fs::path cli, dir;
};


// Splits at newlines and drops them. A final newline adds no empty entry: "a\nb\n" gives two
// lines, and an empty text gives none, so the size can be compared with a count of messages.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(Cli, ListsTheMembers) {
    const Outcome r = run({"members"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> table = lines(r.out);
    // Fatal, because the checks below index up to row 107. The rows are also checked by position,
    // so adding, removing or reordering members changes the numbers here.
    ASSERT_EQ(table.size(), 121u);
    EXPECT_NE(table[0].find("AddCombo"), std::string::npos);
    EXPECT_NE(table[0].find("0x60030064"), std::string::npos);
    EXPECT_NE(table[107].find("AddTrans"), std::string::npos);
    EXPECT_NE(table[107].find("0x68030007"), std::string::npos);
}

TEST_F(Cli, RefusesBadUsageWithStatus2) {
    // The form is a valid, empty list of calls, so a refusal comes from the arguments and not from
    // the file.
    const std::string form = write("f.json", "[]").string();
    const std::string png = (dir / "o.png").string();
    // Covers missing values, values out of range or not numbers, options that do not belong to the
    // command or to the output's format, and wrong counts of forms. The case with f.json and f.txt
    // is refused although each form is fine alone: in a folder, images take the form's name with
    // .png, so both would be f.png.
    const std::vector<std::vector<std::string>> kCases = {
        {},
        {"frobnicate"},
        {"render", form},
        {"render", form, "-o"},
        {"render", form, "-o", png, "--scale"},
        {"render", form, "-o", png, "--scale", "0"},
        {"render", form, "-o", png, "--scale", "-2"},
        {"render", form, "-o", png, "--scale", "abc"},
        {"render", form, "-o", png, "--scale", "1000"},
        {"render", form, "-o", png, "--scale=nan"},
        {"render", form, "-d"},
        {"render", form, "-d", ""},
        {"render", "-d", dir.string()},
        {"render", form, "-o", png, "-d", dir.string()},
        {"render", form, form, "-o", png},
        {"render", form, write("f.txt", "[]").string(), "-d", dir.string()},
        {"render", form, "-o", (dir / "o.pdf").string(), "--page"},
        {"render", form, "-o", (dir / "o.pdf").string(), "--page", "B5"},
        {"render", form, "-o", (dir / "o.pdf").string(), "--page=US"},
        {"render", form, "-o", (dir / "o.pdf").string(), "--scale", "2"},  // a PDF has the paper's resolution
        {"render", form, "-o", png, "--page", "A4"},                       // a PNG has no paper
        {"render", form, "-d", dir.string(), "--page", "A4"},
        {"dump", form, "--page", "A4"},
        {"dump"},
        {"dump", form, form},
        {"dump", form, "--bogus"},
        {"dump", form, "-o", png},
        {"members", "extra"},
        {"members", "--locale", "C"},
        {"dump", form, "--scale", "2"},
        {"render", form, "-o", (dir / "o.gif").string()},
        {"render", form, "--locale"},
    };
    for (const auto& args : kCases) {
        const Outcome r = run(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        ASSERT_TRUE(r.exited) << joined;
        EXPECT_EQ(r.status, 2) << joined;
        // Status 2 also stands for unreadable forms and unwritable outputs. The usage text shows
        // that the arguments were what was refused.
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << joined << ": " << r.err;
    }
}

TEST_F(Cli, AnswersHelpAndVersionOnStdout) {
    // The last case names an f.json that this test never writes, so it passes only if --version is
    // answered before the form is read.
    struct {
        std::vector<std::string> args;
        const char* expected;
    } kCases[] = {
        {{"--help"}, "usage: paperlet render"},
        {{"-h"}, "--locale NAME"},
        {{"help"}, "Exit status"},
        {{"render", "--help"}, "usage: paperlet render"},
        {{"--version"}, "paperlet 0."},
        {{"-v"}, "paperlet 0."},
        {{"dump", "f.json", "--version"}, "paperlet 0."},
    };
    for (const auto& c : kCases) {
        const Outcome r = run(c.args);
        ASSERT_TRUE(r.exited) << c.args[0];
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args[0] << ": " << r.out;
        // Help that was asked for belongs on stdout alone, whereas the usage text after a mistake
        // goes to stderr.
        EXPECT_EQ(r.err, "") << c.args[0];
    }
}

// The output's extension names its format; an extension that names none is
// refused before anything is written.
TEST_F(Cli, WritesTheImageFormatTheOutputsNameSays) {
    const fs::path form = write("f.json", R"([["Width", 40], ["Height", 20], ["BackColor", 255]])");
    // O.PNG shows that case does not matter in an extension. In the refused names further down,
    // o.png.bak shows that only the last extension counts.
    struct {
        const char* name;
        std::string magic;  // the file's first bytes
    } kCases[] = {
        {"o.png", "\x89PNG"},
        {"O.PNG", "\x89PNG"},
        {"o.jpg", "\xFF\xD8\xFF"},
        {"o.jpeg", "\xFF\xD8\xFF"},
        {"o.bmp", "BM"},
        {"o.tif", "II*"},
        {"o.tiff", "II*"},
        {"o.pdf", "%PDF"},
    };
    for (const auto& c : kCases) {
        const fs::path out = dir / c.name;
        const Outcome r = run({"render", form.string(), "-o", out.string()});
        ASSERT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(slurp(out).substr(0, c.magic.size()), c.magic) << c.name;
    }
    for (const char* name : {"o.gif", "o.txt", "o", "o.png.bak"}) {
        const Outcome r = run({"render", form.string(), "-o", (dir / name).string()});
        ASSERT_TRUE(r.exited) << name;
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("format"), std::string::npos) << name << ": " << r.err;
        // The refused name must not exist afterwards, not even as an empty file.
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
}

// The texts of a form are read under the locale named, whatever the user's.
TEST_F(Cli, ReadsTheFormUnderTheLocaleNamed) {
    // A printf format whose only % may be the one for the amount. Five text boxes are added so
    // that index 4 names an existing one, and the only call that can fail for its locale is the
    // last.
    const char* kCalls = R"([["Width", 80], ["Height", 40], ["FormType", 1], ["AddTextBox"], ["AddTextBox"],
                             ["AddTextBox"], ["AddTextBox"], ["AddTextBox"], ["TextBox", 4, "%s"]])";
    auto form = [&](const char* amount) {
        char text[512];
        std::snprintf(text, sizeof text, kCalls, amount);
        return write("f.json", text).string();
    };
    // The user's environment is German in every case below, so a case that reads English numbers
    // proves that the option overrides it.
    const std::vector<std::string> german = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};
    // Status 1 means the amount was refused under the rules in force. 1,234.50 is read under en_US
    // and C but not de_DE; 1.234,50 is read under de_DE but not en_US.
    struct {
        const char* amount;
        std::vector<std::string> locale;  // the option, if any
        int status;
    } kCases[] = {
        {"1,234.50", {}, 1},                              // German rules read no English number
        {"1,234.50", {"--locale", "en_US"}, 0},
        {"1,234.50", {"--locale=C"}, 0},
        {"1.234,50", {"--locale", "de_DE"}, 0},
        {"1.234,50", {"--locale", "en_US.UTF-8"}, 1},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> args = {"dump", form(c.amount)};
        args.insert(args.end(), c.locale.begin(), c.locale.end());
        const Outcome r = run(args, german);
        ASSERT_TRUE(r.exited) << c.amount;
        // back() on an empty vector is undefined, hence the test for a case without an option.
        EXPECT_EQ(r.status, c.status) << c.amount << " " << (c.locale.empty() ? "" : c.locale.back()) << ": " << r.err;
    }
    // Each of these must fail as a name: shell characters, a path, a hyphen for the underscore,
    // the cases swapped, text after a valid name. The amount "1" has no separators, so the number
    // itself gives no reason to refuse.
    for (const char* bad : {"", "x;rm -rf", "../de", "de-DE", "DE_de", "de_DE.UTF-8 extra"}) {
        const Outcome r = run({"dump", form("1"), "--locale", bad});
        ASSERT_TRUE(r.exited) << bad;
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << bad << ": " << r.err;
    }
}

TEST_F(Cli, DumpsTheWidgetsOfAForm) {
    const fs::path form = write("f.json", R"([["Width", 320], ["Height", 200], ["FormType", 3]])");
    const Outcome r = run({"dump", form.string()});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // parse() throws on anything but one complete JSON value, and gtest turns the exception into a
    // failure, so stray text on stdout is caught as well.
    const json d = json::parse(r.out);
    EXPECT_EQ(d["calls"].size(), 3u);
    EXPECT_EQ(d["surface"]["width"], 320);
    EXPECT_EQ(d["surface"]["height"], 200);
    EXPECT_TRUE(d["widgets"].is_array());
}

TEST_F(Cli, ReportsEachFailedCallAndPlaysOn) {
    // Five entries, of which the second, third and fourth fail in different ways: an unknown name,
    // an argument of the wrong type, and an entry that is no call at all.
    const fs::path form =
        write("bad.json", R"([["Width", 320], ["NoSuchMember", 1], ["Width", [1]], 7, ["Height", 200]])");
    const Outcome r = run({"dump", form.string()});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 3u) << r.err;
    // Messages count calls from 1 while the dump's array counts from 0, so call 2 is calls[1] and
    // the Height that succeeds, calls[4] below, is the fifth call.
    EXPECT_EQ(err[0], form.string() + ": call 2 (NoSuchMember): 0x80020006 Unknown name");
    // rfind with position 0 can match only at the start, so comparing it with 0 tests for a
    // prefix. What follows the prefix is left open. The entry 7 has no member name, so its message
    // has no parentheses.
    EXPECT_EQ(err[1].rfind(form.string() + ": call 3 (Width): 0x80020008 Bad variable type", 0), 0u) << err[1];
    EXPECT_EQ(err[2].rfind(form.string() + ": call 4: 0x80070057 Invalid argument", 0), 0u) << err[2];
    const json d = json::parse(r.out);
    ASSERT_EQ(d["calls"].size(), 5u);
    EXPECT_EQ(d["calls"][4]["status"], "0x00000000");
    // The height comes from the last call, after the three failures, which shows that play went on
    // to the end.
    EXPECT_EQ(d["surface"]["height"], 200);
}

TEST_F(Cli, RefusesAFormThatCannotBeReadWithStatus2) {
    struct {
        std::string file;
        const char* mentions;
    } const kCases[] = {
        {(dir / "missing.json").string(), "cannot read"},
        {dir.string(), "directory"},
        {write("syntax.json", "[[\"Width\", 320],\n [\"Height\" 200]]").string(), "line 2"},
        {write("object.json", R"({"calls": [["Width", 320]]})").string(), "array of calls"},
        {write("empty.json", "").string(), "parse error"},
    };
    for (const auto& c : kCases) {
        for (const char* command : {"dump", "render"}) {
            std::vector<std::string> args = {command, c.file};
            if (std::string(command) == "render") args.insert(args.end(), {"-o", (dir / "o.png").string()});
            const Outcome r = run(args);
            ASSERT_TRUE(r.exited) << c.file;
            EXPECT_EQ(r.status, 2) << command << " " << c.file;
            EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.file << ": " << r.err;
            EXPECT_EQ(r.err.rfind(c.file + ": ", 0), 0u) << r.err;
            // Unlike a form with failing calls, a form that cannot be read yields no dump at all,
            // not even a partial one.
            EXPECT_EQ(r.out, "");
        }
    }
}

// Reads four bytes, most significant first; the caller must make sure that at + 3 lies within the
// string. The cast to uint8_t keeps a signed char from extending its sign: 00 00 01 90 gives 256 +
// 144 = 400, where a sign-extended 0x90 would set all the upper bits.
uint32_t bigEndian(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

TEST_F(Cli, RendersAPngAtTheScaleAsked) {
    const fs::path form = write("f.json", R"([["Width", 200], ["Height", 100], ["BackColor", 255]])");
    for (const auto& [scale, width, height] : {std::tuple{"1", 200u, 100u}, std::tuple{"2", 400u, 200u}}) {
        const fs::path png = dir / "out.png";
        // Both scales write to the same file, so the first image is removed lest it stand in for a
        // second that was never written.
        fs::remove(png);
        const Outcome r = run({"render", form.string(), "-o", png.string(), "--scale", scale});
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string bytes = slurp(png);
        // The width sits at byte 16 and the height at byte 20, each four bytes long, so 24 bytes
        // are the least that can be read. At scale 2 the 200 by 100 form must give 400 by 200.
        ASSERT_GE(bytes.size(), 24u);
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(bigEndian(bytes, 16), width);
        EXPECT_EQ(bigEndian(bytes, 20), height);
    }
    // An image that cannot be written is reported.
    const Outcome r = run({"render", form.string(), "-o", (dir / "no" / "such" / "dir.png").string()});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// The command ends as soon as its output is written: all of it must be in the
// file or on stdout by then, well past what any buffer holds (the invoice's
// dump is some 100 KB), each output ending as its format ends.
TEST_F(Cli, LeavesItsWholeOutputBehindWhenItEnds) {
    const std::string invoice = std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json";
    // The length is given because the text starts with zero bytes; built from the bare literal,
    // the string would be empty. The twelve bytes are the empty IEND chunk that closes a PNG:
    // length, type and checksum.
    const std::string kPngEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    struct {
        std::vector<std::string> args;
        fs::path file;  // empty: the output is stdout
        std::string ending;
    } const kCases[] = {
        {{"dump", invoice}, {}, "}\n"},
        {{"render", invoice, "-o", (dir / "one.png").string()}, dir / "one.png", kPngEnd},
        {{"render", invoice, "-d", (dir / "batch").string()}, dir / "batch" / "invoice.png", kPngEnd},
        {{"render", invoice, "-o", (dir / "one.pdf").string()}, dir / "one.pdf", "%%EOF\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const Outcome r = run(c.args);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string output = c.file.empty() ? r.out : slurp(c.file);
        // Guards the subtraction below: with an output shorter than its ending, the unsigned
        // difference would wrap and substr would throw.
        ASSERT_GE(output.size(), c.ending.size());
        EXPECT_EQ(output.substr(output.size() - c.ending.size()), c.ending);
        if (c.file.empty()) {
            // The right ending alone would not show a gap in the middle; a dump that parses has
            // none that breaks its structure.
            const json d = json::parse(r.out);
            EXPECT_FALSE(d["widgets"].empty());
        }
    }
}

// The output's extension decides: the invoice prints as a PDF with a page for
// each eight of its 24 lines, on the paper asked for.
TEST_F(Cli, PrintsAFormAsAPdfWhenTheOutputIsOne) {
    const std::string invoice = std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json";
    // The sizes are in points. The cases also cover both ways to give the value, --page X and
    // --page=X, and a paper name in lower case.
    struct {
        std::vector<std::string> options;
        const char* pageSize;
    } const kCases[] = {
        {{"--page", "Letter"}, "612 x 792 pts"},
        {{"--page=a5"}, "420 x 595 pts"},
        {{"--page", "A4"}, "595 x 842 pts"},
    };
    for (const auto& c : kCases) {
        const fs::path pdf = dir / "Invoice.PDF";
        std::vector<std::string> args = {"render", invoice, "-o", pdf.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome r = run(args);
        ASSERT_TRUE(r.exited);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string info = paperlet::test::commandOutput("pdfinfo '" + pdf.string() + "'");
        // 24 lines at eight to a page make three pages, whichever paper is chosen.
        EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Page size:       " + std::string(c.pageSize)), std::string::npos) << info;
        // Every stored line once, in order.
        const std::string text = paperlet::test::commandOutput("pdftotext -layout '" + pdf.string() + "' -");
        size_t at = 0;
        for (const char* item : {"PP-A4-80", "FL-LEVER", "FL-SLEEVE", "CH-ERGO-M", "LM-LED-DK", "SV-DELIV"}) {
            // Each search starts where the previous item was found, so an item that prints before
            // its predecessor counts as missing. The second search, one character further on,
            // catches a later repeat.
            const size_t found = text.find(item, at);
            ASSERT_NE(found, std::string::npos) << item << " is missing or out of order";
            EXPECT_EQ(text.find(item, found + 1), std::string::npos) << item << " prints twice";
            at = found;
        }
    }
    const Outcome r = run({"render", invoice, "-o", (dir / "no" / "such" / "dir.pdf").string()});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// A file that cannot be written whole is an error with the reason, and the
// file that was there stays: through a link to a device that takes nothing,
// and into a folder that is not there.
TEST_F(Cli, ReportsAnOutputThatCannotBeWrittenWithItsReason) {
    const std::string invoice = std::string(PAPERLET_SOURCE_DIR) + "/examples/invoice.json";
    // One extension for each image format and one for PDF, since a failure to write has to be
    // reported alike whatever the format.
    for (const char* extension : {".png", ".jpg", ".bmp", ".tif", ".pdf"}) {
        SCOPED_TRACE(extension);
        // On Linux, /dev/full opens normally and fails each write with "no space left", so this
        // half tests a failure while writing; the missing folder below tests one while opening.
        // Where the device does not exist, only the second half runs.
        if (fs::exists("/dev/full")) {
            // The link gives the device a name with an extension, without which the command would
            // refuse the format first.
            const fs::path link = dir / (std::string("full") + extension);
            fs::create_symlink("/dev/full", link);
            const Outcome r = run({"render", invoice, "-o", link.string()});
            ASSERT_TRUE(r.exited);
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find("cannot write " + link.string() + ": No space left on device"), std::string::npos)
                << r.err;
        }
        const fs::path missing = dir / "missing" / (std::string("out") + extension);
        const Outcome r = run({"render", invoice, "-o", missing.string()});
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot write " + missing.string() + ": No such file or directory"), std::string::npos)
            << r.err;
    }
}

TEST_F(Cli, SurvivesMalformedInput) {
    // 50,000 levels of nesting would exhaust the stack of a parser or destructor that recurses
    // once per level without a limit.
    const std::string nested = std::string(50000, '[') + std::string(50000, ']');
    // The inputs go from text that is not JSON, through JSON that is not a list of calls, to
    // proper calls with extreme arguments: numbers beyond a double or at the ends of 32 bits, lone
    // surrogates, too many nulls. The string with a zero byte in it gives its length, 27, or it
    // would end at that byte.
    const std::string kInputs[] = {
        "",
        "[",
        "]",
        "[[[",
        "\xEF\xBB\xBF[]",
        std::string("[[\"Width\", 1]\0, [\"Height\"]]", 27),
        "\xFF\xFE[\x00]",
        "[null, true, 1, \"x\", {}, []]",
        "[[null], [1, 2, 3], [true], [{}], [[]], [\"\"]]",
        "[[\"@key\"], [\"@focus\", null], [\"@scroll\", 1e400], [\"@key\", \"Qty\", -1, \"Down\", \"Shift\"]]",
        "[[\"@focus\", \"Qty\", -2147483648], [\"@key\", \"TotalTotal\", null, 65535], [\"@scroll\", -2147483648]]",
        "[[\"Width\", 1e308], [\"Height\", -1e308], [\"BackColor\", 1e400]]",
        "[[\"Width\", 2147483647], [\"Height\", 2147483647], [\"Start\"], [\"Finish\"]]",
        "[[\"Width\", -640], [\"Height\", -400], [\"Start\"]]",
        "[[\"tbFontSize\", -32768], [\"AddTextBox\"], [\"tbFontSize\", -32768], [\"tbFontName\", \"\"]]",
        "[[\"AddTrans\", null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
        "null, null, null, null, null]]",
        "[[\"Width\", \"\\u0000\"], [\"tbToolTip\", \"\\ud800\"], [\"AddLabel\"], [\"Label\", 0, \"\\udfff|\\ud800\"]]",
        "[[\"FormType\", 1], [\"tDisplayLines\", 40], [\"tSetDimensions\", 32767, 32767, 32767], "
        "[\"tSetDimensions\", -2147483648, 0, 0], [\"tGridColor\", -1], [\"Finish\"]]",
        "[[\"FormType\", 1], [\"tDisplayLines\", -5], [\"TransactionCount\", 2147483647], [\"Finish\"], "
        "[\"@scroll\", 2147483647]]",
        nested,
        "[" + nested + "]",
    };
    int i = 0;
    for (const std::string& input : kInputs) {
        const fs::path form = write("fuzz" + std::to_string(i++) + ".json", input);
        for (const char* command : {"dump", "render"}) {
            std::vector<std::string> args = {command, form.string()};
            if (std::string(command) == "render") args.insert(args.end(), {"-o", (dir / "fuzz.png").string()});
            const Outcome r = run(args);
            // Nothing here says which status an input deserves, only that the command ends by
            // itself with one of its own three. The checks are not fatal, so one bad input does
            // not hide the others.
            EXPECT_TRUE(r.exited) << command << " " << form << " died by signal " << r.status << "\n" << r.err;
            EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2)
                << command << " " << form << " exited " << r.status;
            // Under the sanitizers a fault exits with a status of its own choosing.
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << command << " " << form << "\n" << r.err;
            EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << command << " " << form << "\n" << r.err;
        }
    }
}

}  // namespace

// The PNG file's width and height, from its header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
    // Anything too short or without the signature gives {0, 0}, so a width of 0 tells the callers
    // there is no usable image. The size check comes first because bigEndian reads up to byte 23.
    if (bytes.size() < 24 || bytes.substr(0, 8) != std::string("\x89PNG\r\n\x1a\n", 8)) return {0, 0};
    return {bigEndian(bytes, 16), bigEndian(bytes, 20)};
}

TEST_F(Cli, RendersSeveralFormsIntoAFolderAsEachAloneWould) {
    // The second form sets less than the first: anything the first left
    // behind in a shared control would show in its image.
    const fs::path first = write("first.json", R"([["Width", 300], ["Height", 120], ["BackColor", 255], ["Zoom", 150]])");
    const fs::path second = write("second.json", R"([["Width", 200], ["Height", 100]])");
    const fs::path invoice = fs::path(PAPERLET_SOURCE_DIR) / "examples" / "invoice.json";
    // Neither level of this folder exists, so the command has to create both. With -o, by
    // contrast, a missing folder is an error.
    const fs::path out = dir / "made" / "here";
    const Outcome r = run({"render", first.string(), second.string(), invoice.string(), "-d", out.string()});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const fs::path& form : {first, second, invoice}) {
        const fs::path alone = dir / "alone.png";
        const Outcome one = run({"render", form.string(), "-o", alone.string()});
        ASSERT_EQ(one.status, 0) << one.err;
        const std::string batch = slurp(out / form.filename().replace_extension(".png"));
        // Needed before the comparisons: if both files were missing or broken, their sizes would
        // be {0, 0} and equal.
        EXPECT_NE(pngSize(batch).first, 0u) << form;
        EXPECT_EQ(pngSize(batch), pngSize(slurp(alone))) << form;
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing two whole
        // images as text.
        EXPECT_TRUE(batch == slurp(alone)) << form << ": the batch image differs from the form rendered alone";
    }
}

TEST_F(Cli, RenderingSeveralFormsGoesOnPastABadOneAndExitsWithTheWorst) {
    const fs::path good = write("good.json", R"([["Width", 200], ["Height", 100]])");
    const fs::path failing = write("failing.json", R"([["Width", 200], ["Height", "tall"], ["Height", 90]])");
    const fs::path broken = write("broken.json", "[[");
    const fs::path out = dir / "out";
    // Taken alone, the good form gives status 0, the failing one 1 and the broken or missing one
    // 2; a batch exits with the highest. A failing form still gets its image, since its other
    // calls are played, while a broken one gets none: failing, broken and good together give 2 and
    // two images.
    struct {
        std::vector<fs::path> forms;
        int status;
        std::vector<std::string> images;  // those written
    } const kCases[] = {
        {{good, failing}, 1, {"good.png", "failing.png"}},
        {{broken, good}, 2, {"good.png"}},
        {{failing, broken, good}, 2, {"failing.png", "good.png"}},
        {{dir / "missing.json", good}, 2, {"good.png"}},
    };
    for (const auto& c : kCases) {
        std::error_code ec;
        // Starts each case without the folder, so that images from the case before are not
        // counted.
        fs::remove_all(out, ec);
        std::vector<std::string> args = {"render"};
        for (const fs::path& f : c.forms) args.push_back(f.string());
        args.insert(args.end(), {"-d", out.string()});
        const Outcome r = run(args);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const fs::path& f : c.forms) {
            if (f == failing || f == broken || f.filename() == "missing.json") {
                EXPECT_NE(r.err.find(f.string() + ": "), std::string::npos) << r.err;
            }
        }
        size_t written = 0;
        // Counts everything in the folder, so a leftover or partial file for a broken form fails
        // the test too. The iterator throws if the folder was never made.
        for (const auto& entry : fs::directory_iterator(out)) {
            (void)entry;
            ++written;
        }
        EXPECT_EQ(written, c.images.size()) << r.err;
        for (const std::string& image : c.images) EXPECT_NE(pngSize(slurp(out / image)).first, 0u) << image;
    }
    // The failing call is reported as the one-form command reports it.
    const Outcome r = run({"render", failing.string(), "-d", out.string()});
    EXPECT_NE(r.err.find(failing.string() + ": call 2 (Height): argument 1 'tall': 0x80020005 Type mismatch"), std::string::npos) << r.err;
}
