#include "toolkit/network_images.h"

#include <QBuffer>
#include <QImageReader>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "toolkit/net_module.h"

namespace {
// Failures remembered; past this the set starts again rather than grow.
constexpr int kMaxFailures = 512;
constexpr int kTransferTimeoutMs = 20000;
}  // namespace

NetworkImages& NetworkImages::shared() {
    static NetworkImages* instance = new NetworkImages;
    return *instance;
}

NetworkImages::NetworkImages() : m_images(kCacheBytes) {}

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
    if (m_fetches.contains(url)) return;
    m_fetches.insert(url, nullptr);
    NetModules::whenReady([this, url](const NetModule* net) {
        // Forgotten meanwhile (a reset), or already sent for a later ask.
        if (!m_fetches.contains(url) || m_fetches.value(url)) return;
        if (!net) {
            QTimer::singleShot(0, this, [this, url] { finish(url, nullptr, {}); });
            return;
        }
        ++m_sent;
        m_fetches.insert(
            url, net->fetch(QUrl(url), kMaxBytes, kTransferTimeoutMs,
                            [this, url](QObject* fetch, const QByteArray& bytes) { finish(url, fetch, bytes); }));
    });
}

void NetworkImages::finish(const QString& url, QObject* fetch, const QByteArray& bytes) {
    if (!m_fetches.contains(url) || m_fetches.value(url) != fetch) return;
    m_fetches.remove(url);
    const QList<Waiter> waiters = m_waiting.take(url);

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
    if (const NetModule* net = NetModules::ifOpen())
        for (QObject* fetch : std::as_const(m_fetches))
            if (fetch) net->abortFetch(fetch);
    m_fetches.clear();
    m_waiting.clear();
    m_images.clear();
    m_failed.clear();
    m_sent = 0;
}
