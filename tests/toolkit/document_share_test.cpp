#include "toolkit/document_share.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include "support/async.h"

namespace {

QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

// The waiting task resumes on a later turn than the dialog's answer: the
// choice must still be written, whatever the loop deletes meanwhile.
TEST(DocumentShareDialog, TheFileChosenInTheDialogIsWrittenAndACancelWritesNothing) {
    // The app's window, which the dialogs belong to.
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    auto saved = DocumentShare::share(QByteArray("%PDF-1.4 test"), QStringLiteral("tovira-receipt-1.pdf"));
    ASSERT_TRUE(spinUntil([] { return openDialog() != nullptr; }));
    QFileDialog* dialog = openDialog();
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QLatin1String("tovira-receipt-1.pdf")));
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    // As the main loop does before the queued resume comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(waitFor(std::move(saved)), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4 test"));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    const QString other = dir.filePath(QStringLiteral("cancelled.pdf"));
    auto cancelled = DocumentShare::share(QByteArray("x"), QStringLiteral("b.pdf"));
    ASSERT_TRUE(spinUntil([] { return openDialog() != nullptr; }));
    static_cast<QDialog*>(openDialog())->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(waitFor(std::move(cancelled)), QString());
    EXPECT_FALSE(QFile::exists(other));
}

// The real print dialog, from the print module beside the toolkit: a cancel
// prints nothing and answers no error.
TEST(DocumentPrintDialog, TheRealDialogOpensFromItsModuleAndACancelPrintsNothing) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    bool painted = false;
    auto printed = DocumentPrint::print(QPageSize(QPageSize::A5), [&painted](QPainter&, QPrinter&) {
        painted = true;
        return true;
    });
    QDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->inherits("QPrintDialog"))
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(waitFor(std::move(printed)), QString());
    EXPECT_FALSE(painted);
}
