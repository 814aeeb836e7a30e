/*
 * Turns key presses in a text box into scrolling and copying. textBoxKeyOf names the action,
 * scrolledRow works out the new first row from it, and rowStart finds where that row begins in the
 * text. rowCount and rowStart share one rule for line breaks and must change together.
 */
#include "platform/text_box_keys.h"

#include <algorithm>
#include <climits>

namespace paperlet {

TextBoxKey textBoxKeyOf(int vk, int16_t modifiers, bool cell) {
    const bool ctrl = (modifiers & 2) != 0, alt = (modifiers & 4) != 0, shift = (modifiers & 1) != 0;
    if (alt) return TextBoxKey::None;
    // Comes before the test of `cell`, so copying is the one action a cell answers to.
    if (ctrl && !shift && (vk == 'C' || vk == 45)) return TextBoxKey::Copy;  // Ctrl+C, Ctrl+Insert
    if (cell) return TextBoxKey::None;
    if (ctrl) {
        if (vk == 36) return TextBoxKey::Top;  // Ctrl+Home
        if (vk == 35) return TextBoxKey::End;  // Ctrl+End
        return TextBoxKey::None;
    }
    switch (vk) {
    case 38: return TextBoxKey::RowUp;
    case 40: return TextBoxKey::RowDown;
    case 33: return TextBoxKey::PageUp;
    case 34: return TextBoxKey::PageDown;
    default: return TextBoxKey::None;
    }
}

int32_t scrolledRow(TextBoxKey key, int32_t first, int32_t rows, int32_t shownRows) {
    const int64_t page = std::max<int32_t>(shownRows, 1);
    // The last first row that still fills the box: 10 rows with 4 shown give 6, so a page down
    // from 4 stops at 6, not 8. The sums are 64 bits wide so that they cannot overflow before the
    // clamp.
    const int64_t last = std::max<int64_t>(0, int64_t(rows) - page);
    int64_t to = first;
    switch (key) {
    case TextBoxKey::RowUp: to = first - 1; break;
    case TextBoxKey::RowDown: to = first + 1; break;
    case TextBoxKey::PageUp: to = first - page; break;
    case TextBoxKey::PageDown: to = first + page; break;
    case TextBoxKey::Top: to = 0; break;
    case TextBoxKey::End: to = last; break;
    default: break;
    }
    return int32_t(std::clamp<int64_t>(to, 0, last));
}

int32_t rowCount(std::u16string_view text) {
    int64_t rows = 1;
    // CR LF counts once, at its LF. An empty text has one row.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) ++rows;
    return int32_t(std::min<int64_t>(rows, INT32_MAX));
}

size_t rowStart(std::u16string_view text, int32_t first) {
    size_t i = 0;
    // The index steps past the break that is counted last: row 1 of "a\r\nb" starts at 3. Too
    // large a row gives the text's length.
    for (int32_t row = 0; row < first && i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) ++row;
    return i;
}

std::u16string copiedText(const WidgetSettings& w) {
    switch (w.kind) {
    case WidgetKind::TextBox:
    case WidgetKind::ComboBox:
    case WidgetKind::Label:
    case WidgetKind::CheckBox: return w.text;
    default: return {};
    }
}

}  // namespace paperlet
