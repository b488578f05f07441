#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

#include "wallet/request_money_model.h"
#include "wallet/wallet_views.h"

class FlowButton;
class QAction;
class LimitHint;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class RecentPeopleRow;
class SegmentedControl;

// Asking another user for money, and the requests to answer: the form, the
// switch between the requests asked of the user and those the user made, and
// the chosen list. The view renders RequestMoneyModel and hands it the
// presses; paying asks through PayRequestDialog, then the PIN gate.
class RequestMoneyScreen : public WalletPage {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit RequestMoneyScreen(RequestMoneyModel* model = nullptr, QWidget* parent = nullptr);

    RequestMoneyModel* model() const { return m_model; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    class RequestCard;

    void render();
    void renderLists();
    void updateSegments();
    void send();
    QCoro::Task<> pickContact();

    RequestMoneyModel* m_model;
    WalletHint* m_hint;
    RecentPeopleRow* m_people;
    QLabel* m_recipientLabel = nullptr;
    QLabel* m_amountLabel = nullptr;
    QLabel* m_noteLabel = nullptr;
    QLineEdit* m_recipient;
    FieldGlyphButton* m_contacts;
    QLineEdit* m_amount;
    QLineEdit* m_note;
    QLabel* m_recipientError;
    QLabel* m_amountError;
    std::vector<std::pair<QAction*, Glyph>> m_icons;
    LimitHint* m_limit;
    WalletNotice* m_error;
    WalletNotice* m_success;
    FlowButton* m_send;
    SegmentedControl* m_switch;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
    QLabel* m_empty;
    std::vector<RequestCard*> m_cards;
    std::vector<QWidget*> m_holders;
    int m_recentKey = 0;
    bool m_focused = false;
};

// The pay question: the payer's avatar, "Pay {amount} to {name}?", the
// amount and fee in dinars, then "cancel" and "pay". Pops true for pay.
class PayRequestDialog : public View {
    Q_OBJECT
public:
    PayRequestDialog(const MoneyRequest& request, double iqdPerUsd, QWidget* parent = nullptr);
    void refresh() override;

    static QCoro::Task<bool> ask(QWidget* context, MoneyRequest request, double iqdPerUsd);

private:
    MoneyRequest m_request;
    QLabel* m_text;
    QPushButton* m_cancel;
    QPushButton* m_pay;
};
