#include "toolkit/overlay_layer.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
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
}

QRegion OverlayLayer::paintedArea() const { return m_area ? m_area() & rect() : QRegion(rect()); }

void OverlayLayer::markDirty(const QRectF& r) {
    if (!r.isEmpty()) update(r.adjusted(-2, -2, 2, 2).toAlignedRect());
}

void OverlayLayer::paintEvent(QPaintEvent* event) {
    // Qt has just painted everything beneath this region into the window's
    // store; a paint into anything else (a grab, a render) is not kept.
    QPoint offset;
    QBackingStore* store = window()->backingStore();
    QImage* image = storeImage(store);
    if (image && redirected(&offset) == store->paintDevice()) keepBeneath(*image, event->region());
    m_drawn += paintedArea() & event->region();
    QPainter p(this);
    p.setClipRegion(event->region());
    paintContent(p);
}

void OverlayLayer::keepBeneath(const QImage& store, const QRegion& region) {
    // Rows are copied whole bytes at a time.
    if (store.depth() % 8 != 0) {
        m_beneath = QImage();
        m_kept = QRegion();
        return;
    }
    const qreal dpr = store.devicePixelRatio();
    const QSize deviceSize(qCeil(width() * dpr), qCeil(height() * dpr));
    if (m_beneath.size() != deviceSize || m_beneath.format() != store.format() ||
        m_beneath.devicePixelRatio() != dpr) {
        m_beneath = QImage(deviceSize, store.format());
        m_beneath.setDevicePixelRatio(dpr);
        m_kept = QRegion();
    }
    const QPoint at = mapTo(window(), QPoint());
    for (const QRect& r : region) {
        const QRect inLayer = devicePixels(r, dpr);
        const QRect inStore = devicePixels(r.translated(at), dpr);
        copyPixels(store, inStore.topLeft(), m_beneath, inLayer.topLeft(), inLayer.size());
    }
    m_kept += region;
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
    const QRegion next = paintedArea();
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
        QPainter p(image);
        p.translate(at);
        p.setClipRegion(direct);
        paintContent(p);
        p.end();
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
    m_drawn += paintedArea() & mine;
    QPainter p(&store);
    p.translate(at);
    p.setClipRegion(mine);
    paintContent(p);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_host->rect());
            m_kept = QRegion();
            m_drawn = QRegion(rect());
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
