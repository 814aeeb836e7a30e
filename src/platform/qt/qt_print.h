#pragma once
// Printing on the Qt backend: the pages of a form onto any paged device (a
// QPrinter, a QPdfWriter), as vector drawing with the texts as text.
//
// Each page shows the form at its screen size, one surface pixel a 96th of
// an inch, scaled down to fit the printable area when it is larger, never
// up; its number goes at the foot of the printable area.

#include "platform/printing.h"
#include "platform/qt/qt_toolkit.h"

#include <paperlet/status.h>

#include <QByteArray>
#include <QPageSize>
#include <QString>

class QIODevice;
class QPagedPaintDevice;

namespace paperlet::qt {

// The paper of the user's regional settings: the territory of the first of
// LC_ALL, LC_PAPER and LANG that is set, else of the system's locale.
PageSize regionalPageSize();
QPageSize::PageSizeId pageSizeId(PageSize size);

// Every page of `source` onto `device`, in the device's page layout; only
// those of the device's page ranges when it has any, as a print dialog's
// user chose them. Fails with InvalidArgument when the device cannot be
// painted on.
Status printPages(const QtToolkit& toolkit, const PrintSource& source, QPagedPaintDevice& device);

// The same as a PDF on `size` paper, portrait, with half-inch margins, into
// `out`: the same bytes for the same form, a date only when `options` gives
// one, a PDF/A-1b file when it asks for an archival one.
Status writePdf(const QtToolkit& toolkit, const PrintSource& source, PageSize size, const PdfOptions& options,
                QByteArray& out);

}  // namespace paperlet::qt
