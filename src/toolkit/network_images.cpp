#include "toolkit/network_images.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {
// Failures remembered; past this the set starts again rather than grow.
constexpr int kMaxFailures = 512;
constexpr int kTransferTimeoutMs = 20000;
}  // namespace

NetworkImages& NetworkImages::shared() {
    static NetworkImages* instance = new NetworkImages;
    return *instance;
}

NetworkImages::NetworkImages() : m_net(new QNetworkAccessManager(this)), m_images(kCacheBytes) {
    m_net->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QString NetworkImages::key(const QString& url, int width) { return QString::number(width) + u' ' + url; }

QImage NetworkImages::cached(const QString& url, int decodeWidth) const {
    const int w = std::clamp(decodeWidth, 0, kMaxDecodeWidth);
    if (const QImage* image = m_images.object(key(url, w))) return *image;
    return {};
}

bool NetworkImages::failed(const QString& url) const { return m_failed.contains(url); }

QImage NetworkImages::decode(const QByteArray& bytes, int decodeWidth) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (decodeWidth > 0 && full.isValid() && full.width() > decodeWidth) {
        const int h = std::max(1, int(qint64(full.height()) * decodeWidth / full.width()));
        reader.setScaledSize(QSize(decodeWidth, h));
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Readers that cannot scale while decoding (some formats) get scaled here.
    if (decodeWidth > 0 && image.width() > decodeWidth)
        image = image.scaledToWidth(decodeWidth, Qt::SmoothTransformation);
    return image;
}

void NetworkImages::load(const QString& url, int decodeWidth, QObject* context, Done done) {
    const int w = std::clamp(decodeWidth, 0, kMaxDecodeWidth);
    Waiter waiter{w, context, context != nullptr, std::move(done)};
    const QUrl address(url);
    const bool usable = address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https");
    const QImage hit = cached(url, w);
    if (!hit.isNull() || !usable || m_failed.contains(url)) {
        // Answer on the event loop, like a load, so callers see one order.
        QTimer::singleShot(0, this, [waiter, hit] {
            if (!waiter.hasContext || waiter.context) waiter.done(hit);
        });
        return;
    }
    m_waiting[url].append(std::move(waiter));
    if (m_replies.contains(url)) return;

    QNetworkRequest request(address);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_net->get(request);
    ++m_sent;
    m_replies.insert(url, reply);
    auto tooBig = [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, tooBig);
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { finish(url, reply); });
}

void NetworkImages::finish(const QString& url, QNetworkReply* reply) {
    reply->deleteLater();
    if (m_replies.value(url) != reply) return;
    m_replies.remove(url);
    const QList<Waiter> waiters = m_waiting.take(url);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) bytes = reply->readAll();
    if (bytes.size() > kMaxBytes) bytes.clear();

    bool any = false;
    QHash<int, QImage> byWidth;
    for (const Waiter& w : waiters) {
        if (byWidth.contains(w.width)) continue;
        QImage image = bytes.isEmpty() ? QImage() : decode(bytes, w.width);
        if (!image.isNull()) {
            any = true;
            const qint64 cost = std::max<qint64>(1, image.sizeInBytes());
            if (cost <= kCacheBytes) m_images.insert(key(url, w.width), new QImage(image), int(cost));
        }
        byWidth.insert(w.width, image);
    }
    if (!any) {
        if (m_failed.size() >= kMaxFailures) m_failed.clear();
        m_failed.insert(url);
    }
    for (const Waiter& w : waiters)
        if (!w.hasContext || w.context) w.done(byWidth.value(w.width));
}

void NetworkImages::resetForTesting() {
    for (QNetworkReply* reply : std::as_const(m_replies)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_replies.clear();
    m_waiting.clear();
    m_images.clear();
    m_failed.clear();
    m_sent = 0;
}
