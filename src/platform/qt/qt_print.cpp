#include "platform/qt/qt_print.h"

#include "platform/pdf_info.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QHashSeed>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace paperlet::qt {

namespace {

constexpr double kMarginPoints = kPrintMarginInches * 72;

}  // namespace

PageSize regionalPageSize() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset, so the next name is tried.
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
    // Reached only by a value outside the enumerators.
    return QPageSize::A4;
}

Status printPages(const QtToolkit& toolkit, const PrintSource& source, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) return Status::InvalidArgument;

    // The painter's origin is the top left of the printable area, and its
    // units are the device's pixels.
    const double perPixelX = device.logicalDpiX() / kPrintSurfaceDpi;
    const double perPixelY = device.logicalDpiY() / kPrintSurfaceDpi;
    const double width = device.width() / perPixelX;
    const double height = device.height() / perPixelY;
    const double fit = printScale(width, height, toolkit.surfaceWidth(), toolkit.surfaceHeight());

    QFont captionFont(QString::fromUtf16(kPageNumberFont));
    captionFont.setPixelSize(kPageNumberPixelSize);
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
        const QRectF foot(0, height - kPageNumberBand, width, kPageNumberBand);
        p.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdU16String(source.pageCaption(page)));
        p.restore();
    }
    return p.end() ? Status::Success : Status::InvalidArgument;
}

namespace {

// Qt's PDF writer puts the fonts of a document in the order of a hash
// table, which a random seed per process orders differently each time; for
// the same form to give the same bytes, the tables made while one PDF is
// written take the fixed seed. The process's own seed comes back after.
class FixedHashOrder {
public:
    FixedHashOrder() : wasRandom_(QHashSeed::globalSeed() != 0) {
        if (wasRandom_) QHashSeed::setDeterministicGlobalSeed();
    }
    ~FixedHashOrder() {
        if (wasRandom_) QHashSeed::resetRandomGlobalSeed();
    }
    FixedHashOrder(const FixedHashOrder&) = delete;
    FixedHashOrder& operator=(const FixedHashOrder&) = delete;

private:
    bool wasRandom_;
};

QString xmlEscaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

// Stands for the document's identifier until the file it identifies is
// written; as long as the identifier, so that putting it in moves nothing.
constexpr char kIdPlaceholder[] = "00000000-0000-0000-0000-000000000000";

// The metadata PDF/A requires, saying what the information dictionary
// says: the title, the author, the program, the date when there is one,
// and the document's identifier (kIdPlaceholder).
QByteArray archivalMetadata(const PdfOptions& options) {
    const QString id = QString::fromLatin1(kIdPlaceholder);
    QString xml;
    xml += QStringLiteral("<?xpacket begin='\uFEFF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n");
    xml += QStringLiteral("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n");
    if (!options.title.empty())
        xml += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n")
                   .arg(xmlEscaped(options.title));
    if (!options.author.empty())
        xml += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                   .arg(xmlEscaped(options.author));
    xml += QStringLiteral("</rdf:Description>\n");
    xml += QStringLiteral("<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' "
                          "pdf:Producer='Qt %1'/>\n")
               .arg(QString::fromLatin1(qVersion()));
    xml += QStringLiteral("<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
                          "xmp:CreatorTool='Paperlet'");
    if (options.created) {
        const QString date = QString::fromStdString(xmpDate(*options.created));
        xml += QStringLiteral(" xmp:CreateDate='%1' xmp:ModifyDate='%1' xmp:MetadataDate='%1'").arg(date);
    }
    xml += QStringLiteral("/>\n");
    xml += QStringLiteral("<rdf:Description rdf:about='' xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
                          "xmpMM:DocumentID='uuid:%1' xmpMM:InstanceID='uuid:%1'/>\n")
               .arg(id);
    xml += QStringLiteral("<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' "
                          "pdfaid:part='1' pdfaid:conformance='B'/>\n"
                          "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>\n");
    return xml.toUtf8();
}

// The file's identifiers, in the trailer and in the metadata, made from
// what the file holds rather than drawn at random as the writer does, so
// that the same form gives the same file and another form another one.
// They are all as long as what they replace.
void identify(std::string& pdf) {
    const size_t trailer = pdf.rfind("trailer");
    const size_t ids = trailer == std::string::npos ? trailer : pdf.find("/ID [ <", trailer);
    std::vector<std::pair<size_t, size_t>> hexes;  // where each <...> of /ID starts and its length
    for (size_t at = ids; at != std::string::npos && hexes.size() < 2;) {
        const size_t open = pdf.find('<', at);
        const size_t close = open == std::string::npos ? open : pdf.find('>', open);
        if (close == std::string::npos) break;
        hexes.emplace_back(open + 1, close - open - 1);
        at = close + 1;
    }
    for (const auto& [at, length] : hexes) pdf.replace(at, length, std::string(length, '0'));
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromRawData(pdf.data(), qsizetype(pdf.size())), QCryptographicHash::Sha256);
    for (const auto& [at, length] : hexes) pdf.replace(at, length, digest.toHex().left(qsizetype(length)).toStdString());
    const std::string uuid = QUuid::fromRfc4122(digest.left(16)).toString(QUuid::WithoutBraces).toStdString();
    for (size_t at = pdf.find(kIdPlaceholder); at != std::string::npos; at = pdf.find(kIdPlaceholder, at))
        pdf.replace(at, uuid.size(), uuid);
}

}  // namespace

Status writePdf(const QtToolkit& toolkit, const PrintSource& source, PageSize size, const PdfOptions& options,
                QByteArray& out) {
    const FixedHashOrder fixedOrder;
    auto write = [&](const QByteArray& metadata, QByteArray& bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Paperlet"));
        if (!options.title.empty()) writer.setTitle(QString::fromStdString(options.title));
        if (options.archival) {
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            writer.setDocumentXmpMetadata(metadata);
        }
        const QMarginsF margins(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints);
        if (!writer.setPageLayout(QPageLayout(QPageSize(pageSizeId(size)), QPageLayout::Portrait, margins,
                                              QPageLayout::Point)))
            return Status::InvalidArgument;
        return printPages(toolkit, source, writer);
    };
    QByteArray bytes;
    if (Status s = write(options.archival ? archivalMetadata(options) : QByteArray(), bytes); failed(s)) return s;
    std::string pdf = bytes.toStdString();
    if (!setPdfInfo(pdf, options.created, options.author)) return Status::Unexpected;
    identify(pdf);
    out = QByteArray::fromStdString(pdf);
    return Status::Success;
}

}  // namespace paperlet::qt
