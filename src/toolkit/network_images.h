#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

#include "toolkit/toolkit_export.h"

// Pictures from the network for image views (avatars, logos, catalog art).
// One shared loader: its own HTTP client in the network module (never the
// backend client's token or headers), one request per address at a time however many
// views ask, answers bigger than kMaxBytes dropped, pictures decoded straight
// to the width a view asks for and kept in a bounded memory cache. A failed
// address is remembered for the run and not asked again.
class TOOLKIT_EXPORT NetworkImages : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    // Decoded pictures kept, in bytes of pixels.
    static constexpr int kCacheBytes = 48 * 1024 * 1024;
    // A decode width is capped here whatever a view asks.
    static constexpr int kMaxDecodeWidth = 2048;

    using Done = std::function<void(const QImage&)>;

    static NetworkImages& shared();

    // The picture at `url` decoded `decodeWidth` device pixels wide (never
    // wider than it is), when it is in memory; else a null image.
    QImage cached(const QString& url, int decodeWidth) const;
    // Whether the address failed this run (error, too big, not a picture).
    bool failed(const QString& url) const;
    // Loads the picture, or joins the load already running for the address.
    // `done` runs later on the event loop with the picture, or a null image
    // on failure, unless `context` is gone by then. An empty or non-http(s)
    // address fails at once, without a request.
    void load(const QString& url, int decodeWidth, QObject* context, Done done);

    // Requests sent so far (for tests and benchmarks).
    int requestsSent() const { return m_sent; }
    // Test seam: forgets every picture, failure and count.
    void resetForTesting();

    // Decodes `bytes` at `decodeWidth` (0: full size); a null image when they
    // are not a picture. Public so the decoding is testable without a server.
    static QImage decode(const QByteArray& bytes, int decodeWidth);

private:
    NetworkImages();
    struct Waiter {
        int width;
        QPointer<QObject> context;
        bool hasContext;
        Done done;
    };
    static QString key(const QString& url, int width);
    void finish(const QString& url, QObject* fetch, const QByteArray& bytes);

    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
    QHash<QString, QList<Waiter>> m_waiting;
    // Null while the network module is not open yet.
    QHash<QString, QObject*> m_fetches;
    int m_sent = 0;
};
