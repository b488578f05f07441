#pragma once

#include "modes/views/new_year_lucky_gift_view.h"
#include "theme/flow_frame.h"

class QLabel;

// A page of its own for the gift, opened from the banner and the gift card.
// Its buttons take Enter themselves; back closes it, as its close button does.
class LuckyGiftScreen : public FlowFrame {
    Q_OBJECT
public:
    explicit LuckyGiftScreen(QWidget* parent = nullptr);
    LuckyGiftView* giftView() const { return m_gift; }
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void showEvent(QShowEvent* e) override;

private:
    void close();
    void placeCloseButton();

    QLabel* m_title;
    LuckyGiftView* m_gift;
    QWidget* m_closeButton;
};

// The year the New Year moment opens, as the countdown and the gift page greet it.
int newYearOfMoment();
