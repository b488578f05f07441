#pragma once

#include <qcoro/qcorotask.h>

#include <QPixmap>

#include "toolkit/view.h"

class Animation;
class QLabel;
class QLinearGradient;
class QPainter;
class QRegion;
class ToviraLogo;

namespace SplashFill {
// Fills `region` (within what `p` may paint) with `g`, pixel for pixel as
// Qt's raster engine would, without its work per pixel. False where this
// cannot promise that: another engine, format, scale or transform, or a
// translucent, repeating or object-mode gradient; the region is then to be
// filled by the engine (part of it may be drawn already).
bool fill(QPainter& p, const QLinearGradient& g, const QRegion& region);
}  // namespace SplashFill

// The first page: the brand for a moment, then the start decision. It
// replaces itself, so the back action never returns to it.
class SplashScreen : public View {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // The entrance: the column's scale (0.82 to 1) and opacity (0 to 1).
    double scale() const;
    double fade() const;
    QWidget* column() const { return m_column; }
    // Once on screen (or at once without animations).
    bool entranceBegun() const { return m_begun; }

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<> navigateNext();
    void beginEntrance();
    void setTexts();
    void placeColumn();
    void applyEntrance();
    // Where the column's picture may draw while the entrance runs.
    QRect entranceArea() const;

    Animation* m_controller;
    QWidget* m_column;
    // The column's picture, scaled and faded by the page while the entrance
    // runs; the column itself shows once it has ended.
    QPixmap m_picture;
    ToviraLogo* m_logo;
    QLabel* m_name;
    QLabel* m_tagline;
    bool m_begun = false;
    bool m_beginQueued = false;
};
