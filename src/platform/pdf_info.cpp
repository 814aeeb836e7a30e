/*
 * Edits the document information of a finished PDF held in a string, and formats the dates and
 * texts that go into it. setPdfInfo() finds the dictionary through the trailer, collects its
 * changes as Edit records with offsets into the unedited file, then rewrites the cross-reference
 * offsets with moved() before it applies the changes. That order matters, since both steps count
 * in the offsets of the unedited file. The work is done on a copy, which replaces the caller's
 * string only at the end.
 */
#include "platform/pdf_info.h"

#include "platform/utf.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace paperlet {

namespace {

std::tm utc(int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &t);
#else
    gmtime_r(&t, &parts);
#endif
    return parts;
}

// One replacement in the unedited file: `length` bytes from `at` give way to `text`. A length of 0
// inserts; an empty text deletes.
struct Edit {
    size_t at = 0;
    size_t length = 0;  // of what it replaces
    std::string text;
};

// Where the offset `at` of the old file lies in the edited one.
size_t moved(size_t at, const std::vector<Edit>& edits) {
    // An edit at exactly `at` does not count: with 30 bytes inserted at 100, offset 100 stays and
    // 250 becomes 280.
    long long shift = 0;
    for (const Edit& e : edits)
        if (e.at < at) shift += (long long)e.text.size() - (long long)e.length;
    return size_t((long long)at + shift);
}

// The offset after the last "startxref", and where its number starts and ends.
bool findStartXref(const std::string& pdf, size_t& offset, size_t& from, size_t& to) {
    const size_t key = pdf.rfind("startxref");
    if (key == std::string::npos) return false;
    from = pdf.find_first_of("0123456789", key + 9);
    if (from == std::string::npos) return false;
    to = pdf.find_first_not_of("0123456789", from);
    if (to == std::string::npos) return false;
    offset = std::stoull(pdf.substr(from, to - from));
    // Keeps the offset inside the file, so that the caller's compare() at it cannot throw.
    return offset < pdf.size();
}

}  // namespace

std::string pdfDate(int64_t seconds) {
    const std::tm t = utc(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

std::string xmpDate(int64_t seconds) {
    const std::tm t = utc(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string pdfText(std::string_view utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    // Four hexadecimal digits a unit, highest first: "A" gives <FEFF0041>.
    for (char16_t unit : toUtf16(utf8))
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
    out.push_back('>');
    return out;
}

bool setPdfInfo(std::string& pdf, std::optional<int64_t> created, std::string_view author) {
    // The information dictionary: the object the trailer's /Info names.
    const size_t trailer = pdf.rfind("trailer");
    if (trailer == std::string::npos) return false;
    const size_t info = pdf.find("/Info ", trailer);
    if (info == std::string::npos) return false;
    int object = 0;
    if (std::sscanf(pdf.c_str() + info + 6, "%d", &object) != 1 || object <= 0) return false;
    // The leading line feed makes the number match whole: object 12 is not found inside "112 0
    // obj".
    std::string head = "\n";
    head += std::to_string(object);
    head += " 0 obj\n<<\n";
    const size_t dict = pdf.find(head);
    if (dict == std::string::npos) return false;
    const size_t open = dict + head.size();
    const size_t close = pdf.find(">>", open);
    if (close == std::string::npos) return false;

    std::vector<Edit> edits;
    const size_t date = pdf.find("/CreationDate (", open);
    // A date beyond the dictionary's end belongs to another object and counts as absent.
    if (date != std::string::npos && date < close) {
        const size_t end = pdf.find(")\n", date);
        if (end == std::string::npos || end > close) return false;
        edits.push_back({date, end + 2 - date, created ? "/CreationDate (" + pdfDate(*created) + ")\n" : ""});
    } else if (created) {
        edits.push_back({close, 0, "/CreationDate (" + pdfDate(*created) + ")\n"});
    }
    if (!author.empty()) edits.push_back({open, 0, "/Author " + pdfText(author) + "\n"});
    if (edits.empty()) return true;
    // The backward walk that applies the edits needs them in order of position.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });

    size_t xref = 0, numberFrom = 0, numberTo = 0;
    if (!findStartXref(pdf, xref, numberFrom, numberTo) || pdf.compare(xref, 5, "xref\n") != 0) return false;

    // The table: subsections of "FIRST COUNT" and then COUNT entries of 20
    // bytes, "OFFSET(10) GENERATION(5) n|f" and an end of line of two.
    std::string out = pdf;
    size_t at = xref + 5;
    while (at < out.size() && out[at] >= '0' && out[at] <= '9') {
        unsigned first = 0, count = 0;
        if (std::sscanf(out.c_str() + at, "%u %u", &first, &count) != 2) return false;
        at = out.find('\n', at);
        if (at == std::string::npos) return false;
        ++at;
        for (unsigned i = 0; i < count; ++i, at += 20) {
            if (at + 20 > out.size() || out[at + 10] != ' ' || out[at + 16] != ' ') return false;
            // A free entry holds the number of the next free object, not an offset, so it stays as
            // it is.
            if (out[at + 17] != 'n') continue;
            const size_t offset = std::stoull(out.substr(at, 10));
            if (offset >= xref) return false;
            char field[16];
            // The same ten digits wide, so the positions in `out` still match those found in
            // `pdf`, numberFrom among them.
            std::snprintf(field, sizeof field, "%010zu", moved(offset, edits));
            out.replace(at, 10, field);
        }
    }
    out.replace(numberFrom, numberTo - numberFrom, std::to_string(moved(xref, edits)));
    // The edits, from the last so that the earlier offsets hold.
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) out.replace(e->at, e->length, e->text);
    pdf = std::move(out);
    return true;
}

}  // namespace paperlet
