#include "platform/shown_text.h"

#include <algorithm>

namespace paperlet {

namespace {

// Qt breaks a drawn text at this character as at a line feed.
constexpr char16_t kLineSeparator = 0x2028;

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// [from, to) of `text` moved inwards so that it splits no surrogate pair.
void wholeCharacters(std::u16string_view text, size_t& from, size_t& to) {
    if (from > 0 && from < to && isLow(text[from]) && isHigh(text[from - 1])) ++from;
    if (to < text.size() && to > from && isLow(text[to]) && isHigh(text[to - 1])) --to;
}

// The `n` characters of text[from, to) at its start, its end or about its
// middle, whole characters only.
std::u16string_view piece(std::u16string_view text, size_t from, size_t to, TextAnchor at, size_t n) {
    size_t a = from, b = to;
    switch (at) {
    case TextAnchor::Start: b = from + n; break;
    case TextAnchor::End: a = to - n; break;
    case TextAnchor::Centre:
        // As many characters either side of the middle as the row has.
        if ((to - from - n) % 2 != 0) ++n;
        a = from + (to - from) / 2 - n / 2;
        b = a + n;
        break;
    }
    wholeCharacters(text, a, b);
    return text.substr(a, b - a);
}

// Appends what a box shows of the row text[from, to): the whole row when it
// has at most twice `chars` characters. Of a longer one a row anchored at
// the start or the end keeps a piece at either end, which show at either side
// whichever way its script runs; a centred one a piece about its middle.
// Each piece starts at `chars` characters and doubles until `covers` says it
// reaches as far as the box shows, or it is half the row.
void appendRow(std::u16string& out, std::u16string_view text, size_t from, size_t to, TextAnchor anchor,
               size_t chars, const CoversBox& covers) {
    const size_t length = to - from;
    if (length <= 2 * chars) {
        out.append(text.substr(from, length));
        return;
    }
    const auto grown = [&](TextAnchor at) {
        size_t n = chars;
        std::u16string_view p = piece(text, from, to, at, n);
        while (2 * n < length && n < kMaxRowChars && !covers(p)) {
            n = std::min({2 * n, length / 2, kMaxRowChars});
            p = piece(text, from, to, at, n);
        }
        return p;
    };
    if (anchor == TextAnchor::Centre) {
        out.append(grown(TextAnchor::Centre));
        return;
    }
    out.append(grown(TextAnchor::Start));
    out.append(grown(TextAnchor::End));
}

// Appends text[from, to) with CR LF and CR as LF.
void appendWithLineFeeds(std::u16string& out, std::u16string_view text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        const char16_t c = text[i];
        if (c != u'\r') {
            out.push_back(c);
        } else {
            out.push_back(u'\n');
            if (i + 1 < to && text[i + 1] == u'\n') ++i;
        }
    }
}

}  // namespace

std::shared_ptr<const TextLines> findLines(std::u16string_view text) {
    if (text.size() <= kWholeText) return nullptr;
    auto lines = std::make_shared<TextLines>();
    lines->text = text.data();
    lines->size = text.size();
    size_t start = 0;
    for (size_t i = 0; i < text.size() && lines->starts.size() < kMaxTextRows; ++i) {
        const char16_t c = text[i];
        if (c != u'\n' && c != u'\r' && c != kLineSeparator) continue;
        lines->starts.push_back(uint32_t(start));
        lines->ends.push_back(uint32_t(i));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (lines->starts.size() < kMaxTextRows) {
        lines->starts.push_back(uint32_t(start));
        lines->ends.push_back(uint32_t(text.size()));
    }
    return lines;
}

const TextLines* linesOf(const WidgetSettings& w) {
    const TextLines* l = w.lines.get();
    return l && l->text == w.text.data() && l->size == w.text.size() ? l : nullptr;
}

std::u16string shownRows(std::u16string_view text, const TextLines& lines, size_t first, size_t last,
                         TextAnchor anchor, size_t chars, const CoversBox& covers) {
    std::u16string out;
    if (lines.starts.empty()) return out;
    last = std::min(last, lines.starts.size() - 1);
    for (size_t row = 0; row <= last; ++row) {
        if (row > 0) out.push_back(u'\n');
        if (row >= first) appendRow(out, text, lines.starts[row], lines.ends[row], anchor, chars, covers);
    }
    return out;
}

namespace {

// The `chars` code units of the text at its start, middle or end, whole
// characters only, as [from, to).
void spanOf(std::u16string_view text, TextAnchor anchor, size_t chars, size_t& from, size_t& to) {
    from = 0, to = text.size();
    if (to <= chars) return;
    switch (anchor) {
    case TextAnchor::Start: to = chars; break;
    case TextAnchor::End: from = to - chars; break;
    case TextAnchor::Centre:
        from = text.size() / 2 - chars / 2;
        to = from + chars;
        break;
    }
    wholeCharacters(text, from, to);
}

// Where a drawn text may break a row: white space and line breaks.
bool breaksRun(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == kLineSeparator || c == 0x3000;
}

}  // namespace

std::u16string shownSpan(std::u16string_view text, TextAnchor anchor, size_t chars, TextAnchor row,
                         size_t longestRun) {
    size_t from = 0, to = text.size();
    spanOf(text, anchor, chars, from, to);
    longestRun = std::max<size_t>(longestRun, 1);
    std::u16string out;
    size_t run = from;
    const auto endRun = [&](size_t at) {
        const size_t length = at - run;
        if (length <= 2 * longestRun) {
            out.append(text.substr(run, length));
        } else if (row == TextAnchor::Centre) {
            out.append(piece(text, run, at, TextAnchor::Centre, 2 * longestRun));
        } else {
            out.append(piece(text, run, at, TextAnchor::Start, longestRun));
            out.append(piece(text, run, at, TextAnchor::End, longestRun));
        }
    };
    for (size_t i = from; i < to; ++i) {
        const char16_t c = text[i];
        if (!breaksRun(c)) continue;
        endRun(i);
        // Line breaks as LF, as shownSpan gives them.
        if (c != u'\r') {
            out.push_back(c);
        } else {
            out.push_back(u'\n');
            if (i + 1 < to && text[i + 1] == u'\n') ++i;
        }
        run = i + 1;
    }
    endRun(to);
    return out;
}

std::u16string shownSpan(std::u16string_view text, TextAnchor anchor, size_t chars) {
    size_t from = 0, to = text.size();
    spanOf(text, anchor, chars, from, to);
    std::u16string out;
    out.reserve(to - from);
    appendWithLineFeeds(out, text, from, to);
    return out;
}

}  // namespace paperlet
