#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "toolkit/toolkit_export.h"

class RefreshIndicator;

// Wraps a scroll area and runs a refresh when the user asks for one: a mouse
// drag down or a wheel turn up while the area is already at its top, or F5.
// One refresh runs at a time; the spinner shows until its task completes. A
// roll of the wheel asks once, however many notches it turns.
class TOOLKIT_EXPORT PullToRefresh : public QWidget {
    Q_OBJECT
public:
    // The pull (in pixels, after resistance) that starts a refresh.
    static constexpr int kTrigger = 80;
    // Wheel units (120 a notch) turned up at the top that start one.
    static constexpr int kWheelTrigger = 240;

    explicit PullToRefresh(QAbstractScrollArea* area, QWidget* parent = nullptr);

    void setOnRefresh(std::function<QCoro::Task<>()> onRefresh) { m_onRefresh = std::move(onRefresh); }
    QAbstractScrollArea* area() const { return m_area; }
    bool isRefreshing() const { return m_refreshing; }
    int pullDistance() const { return m_pull; }

    // Runs the refresh unless one is running; ends when it does.
    QCoro::Task<> refresh();

Q_SIGNALS:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool atTop() const;
    void setPull(int px);
    void onShortcut();

    QPointer<QAbstractScrollArea> m_area;
    RefreshIndicator* m_indicator;
    std::function<QCoro::Task<>()> m_onRefresh;
    bool m_refreshing = false;
    bool m_dragging = false;
    qreal m_dragStartY = 0;
    int m_pull = 0;
    int m_wheel = 0;
    qint64 m_lastWheelMs = 0;
    bool m_wheelSpent = false;
};
