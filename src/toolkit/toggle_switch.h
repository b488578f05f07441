#pragma once

#include <QAbstractButton>

#include "toolkit/toolkit_export.h"

class Animation;

// An on/off switch. Checkable from the start; clicks, Space and setChecked()
// toggle it, and toggled(bool) tells. The thumb sits at the trailing end while
// on (the left one under right-to-left) and slides between the ends.
class TOOLKIT_EXPORT ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Where the thumb stands: 0 at the off end, 1 at the on end.
    double thumbPosition() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void checkStateSet() override;
    void nextCheckState() override;

private:
    Animation* m_anim;
};
