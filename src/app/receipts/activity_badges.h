#pragma once

#include <QColor>
#include <QWidget>

#include "receipts/wallet_activity.h"

// The entry's badge: the counterpart's avatar with a kind badge for a
// transfer or sent gift to a named person, else a tinted tile with the
// kind's icon. `size` is 44 in the row and 64 on the receipt.
QWidget* activityLeading(const ActivityEntry& entry, qreal size, QWidget* parent = nullptr);

// A status capsule: rounded ends, tinted with its colour.
class ActivityPill : public QWidget {
    Q_OBJECT
public:
    ActivityPill(const QString& text, const QColor& colour, bool large, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QColor colour() const { return m_colour; }
    void setLook(const QString& text, const QColor& colour);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font() const;
    QString m_text;
    QColor m_colour;
    bool m_large;
};

// The colour of a signed amount: green for money in, ink for money out,
// muted for no change.
QColor activityAmountColour(int sign);
