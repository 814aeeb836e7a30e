#include "platform/qt/qt_cell_looks.h"

#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_paint.h"
#include "platform/qt/qt_widgets.h"
#include "platform/shown_text.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <functional>
#include <string_view>

namespace paperlet::qt {

namespace {

// A generation holds at most this many images and pixels: two of them about
// 16 MB at four bytes a pixel.
constexpr size_t kMostImages = 2048;
constexpr int64_t kMostPixels = int64_t(2) << 20;

int64_t pixelsOf(const QImage& image) { return int64_t(image.width()) * image.height(); }

}  // namespace

size_t CellLooks::KeyHash::operator()(const Key& k) const noexcept {
    size_t h = std::hash<std::u16string_view>()(k.text);
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(k.font));
    mix(size_t(uint32_t(k.w)) << 32 | uint32_t(k.h));
    mix(size_t(uint32_t(k.backColor)) << 32 | uint32_t(k.foreColor));
    mix(size_t(uint16_t(k.alignment)) << 17 | size_t(uint16_t(k.borderStyle)) << 1 | size_t(k.focused));
    return h;
}

void CellLooks::beginPaint(const QPainter& p, const QPalette& palette) {
    paintedNow_ = 0;
    // The images are made for the pixels they are copied to: the same
    // format, the same density, the same system colours.
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (QPaintEngine* engine = p.paintEngine(); engine && engine->paintDevice() &&
                                                engine->paintDevice()->devType() == QInternal::Image) {
        const auto* target = static_cast<const QImage*>(engine->paintDevice());
        if (target->format() != QImage::Format_Invalid) format = target->format();
    }
    const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1;
    if (format != format_ || ratio != ratio_ || palette.cacheKey() != paletteKey_) {
        fresh_.clear();
        older_.clear();
        freshPixels_ = 0;
        olderPixels_ = 0;
        format_ = format;
        ratio_ = ratio;
        paletteKey_ = palette.cacheKey();
    }
}

void CellLooks::endPaint() {
    // Room for what one paint draws, and a little more: a paint of a few
    // cells lowers it only slowly.
    limit_ = std::min(kMostImages, std::max({size_t(64), paintedNow_ + paintedNow_ / 4, limit_ / 2}));
}

void CellLooks::turnIfFull() {
    if (fresh_.size() < limit_ && freshPixels_ < kMostPixels) return;
    older_ = std::move(fresh_);
    fresh_.clear();
    olderPixels_ = freshPixels_;
    freshPixels_ = 0;
}

const QImage* CellLooks::find(const Key& key) {
    if (auto it = fresh_.find(key); it != fresh_.end()) return &it->second.image;
    auto it = older_.find(key);
    if (it == older_.end()) return nullptr;
    auto node = older_.extract(it);
    olderPixels_ -= pixelsOf(node.mapped().image);
    turnIfFull();
    const QImage& image = fresh_.insert(std::move(node)).position->second.image;
    freshPixels_ += pixelsOf(image);
    return &image;
}

void CellLooks::paint(QPainter& p, const WidgetSettings& cell, const QRect& r, const QPalette& palette, bool focused) {
    ++paintedNow_;
    const qt::Look look{.focused = focused};
    // An empty cell is a fill; a long text draws only the part within the
    // clip; a see-through back colour shows what lies beneath. Those are
    // drawn as they are.
    if (cell.text.empty() || cell.text.size() > kWholeText || !cell.font ||
        resolveColor(cell.backColor, palette).alpha() != 255 || r.isEmpty()) {
        p.save();
        p.translate(r.topLeft());
        paintTextBox(p, cell, QRect(QPoint(), r.size()), palette, look);
        p.restore();
        return;
    }
    probe_.text.assign(cell.text);
    probe_.font = cell.font.get();
    probe_.w = r.width();
    probe_.h = r.height();
    probe_.backColor = cell.backColor;
    probe_.foreColor = cell.foreColor;
    probe_.alignment = cell.alignment;
    probe_.borderStyle = cell.borderStyle;
    probe_.focused = focused;
    const QImage* image = find(probe_);
    if (!image) {
        QImage drawn(r.size() * ratio_, format_);
        drawn.setDevicePixelRatio(ratio_);
        {
            QPainter ip(&drawn);
            paintTextBox(ip, cell, QRect(QPoint(), r.size()), palette, look);
        }
        turnIfFull();
        freshPixels_ += pixelsOf(drawn);
        image = &fresh_.emplace(probe_, Stored{std::move(drawn), cell.font}).first->second.image;
    }
    p.drawImage(r.topLeft(), *image);
}

}  // namespace paperlet::qt
