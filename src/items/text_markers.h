#pragma once
// The line-break marker of host texts. In the texts a host gives to text
// boxes and labels, "|" stands where a line is to end; the data setters turn
// every marker into the line break CR LF before the text reaches a widget.

#include <cstdint>
#include <string>
#include <string_view>

namespace paperlet {

inline constexpr std::u16string_view kLineMarker = u"|";
inline constexpr std::u16string_view kLineBreak = u"\r\n";

// Replaces every occurrence of `Searched` in `Text` by `Replacement`, with
// the results of a search that starts again at the first character after
// each replacement: text that a replacement brings together with its
// neighbours is searched again, so deleting "ab" from "aabb" leaves "".
//
// Positions are 16-bit: a text whose last possible match position lies
// beyond 32,767, or a final search over exactly 32,767 positions, raises
// Overflow. `Text` then holds the replacements made so far.
//
// The work is linear in the characters that pass through the search: after
// a replacement only the few characters before it can start a new match, so
// the search steps back over those instead of going back to the start.
//
// Arguments no caller passes: an empty `Searched` with a non-empty
// `Replacement` matches at the first character for ever, so the text grows
// until it overflows; a `Replacement` equal to `Searched` would be replaced
// by itself for ever, and leaves the text unchanged.
void ReplaceAll(std::u16string& Text, std::u16string_view Replacement, std::u16string_view Searched);

// ReplaceAll with `lastPosition` as the largest position in place of 32,767,
// so that tests can follow texts that only grow to their overflow quickly.
void ReplaceAllWithin(std::u16string& Text, std::u16string_view Replacement, std::u16string_view Searched,
                      int64_t lastPosition);

// `text` with every marker turned into a line break, as the data setters of
// text boxes and labels show it. A text without a marker comes back as it
// is. Raises Overflow when the text, counting each marker as two characters,
// is 32,767 characters or longer.
std::u16string withLineBreaks(std::u16string_view text);

}  // namespace paperlet
