#pragma once

#include <QColor>
#include <QWidget>

#include "toolkit/toolkit_export.h"

// An indeterminate spinner: an arc turning on the shared frame ticker while
// the circle is shown and animations are allowed; a still arc otherwise.
class TOOLKIT_EXPORT ProgressCircle : public QWidget {
    Q_OBJECT
public:
    explicit ProgressCircle(int diameter = 16, qreal stroke = 2, QWidget* parent = nullptr);
    ~ProgressCircle() override;

    // Invalid: the toolkit style's accent.
    void setColor(const QColor& c);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void startTicking();
    void stopTicking();

    int m_diameter;
    qreal m_stroke;
    QColor m_color;
    qint64 m_phaseMs = 0;
    int m_tickId = 0;
};
