#pragma once

#include <QAbstractButton>

class OneShotTimer;

// The drawer header's own balance: the signed-in user's balance as last read
// (the stored one until then), hidden as bullets until tapped, then shown for
// 5 seconds. It fetches nothing.
class PeekBalance : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kShowMs = 5000;

    explicit PeekBalance(QWidget* parent = nullptr);
    bool isShown() const { return m_shown; }
    // Back to the bullets at once, the timer cancelled.
    void hideNow();
    // The text drawn now: the amount or the bullets.
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void toggle();

    OneShotTimer* m_hideTimer;
    bool m_shown = false;
};
