#pragma once

#include <qcoro/qcorotask.h>

#include "theme/step_flow_page.h"
#include "wallet/savings_model.h"

class Chip;
class FlowHint;
class FlowReview;
class LimitHint;
class QLineEdit;

// The two steps of a move into savings or back: the amount in dinars (or
// all of it), then the review that sends. Pops true once money moved, and
// then shows the success sheet over the page beneath.
class SavingsMoveScreen : public StepFlowPage {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit SavingsMoveScreen(SavingsMoveModel* model, QWidget* parent = nullptr);

    SavingsMoveModel* model() const { return m_model; }
    void refresh() override;

    // Pushes the page over `context`'s navigator; true when money moved.
    static QCoro::Task<bool> open(QWidget* context, bool intoSavings, double maxUsd);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void render();
    StepFlowConfig config() const;
    void moved(const QString& sheetValue);

    SavingsMoveModel* m_model;
    QLineEdit* m_amount;
    FlowHint* m_upTo;
    Chip* m_all = nullptr;
    QWidget* m_amountBody;
    FlowReview* m_review;
    QWidget* m_reviewFooter;
    bool m_focused = false;
    int m_shownStep = 0;
};
