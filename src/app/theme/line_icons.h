#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

// Small outline icons drawn with the painter, in a 24-unit box, so they take
// any colour and stay sharp at any scale.
namespace LineIcons {

enum Icon { Print, Wifi, Usb, SimCard, Copy, Minus, Plus, Back };

void paint(QPainter& p, Icon icon, const QRectF& box, const QColor& color);
// The icon at `size` logical pixels for a screen of `dpr`.
QPixmap pixmap(Icon icon, int size, const QColor& color, qreal dpr = 2.0);

}  // namespace LineIcons
