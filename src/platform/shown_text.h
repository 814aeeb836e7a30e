#pragma once
// What a box shows of a long host text. Laying out a text costs its length,
// and a host may set megabytes where a box shows a line: a backend draws a
// long text from the part its box can show, so that drawing costs what is
// visible. The text itself stays whole (the read-back gives it as set).
//
// A text of up to kWholeText code units is drawn whole, as it always was. Of a
// longer one a box draws its rows from the first visible one to the last,
// each cut to as many characters as reach the far edge of what shows; a
// wrapped text is cut to as much as fills its rows down to the last one that
// shows. What is cut away lies outside the box, but for a row past the
// 32,768th, or characters past the 65,536th from the edge a row is aligned to.

#include "platform/widget_model.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace paperlet {

inline constexpr size_t kWholeText = 4096;
// The rows of a text that are found: more than the tallest image has pixels.
inline constexpr size_t kMaxTextRows = 32768;
// The most characters a row is drawn with, whatever the box.
inline constexpr size_t kMaxRowChars = 65536;

// Where the rows of a text start and end, found once when it is set.
struct TextLines {
    // Row i is text[starts[i], ends[i]); CR LF, LF, CR and the line
    // separator U+2028 each end a row.
    std::vector<uint32_t> starts;
    std::vector<uint32_t> ends;
    // The text they were found in.
    const char16_t* text = nullptr;
    size_t size = 0;
};

// The rows of `text`, or null when it is drawn whole (kWholeText or shorter).
std::shared_ptr<const TextLines> findLines(std::u16string_view text);
// The rows of a widget's text, when they were found in that very text.
const TextLines* linesOf(const WidgetSettings& w);

// Where a row is anchored in its box.
enum class TextAnchor : uint8_t { Start, Centre, End };

// Whether a piece of a row, drawn, reaches as far as its box shows.
using CoversBox = std::function<bool(std::u16string_view piece)>;

// Rows `first` to `last` of the text, the rows before `first` left empty,
// joined with LF. A row of more than twice `chars` characters is cut to the
// part a box shows of it: a piece at either end when it is anchored at the
// start or the end (which of them shows depends on the direction of its
// script), a piece about its middle when it is centred. A piece has `chars`
// characters or, where `covers` finds they do not reach as far as the box
// shows (characters narrower than a pixel), twice, four times as many...
std::u16string shownRows(std::u16string_view text, const TextLines& lines, size_t first, size_t last,
                         TextAnchor anchor, size_t chars, const CoversBox& covers);
// `chars` code units of the text at its start, middle or end, whole
// characters only, with its line breaks as LF: the part a wrapped text's rows
// can hold.
std::u16string shownSpan(std::u16string_view text, TextAnchor anchor, size_t chars);
// The same span with every run of more than twice `longestRun` characters
// without a space or a line break cut to what of it can show: a piece of
// `longestRun` at either end, or twice as many about its middle where `row`
// is centred. A run that long fills every row a box shows at a pixel a
// character, or is one word that wraps nowhere and runs past its row, of
// which only an end shows; so a text of one word of megabytes is laid out at
// the cost of its box.
std::u16string shownSpan(std::u16string_view text, TextAnchor anchor, size_t chars, TextAnchor row,
                         size_t longestRun);

}  // namespace paperlet
