#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "toolkit/toolkit_export.h"

enum class SnackBarClosedReason {
    Action,   // its action was clicked
    Timeout,  // its time ran out
    Hidden,   // hideCurrent()
    Removed,  // removeAll(), or the host went away
};

struct TOOLKIT_EXPORT SnackBarOptions {
    QString text;  // shown as plain text
    QString actionLabel;
    std::function<void()> onAction;
    // 0 or less: stays until hidden, removed or its action is clicked.
    int durationMs = 4000;
};

// The snack bars of one navigator: one shows at a time at the bottom, over
// every route and sheet; the others wait in order.
class TOOLKIT_EXPORT SnackBarHost : public QObject {
    Q_OBJECT
public:
    explicit SnackBarHost(QWidget* area);
    ~SnackBarHost() override;

    // The host of the navigator holding `w`, or null.
    static SnackBarHost* of(const QWidget* w);

    QCoro::Task<SnackBarClosedReason> show(SnackBarOptions options);
    void hideCurrent();
    void removeAll();

    QWidget* current() const;
    int queuedCount() const { return int(m_queue.size()); }

    void relayout();
    // The bar sits above this line (the top of an open sheet) when it fits
    // there, so it never covers the sheet's buttons; -1 for the bottom edge.
    void setFloor(int y);

private:
    struct Entry;
    void showNext();
    void close(SnackBarClosedReason reason);

    QPointer<QWidget> m_area;
    int m_floor = -1;
    std::unique_ptr<Entry> m_current;
    std::deque<std::unique_ptr<Entry>> m_queue;
};
