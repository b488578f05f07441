#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include "toolkit/toolkit_export.h"

class Animation;

// Shows its child at the child's own height or not at all, its height moving
// between the two; the child stays anchored at the top and is cut off below
// while the box is shorter. A closed box hides the child, so Tab skips it.
class TOOLKIT_EXPORT ExpandBox : public QWidget {
    Q_OBJECT
public:
    ExpandBox(QWidget* child, int durationMs, QEasingCurve curve, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // 0 closed, 1 open, along the curve.
    double progress() const;
    QWidget* child() const { return m_child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    int childHeight(int width) const;
    void apply();

    QPointer<QWidget> m_child;
    Animation* m_anim;
    bool m_expanded = false;
};
