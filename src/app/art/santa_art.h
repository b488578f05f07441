#pragma once

#include <QPointF>

#include "art/art_painter.h"
#include "toolkit/view.h"

class QPainter;

// Santa's hat with the middle of its brim at `position`; `scale` is one hat
// unit (the brim's width) and `rotation` turns it about `position`, in
// radians, clockwise on screen.
void paintSantaHat(QPainter& canvas, QPointF position, double scale, double rotation);
// Santa's face with beard and hat in the unit square (face centre at (0.5, 0.46)).
void paintSantaFace(QPainter& canvas);
// The sleigh with Santa and two galloping reindeer, in a space of about
// 240 x 96 units; `phase` is the gallop angle.
void paintSleighTeam(QPainter& canvas, double phase);

// The hat tilted at the top right of an avatar.
class SantaHatPainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const SantaHatPainter&) const { return false; }
};

class SantaFacePainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const SantaFacePainter&) const { return false; }
};

// Santa's face in a square of `size` px.
class SantaFace : public View {
    Q_OBJECT
public:
    explicit SantaFace(double size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The sleigh across the top band, driven by the flight's progress (0 to 1);
// nothing at 0 and 1.
class FlightPainter : public ArtPainter {
public:
    explicit FlightPainter(const ValueNotifier<double>& flight) : m_flight(&flight) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const FlightPainter&) const { return false; }

private:
    const ValueNotifier<double>* m_flight;
};
