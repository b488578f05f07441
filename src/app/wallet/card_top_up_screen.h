#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

#include "theme/step_flow_page.h"

class CardTopUpModel;
class FlowHint;
class FlowReview;
class QLineEdit;
class ZelBankCard;

// Topping up the balance from one of the shop's payment cards: the card's
// details, the amount, the review, then the PIN and the search. It renders
// CardTopUpModel and holds no request code. Screen capture is kept off
// while it is open.
class CardTopUpScreen : public StepFlowPage {
    Q_OBJECT
public:
    static QColor accent() { return QColor(0x0D, 0x94, 0x88); }

    // Made on the backend when no model is given; the screen becomes its parent.
    explicit CardTopUpScreen(CardTopUpModel* model = nullptr, QWidget* parent = nullptr);
    ~CardTopUpScreen() override;

    CardTopUpModel* model() const { return m_model; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCardStep();
    QWidget* buildAmountStep();
    QWidget* buildReviewStep();
    void render();
    void focusStep();
    void revealError();
    void succeeded(qint64 amountIqd, const QString& last4);

    CardTopUpModel* m_model;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_expiry = nullptr;
    QLineEdit* m_cvv = nullptr;
    QLineEdit* m_amount = nullptr;
    ZelBankCard* m_preview = nullptr;
    FlowHint* m_hint = nullptr;
    FlowHint* m_reviewNote = nullptr;
    FlowReview* m_review = nullptr;
    QWidget* m_steps[3] = {};
    QStringList m_reviewShown;
    int m_shownStep = 0;
    std::optional<QString> m_shownError;
    bool m_rendering = false;
    bool m_focused = false;
};
