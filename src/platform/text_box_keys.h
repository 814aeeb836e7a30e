#pragma once
// What a key does in a focused text box besides being reported to the host.
// The box shows its text and edits none, so the keys that read a text move
// through it and copy it: Up, Down, Page Up and Page Down scroll it by a
// row or a box's height, Ctrl+Home and Ctrl+End to its top and end, Ctrl+C
// copies it. The grid's cells keep the keys the interface gives them: of
// these only Ctrl+C is theirs too. Every backend asks here.

#include "platform/widget_model.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace paperlet {

enum class TextBoxKey : uint8_t { None, RowUp, RowDown, PageUp, PageDown, Top, End, Copy };

// The key's action in a text box (`cell`: a cell of the grid), modifiers as
// the host hears them (bit 0 Shift, bit 1 Ctrl, bit 2 Alt).
TextBoxKey textBoxKeyOf(int vk, int16_t modifiers, bool cell);

// The first row a box of `shownRows` rows shows of a text of `rows`, after
// the key, from `first`: never past the row that shows the last one.
int32_t scrolledRow(TextBoxKey key, int32_t first, int32_t rows, int32_t shownRows);

// The rows of a text, split where CR LF, LF or CR breaks it, and the offset
// row `first` starts at (the text's size past its last row).
int32_t rowCount(std::u16string_view text);
size_t rowStart(std::u16string_view text, int32_t first);

// What Ctrl+C puts on the clipboard for a widget with the focus: its whole
// text, line breaks as the host gave them, for the kinds that show one; a
// box has no selection of its own, so the focus selects all of it.
std::u16string copiedText(const WidgetSettings& w);

}  // namespace paperlet
