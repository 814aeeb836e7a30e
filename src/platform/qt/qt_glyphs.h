#pragma once
// Which characters of a text Qt draws as empty boxes: those no font of the
// fallback chain it lays the text out with has a glyph for.

#include <QFont>

#include <string>
#include <string_view>

namespace paperlet::qt {

// The characters of `text` without a glyph in `font` or any font Qt falls
// back to, each once, in the order they first come; empty when all are drawn.
std::u16string missingGlyphs(const QFont& font, std::u16string_view text);

}  // namespace paperlet::qt
