#pragma once

#include <QString>

#include "toolkit/toolkit_export.h"

class TOOLKIT_EXPORT ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual bool setText(const QString& text) = 0;
    virtual QString text() const = 0;
    // The text marked as a secret, which clipboard managers and history
    // tools leave out of their records.
    virtual bool setSecretText(const QString& text) { return setText(text); }
    virtual void clear() { setText(QString()); }
};

// Holds the text in memory; `fail` makes every write fail.
class TOOLKIT_EXPORT FakeClipboard : public ClipboardBackend {
public:
    bool setText(const QString& t) override {
        if (fail) return false;
        value = t;
        secret = false;
        return true;
    }
    bool setSecretText(const QString& t) override {
        if (!setText(t)) return false;
        secret = true;
        return true;
    }
    void clear() override {
        value.clear();
        secret = false;
    }
    QString text() const override { return value; }
    QString value;
    bool secret = false;
    bool fail = false;
};

// The system clipboard, plain text only.
class TOOLKIT_EXPORT Clipboard {
public:
    static constexpr qint64 kSecretClearMs = 60'000;

    // False when the text could not be placed.
    static bool setText(const QString& text);
    static QString text();
    // Places a secret (a card number): marked so clipboard managers skip it,
    // and cleared after `clearAfterMs` unless something else was copied
    // meanwhile. Only a digest of it is kept until then.
    static bool setSecretText(const QString& text, qint64 clearAfterMs = kSecretClearMs);

    // Test seam: not owned; nullptr returns to the system clipboard.
    static void setBackendForTesting(ClipboardBackend* backend);
};
