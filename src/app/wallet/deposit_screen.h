#pragma once

#include <QPointer>
#include <QString>

#include "theme/step_flow_page.h"

class AuthField;
class DepositModel;
class FlowAmountInput;
class FlowHistoryButton;
class FlowReview;
class QGridLayout;
class QLineEdit;
class QVBoxLayout;
struct DepositMethod;

// Adding money to the balance by a transfer and its receipt: four steps on
// the step page, rendered from its model, which holds every request.
class DepositScreen : public StepFlowPage {
    Q_OBJECT
public:
    explicit DepositScreen(QWidget* parent = nullptr);
    // Takes `model` (made on the backend when null) as its child.
    explicit DepositScreen(DepositModel* model, QWidget* parent = nullptr);
    ~DepositScreen() override;

    DepositModel* model() const { return m_model; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class BankTile;
    class CooldownCard;
    class ReceiptPicture;

    void render();
    void renderMethods();
    void renderAccountSlots();
    void renderReceipt();
    void renderReview();
    void focusStep();
    void showHistory();
    QWidget* accountCard(const DepositMethod& method, QWidget* parent);
    QWidget* depositTile(int index, QWidget* parent);
    QCoro::Task<> celebrate(QString amountText);

    DepositModel* m_model;
    QLineEdit* m_amount;
    AuthField* m_referenceField;
    QLineEdit* m_reference;
    QWidget* m_methodBody;
    QVBoxLayout* m_methodColumn;
    QWidget* m_methodContent = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<BankTile*> m_tiles;
    CooldownCard* m_cooldown = nullptr;
    QVBoxLayout* m_methodAccountSlot = nullptr;
    QWidget* m_methodAccount = nullptr;
    QWidget* m_amountBody;
    QVBoxLayout* m_amountAccountSlot;
    QWidget* m_amountAccount = nullptr;
    FlowAmountInput* m_amountInput;
    QWidget* m_receiptBody;
    QWidget* m_emptyReceipt;
    ReceiptPicture* m_picture;
    QWidget* m_reviewBody;
    QVBoxLayout* m_reviewColumn;
    FlowReview* m_review = nullptr;
    FlowHistoryButton* m_history;
    QString m_accountFor;  // the chosen method the account cards show
    int m_shownStep = -1;
    int m_methodsShape = -1;
};
