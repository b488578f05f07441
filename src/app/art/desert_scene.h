#pragma once

#include <QSizeF>

#include "art/art_painter.h"
#include "art/parade_acts.h"

// The desert at dusk behind the pharaoh banner.
class DesertScenePainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paint(QPainter& canvas, QSizeF size) const override;

    static double ridge(QSizeF size, double x);
    static double front(QSizeF size, double x);
};

// The pharaoh parade: a caravan, a waving mummy or a falcon.
class ParadePainter : public ParadePainterBase<PharaohAct> {
public:
    using ParadePainterBase::ParadePainterBase;
    void paint(QPainter& canvas, QSizeF size) const override;
};
