#pragma once

#include <qcoro/qcorotask.h>

#include "toolkit/view.h"

class Animation;
class QLabel;
class ScaleFadeEffect;
class ToviraLogo;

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

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<> navigateNext();
    void placeColumn();
    void applyEntrance();

    Animation* m_controller;
    QWidget* m_column;
    ScaleFadeEffect* m_effect;
    ToviraLogo* m_logo;
    QLabel* m_name;
    QLabel* m_tagline;
};
