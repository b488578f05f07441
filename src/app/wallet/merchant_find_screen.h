#pragma once

#include <QPointer>
#include <vector>

#include "wallet/wallet_views.h"

class EmptyState;
class MerchantFindModel;
class ProgressCircle;
class QAction;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// Finding a shop to pay: a search as the user types, the shops paid before
// for an empty query, and the payment page for the shop picked; a payment
// that ends in its done view closes this page too.
class MerchantFindScreen : public WalletPage {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit MerchantFindScreen(MerchantFindModel* model = nullptr, QWidget* parent = nullptr);
    MerchantFindModel* model() const { return m_model; }

    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void render();
    void renderList(bool force = false);
    void openShop(int index);
    QCoro::Task<> runPay(QString code);

    MerchantFindModel* m_model;
    QLineEdit* m_query;
    QAction* m_searchIcon;
    QToolButton* m_clear;
    SectionTitle* m_heading;
    ProgressCircle* m_ring;
    EmptyState* m_problem;
    EmptyState* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    std::vector<QWidget*> m_shopRows;
    int m_rowsFor = -1;
    bool m_focused = false;
};
