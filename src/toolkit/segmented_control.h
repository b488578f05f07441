#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

#include "toolkit/toolkit_export.h"

// A row of mutually exclusive segments (one always selected once segments
// exist). Segments run from the leading edge: under right-to-left the first
// one is on the right, and the arrow keys follow what the user sees.
class TOOLKIT_EXPORT SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString value;
        QString label;
        QIcon icon;
    };

    explicit SegmentedControl(QWidget* parent = nullptr);

    // Keeps the selected value when it is still among the new segments, else
    // selects the first. Labels change this way on a language refresh.
    void setSegments(std::vector<Segment> segments);
    const std::vector<Segment>& segments() const { return m_segments; }
    int count() const { return int(m_segments.size()); }

    int currentIndex() const { return m_current; }
    QString currentValue() const;
    // Out-of-range indexes and unknown values are ignored.
    void setCurrentIndex(int index);
    void setCurrentValue(const QString& value);

    void setIconSize(int px);

    // The segment under a point of the widget, or -1.
    int segmentAt(const QPoint& pos) const;
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Every change of the selection, also from code.
    void currentChanged(int index);
    // Only the user's choice of a different segment (click or key).
    void activated(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void choose(int index);

    std::vector<Segment> m_segments;
    int m_current = -1;
    int m_pressed = -1;
    int m_iconSize = 18;
};
