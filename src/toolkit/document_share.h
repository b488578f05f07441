#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>

#include "toolkit/toolkit_export.h"

class QPainter;
class QPrinter;

// Handing a document to the user on the desktop: a save dialog for "share",
// Qt's print dialog for "print". Files are written only where the user
// chose; nothing goes through a temporary folder.
namespace DocumentShare {

// The name reduced to letters, digits, ".", "-" and "_" (anything else
// becomes "_"), with no leading dot; "document" when nothing is left.
TOOLKIT_EXPORT QString safeFileName(const QString& name);

// Offers `bytes` under `fileName` (made safe first) in a save dialog and
// writes them, readable by the user alone, where the user chose. Answers an
// error text, empty when written or when the user cancelled.
TOOLKIT_EXPORT QCoro::Task<QString> share(QByteArray bytes, QString fileName);

// Test seam: the path the user "chooses" for a suggested name (empty
// cancels); an empty function brings the dialog back.
TOOLKIT_EXPORT void setChooserForTesting(std::function<QString(const QString& suggested)> chooser);

}  // namespace DocumentShare

namespace DocumentPrint {

// Opens the print dialog; when the user accepts, paints the pages onto the
// chosen printer at `page` size with no margins, the painter in points.
// `paint` answers false when it could not paint. Answers an error text,
// empty when printed or cancelled.
TOOLKIT_EXPORT QCoro::Task<QString> print(QPageSize page, std::function<bool(QPainter&, QPrinter&)> paint);

// Test seam: instead of the dialog, this printer (not owned) is the one
// "chosen"; null brings the dialog back.
TOOLKIT_EXPORT void setPrinterForTesting(QPrinter* printer);

}  // namespace DocumentPrint
