#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "theme/flow_parts.h"
#include "theme/step_flow_page.h"
#include "theme/text_roles.h"
#include "wallet/payout_model.h"

class AuthField;
class FlowAmountInput;
class FlowCard;
class FlowHistoryButton;
class FlowReview;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A withdrawal: to a bank account (bank, account, amount, review) or picked
// up in cash (receiver, amount, review). It draws its PayoutModel and hands
// it the user's actions; the requests are the model's.
class PayoutScreen : public StepFlowPage {
    Q_OBJECT
public:
    explicit PayoutScreen(bool toBank, QWidget* parent = nullptr);
    PayoutScreen(bool toBank, std::unique_ptr<PayoutSource> source, QWidget* parent = nullptr);
    ~PayoutScreen() override;

    bool toBank() const { return m_model->toBank(); }
    PayoutModel* model() const { return m_model; }

    void refresh() override;

private:
    class BalanceChip;
    class BankChoice;

    void build();
    void render();
    void syncFields();
    void rebuildSaved();
    void rebuildGrid();
    void updateTexts();
    void focusStep();
    QCoro::Task<> showHistory();
    FlowHistoryRows historyItems(QWidget* sheet);
    QWidget* bankStep();
    QWidget* accountStep();
    QWidget* amountStep();
    QWidget* reviewStep();
    QWidget* markRow(int size, QWidget*& slot, QLabel*& name, TextRole role);

    PayoutModel* m_model;
    int m_shownStep = -1;
    bool m_wasLoading = true;

    BalanceChip* m_chip = nullptr;
    FlowHistoryButton* m_history = nullptr;
    QWidget* m_steps[4] = {};

    // The bank step.
    QWidget* m_bankShimmer = nullptr;
    QWidget* m_bankContent = nullptr;
    QLabel* m_bankHint = nullptr;
    QLabel* m_savedTitle = nullptr;
    QVBoxLayout* m_savedList = nullptr;
    QString m_savedShown;
    QGridLayout* m_grid = nullptr;
    QStringList m_gridShown;
    QList<BankChoice*> m_choices;
    AuthField* m_otherField = nullptr;

    // The account or receiver step.
    QWidget* m_accountShimmer = nullptr;
    QWidget* m_accountContent = nullptr;
    QLabel* m_cashHint = nullptr;
    FlowCard* m_methodCard = nullptr;
    QWidget* m_methodMark = nullptr;
    QLabel* m_methodName = nullptr;
    QString m_methodShown;
    AuthField* m_accountField = nullptr;
    AuthField* m_holderField = nullptr;
    AuthField* m_placeField = nullptr;
    QPushButton* m_save = nullptr;

    // The amount and review steps.
    QLineEdit* m_amount = nullptr;
    FlowAmountInput* m_amountInput = nullptr;
    FlowReview* m_review = nullptr;
    QWidget* m_reviewHeader = nullptr;
    QWidget* m_reviewMark = nullptr;
    QLabel* m_reviewName = nullptr;
};
