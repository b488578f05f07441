#pragma once

#include <QGraphicsEffect>

#include "toolkit/toolkit_export.h"

// A widget drawn faded and scaled about its centre, children and all, for
// the moments it comes and goes.
class TOOLKIT_EXPORT GrowFadeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;

    void set(qreal opacity, qreal scale);
    qreal opacity() const { return m_opacity; }
    qreal scale() const { return m_scale; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* p) override;

private:
    qreal m_opacity = 1;
    qreal m_scale = 1;
};
