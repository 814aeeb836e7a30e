#include "platform/qt/qt_glyphs.h"

#include <QChar>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace paperlet::qt {

namespace {

// Characters that draw nothing of their own whatever the font: controls,
// format characters (joiners, direction marks), separators and the
// variation selectors that pick a glyph's style.
bool drawsNothing(char32_t c) {
    if (c >= 0xFE00 && c <= 0xFE0F) return true;
    if (c >= 0xE0100 && c <= 0xE01EF) return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

// Whether Qt lays `c` out with a real glyph, in `font` or a fallback. A
// character no font has is laid out as glyph 0 of the first font, or by
// the box that stands in for a missing font, which is no real font at all.
bool laidOutWithAGlyph(const QFont& font, char32_t c) {
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool any = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // The box has no character map, and claims every character.
        if (!raw.isValid() || raw.fontTable("cmap").isEmpty() || !raw.supportsCharacter(c)) return false;
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) return false;
            any = true;
        }
    }
    return any;
}

}  // namespace

std::u16string missingGlyphs(const QFont& font, std::u16string_view text) {
    std::u16string out;
    // Every font a form may be drawn in, or one Qt falls back to, has the
    // ASCII letters: a text of them costs a scan.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) return out;
    // What a font's fallback chain draws does not change while the process
    // runs; a grid asks the same of thousands of cells.
    static QHash<QString, QHash<char32_t, bool>> known;
    QHash<char32_t, bool>& drawn = known[font.key()];
    const QFontMetrics metrics(font);
    std::vector<char32_t> seen;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), text[++i]);
        if (c < 0x80 || drawsNothing(c)) continue;
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        auto it = drawn.find(c);
        if (it == drawn.end()) it = drawn.insert(c, metrics.inFontUcs4(c) || laidOutWithAGlyph(font, c));
        if (*it) continue;
        if (c > 0xFFFF) {
            out += QChar::highSurrogate(c);
            out += QChar::lowSurrogate(c);
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

}  // namespace paperlet::qt
