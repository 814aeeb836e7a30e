#include "platform/qt/qt_print.h"

#include <QFont>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paperlet::qt {

namespace {

// A surface pixel is a 96th of an inch, as the fonts are sized.
constexpr double kSurfaceDpi = 96;
constexpr double kMarginPoints = 36;
// The foot of the page that holds its number, in surface pixels.
constexpr double kCaptionBand = 24;
constexpr int kCaptionPixelSize = 11;  // 8 points

}  // namespace

PageSize regionalPageSize() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        const QLocale locale{QString::fromLocal8Bit(v)};
        return customPageSize(QLocale::territoryToCode(locale.territory()).toStdString());
    }
    return customPageSize(QLocale::territoryToCode(QLocale::system().territory()).toStdString());
}

QPageSize::PageSizeId pageSizeId(PageSize size) {
    switch (size) {
    case PageSize::A4: return QPageSize::A4;
    case PageSize::Letter: return QPageSize::Letter;
    case PageSize::Legal: return QPageSize::Legal;
    case PageSize::A5: return QPageSize::A5;
    }
    return QPageSize::A4;
}

Status printPages(const QtToolkit& toolkit, const PrintSource& source, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) return Status::InvalidArgument;

    // The painter's origin is the top left of the printable area, and its
    // units are the device's pixels.
    const double perPixelX = device.logicalDpiX() / kSurfaceDpi;
    const double perPixelY = device.logicalDpiY() / kSurfaceDpi;
    const double width = device.width() / perPixelX;
    const double height = device.height() / perPixelY;
    const double formWidth = std::max(1.0, double(toolkit.surfaceWidth()));
    const double formHeight = std::max(1.0, double(toolkit.surfaceHeight()));
    const double fit = std::min({1.0, width / formWidth, std::max(1.0, height - kCaptionBand) / formHeight});

    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(kCaptionPixelSize);
    captionFont.setStyleStrategy(QFont::PreferNoShaping);
    // The pages a print dialog's user chose, or all of them.
    const QPageRanges chosen = device.pageRanges();
    const int32_t pages = source.pageCount();
    bool first = true;
    for (int32_t page = 1; page <= pages; ++page) {
        if (!chosen.isEmpty() && !chosen.contains(page)) continue;
        if (!first && !device.newPage()) {
            p.end();
            return Status::InvalidArgument;
        }
        first = false;
        p.save();
        p.scale(perPixelX * fit, perPixelY * fit);
        toolkit.paintPage(p, source, page);
        p.restore();

        p.save();
        p.scale(perPixelX, perPixelY);
        p.setFont(captionFont);
        p.setPen(Qt::black);
        const QRectF foot(0, height - kCaptionBand, width, kCaptionBand);
        p.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdU16String(source.pageCaption(page)));
        p.restore();
    }
    return p.end() ? Status::Success : Status::InvalidArgument;
}

Status writePdf(const QtToolkit& toolkit, const PrintSource& source, QIODevice& device, PageSize size,
                const QString& title) {
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Paperlet"));
    if (!title.isEmpty()) writer.setTitle(title);
    const QMarginsF margins(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints);
    if (!writer.setPageLayout(QPageLayout(QPageSize(pageSizeId(size)), QPageLayout::Portrait, margins,
                                          QPageLayout::Point)))
        return Status::InvalidArgument;
    return printPages(toolkit, source, writer);
}

}  // namespace paperlet::qt
