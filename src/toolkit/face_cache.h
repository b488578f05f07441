#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

// A widget's face drawn once for each look and reused while the look stays:
// for widgets over an animation, which repaint with every frame beneath them.
// `key` names everything the face depends on but the widget's size and pixel
// ratio, which count on their own.
class FaceCache {
public:
    template <class Paint>
    void draw(QWidget* widget, QPainter& p, const QString& key, Paint&& paint) {
        const qreal dpr = widget->devicePixelRatioF();
        if (m_image.isNull() || key != m_key || m_size != widget->size() || m_dpr != dpr) {
            m_key = key;
            m_size = widget->size();
            m_dpr = dpr;
            m_image = QImage((QSizeF(m_size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(dpr);
            m_image.fill(Qt::transparent);
            QPainter face(&m_image);
            face.setLayoutDirection(widget->layoutDirection());
            face.setFont(widget->font());
            paint(face);
        }
        p.drawImage(QPointF(0, 0), m_image);
    }

private:
    QImage m_image;
    QString m_key;
    QSize m_size;
    qreal m_dpr = 0;
};
