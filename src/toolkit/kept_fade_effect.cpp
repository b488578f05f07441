#include "toolkit/kept_fade_effect.h"

#include <QPainter>
#include <utility>

KeptFadeEffect::KeptFadeEffect(QObject* parent) : QGraphicsOpacityEffect(parent) {
    connect(this, &QGraphicsOpacityEffect::opacityChanged, this, [this] { m_faded = true; });
}

void KeptFadeEffect::sourceChanged(ChangeFlags flags) {
    m_picture = QPixmap();
    QGraphicsOpacityEffect::sourceChanged(flags);
}

void KeptFadeEffect::setShift(QPoint shift) {
    if (shift == m_shift) return;
    m_shift = shift;
    m_faded = true;
    updateBoundingRect();
}

QRectF KeptFadeEffect::boundingRectFor(const QRectF& rect) const {
    return m_shift.isNull() ? rect : rect.united(rect.translated(m_shift));
}

void KeptFadeEffect::draw(QPainter* p) {
    const bool faded = std::exchange(m_faded, false);
    const qreal opacity = this->opacity();
    if (opacity <= 0) return;
    if (opacity >= 1 || opacityMask().style() != Qt::NoBrush) {
        // What is drawn now may change unseen: no picture is kept past it.
        m_picture = QPixmap();
        p->save();
        p->translate(m_shift);
        QGraphicsOpacityEffect::draw(p);
        p->restore();
        return;
    }
    const QSizeF size = sourceBoundingRect(Qt::LogicalCoordinates).size();
    if (!faded || m_picture.isNull() || size != m_pictureSize) {
        m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_offset, NoPad);
        m_pictureSize = size;
        ++m_renders;
    }
    if (m_picture.isNull()) return;
    p->save();
    p->setOpacity(p->opacity() * opacity);
    p->drawPixmap(m_offset + m_shift, m_picture);
    p->restore();
}
