#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "theme/glyphs.h"
#include "theme/wallet_limits.h"
#include "toolkit/view.h"

class FlowLayout;
class QLabel;

// The amount, fee and total of one money movement, by the side that bears
// the fee. Amounts in dinars.
class FeeBreakdown : public View {
    Q_OBJECT
public:
    FeeBreakdown(double amount, double fee, FeeSide side, QWidget* parent = nullptr);

    void setValues(double amount, double fee, FeeSide side);
    void refresh() override;

    // The total as shown: never below 0.
    static double total(double amount, double fee, FeeSide side);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class SumRow;
    double m_amount;
    double m_fee;
    FeeSide m_side;
    SumRow* m_receive;
    SumRow* m_feeRow;
    SumRow* m_total;
};

// The limits and fee of one operation under an amount field: a range pill
// and a fee pill, and, while the user types, a warning below the smallest or
// above the largest amount, or the fee breakdown. Shows nothing (and takes
// no space) until the limits are loaded, when the load failed, or when they
// have no entry under the key.
class LimitHint : public View {
    Q_OBJECT
public:
    LimitHint(QString limitKey, bool showRange, QLineEdit* controller, FeeSide side, QWidget* parent = nullptr);

    void refresh() override;

    // The pill texts of an entry: empty when that pill is not shown.
    static QString rangeLabel(const LimitEntry& e);
    static QString rangeValue(const LimitEntry& e);
    static QString feeValue(const LimitEntry& e);
    // The typed amount: blanks and "," removed, read as a decimal, else 0.
    static double typedAmount(const QString& text);

    bool hasEntry() const { return m_hasEntry; }

private:
    class Pill;
    QCoro::Task<> start();
    void rebuildBelow();

    QString m_key;
    bool m_showRange;
    QPointer<QLineEdit> m_controller;
    FeeSide m_side;
    bool m_hasEntry = false;
    LimitEntry m_entry;
    QWidget* m_pillBox;
    FlowLayout* m_pills;
    Pill* m_range;
    Pill* m_fee;
    QWidget* m_gap;
    Pill* m_warning;
    FeeBreakdown* m_breakdown;
};
