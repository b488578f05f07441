#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The dashed outline of the deposit receipt box, drawn behind its children:
// a rounded rectangle over the whole box, dashes of 7 with gaps of 5.
class DashedBorder : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kDash = 7;
    static constexpr qreal kGap = 5;
    static constexpr qreal kRadius = 18;
    static constexpr qreal kStroke = 1.6;

    explicit DashedBorder(const QColor& colour, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    // Repaints only when the colour changes.
    void setColour(const QColor& colour);

    // The outline over `size`. Its contour starts at the top edge's start,
    // just after the top-left corner, and runs clockwise.
    static void paint(QPainter& painter, const QSizeF& size, const QColor& colour);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_colour;
};
