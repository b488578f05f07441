#pragma once

#include <functional>

#include "theme/tap_box.h"
#include "wallet/invoice_answers.h"

class QLabel;

// One line of the invoices list: the kind's tile, the New mark, the name,
// "#number · date", the price with the state under it where it matters,
// and a chevron. A tap (click, Space, Enter) opens the invoice.
class InvoiceRow : public TapBox {
    Q_OBJECT
public:
    InvoiceRow(Invoice invoice, bool isNew, std::function<void()> onTap, QWidget* parent = nullptr);
    const Invoice& invoice() const { return m_invoice; }
    bool isNew() const { return m_new; }
    // Only a bundle not yet loaded, or a refunded one, shows its state.
    static bool showsState(const Invoice& invoice);
    void refresh();

protected:
    void tap() override;
    void paintEvent(QPaintEvent*) override;

private:
    Invoice m_invoice;
    bool m_new;
    std::function<void()> m_onTap;
    QLabel* m_newMark = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_price;
    QLabel* m_chevron;
};
