#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "toolkit/lifeline.h"

class Animation;
class AudioPlayer;
class OneShotTimer;

// One sound at a time on a player of its own, beside the shared tune player,
// so effects and the tune can sound together. Failures are silent.
class Sfx {
public:
    Sfx();
    ~Sfx();
    void play(const QString& asset, double volume = 1.0);
    void dispose();

private:
    std::unique_ptr<AudioPlayer> m_player;
};

// Asks the server whether the account's gift waits: up to four times,
// 2.5 s apart, stopping at the first yes. Gone with its owner.
class NewYearGiftCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kRounds = 4;
    static constexpr int kGapMs = 2500;
    explicit NewYearGiftCheck(QObject* parent = nullptr);
    // `done` runs once, with whether the gift waits.
    void start(std::function<void(bool waiting)> done);

private:
    QCoro::Task<> round(int n);

    Lifeline m_life;
    OneShotTimer* m_gap;
    std::function<void(bool)> m_done;
};

// The countdown's state: the second shown, the celebration after the moment,
// the sounds on the way, and whether the gift opener shows. It silences the
// tune service while it lives.
class NewYearCountdownModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    static constexpr int kGreetingMs = 700;
    static constexpr int kTuneMs = 2200;
    static constexpr int kGiftCheckMs = 1500;
    static constexpr int kShowMs = 120000;

    // The whole second shown with `left` to go (above zero): rounded up,
    // 1 to 30.
    static int secondFor(std::chrono::milliseconds left);
    // How much of the ring is left: 0 to 1 over the last 30 seconds.
    static double fractionFor(std::chrono::milliseconds left);
    // The spoken number n.
    static QString voiceAsset(int n);

    explicit NewYearCountdownModel(QObject* parent = nullptr);
    ~NewYearCountdownModel() override;

    // Silences the tune service, then ticks every 100 ms, once at once.
    void start();

    int second() const { return m_second; }
    bool celebrating() const { return m_celebrating; }
    bool giftReady() const { return m_giftReady; }
    double fraction() const;
    // 0 to 1: the number popping in, and the 120 s of fireworks.
    Animation* pop() const { return m_pop; }
    Animation* show() const { return m_show; }

Q_SIGNALS:
    void secondChanged();
    void celebrationStarted();
    void giftReadyChanged();

private:
    void tick();
    void arm();
    void celebrate();
    void after(int ms, std::function<void()> action);

    OneShotTimer* m_ticker;
    Sfx m_voice;
    Sfx m_effects;
    NewYearGiftCheck* m_giftCheck;
    Animation* m_pop;
    Animation* m_show;
    int m_second = 0;
    bool m_celebrating = false;
    bool m_giftReady = false;
    bool m_started = false;
};
