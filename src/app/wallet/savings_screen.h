#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <vector>

#include "wallet/savings_model.h"
#include "wallet/wallet_views.h"

class FlowNotice;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class ShimmerRows;

// The savings pot: what is saved, the balance beside it, the goal with its
// progress, the add and take actions, the goal row and the history. The view
// renders SavingsModel; the goal dialog and the move page are its steps.
class SavingsScreen : public WalletPage {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit SavingsScreen(SavingsModel* model = nullptr, QWidget* parent = nullptr);

    SavingsModel* model() const { return m_model; }
    void refresh() override;

private:
    class PotCard;
    class GoalRow;

    void render();
    void renderHistory();

    SavingsModel* m_model;
    ShimmerRows* m_shimmer;
    WalletCard* m_errorCard;
    FlowNotice* m_errorNotice;
    QWidget* m_content;
    PotCard* m_pot;
    SavingsAction* m_add;
    SavingsAction* m_take;
    GoalRow* m_goal;
    WalletHint* m_hint;
    SectionTitle* m_historyTitle;
    WalletCard* m_historyCard;
    QVBoxLayout* m_historyRows;
    QWidget* m_historyBody;
};

// The goal question: a name of up to 60 characters and an amount in dinars,
// then "remove goal" (with a goal), "cancel" and "save".
class SavingsGoalDialog : public View {
    Q_OBJECT
public:
    SavingsGoalDialog(const QString& name, const QString& amount, bool hasGoal, QWidget* parent = nullptr);
    void refresh() override;

    // Nothing when cancelled or closed.
    static QCoro::Task<std::optional<GoalEdit>> ask(QWidget* context, QString name, QString amount, bool hasGoal);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* amountField() const { return m_amount; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void answer(const char* choice);

    QLabel* m_title;
    QLabel* m_nameLabel;
    QLabel* m_amountLabel;
    QLineEdit* m_name;
    QLineEdit* m_amount;
    QPushButton* m_remove = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_save;
};
