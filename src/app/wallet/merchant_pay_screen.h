#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <vector>

#include "wallet/wallet_views.h"

class FlowButton;
class MerchantLogo;
class MerchantPayModel;
class ProgressCircle;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Paying one shop: its fixed charge, or a cart of its items or a typed
// amount. The route's result is true when the user leaves through the done
// view's button.
class MerchantPayScreen : public WalletPage {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit MerchantPayScreen(QString code, MerchantPayModel* model = nullptr, QWidget* parent = nullptr);
    MerchantPayModel* model() const { return m_model; }

    void refresh() override;
    bool willPop() override;

private:
    struct ItemRow {
        qint64 id;
        double priceIqd;
        QLabel* name;
        QLabel* price;
        QPushButton* minus;
        QLabel* qty;
        QPushButton* plus;
    };
    QCoro::Task<bool> ask(QString text);
    QCoro::Task<bool> pin();
    QWidget* buildForm();
    QWidget* buildProblem();
    QWidget* buildDone();
    void render();
    void renderForm();
    void rebuildItems();
    void placeFocus();

    MerchantPayModel* m_model;
    ProgressCircle* m_loading;
    QWidget* m_problem;
    QLabel* m_problemText;
    QPushButton* m_back;
    QWidget* m_done;
    QLabel* m_paidTitle;
    QLabel* m_paidAmount;
    QLabel* m_paidLine;
    FlowButton* m_doneButton;
    QWidget* m_form;
    MerchantLogo* m_logo;
    QLabel* m_shopName;
    QLabel* m_shopCity;
    QLabel* m_verified;
    QWidget* m_fixedCard;
    QWidget* m_fixed;
    QLabel* m_toPay;
    QLabel* m_chargeAmount;
    QLabel* m_chargeUsd;
    QLabel* m_chargeNote;
    QWidget* m_chargeLines;
    QVBoxLayout* m_chargeLinesLayout;
    QWidget* m_openCard;
    QWidget* m_open;
    QWidget* m_items;
    SectionTitle* m_pickItems;
    QVBoxLayout* m_itemsLayout;
    std::vector<ItemRow> m_itemRows;
    QLabel* m_orType;
    QWidget* m_totalRow;
    QLabel* m_totalLabel;
    QLabel* m_totalValue;
    QWidget* m_amountRow;
    QLabel* m_amountLabel;
    QLineEdit* m_amount;
    QLabel* m_amountSuffix;
    QLabel* m_noteLabel;
    QLineEdit* m_note;
    QLabel* m_walletLabel;
    QLabel* m_walletValue;
    FlowButton* m_pay;
    int m_itemsFor = -1;
    int m_shownBefore = -1;
};
