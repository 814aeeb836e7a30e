// Marker substitution: the search-and-replace behind the "|" line breaks.
//
// The results are those of the plain algorithm: find the first match, splice
// the replacement in, search again from position 1, until a search finds
// nothing. Done that way the work grows with the square of the text (a
// 30,000-character note with 10,000 markers rescans the text 10,000 times).
//
// The same results come out of one pass. Keep the text as a finished part
// `done`, in which no match lies wholly, followed by the characters still to
// read. Move characters one at a time from the front of the rest to the end
// of `done`; the first time `done` ends in a match, that match is the first
// one of the whole text, because none ended earlier. Replacing it means
// dropping it from `done` and putting the replacement in front of the rest:
// the text is then exactly what the splice gives, and `done` still holds no
// match, so reading on is the same as searching again from position 1.
// A Knuth-Morris-Pratt state kept for every character of `done` tells in
// constant time whether it ends in a match, also after characters are
// dropped from it.

#include "items/text_markers.h"

#include "core/errors.h"

#include <cstdint>
#include <vector>

namespace paperlet {

namespace {

// The largest position a 16-bit position counter holds.
constexpr int64_t kLastPosition = 32767;

// The last position at which `searched` could start in a text of `length`.
int64_t boundOf(int64_t length, int64_t searched) { return length - searched + 1; }

// The prefix function of `s`: for each prefix, the length of its longest
// proper border.
std::vector<uint32_t> bordersOf(std::u16string_view s) {
    std::vector<uint32_t> border(s.size(), 0);
    uint32_t k = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        while (k > 0 && s[i] != s[k]) k = border[k - 1];
        if (s[i] == s[k]) ++k;
        border[i] = k;
    }
    return border;
}

}  // namespace

void ReplaceAll(std::u16string& Text, std::u16string_view Replacement, std::u16string_view Searched) {
    ReplaceAllWithin(Text, Replacement, Searched, kLastPosition);
}

void ReplaceAllWithin(std::u16string& Text, std::u16string_view Replacement, std::u16string_view Searched,
                      int64_t lastPosition) {
    if (Searched.empty() && Replacement.empty()) return;
    const int64_t n = static_cast<int64_t>(Searched.size());
    if (boundOf(static_cast<int64_t>(Text.size()), n) > lastPosition) raise(Status::Overflow);

    if (Searched.empty()) {
        // Every search matches at position 1, so the replacement is put in
        // front again and again until the text is too long to search.
        const int64_t length = static_cast<int64_t>(Text.size());
        const int64_t r = static_cast<int64_t>(Replacement.size());
        const int64_t times = (lastPosition - length + r - 1) / r;  // at least one: length < lastPosition here
        std::u16string grown;
        grown.reserve(static_cast<size_t>(length + times * r));
        for (int64_t i = 0; i < times; ++i) grown += Replacement;
        grown += Text;
        Text = std::move(grown);
        raise(Status::Overflow);
    }

    const std::vector<uint32_t> border = bordersOf(Searched);
    const uint32_t full = static_cast<uint32_t>(n);

    // The characters still to read, the next one last.
    std::u16string rest(Text.rbegin(), Text.rend());
    std::u16string done;
    done.reserve(Text.size());
    // state[i]: how many characters of `Searched` the first i characters of
    // `done` end in.
    std::vector<uint32_t> state;
    state.reserve(Text.size() + 1);
    state.push_back(0);

    const auto wholeText = [&] {
        std::u16string t = done;
        t.append(rest.rbegin(), rest.rend());
        return t;
    };

    while (!rest.empty()) {
        const char16_t c = rest.back();
        rest.pop_back();
        uint32_t q = state.back();
        while (q > 0 && Searched[q] != c) q = border[q - 1];
        if (Searched[q] == c) ++q;
        done.push_back(c);
        state.push_back(q);
        if (q < full) continue;

        if (Replacement == Searched) {
            // The plain algorithm would replace this match by itself for
            // ever; the text it would keep showing is the text as it is.
            return;
        }
        done.resize(done.size() - Searched.size());
        state.resize(state.size() - Searched.size());
        rest.append(Replacement.rbegin(), Replacement.rend());
        const int64_t length = static_cast<int64_t>(done.size() + rest.size());
        if (boundOf(length, n) > lastPosition) {
            Text = wholeText();
            raise(Status::Overflow);
        }
    }

    // The search that finds nothing steps its counter past the bound.
    const bool overflows = boundOf(static_cast<int64_t>(done.size()), n) == lastPosition;
    Text = std::move(done);
    if (overflows) raise(Status::Overflow);
}

std::u16string withLineBreaks(std::u16string_view text) {
    std::u16string result(text);
    if (text.find(kLineMarker) != std::u16string_view::npos) ReplaceAll(result, kLineBreak, kLineMarker);
    return result;
}

}  // namespace paperlet
