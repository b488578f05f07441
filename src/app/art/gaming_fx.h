#pragma once

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>

#include "art/art_painter.h"
#include "art/parade_acts.h"
#include "toolkit/view.h"

class ArtClock;

// The turning rainbow border, painted `insets` beyond the painter's own box.
class RgbBorderPainter : public ArtPainter {
public:
    RgbBorderPainter(const ValueNotifier<double>& clock, double radius, double stroke, QMarginsF insets = {})
        : m_clock(&clock), m_radius(radius), m_stroke(stroke), m_insets(insets) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const RgbBorderPainter&) const { return false; }

private:
    const ValueNotifier<double>* m_clock;
    double m_radius, m_stroke;
    QMarginsF m_insets;
};

// The head-up-display backdrop of the gaming balance card.
class HudPainter : public ArtPainter {
public:
    explicit HudPainter(const ValueNotifier<double>& clock, QMarginsF insets = {})
        : m_clock(&clock), m_insets(insets) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const HudPainter&) const { return false; }

private:
    const ValueNotifier<double>* m_clock;
    QMarginsF m_insets;
};

// The gaming parade: a pixel runner with coins, a pixel ship, hopping slimes.
class GamingParadePainter : public ParadePainterBase<GamingAct> {
public:
    using ParadePainterBase::ParadePainterBase;
    void paint(QPainter& canvas, QSizeF size) const override;
};

// A child inside a rounded rainbow border that turns around it.
class RgbFrame : public View {
    Q_OBJECT
public:
    RgbFrame(QWidget* child, double radius = 22, double stroke = 1.6, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }
    ArtClock& clock() { return *m_clock; }
    // The child draws the border itself (RgbBorderPainter with this clock)
    // in its own frame: a layer over a moving child repaints the child and
    // itself apart each frame.
    void setBorderDrawnByChild(bool drawn);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_child;
    QWidget* m_border;
    ArtClock* m_clock;
    double m_radius, m_stroke;
};

// A box decoration: a corner radius, a diagonal gradient and soft shadows.
struct BoxShadow {
    QColor color;
    QPointF offset;
    double blur = 0;
};
struct CardDecoration {
    double radius = 0;
    QGradientStops gradient;  // from the top-left to the bottom-right corner
    QList<BoxShadow> shadows;
};

// The gaming balance card: the card's own box, its moving backdrop, the child
// inside the card's padding, and the turning border over all of it.
class GamingCardFx : public View {
    Q_OBJECT
public:
    static constexpr QMarginsF kPadding{20, 18, 14, 16};
    GamingCardFx(QWidget* child, double radius = 28, QWidget* parent = nullptr);
    static CardDecoration box();
    QWidget* child() const { return m_child; }
    ArtClock& clock() { return *m_clock; }
    // The child draws the border itself (RgbBorderPainter with this clock)
    // in its own frame: a layer over a moving child repaints the child and
    // itself apart each frame.
    void setBorderDrawnByChild(bool drawn);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_child;
    QWidget* m_border;
    ArtClock* m_clock;
    double m_radius;
    // The card's gradient in its rounded box, drawn once per size and pixel
    // ratio: the backdrop moves over it every frame.
    QImage m_base;
};
