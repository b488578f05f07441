#pragma once

#include "home/history_screen.h"
#include "toolkit/view.h"

class QLabel;
class PosPrintButton;

// One purchase of the history: the sign and title with the price or gift
// badge, the gift line, the copyable serial, code and number, the eSIM
// panel, the status pill with its note, and the date with the print button.
class HistoryEntryCard : public View {
    Q_OBJECT
public:
    explicit HistoryEntryCard(PurchaseEntry entry, QWidget* parent = nullptr);

    const PurchaseEntry& entry() const { return m_entry; }
    PosPrintButton* printButton() const { return m_print; }
    // The pill's colour: green when done, red when refunded, amber otherwise.
    static QColor statusColor(const QString& status);
    QString statusText() const;

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Emblem;

    PurchaseEntry m_entry;
    Emblem* m_emblem;
    QLabel* m_title;
    QLabel* m_price = nullptr;
    QLabel* m_badge = nullptr;
    QWidget* m_giftBox = nullptr;
    QLabel* m_giftLine = nullptr;
    QLabel* m_giftMessage = nullptr;
    QLabel* m_pill = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_date = nullptr;
    PosPrintButton* m_print = nullptr;
};
