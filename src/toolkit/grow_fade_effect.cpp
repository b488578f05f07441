#include "toolkit/grow_fade_effect.h"

#include <QPainter>

void GrowFadeEffect::set(qreal opacity, qreal scale) {
    if (opacity == m_opacity && scale == m_scale) return;
    m_opacity = opacity;
    m_scale = scale;
    updateBoundingRect();
    update();
}

QRectF GrowFadeEffect::boundingRectFor(const QRectF& rect) const {
    // Overshooting, the widget reaches past its own rectangle.
    if (m_scale <= 1) return rect;
    const QPointF c = rect.center();
    return QRectF(c - QPointF(rect.width(), rect.height()) * m_scale / 2, rect.size() * m_scale);
}

void GrowFadeEffect::draw(QPainter* p) {
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    if (picture.isNull()) return;
    const QPointF c = sourceBoundingRect(Qt::LogicalCoordinates).center();
    p->save();
    p->setOpacity(p->opacity() * m_opacity);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->translate(c);
    p->scale(m_scale, m_scale);
    p->translate(-c);
    p->drawPixmap(offset, picture);
    p->restore();
}
