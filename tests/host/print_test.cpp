// Printed forms as a reader of the PDF finds them: the texts pdftotext reads
// back page by page, and the pages pdftoppm draws, against the screen. Set
// PAPERLET_KEEP_PRINTS=1 to keep the files and look at them.

#include "host/embedding.h"
#include "host/form_player.h"

#include <paperlet/PaperletWidget.h>

#include "support/command_output.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPalette>
#include <QPrinter>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace paperlet::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The paper's margin, half an inch, in pixels at 96 dots per inch.
constexpr int kMargin = 48;


// The path goes into a shell command line, and the quotes keep one that holds spaces a single
// argument.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Takes the number after "Pages:" in what pdfinfo prints. Without such a line, as for a file it
// cannot read, the result is -1, so a test's comparison fails there instead of std::stoi throwing.
int pageCount(const fs::path& pdf) {
    std::smatch m;
    // The match refers into the searched string, so the text needs a variable that is still alive
    // when m[1] is read.
    const std::string info = paperlet::test::commandOutput("pdfinfo " + quoted(pdf));
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// Pages count from 1; first and last page are the same number, and the closing "-" sends the text
// to standard output. -layout keeps a grid row's cells on one line, with spaces between them,
// which the searches for row texts count on.
std::string pageText(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    return paperlet::test::commandOutput("pdftotext -layout -f " + p + " -l " + p + " " + quoted(pdf) + " -");
}

// The page drawn at 96 dots per inch: one pixel a surface pixel, where the
// form is not scaled down.
QImage pageImage(const fs::path& pdf, int page) {
    // With -singlefile pdftoppm adds only ".png" to the name it is given, so the name here has no
    // ending and the load adds it. The picture lies beside the PDF, and a later call for the same
    // page number there overwrites it. If nothing was drawn the result is a null image, which
    // callers can test for.
    const std::string p = std::to_string(page);
    const fs::path png = pdf.parent_path() / ("page-" + p);
    paperlet::test::commandOutput("pdftoppm -r 96 -png -singlefile -f " + p + " -l " + p + " " + quoted(pdf) + " " + quoted(png));
    return QImage(QString::fromStdString(png.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

// The search goes on one character after each find, so overlapping finds count too: "L0" is in
// "L001 L002" twice. `what` must not be empty, since an empty string is found at every position.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Three digits are the least, not the most: 7 gives "L007" and 2000 gives "L2000". Numbers from 1
// to 99 therefore begin with "L0", which the tests use to look for any line at all.
std::string number(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "L%03d", k);
    return buf;
}

// An invoice body of `lines` stored lines shown in `rows` rows, with a label
// and a text box (its date) marked for printing and one of each (the other
// with a number) that is not; `after` runs once the form is finished. The
// grid's width ends its backdrop inside its frame, as the invoice's does.
json gridForm(int lines, int rows = 8, const json& after = json::array()) {
    // Each call is an array of a member's name and its arguments. The setters for labels and text
    // boxes carry no index, so they stand right after the Add call they belong to, while Label and
    // TextBox count from 0 in the order of adding. Width and Height must stay the first two calls:
    // the scaling test replaces them by position.
    json f = json::array({
        {"Width", 640}, {"Height", 330}, {"BackColor", 0xFFFFFF}, {"FormType", 1}, {"Start"},
        {"AddLabel"}, {"llSetDimensions", 10, 10, 180, 18}, {"llPrintIt", true}, {"llVisible", true},
        {"AddLabel"}, {"llSetDimensions", 200, 10, 180, 18}, {"llVisible", true},
        {"AddTextBox"}, {"tbSetDimensions", 10, 265, 300, 40}, {"tbTabStop", true}, {"tbTabIndex", 1},
        {"tbPrintIt", true}, {"tbPrintBorder", true}, {"tbVisible", true},
        {"AddTextBox"}, {"tbSetDimensions", 330, 265, 280, 40}, {"tbVisible", true},
        {"AddTransaction"}, {"tFontName", "Arial"}, {"tFontSize", 8}, {"tBackColor", 0xFFFFFF}, {"tForeColor", 0},
        {"tSetColumnWidths", 74, 180, 34, 44, 56, 50, 60, 50, 60}, {"tDisplayLines", rows},
        {"tShowDeposit", true}, {"tShowTotal", true}, {"tSetDimensions", 10, 40, 617},
        {"tBorderColor", 0x404040}, {"tShowGrid", true}, {"tGridColor", 0xE0E0E0},
        {"Label", 0, "Printed label"}, {"Label", 1, "Screen-only label"},
        {"TextBox", 0, "2024-03-14"}, {"TextBox", 1, "10482"},
        {"TransactionCount", lines},
    });
    for (int k = 1; k <= lines; ++k)
        f.push_back({"AddTrans", number(k), "Item " + std::to_string(k), "ea", k, 1.5, nullptr, 1.5 * k, 0.25, 1.5 * k + 0.25});
    // Each total repeats a digit of its own, so that a search for one never finds part of another.
    for (const auto& [member, text] : {std::pair{"DiscTotal", "111.11"}, {"SubTTotal", "2222.22"}, {"TxTotal", "333.33"},
                                       {"TTotal", "4444.44"}, {"Dep", "555.55"}, {"FTotal", "6666.66"}})
        f.push_back({member, text});
    f.push_back({"Finish"});
    for (const json& call : after) f.push_back(call);
    return f;
}

// A test plays a form with played(), prints it with print(), and then reads the PDF through
// pageCount, pageText and pageImage or compares it with screen(). The forms come from gridForm,
// changed where a test needs it.
class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name make the directory its own, so tests run side by
        // side do not overwrite each other's files.
        dir = fs::temp_directory_path() / ("paperlet_print_test_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // "command -v" prints nothing for a program the shell cannot find. The fatal failure in
        // SetUp keeps the test's body from running, while TearDown still removes the directory.
        for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
            if (paperlet::test::commandOutput(std::string("command -v ") + tool).empty())
                GTEST_FAIL() << tool << " is missing: scripts/install-deps.sh installs poppler-utils";
    }
    // PAPERLET_KEEP_PRINTS=1 keeps the PDFs and their pages to look at.
    void TearDown() override {
        if (const char* keep = std::getenv("PAPERLET_KEEP_PRINTS"); keep && std::string(keep) == "1") {
            std::cout << "kept " << dir.string() << "\n";
            return;
        }
        // With an error code remove_all does not throw, so a directory that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A control that has played `form`.
    std::unique_ptr<EmbeddedControl> played(const json& form) {
        // Returns null when the control could not be made, so callers assert on the result before
        // using it. The failure is added with ADD_FAILURE because googletest's fatal assertions
        // work only in functions that return void.
        Status status = Status::Success;
        std::string why;
        std::unique_ptr<EmbeddedControl> c = embedControl(nullptr, status, why);
        if (!c) {
            ADD_FAILURE() << why;
            return c;
        }
        const PlayResult r = play(form, c->iface(), &c->access());
        // A failed call is reported by its place counted from 1, and the loop goes on, so one run
        // shows every failed call. The control is returned even then.
        for (size_t i = 0; i < r.calls.size(); ++i)
            EXPECT_TRUE(succeeded(r.calls[i].status)) << describeFailure("form", i + 1, r.calls[i]);
        return c;
    }

    // A failed print is recorded but does not stop the test, and the path comes back either way;
    // the page count that follows is what stops it. Printing to the same name again replaces the
    // file.
    fs::path print(EmbeddedControl& c, const std::string& name, PageSize size = PageSize::A4) {
        const fs::path pdf = dir / name;
        std::string why;
        EXPECT_EQ(c.printPdf(pdf.string(), size, why), Status::Success) << why;
        return pdf;
    }

    // The first QImage only borrows the bytes of `im`, which end with this function. Converting to
    // another format makes a copy that owns its pixels, and RGB32 is also what pageImage returns,
    // so both can be compared directly.
    static QImage screen(EmbeddedControl& c) {
        const Image im = c.access().renderImage(1.0);
        return QImage(im.rgba.data(), im.width, im.height, im.width * 4, QImage::Format_RGBA8888)
            .convertToFormat(QImage::Format_RGB32);
    }

    // Set by SetUp; the PDFs and the page pictures drawn from them go here.
    fs::path dir;
};

// Forty lines in eight rows: five pages, each with the next eight lines once
// and in order, the totals on the last, only the items marked for printing.
TEST_F(Printing, EveryStoredLineOnceAndInOrderWithTheTotalsOnTheLastPage) {
    const auto c = played(gridForm(40));
    ASSERT_TRUE(c);
    const fs::path pdf = print(*c, "forty.pdf");
    ASSERT_EQ(pageCount(pdf), 5);

    const std::regex lineNumber("L\\d{3}");
    std::vector<std::string> seen;
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string text = pageText(pdf, page);
        std::vector<std::string> onPage;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), lineNumber); it != std::sregex_iterator(); ++it)
            onPage.push_back(it->str());
        std::vector<std::string> expected;
        // Page 2 expects 8 * 1 + 1 = 9 to 16, so L009 to L016. Comparing whole lists catches a
        // line that is missing, repeated or out of place.
        for (int k = 8 * (page - 1) + 1; k <= 8 * page; ++k) expected.push_back(number(k));
        EXPECT_EQ(onPage, expected);
        seen.insert(seen.end(), onPage.begin(), onPage.end());

        // A line's texts in the widths and forms of the screen.
        const int k = 8 * (page - 1) + 3;
        // The third line of the page is looked at, Item 11 on page 2. The space after the number
        // keeps "Item 3" from being found in "Item 35".
        EXPECT_EQ(count(text, "Item " + std::to_string(k) + " "), 1u);
        // The quantity was stored as a whole number, so its two decimals come from the way the
        // form shows it.
        EXPECT_NE(text.find(std::to_string(k) + ".00"), std::string::npos) << "the quantity in the Fixed form";

        for (const char* total : {"111.11", "2222.22", "333.33", "4444.44", "555.55", "6666.66"})
            EXPECT_EQ(count(text, total), page == 5 ? 1u : 0u) << total;
        // What is marked for printing repeats on every page, unlike the totals.
        EXPECT_EQ(count(text, "Printed label"), 1u);
        EXPECT_EQ(count(text, "2024-03-14"), 1u);
        EXPECT_EQ(count(text, "Screen-only"), 0u);
        EXPECT_EQ(count(text, "10482"), 0u);
        EXPECT_EQ(count(text, "Page " + std::to_string(page) + " of 5"), 1u);
    }
    EXPECT_EQ(seen.size(), 40u);
}

// The pages are the lines divided by eight, rounded up, but at least one. The cases lie on both
// sides of a full page: 8 lines fit on one page and 9 need two.
TEST_F(Printing, GivesAPageForEachRowsWorthOfLinesAndOneForAnEmptyGrid) {
    struct {
        int lines;
        int pages;
    } const kCases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        const auto control = played(gridForm(c.lines));
        ASSERT_TRUE(control);
        const fs::path pdf = print(*control, "lines-" + std::to_string(c.lines) + ".pdf");
        ASSERT_EQ(pageCount(pdf), c.pages);
        const std::string last = pageText(pdf, c.pages);
        EXPECT_EQ(count(last, "6666.66"), 1u);
        EXPECT_EQ(count(last, "Page " + std::to_string(c.pages) + " of " + std::to_string(c.pages)), 1u);
        // Seventeen lines must put L017 on page 3. For the empty grid "L0" stands for any line
        // number, and none may be there.
        EXPECT_EQ(count(last, c.lines > 0 ? number(c.lines) : "L0"), c.lines > 0 ? 1u : 0u);
    }
}

// The form without a grid: one page.
TEST_F(Printing, AFormWithoutAGridPrintsOnOnePage) {
    json form = json::array();
    // The AddTrans calls stay in, so the search for "L0" below shows that stored lines do not
    // print on a form of this type.
    for (const json& call : gridForm(40))
        if (call[0] != "TextBox") form.push_back(call[0] == "FormType" ? json{"FormType", 3} : call);
    const auto c = played(form);
    ASSERT_TRUE(c);
    const fs::path pdf = print(*c, "no-grid.pdf");
    ASSERT_EQ(pageCount(pdf), 1);
    const std::string text = pageText(pdf, 1);
    EXPECT_EQ(count(text, "Printed label"), 1u);
    EXPECT_EQ(count(text, "Page 1 of 1"), 1u);
    EXPECT_EQ(count(text, "L0"), 0u);
}

// On every page the grid's frame and divider lines land on the pixels where
// the screen draws them.
TEST_F(Printing, TheGridsLinesLandWhereTheScreenDrawsThem) {
    const auto c = played(gridForm(20));
    ASSERT_TRUE(c);
    const QImage shown = screen(*c);
    const fs::path pdf = print(*c, "lines.pdf");
    ASSERT_EQ(pageCount(pdf), 3);
    // Outside the image counts as white, so the search below may reach past an edge.
    const auto luma = [](const QImage& im, int x, int y) { return x < 0 || y < 0 || x >= im.width() || y >= im.height() ? 255 : qGray(im.pixel(x, y)); };
    // The darkest pixel across the line, at `along` on it.
    const auto darkest = [&](const QImage& im, int dx, int dy, bool vertical, int at, int along) {
        // Looks from two pixels before `at` to two after it and gives the offset of the darkest
        // one with its grey value. Of equally dark pixels the first wins, on screen and paper
        // alike, so a line two pixels wide gives the same offset in both.
        int best = 256, where = 0;
        for (int d = -2; d <= 2; ++d) {
            const int x = vertical ? at + d : along, y = vertical ? along : at + d;
            if (const int l = luma(im, x + dx, y + dy); l < best) best = l, where = d;
        }
        return std::pair{where, best};
    };
    for (int page : {1, 3}) {
        const QImage printed = pageImage(pdf, page);
        ASSERT_FALSE(printed.isNull());
        for (const char* name : {"LineLeft", "LineTop", "LineRight", "LineBottom", "LineBottom2", "LineBottom3",
                                 "LineBottom4", "LineDiv1", "LineDiv4", "LineDiv5", "LineDiv8"}) {
            const std::optional<WidgetState> w = c->access().widgetState(name);
            ASSERT_TRUE(w) << name;
            const bool vertical = w->x1 == w->x2;
            const int at = int(vertical ? w->x1 : w->y1);
            // A vertical line is looked at halfway down, a horizontal one two pixels in from its
            // left end.
            const int along = vertical ? int(w->y1 + w->y2) / 2 : int(w->x1) + 2;
            const auto [onScreen, screenLuma] = darkest(shown, 0, 0, vertical, at, along);
            // The form starts at the margin, so surface pixel 10 is page pixel 58. That holds only
            // unscaled: 640 + 2 * 48 = 736 pixels fit into A4's width of about 794.
            const auto [onPaper, paperLuma] = darkest(printed, kMargin, kMargin, vertical, at, along);
            // On plain white the search gives offset -2 for both images, which would agree without
            // any line being there.
            ASSERT_LT(screenLuma, 128) << name << " is not on the screen where the test looks";
            EXPECT_LT(paperLuma, 128) << name << " on page " << page;
            EXPECT_EQ(onPaper, onScreen) << name << " on page " << page;
        }
    }
}

// Neither the scroll bar nor the focus shows on paper, and printing leaves
// the screen as it was.
TEST_F(Printing, LeavesOutTheScrollBarAndTheFocusAndDisturbsNothing) {
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // A pixel counts as highlighted when its red, green and blue differ from the highlight colour
    // by less than 40 in sum. QRect's right() and bottom() are the last pixels inside it, hence
    // the <= in the loops.
    const auto highlighted = [&](const QImage& im, QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor p = im.pixelColor(x, y);
                if (std::abs(p.red() - highlight.red()) + std::abs(p.green() - highlight.green()) +
                        std::abs(p.blue() - highlight.blue()) < 40)
                    ++n;
            }
        return n;
    };
    for (const auto& [widget, row] : {std::pair{"Qty", 2}, {"Texts", 0}}) {
        SCOPED_TRACE(widget);
        // Twenty lines in eight rows leave lines to scroll to. The focus is set after Finish, once
        // on a grid cell and once on the text box that prints.
        const auto c = played(gridForm(20, 8, json::array({{"@focus", widget, row}})));
        ASSERT_TRUE(c);
        const std::string name = std::string(widget) + "[" + std::to_string(row) + "]";
        ASSERT_EQ(c->access().focusName(), name);
        const std::optional<WidgetState> w = c->access().widgetState(name);
        const std::optional<WidgetState> bar = c->access().widgetState("InvoiceVScroll");
        ASSERT_TRUE(w && bar);
        const QRect box(int(w->left), int(w->top), int(w->width), int(w->height));
        // One pixel less on each side, so that ink along the bar's outline is not taken for the
        // bar.
        const QRect barBox(int(bar->left) + 1, int(bar->top) + 1, int(bar->width) - 2, int(bar->height) - 2);

        const QImage before = screen(*c);
        // Without this, finding no highlight on paper would prove nothing.
        ASSERT_GT(highlighted(before, box), 0) << "the screen shows the focus";
        const fs::path pdf = print(*c, "focus.pdf");
        // With the margin cut off, the page has the screen's coordinates and both boxes apply as
        // they are.
        const QImage printed = pageImage(pdf, 1).copy(kMargin, kMargin, before.width(), before.height());
        EXPECT_EQ(highlighted(printed, box), 0);
        int barInk = 0;
        for (int y = barBox.top(); y <= barBox.bottom(); ++y)
            for (int x = barBox.left(); x <= barBox.right(); ++x) barInk += qGray(printed.pixel(x, y)) < 250;
        EXPECT_EQ(barInk, 0) << "the scroll bar printed";

        EXPECT_EQ(screen(*c), before) << "printing changed the screen";
        EXPECT_EQ(c->access().focusName(), name);
    }
}

// A form wider or taller than the paper's printable area is scaled down to
// fit it; the invoice fits as it is.
TEST_F(Printing, ScalesAFormDownToThePaperNeverUp) {
    json wide = gridForm(4);
    wide[0] = {"Width", 1220};
    for (json& call : wide) {
        // The nine widths add up to 1190, and the grid starts at 5: its right frame line is at
        // 1195.
        if (call[0] == "tSetColumnWidths") call = {"tSetColumnWidths", 140, 400, 80, 90, 100, 90, 100, 90, 100};
        if (call[0] == "tSetDimensions") call = {"tSetDimensions", 5, 40, 1200};
    }
    const auto c = played(wide);
    ASSERT_TRUE(c);
    const fs::path pdf = print(*c, "wide.pdf");
    const QImage page = pageImage(pdf, 1);
    ASSERT_FALSE(page.isNull());
    // The right frame line, at 5 + 1190 surface pixels, scaled by the
    // printable width over the form's.
    const double fit = (page.width() - 2.0 * kMargin) / 1220.0;
    // Surface row 60 is below the grid's top at 40, so the row crosses the frame. The last dark
    // pixel in it is the right frame line; -1 means that nothing dark was found.
    const int y = kMargin + int(60 * fit);
    int right = -1;
    for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) right = x;
    EXPECT_NEAR(right, kMargin + 1195 * fit, 2.0);

    json tall = gridForm(4);
    tall[1] = {"Height", 2400};
    // The label goes in before Finish, the last call as no `after` was given. Unscaled it would be
    // 2370 + 48 pixels down a page about 1123 pixels high, so its text on page 1 shows that the
    // height was fitted as well.
    tall.insert(tall.end() - 1, {{"AddLabel"}, {"llSetDimensions", 10, 2370, 200, 18}, {"llPrintIt", true},
                                 {"llVisible", true}, {"Label", 2, "Foot of a tall form"}});
    const auto t = played(tall);
    ASSERT_TRUE(t);
    const fs::path tallPdf = print(*t, "tall.pdf");
    EXPECT_EQ(count(pageText(tallPdf, 1), "Foot of a tall form"), 1u);
}

// Nine lines take two pages on every paper here, because the grid's rows and not the paper's
// height decide the count. A5, 420 points or 560 pixels wide, is narrower than the form with its
// margins, and still gets no extra page.
TEST_F(Printing, TakesThePaperAsked) {
    const auto c = played(gridForm(9));
    ASSERT_TRUE(c);
    for (const auto& [size, text] : {std::pair{PageSize::Letter, "612 x 792 pts"}, {PageSize::Legal, "612 x 1008 pts"},
                                     {PageSize::A5, "420 x 595 pts"}}) {
        const fs::path pdf = print(*c, "paper.pdf", size);
        const std::string info = paperlet::test::commandOutput("pdfinfo " + quoted(pdf));
        EXPECT_NE(info.find(text), std::string::npos) << info;
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    }
}

// The platform's print dialog hands the form a QPrinter, with its own
// resolution and paper.
TEST_F(Printing, PrintsOntoAPrinter) {
    const auto c = played(gridForm(20));
    ASSERT_TRUE(c);
    // qobject_cast gives null for a widget that is not a Paperlet, and the assertion then ends the
    // test.
    auto* widget = qobject_cast<Paperlet*>(static_cast<QWidget*>(c->toolkitWidget()));
    ASSERT_TRUE(widget);
    const fs::path pdf = dir / "printer.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    ASSERT_EQ(widget->print(printer), Status::Success);
    ASSERT_EQ(pageCount(pdf), 3);
    EXPECT_EQ(count(pageText(pdf, 3), number(20)), 1u);
    EXPECT_EQ(count(pageText(pdf, 3), "6666.66"), 1u);

    // The pages the dialog's user chose.
    printer.setFromTo(2, 3);
    // The printer still has its file name, so this print replaces the first one.
    ASSERT_EQ(widget->print(printer), Status::Success);
    ASSERT_EQ(pageCount(pdf), 2);
    EXPECT_EQ(count(pageText(pdf, 1), number(9)), 1u);
    EXPECT_EQ(count(pageText(pdf, 1), "Page 2 of 3"), 1u);
    EXPECT_EQ(count(pageText(pdf, 2), "Page 3 of 3"), 1u);
}

// The folders in the path are never created. The call must return the status and also fill in a
// reason.
TEST_F(Printing, FailsForAFileThatCannotBeWritten) {
    const auto c = played(gridForm(3));
    ASSERT_TRUE(c);
    std::string why;
    EXPECT_EQ(c->printPdf((dir / "no" / "such" / "folder.pdf").string(), PageSize::A4, why), Status::InvalidArgument);
    EXPECT_FALSE(why.empty());
}

// Two thousand lines in eight rows: 250 pages. The time and the memory it
// took are reported, not judged.
TEST_F(Printing, TwoThousandLines) {
    const auto c = played(gridForm(2000));
    ASSERT_TRUE(c);
    rusage before{};
    // On Linux ru_maxrss is the process's peak in KiB, so dividing by 1024 gives MiB. The peak
    // never falls: the difference is 0 if printing stayed below what was reached earlier.
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const fs::path pdf = print(*c, "two-thousand.pdf");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(pageCount(pdf), 250);
    EXPECT_EQ(count(pageText(pdf, 250), number(2000)), 1u);
    EXPECT_EQ(count(pageText(pdf, 250), "Page 250 of 250"), 1u);
    std::cout << "2,000 lines, 250 pages: " << seconds << " s, " << fs::file_size(pdf) / 1024
              << " KiB, peak resident " << after.ru_maxrss / 1024 << " MiB (" << (after.ru_maxrss - before.ru_maxrss) / 1024
              << " MiB above the peak before printing)\n";
    // Puts the time into googletest's XML or JSON report as well, when one is written.
    RecordProperty("seconds", std::to_string(seconds));
}

}  // namespace
}  // namespace paperlet::host
