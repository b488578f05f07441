#pragma once

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QPointer>
#include <functional>
#include <vector>

#include "toolkit/seeded_random.h"
#include "toolkit/view.h"

class Animation;
class CloseCircle;
class CountdownBoxes;
class GamingZoneModel;
class GlowText;
class InfoChip;
class JoinButton;
class OneShotTimer;
class ProgressCircle;
class QLabel;
class StatusBadge;
class TapField;

// The tap game in the balance card's place: every tap on the coin adds a
// coin to CoinStore, bumps the coin and lets a "+1" rise; the close button,
// or 5 seconds without a tap, calls the close callback. Nothing is sent.
class TapGameOverlay : public View {
    Q_OBJECT
public:
    static constexpr int kIdleMs = 5000;
    static constexpr int kPulseMs = 120;
    static constexpr int kPlusMs = 900;
    struct Plus {
        int id;
        double dx;  // from the coin's centre, within ±40 px
        Animation* rise;
    };

    explicit TapGameOverlay(std::function<void()> onClose, QWidget* parent = nullptr);
    ~TapGameOverlay() override;

    // One tap on the coin.
    void tap();
    const std::vector<Plus>& floating() const { return m_floating; }
    // The coin's scale above 1 (0 to 0.08).
    double pulse() const;
    bool idleArmed() const;
    QString countText() const;
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<> onTap();
    void restartIdle();
    void drop(int id);
    QRectF fieldBox() const;
    void renderCoin();
    void renderPlus();

    std::function<void()> m_onClose;
    OneShotTimer* m_idle;
    Animation* m_pulse;
    std::vector<Plus> m_floating;
    int m_nextId = 0;
    SplitMix64 m_random = SplitMix64::unseeded();
    GlowText* m_title;
    QLabel* m_coinIcon;
    QLabel* m_count;
    QLabel* m_hint;
    CloseCircle* m_close;
    TapField* m_field;
    QImage m_coin, m_plus;
    qreal m_coinDpr = 0, m_plusDpr = 0;
};

// The gaming zone in the balance card's place: the current prize round from
// the server with its status, prize, countdown, winners and entry fee, and
// the join button, which pays the fee from the balance after the user said
// yes to it; the balance callback hears the new balance in dollars.
class GamingZoneOverlay : public View {
    Q_OBJECT
public:
    GamingZoneOverlay(std::function<void()> onClose, std::function<void(double usd)> onBalance,
                      GamingZoneModel* model = nullptr, QWidget* parent = nullptr);
    GamingZoneModel* model() const { return m_model; }
    void refresh() override;

    // What shows, for tests.
    StatusBadge* badge() const { return m_badge; }
    JoinButton* joinButton() const { return m_join; }
    CountdownBoxes* countdown() const { return m_boxes; }
    bool drawsCity() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void render();
    void tick();
    QCoro::Task<bool> ask(QString text);
    void snack(const QString& text);
    void loadBackground();
    void renderBackdrop();

    std::function<void()> m_onClose;
    std::function<void(double)> m_onBalance;
    GamingZoneModel* m_model;
    QWidget* m_spinnerBox;
    ProgressCircle* m_spinner;
    QWidget* m_content;
    QLabel* m_icon;
    GlowText* m_title;
    CloseCircle* m_close;
    StatusBadge* m_badge;
    QWidget* m_poolBox;
    QLabel* m_poolLabel;
    GlowText* m_pool;
    GlowText* m_pitch;
    InfoChip* m_deadlineChip;
    QWidget* m_countdownBox;
    QLabel* m_drawIn;
    QLabel* m_drawAt;
    CountdownBoxes* m_boxes;
    InfoChip* m_winners;
    InfoChip* m_fee;
    JoinButton* m_join;
    // The server's picture as loaded, for its address; null while none.
    QString m_bgUrl;
    QImage m_bgImage;
    bool m_bgFailed = false;
    QImage m_backdrop;
    QString m_backdropKey;
};
