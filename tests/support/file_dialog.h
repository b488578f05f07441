#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>

#include "support/async.h"

// Drives the real file dialog as a user does: waits for it to show, picks
// `path` (or cancels with an empty one) and answers. Then runs the deletes
// that are due, as the main loop does before a queued resume comes.
inline bool answerFileDialog(const QString& path) {
    QFileDialog* dialog = nullptr;
    const bool shown = spinUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    });
    if (!shown) return false;
    if (path.isEmpty()) {
        static_cast<QDialog*>(dialog)->reject();
    } else {
        // Typed into the name field, as selectFile leaves a focused field as it is.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
        else dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
