#include "toolkit/overlay_layer.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The window's backing store as an image, when it is one (raster windows on
// every platform we run on).
QImage* storeImage(QBackingStore* store) {
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// `r` in device pixels, grown to whole pixels.
QRect devicePixels(const QRect& r, qreal dpr) {
    return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
}

// A layer of `size` at `dpr`, in device pixels.
QSize deviceSizeOf(QSize size, qreal dpr) { return {qCeil(size.width() * dpr), qCeil(size.height() * dpr)}; }

// Whether `image` is `size` device pixels at `dpr` in `format`.
bool fits(const QImage& image, QSize size, qreal dpr, QImage::Format format) {
    return image.size() == size && image.devicePixelRatio() == dpr && image.format() == format;
}

// Makes `image` anew unless it fits; true when it did (its pixels are unset).
bool refit(QImage& image, QSize size, qreal dpr, QImage::Format format) {
    if (fits(image, size, dpr, format)) return false;
    image = QImage(size, format);
    image.setDevicePixelRatio(dpr);
    return true;
}

// Copies `size` pixels from `from` at `src` to `to` at `dst`, both of one
// format, clipped to both images.
void copyPixels(const QImage& from, QPoint src, QImage& to, QPoint dst, QSize size) {
    QRect s(src, size);
    QRect d(dst, size);
    const QPoint shift = dst - src;
    s &= from.rect();
    s &= to.rect().translated(-shift);
    if (s.isEmpty()) return;
    d = s.translated(shift);
    const int bytesPerPixel = from.depth() / 8;
    const qsizetype rowBytes = qsizetype(s.width()) * bytesPerPixel;
    for (int y = 0; y < s.height(); ++y)
        std::memcpy(to.scanLine(d.y() + y) + qsizetype(d.x()) * bytesPerPixel,
                    from.constScanLine(s.y() + y) + qsizetype(s.x()) * bytesPerPixel, size_t(rowBytes));
}

bool& beneathHeldFlag() {
    static bool held = false;
    return held;
}

constexpr QImage::Format kFrameFormat = QImage::Format_ARGB32_Premultiplied;

// Clears `r` of `image` to transparent, clipped to it.
void clearPixels(QImage& image, QRect r) {
    r &= image.rect();
    if (r.isEmpty()) return;
    const int bytesPerPixel = image.depth() / 8;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(image.scanLine(y) + qsizetype(r.x()) * bytesPerPixel, 0,
                    size_t(qsizetype(r.width()) * bytesPerPixel));
}

}  // namespace

OverlayLayer::OverlayLayer(QWidget* host) : QWidget(host), m_host(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    if (host) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    raise();
}

OverlayLayer::OverlayLayer(QWidget* host, std::function<void(QPainter&)> paint) : OverlayLayer(host) {
    m_paint = std::move(paint);
}

void OverlayLayer::setActive(bool active) {
    m_active = active;
    setVisible(active);
    if (active) raise();
    // What lay beneath is read again once shown.
    m_kept = QRegion();
    m_drawn = QRegion(rect());
}

void OverlayLayer::setPaintedArea(std::function<QRegion()> area) {
    m_area = std::move(area);
    m_drawn = QRegion(rect());
    m_frameFresh = false;
}

void OverlayLayer::setKeepsFrame(bool keeps) {
    m_keepsFrame = keeps;
    m_frameFresh = false;
    if (!keeps) {
        m_frame = QImage();
        m_framed = QRegion();
    }
}

QRegion OverlayLayer::paintedArea() const { return m_area ? m_area() & rect() : QRegion(rect()); }

QRegion OverlayLayer::frameArea(qreal dpr) {
    if (!m_keepsFrame) return paintedArea();
    if (!m_frameFresh || !fits(m_frame, deviceSizeOf(size(), dpr), dpr, kFrameFormat)) keepFrame(dpr);
    return m_framed;
}

void OverlayLayer::keepFrame(qreal dpr) {
    if (refit(m_frame, deviceSizeOf(size(), dpr), dpr, kFrameFormat)) {
        m_frame.fill(Qt::transparent);
        m_framed = QRegion();
    }
    for (const QRect& r : m_framed) clearPixels(m_frame, devicePixels(r, dpr));
    m_framed = paintedArea();
    m_frameFresh = true;
    if (m_framed.isEmpty() || m_frame.isNull()) return;
    QPainter p(&m_frame);
    p.setClipRegion(m_framed);
    paintContent(p);
}

void OverlayLayer::paintFrame(QPainter& p, const QRegion& clip) {
    if (!m_keepsFrame) {
        paintContent(p);
        return;
    }
    const qreal dpr = m_frame.devicePixelRatio();
    for (const QRect& r : m_framed& clip) p.drawImage(QRectF(r), m_frame, QRectF(devicePixels(r, dpr)));
}

void OverlayLayer::markDirty(const QRectF& r) {
    m_frameFresh = false;
    if (!r.isEmpty()) update(r.adjusted(-2, -2, 2, 2).toAlignedRect());
}

void OverlayLayer::showEvent(QShowEvent* event) {
    // What was kept while hidden may be long out of date.
    m_frameFresh = false;
    QWidget::showEvent(event);
}

void OverlayLayer::paintEvent(QPaintEvent* event) {
    // Qt has just painted everything beneath this region into the window's
    // store; a paint into anything else (a grab, a render) is not kept.
    QPoint offset;
    QBackingStore* store = window()->backingStore();
    QImage* image = storeImage(store);
    const bool intoStore = image && redirected(&offset) == store->paintDevice();
    if (intoStore) keepBeneath(*image, event->region());
    // A frame that draws nowhere here is not worked out at all.
    const QRegion drawn = (intoStore ? frameArea(image->devicePixelRatio()) : paintedArea()) & event->region();
    m_drawn += drawn;
    if (drawn.isEmpty()) return;
    QPainter p(this);
    p.setClipRegion(event->region());
    if (intoStore) paintFrame(p, event->region());
    else paintContent(p);
}

void OverlayLayer::holdBeneath() { beneathHeldFlag() = true; }
void OverlayLayer::releaseBeneath() { beneathHeldFlag() = false; }
bool OverlayLayer::beneathHeld() { return beneathHeldFlag(); }

void OverlayLayer::keepBeneath(const QImage& store, const QRegion& region) {
    if (beneathHeld()) {
        m_kept -= region;
        return;
    }
    // Rows are copied whole bytes at a time.
    if (store.depth() % 8 != 0) {
        m_beneath = QImage();
        m_kept = QRegion();
        return;
    }
    const qreal dpr = store.devicePixelRatio();
    if (refit(m_beneath, deviceSizeOf(size(), dpr), dpr, store.format())) m_kept = QRegion();
    const QPoint at = mapTo(window(), QPoint());
    for (const QRect& r : region) {
        const QRect inLayer = devicePixels(r, dpr);
        const QRect inStore = devicePixels(r.translated(at), dpr);
        copyPixels(store, inStore.topLeft(), m_beneath, inLayer.topLeft(), inLayer.size());
    }
    m_kept += region;
}

QRegion OverlayLayer::tilesUnder(const std::vector<QRectF>& boxes, QSize size, int tile) {
    if (size.isEmpty() || tile <= 0 || boxes.empty()) return {};
    const QRect bounds(QPoint(), size);
    const int cols = (size.width() + tile - 1) / tile, rows = (size.height() + tile - 1) / tile;
    std::vector<char> on(size_t(cols) * size_t(rows), 0);
    for (const QRectF& box : boxes) {
        if (!std::isfinite(box.left()) || !std::isfinite(box.top()) || !std::isfinite(box.right()) ||
            !std::isfinite(box.bottom()))
            continue;
        const QRect r = box.normalized().toAlignedRect() & bounds;
        if (r.isEmpty()) continue;
        const int c0 = r.left() / tile, c1 = r.right() / tile;
        for (int row = r.top() / tile; row <= r.bottom() / tile; ++row)
            std::fill_n(on.begin() + qsizetype(row) * cols + c0, c1 - c0 + 1, char(1));
    }
    // Each row of tiles is a band of runs; a row with the runs of the one
    // above only makes that band taller. Bands sorted and runs apart are what
    // QRegion takes as they stand.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> band, runs;
    int bandTop = 0;
    const auto close = [&](int rowEnd) {
        for (const auto& [c0, c1] : band)
            rects.push_back(QRect(c0 * tile, bandTop * tile, (c1 - c0) * tile, (rowEnd - bandTop) * tile) &
                            bounds);
    };
    for (int row = 0; row < rows; ++row) {
        runs.clear();
        const char* cells = on.data() + qsizetype(row) * cols;
        for (int c = 0; c < cols;) {
            if (!cells[c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && cells[c]) ++c;
            runs.emplace_back(start, c);
        }
        if (runs == band) continue;
        close(row);
        band.swap(runs);
        bandTop = row;
    }
    close(rows);
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion OverlayLayer::uncoveredPart(const QWidget* target, QList<OverlayLayer*>* layersAbove) {
    QRegion area(target->rect());
    const QWidget* w = target;
    QPoint targetAt;
    while (w && !w->isWindow()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        targetAt += w->pos();
        area &= QRegion(parent->rect().translated(-targetAt));
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
            if (!sibling || !sibling->isVisible() || sibling->isWindow()) continue;
            if (auto* layer = qobject_cast<OverlayLayer*>(const_cast<QWidget*>(sibling))) {
                if (layersAbove) *layersAbove << layer;
            } else {
                area -= QRegion(sibling->geometry().translated(-targetAt));
            }
        }
        w = parent;
    }
    return area;
}

void OverlayLayer::redraw() {
    if (!isVisible()) return;
    QWidget* win = window();
    QWindow* handle = win->windowHandle();
    if (!handle || !handle->isExposed()) return;
    QBackingStore* store = win->backingStore();
    // The last frames are wiped out where they drew, the next one drawn
    // where it will: nothing else of the window changes.
    m_frameFresh = false;
    const QRegion next = frameArea(handle->devicePixelRatio());
    const QRegion frame = next + m_drawn;
    if (frame.isEmpty()) return;
    m_drawn = next;
    QList<OverlayLayer*> above;
    const QRegion direct = uncoveredPart(this, &above) & m_kept & frame;
    const QRegion rest = frame - direct;
    if (!rest.isEmpty()) update(rest);
    if (direct.isEmpty() || !store) return;

    const QPoint at = mapTo(win, QPoint());
    const QRegion onWindow = direct.translated(at);
    store->beginPaint(onWindow);
    QImage* image = storeImage(store);
    const bool fits = image && image->format() == m_beneath.format() &&
                      image->devicePixelRatio() == m_beneath.devicePixelRatio();
    if (fits) {
        const qreal dpr = image->devicePixelRatio();
        for (const QRect& r : direct) {
            const QRect inLayer = devicePixels(r, dpr);
            copyPixels(m_beneath, inLayer.topLeft(), *image, devicePixels(r.translated(at), dpr).topLeft(),
                       inLayer.size());
        }
        if (!(next & direct).isEmpty()) {
            QPainter p(image);
            p.translate(at);
            p.setClipRegion(direct);
            paintFrame(p, direct);
        }
        for (OverlayLayer* layer : above) layer->composeOver(*image, onWindow);
    }
    store->endPaint();
    if (fits) {
        store->flush(onWindow, handle);
    } else {
        m_kept = QRegion();
        m_drawn = QRegion(rect());
        update();
    }
}

void OverlayLayer::composeOver(QImage& store, const QRegion& onWindow) {
    const QPoint at = mapTo(window(), QPoint());
    const QRegion mine = onWindow.translated(-at) & rect();
    if (mine.isEmpty()) return;
    keepBeneath(store, mine);
    const QRegion drawn = frameArea(store.devicePixelRatio()) & mine;
    m_drawn += drawn;
    if (drawn.isEmpty()) return;
    QPainter p(&store);
    p.translate(at);
    p.setClipRegion(mine);
    paintFrame(p, mine);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_host->rect());
            m_kept = QRegion();
            m_drawn = QRegion(rect());
            m_frameFresh = false;
            break;
        case QEvent::ChildAdded:
            // A later child would otherwise be stacked over the layer.
            if (static_cast<QChildEvent*>(event)->child() != this) raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
