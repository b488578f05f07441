// Printing on Qt PrintSupport, built as a module beside the toolkit and
// opened when the first document is printed.
#include "toolkit/print_module.h"

#include <qcoro/qcorosignal.h>

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

namespace {

QCoro::Task<QString> print(QPageSize page, std::function<bool(QPainter&, QPrinter&)> paint, QPrinter* chosen,
                           QWidget* dialogParent) {
    std::unique_ptr<QPrinter> owned;
    QPrinter* printer = chosen;
    if (!printer) {
        owned = std::make_unique<QPrinter>(QPrinter::HighResolution);
        owned->setPageSize(page);
        // Deleted after its answer, as the save dialog is.
        QPointer<QPrintDialog> dialog = new QPrintDialog(owned.get(), dialogParent);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        QPrintDialog* d = dialog;
        const int result = co_await qCoro(d, &QDialog::finished);
        if (dialog) dialog->deleteLater();
        if (result != QDialog::Accepted) co_return QString();
        printer = owned.get();
    }
    // The document's own page, whatever the dialog proposed; painted in points.
    printer->setFullPage(true);
    printer->setPageSize(page);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer->setResolution(72);
    QPainter painter;
    if (!painter.begin(printer)) co_return QStringLiteral("The printer could not be opened.");
    const bool ok = paint(painter, *printer);
    painter.end();
    co_return ok ? QString() : QStringLiteral("The document could not be printed.");
}

const PrintModule kModule{&print};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PrintModule* tovira_print_module() { return &kModule; }
