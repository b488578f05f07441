#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QPointer>

#include "receipts/activity_badges.h"
#include "receipts/wallet_activity.h"
#include "toolkit/view.h"

// One wallet activity entry as a list row: badge, headline, status capsule
// and subtitle, the signed amount over the fee or the time. Enter, Space or a
// click opens the receipt sheet.
class ActivityRow : public View {
    Q_OBJECT
public:
    ActivityRow(ActivityEntry entry, bool timeOnly = false, QWidget* parent = nullptr);

    const ActivityEntry& entry() const { return m_entry; }
    // What the row shows, as it paints it.
    QString headline() const;
    QString subtitle() const;
    // Null when the status is done, approved or paid.
    ActivityPill* pill() const { return m_pill; }
    QString amountText() const;
    QColor amountColour() const;
    bool amountStruck() const;
    // The fee text (orange) when there is a fee, else the time.
    QString secondLine() const;
    QColor secondLineColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void refresh() override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    void open();
    void place();
    QRect textRect() const;

    // Words a paint elided or measured, kept while the words, font and room
    // stay: a list repaints its rows far more often than they change.
    struct Fitted {
        QString text;
        QFont font;
        int room = -1;
        QString elided;
    };
    const QString& fitted(Fitted& kept, const QString& text, const QFont& font, int room) const;
    int columnWidth() const;

    ActivityEntry m_entry;
    bool m_timeOnly;
    mutable Fitted m_head, m_sub;
    mutable QString m_columnWords;
    mutable QFont m_columnFonts[2];
    mutable int m_columnWidth = -1;
    mutable QString m_time;
    QWidget* m_leading = nullptr;
    ActivityPill* m_pill = nullptr;
    bool m_hover = false;
    bool m_pressed = false;
};

// Opens the receipt sheet of the entry over the navigator of `context`;
// completes when the sheet is closed.
QCoro::Task<> showActivityDetails(QWidget* context, ActivityEntry entry);
