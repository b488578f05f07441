#include "toolkit/clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include "toolkit/one_shot_timer.h"

namespace {
class SystemClipboard : public ClipboardBackend {
public:
    bool setText(const QString& t) override {
        QClipboard* c = QGuiApplication::clipboard();
        if (!c) return false;
        c->setText(t, QClipboard::Clipboard);
        return c->text(QClipboard::Clipboard) == t;
    }
    bool setSecretText(const QString& t) override {
        QClipboard* c = QGuiApplication::clipboard();
        if (!c) return false;
        auto* data = new QMimeData;
        data->setText(t);
        // Honoured by Klipper, GPaste, CopyQ and other managers on Linux.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#ifdef Q_OS_WIN
        // The clipboard history and cloud clipboard of Windows.
        data->setData(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"), QByteArrayLiteral("1"));
        data->setData(QStringLiteral("CanIncludeInClipboardHistory"), QByteArray(4, '\0'));
        data->setData(QStringLiteral("CanUploadToCloudClipboard"), QByteArray(4, '\0'));
#endif
        c->setMimeData(data, QClipboard::Clipboard);
        return c->text(QClipboard::Clipboard) == t;
    }
    void clear() override {
        if (QClipboard* c = QGuiApplication::clipboard()) c->clear(QClipboard::Clipboard);
    }
    QString text() const override {
        QClipboard* c = QGuiApplication::clipboard();
        return c ? c->text(QClipboard::Clipboard) : QString();
    }
};

ClipboardBackend*& installed() {
    static ClipboardBackend* b = nullptr;
    return b;
}

ClipboardBackend& backend() {
    static SystemClipboard system;
    return installed() ? *installed() : system;
}

QByteArray digest(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// One pending clear for the process: a newer secret replaces the older one's.
OneShotTimer* clearTimer() {
    static QPointer<OneShotTimer> timer;
    if (!timer && QCoreApplication::instance()) timer = new OneShotTimer(QCoreApplication::instance());
    return timer;
}
}  // namespace

bool Clipboard::setText(const QString& text) { return backend().setText(text); }
QString Clipboard::text() { return backend().text(); }

bool Clipboard::setSecretText(const QString& text, qint64 clearAfterMs) {
    if (!backend().setSecretText(text)) return false;
    if (OneShotTimer* timer = clearTimer()) {
        timer->start(clearAfterMs, [hash = digest(text)] {
            if (!backend().text().isEmpty() && digest(backend().text()) == hash) backend().clear();
        });
    }
    return true;
}

void Clipboard::setBackendForTesting(ClipboardBackend* b) { installed() = b; }
