#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "modes/gaming_answers.h"
#include "toolkit/view.h"

class OneShotTimer;
class QLabel;
class QPushButton;

// The tap game in the balance card's place: each tap on the coin counts;
// the close button, or 5 seconds without a tap, calls the close callback.
class TapGameOverlay : public View {
    Q_OBJECT
public:
    static constexpr int kIdleMs = 5000;
    explicit TapGameOverlay(std::function<void()> onClose, QWidget* parent = nullptr);
    int taps() const { return m_taps; }
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void tap();
    void close();

    std::function<void()> m_onClose;
    OneShotTimer* m_idle;
    QLabel* m_title;
    QLabel* m_count;
    QPushButton* m_coin;
    QPushButton* m_close;
    int m_taps = 0;
};

// The gaming zone in the balance card's place: joining pays the entry fee
// from the wallet, so it is offered only for a live round the user has not
// joined, and only after the user confirmed the fee; after a paid entry the
// balance callback hears the new balance in dollars.
class GamingZoneOverlay : public View {
    Q_OBJECT
public:
    GamingZoneOverlay(std::function<void()> onClose, std::function<void(double usd)> onBalance,
                      QWidget* parent = nullptr);
    void refresh() override;
    QCoro::Task<> join();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<> load();

    std::function<void()> m_onClose;
    std::function<void(double)> m_onBalance;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_join;
    QPushButton* m_close;
    bool m_busy = false;
    GamingZoneAnswer m_round;
};
