#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "core/box_store.h"

// The session box: one file holding the session, the settings, the PIN
// records and the per-user lists. Its name and keys are the user's data and
// stay as they are across versions.
class SessionBox {
public:
    SessionBox() = delete;

    static constexpr const char* kName = "tovira_session_box";

    // The open box, opening it first (an open under way is joined); null with
    // the error on failure.
    static QCoro::Task<BoxStore::OpenResult> open();
    // The open box, or null before it is open.
    static Box* box();
    static bool isOpen();

    // Served from memory; the fallback while the box is closed or the key unset.
    static QString text(const QString& key, const QString& fallback = QString());
    // Open the box when needed; complete once the frame is in the file.
    static QCoro::Task<BoxResult> put(const QString& key, const QString& value);
    static QCoro::Task<BoxResult> remove(const QString& key);
};
