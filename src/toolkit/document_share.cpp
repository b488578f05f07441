/*
 * Saves a document where the user chooses, and prints through a module loaded at run time. share
 * cleans the suggested name, takes a path from the test chooser or from a save dialog it awaits,
 * and writes the bytes there. print looks up the module's entry point once and forwards the page,
 * the paint callback, the test printer and a parent window to it. Both are coroutines that answer
 * an error text, empty when there is nothing to report.
 */
#include "toolkit/document_share.h"

#include <dlfcn.h>
#include <qcoro/qcorosignal.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include "toolkit/print_module.h"
#include "toolkit/system_library.h"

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

// QSaveFile writes to a temporary file beside the target and renames it on commit, so a write that
// fails leaves an existing file as it was.
QString writePrivate(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // Set before the first byte goes in, so the content is not written under wider default
    // permissions.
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
        // Only ASCII passes: "Zoë 1.pdf" becomes "Zo__1.pdf", and "../a" becomes ".._a", then "_a"
        // once the leading dots are gone.
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                        u == '-' || u == '_';
        out += ok ? c : QChar(u'_');
    }
    while (out.startsWith(u'.')) out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("document") : out;
}

void setChooserForTesting(std::function<QString(const QString&)> f) { chooser() = std::move(f); }

// Both parameters are taken by value: the coroutine outlives the caller's expression while the
// dialog is open, so references could dangle.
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
        // Returns at once, unlike exec; the task waits for the finished signal while the event
        // loop keeps running.
        dialog->open();
        QFileDialog* d = dialog;
        const int result = co_await qCoro(d, &QDialog::finished);
        // The dialog may have been destroyed by the time the task resumes; that counts as a
        // cancel.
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

// Qt PrintSupport comes with the module beside the toolkit, opened on the
// first print.
QCoro::Task<QString> print(QPageSize page, std::function<bool(QPainter&, QPrinter&)> paint) {
    // The initialiser runs once and its outcome stays: after a failed load or symbol lookup the
    // null is kept, and later prints answer the same error without another try.
    static const PrintModule* module = [] {
        void* handle = openModuleBeside(reinterpret_cast<const void*>(&setPrinterForTesting), kPrintModuleFile);
        auto* entry = handle ? reinterpret_cast<PrintModuleEntry>(::dlsym(handle, kPrintModuleEntry)) : nullptr;
        return entry ? entry() : nullptr;
    }();
    if (!module) co_return QStringLiteral("Printing is not available.");
    QString error = co_await module->print(page, std::move(paint), testPrinter(), dialogParent());
    co_return error;
}

}  // namespace DocumentPrint
