#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <cmath>
#include <functional>

#include "toolkit/plain_text_label.h"

// Small helpers shared by the start-up screens.
namespace StartStyles {

// The app's font at `px` logical pixels and a CSS-style weight (100..900).
// Whole sizes go in as pixels; fractional ones through points, 96 dpi.
inline QFont font(qreal px, int weight) {
    QFont f = QApplication::font();
    if (std::floor(px) == px) f.setPixelSize(int(px));
    else f.setPointSizeF(px * 72.0 / 96.0);
    f.setWeight(QFont::Weight(weight));
    return f;
}

inline void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

inline QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(alpha);
    return c;
}

// A soft shadow: `shape` filled in `color`, blurred by a toolkit blur radius
// (sigma = radius x 0.57735 + 0.5), on an image padded to hold the blur.
// `padding` receives how far the image reaches beyond the shape's box.
QImage shadowImage(const QSizeF& box, const std::function<void(QPainter&, const QRectF&)>& shape,
                   const QColor& color, qreal blurRadius, int* padding);

inline QLabel* plainLabel(const QString& objectName, QWidget* parent = nullptr) {
    auto* l = new PlainTextLabel(parent);
    l->setObjectName(objectName);
    return l;
}

// The back arrow of a page's title bar: hidden until the page finds a route
// beneath it; a click pops the page if it is still on top.
QPushButton* pageBackButton(const QString& objectName, QWidget* page);

// Whether `w` is still one of its navigator's routes: a screen that finishes
// something slow acts only if it was not popped or replaced meanwhile.
bool onStack(QWidget* w);

}  // namespace StartStyles
