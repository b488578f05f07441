#pragma once

#include <QSizeF>

#include "art/art_painter.h"
#include "art/parade_acts.h"

// The night graveyard behind the zombie banner.
class GraveyardScenePainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paint(QPainter& canvas, QSizeF size) const override;

    static double ground(QSizeF size, double x);
    static double hill(QSizeF size, double x);
};

// The zombie parade: a waving zombie, bats, a hand out of the ground, a horde.
class ZombieParadePainter : public ParadePainterBase<ZombieAct> {
public:
    using ParadePainterBase::ParadePainterBase;
    void paint(QPainter& canvas, QSizeF size) const override;
};
