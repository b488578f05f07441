#pragma once

#include <QString>
#include <optional>

#include "wallet/wallet_views.h"

class InvoicesModel;
class WalletHint;
struct Invoice;

// Everything paid for from the balance, each line opening its invoice.
class InvoicesScreen : public WalletPage {
    Q_OBJECT
public:
    // `model` (made on the backend when none is given) becomes the page's.
    explicit InvoicesScreen(std::optional<QString> seenMark, InvoicesModel* model = nullptr,
                            QWidget* parent = nullptr);
    // Invoices decided after this mark show as new.
    const std::optional<QString>& seenMark() const;
    InvoicesModel* model() const { return m_model; }
    // Opens the invoice's sheet over the page.
    void open(const Invoice& invoice);

    void refresh() override;

private:
    void render();
    QCoro::Task<> reload();

    InvoicesModel* m_model;
    WalletHint* m_hint;
    QWidget* m_list = nullptr;
};
