#include "toolkit/document_share.h"

#include <qcoro/qcorosignal.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

std::function<QString(const QString&)>& chooser() {
    static std::function<QString(const QString&)> f;
    return f;
}

QPrinter*& testPrinter() {
    static QPrinter* p = nullptr;
    return p;
}

QWidget* dialogParent() {
    // Never a closed dialog that is only waiting to be deleted: a dialog
    // made its child would go with it.
    if (QWidget* w = QApplication::activeWindow(); w && w->isVisible()) return w;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->isVisible()) return w;
    return nullptr;
}

QString startFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString writePrivate(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return file.errorString();
    }
    if (!file.commit()) return file.errorString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

}  // namespace

namespace DocumentShare {

QString safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                        u == '-' || u == '_';
        out += ok ? c : QChar(u'_');
    }
    while (out.startsWith(u'.')) out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("document") : out;
}

void setChooserForTesting(std::function<QString(const QString&)> f) { chooser() = std::move(f); }

QCoro::Task<QString> share(QByteArray bytes, QString fileName) {
    const QString name = safeFileName(fileName);
    QString path;
    if (chooser()) {
        path = chooser()(name);
    } else {
        // Not deleted on close: the awaited signal is delivered on a later
        // turn, and a dialog deleted before it would never resume this task.
        QPointer<QFileDialog> dialog = new QFileDialog(dialogParent());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDirectory(startFolder());
        dialog->selectFile(name);
        if (name.endsWith(QLatin1String(".pdf"))) {
            dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
            dialog->setDefaultSuffix(QStringLiteral("pdf"));
        }
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        QFileDialog* d = dialog;
        const int result = co_await qCoro(d, &QDialog::finished);
        if (!dialog) co_return QString();
        const QStringList chosen = dialog->selectedFiles();
        dialog->deleteLater();
        if (result != QDialog::Accepted || chosen.isEmpty()) co_return QString();
        path = chosen.constFirst();
    }
    if (path.isEmpty()) co_return QString();
    co_return writePrivate(path, bytes);
}

}  // namespace DocumentShare

namespace DocumentPrint {

void setPrinterForTesting(QPrinter* printer) { testPrinter() = printer; }

QCoro::Task<QString> print(QPageSize page, std::function<bool(QPainter&, QPrinter&)> paint) {
    std::unique_ptr<QPrinter> owned;
    QPrinter* printer = testPrinter();
    if (!printer) {
        owned = std::make_unique<QPrinter>(QPrinter::HighResolution);
        owned->setPageSize(page);
        // Deleted after its answer, as the save dialog is.
        QPointer<QPrintDialog> dialog = new QPrintDialog(owned.get(), dialogParent());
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

}  // namespace DocumentPrint
