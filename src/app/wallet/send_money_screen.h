#pragma once

#include <QPointer>
#include <QString>
#include <optional>

#include "theme/step_flow_page.h"

class AuthField;
class FlowHistoryButton;
class FlowReview;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class RecentPeopleRow;
class SendMoneyModel;
class WalletHint;

namespace send_money_detail {
class WhoRow;
}

// Sending balance to another user by e-mail or mobile number, in three steps
// drawn from a SendMoneyModel: who, how much, review. No PIN step: the
// review's button sends.
class SendMoneyScreen : public StepFlowPage {
    Q_OBJECT
public:
    explicit SendMoneyScreen(std::optional<QString> recipient = std::nullopt,
                             std::optional<QString> recipientName = std::nullopt, QWidget* parent = nullptr);
    // Takes `model` and starts its rate load.
    explicit SendMoneyScreen(SendMoneyModel* model, QWidget* parent = nullptr);

    SendMoneyModel* model() const { return m_model; }
    const std::optional<QString>& recipientName() const { return m_recipientName; }

    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildWho();
    QWidget* buildAmount();
    QWidget* buildReview();
    void render();
    void syncFields();
    void renewRecent();
    void focusStep();
    void openHistory();
    QCoro::Task<> pickContact();
    QCoro::Task<> showSent(QString amountText, QString name);

    SendMoneyModel* m_model;
    std::optional<QString> m_recipientName;
    int m_shownStep = -1;
    int m_recentKey = -1;
    bool m_wasBusy = false;
    QPointer<QWidget> m_focusBeforeBusy;
    QString m_reviewAmount;
    QString m_reviewNote;

    QWidget* m_whoBody = nullptr;
    QWidget* m_amountBody = nullptr;
    QWidget* m_reviewBody = nullptr;
    WalletHint* m_hint = nullptr;
    QVBoxLayout* m_recentSlot = nullptr;
    QPointer<RecentPeopleRow> m_recent;
    AuthField* m_recipient = nullptr;
    QToolButton* m_contacts = nullptr;
    QLineEdit* m_amount = nullptr;
    AuthField* m_note = nullptr;
    send_money_detail::WhoRow* m_whoAmount = nullptr;
    send_money_detail::WhoRow* m_whoReview = nullptr;
    FlowReview* m_review = nullptr;
    FlowHistoryButton* m_history = nullptr;
};
