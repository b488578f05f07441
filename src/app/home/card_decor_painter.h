#pragma once

#include <QSizeF>
#include <QWidget>

class QPainter;

// The faint still picture behind the balance card's text: soft circles, or
// the night graveyard in Zombie mode, or the desert in Pharaoh mode. Under
// right to left the two scenes are mirrored so they keep to the far side.
class CardDecorPainter {
public:
    CardDecorPainter(bool pharaoh, bool zombie, bool rtl) : m_pharaoh(pharaoh), m_zombie(zombie), m_rtl(rtl) {}

    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const CardDecorPainter& old) const {
        return old.m_pharaoh != m_pharaoh || old.m_zombie != m_zombie || old.m_rtl != m_rtl;
    }

    bool pharaoh() const { return m_pharaoh; }
    bool zombie() const { return m_zombie; }
    bool rtl() const { return m_rtl; }

private:
    void paintNormal(QPainter& canvas, double w, double h) const;
    void paintZombie(QPainter& canvas, double w, double h) const;
    void paintPharaoh(QPainter& canvas, double w, double h) const;

    bool m_pharaoh, m_zombie, m_rtl;
};

// Paints a CardDecorPainter under its children; a new painter repaints only
// when its repaint test says so.
class CardDecorView : public QWidget {
    Q_OBJECT
public:
    // Clipped to a rounded box of `radius`, the card's outline.
    explicit CardDecorView(double radius = 0, QWidget* parent = nullptr);
    void setPainter(const CardDecorPainter& painter);
    const CardDecorPainter& painter() const { return m_painter; }
    int repaintsAsked() const { return m_repaintsAsked; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CardDecorPainter m_painter{false, false, false};
    double m_radius;
    int m_repaintsAsked = 0;
};
