#pragma once
// The pixels of the grid's cells, kept between paints.
//
// A scroll step refills every cell, and each cell in sight shows a text that
// another cell showed a moment before, in the same font, size and colours.
// Laying out and drawing a text costs far more than copying its pixels, so a
// cell is drawn once into an image of its own, and a cell that looks the same
// as one drawn lately is copied from that image. A cell paints every pixel
// of its rectangle, so the copy is what drawing it would have given.
//
// The images of the last paint or two are kept, no more: about the pixels of
// the cells in sight, and never more than a few megabytes, however many
// cells one paint draws (a whole grid rendered at once).

#include "platform/widget_model.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class QPainter;
class QPalette;
class QRect;

namespace paperlet::qt {

class CellLooks {
public:
    // Draws a cell at `r` of the painter's device, as paintTextBox would.
    void paint(QPainter& p, const WidgetSettings& cell, const QRect& r, const QPalette& palette, bool focused);
    // A paint of the grid begins: what it draws with.
    void beginPaint(const QPainter& p, const QPalette& palette);
    // The paint ended.
    void endPaint();

    // The images kept, and their pixels.
    size_t size() const { return fresh_.size() + older_.size(); }
    int64_t pixels() const { return freshPixels_ + olderPixels_; }

private:
    struct Key {
        std::u16string text;
        const Font* font = nullptr;
        int32_t w = 0, h = 0;
        int32_t backColor = 0, foreColor = 0;
        int16_t alignment = 0, borderStyle = 0;
        bool focused = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };
    struct Stored {
        QImage image;
        FontRef font;  // keeps the font the key points to alive
    };
    using Map = std::unordered_map<Key, Stored, KeyHash>;

    const QImage* find(const Key& key);

    // Makes fresh_ the older generation when it is full.
    void turnIfFull();

    Map fresh_;   // drawn or used since the last turn
    Map older_;   // from the turn before; what is used again moves to fresh_
    size_t limit_ = 256;         // images in fresh_ before it turns
    int64_t freshPixels_ = 0;    // their pixels
    int64_t olderPixels_ = 0;
    size_t paintedNow_ = 0;
    Key probe_;   // the key looked up, reusing its text's buffer
    qint64 paletteKey_ = 0;
    qreal ratio_ = 1;
    QImage::Format format_ = QImage::Format_ARGB32_Premultiplied;
};

}  // namespace paperlet::qt
