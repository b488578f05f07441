#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace update_detail {

// A phone with a downward arrow, in a 24-unit box.
inline void paintSystemUpdate(QPainter& p, const QRectF& box, const QColor& color) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(QPen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 2, 12, 20), 2.4, 2.4);
    p.drawLine(QPointF(12, 7.5), QPointF(12, 15));
    QPainterPath head;
    head.moveTo(8.8, 12.2);
    head.lineTo(12, 15.4);
    head.lineTo(15.2, 12.2);
    p.drawPath(head);
    p.restore();
}

class IconTile : public QWidget {
public:
    explicit IconTile(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(104, 104); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::brandGradient(r));
        p.drawRoundedRect(r, Theme::radius(Radius::Round), Theme::radius(Radius::Round));
        paintSystemUpdate(p, QRectF(26, 26, 52, 52), Qt::white);
    }
};

// Points in the reading direction.
class ReadingArrow : public QWidget {
public:
    explicit ReadingArrow(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (layoutDirection() == Qt::RightToLeft) {
            p.translate(width(), 0);
            p.scale(-1, 1);
        }
        p.scale(width() / 24.0, height() / 24.0);
        p.setPen(QPen(ToviraTheme::muted(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(4.5, 12), QPointF(19, 12));
        QPainterPath head;
        head.moveTo(13, 6);
        head.lineTo(19, 12);
        head.lineTo(13, 18);
        p.drawPath(head);
    }
};

}  // namespace update_detail
