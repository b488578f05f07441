/*
 * Turns the time left into the second shown, the sounds and the celebration. A 100 ms tick reads
 * the clock afresh and acts only when the rounded-up second differs from the last one; once no
 * time is left it stops arming itself and celebrate() takes over. The greeting, the tune and the
 * gift check then follow on timers of their own. Sound suppression set by start() lasts until the
 * destructor lifts it.
 */
#include "modes/views/new_year_countdown_model.h"

#include <algorithm>

#include "modes/app_sound.h"
#include "modes/audio_player.h"
#include "modes/new_year_event.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/one_shot_timer.h"

using namespace std::chrono;

Sfx::Sfx() = default;
Sfx::~Sfx() { dispose(); }

// Makes the player on first use and stays silent if none can be made. Stopping first cuts off a
// sound still playing.
void Sfx::play(const QString& asset, double volume) {
    if (!m_player) m_player = AudioPlayer::create();
    if (!m_player) return;
    m_player->stop();
    m_player->play(asset, volume);
}

void Sfx::dispose() { m_player.reset(); }

NewYearGiftCheck::NewYearGiftCheck(QObject* parent) : QObject(parent), m_gap(new OneShotTimer(this)) {}

void NewYearGiftCheck::start(std::function<void(bool)> done) {
    m_done = std::move(done);
    m_gap->cancel();
    round(0);
}

// `n` counts from 0, so the fourth round (n = 3) reports even a no. Emptying m_done before calling
// it makes it run once and lets the callback start a new check.
QCoro::Task<> NewYearGiftCheck::round(int n) {
    co_await m_life(NewYearEvent::refresh());
    const bool waiting = NewYearEvent::giftOffered();
    if (waiting || n + 1 >= kRounds) {
        if (auto done = std::exchange(m_done, nullptr)) done(waiting);
        co_return;
    }
    m_gap->start(kGapMs, [this, n] { round(n + 1); });
}

// Adding 999 before dividing rounds up: 9001 ms gives 10, 9000 ms gives 9 and 1 ms gives 1. With
// more than 30 s left it stays at 30.
int NewYearCountdownModel::secondFor(milliseconds left) {
    const qint64 ms = left.count();
    return int(std::clamp<qint64>((ms + 999) / 1000, 1, 30));
}

double NewYearCountdownModel::fractionFor(milliseconds left) {
    return std::clamp(double(left.count()) / 30000.0, 0.0, 1.0);
}

QString NewYearCountdownModel::voiceAsset(int n) { return QStringLiteral("sounds/countdown/en_%1.wav").arg(n); }

NewYearCountdownModel::NewYearCountdownModel(QObject* parent)
    : QObject(parent),
      m_ticker(new OneShotTimer(this)),
      m_giftCheck(new NewYearGiftCheck(this)),
      m_pop(new Animation(500, this, QEasingCurve(QEasingCurve::Linear))),
      m_show(new Animation(kShowMs, this, QEasingCurve(QEasingCurve::Linear))) {}

// Only a started model lifts the suppression, as only start() sets it.
NewYearCountdownModel::~NewYearCountdownModel() {
    // Whatever was still to come goes with the timers, children of this.
    if (m_started) AppSound::setSuppressed(false);
}

void NewYearCountdownModel::start() {
    if (m_started) return;
    m_started = true;
    AppSound::setSuppressed(true);
    AppSound::stop();
    tick();
}

double NewYearCountdownModel::fraction() const { return fractionFor(NewYearEvent::remaining()); }

void NewYearCountdownModel::arm() {
    m_ticker->start(kTickMs, [this] { tick(); });
}

void NewYearCountdownModel::tick() {
    const milliseconds d = NewYearEvent::remaining();
    if (d > milliseconds(0)) {
        const int n = secondFor(d);
        if (n != m_second) {
            m_second = n;
            m_pop->jumpTo(0);
            m_pop->forward();
            Q_EMIT secondChanged();
            // Seconds 30 to 11 tick; 10 to 1 are spoken, on the other player.
            if (n > 10) m_effects.play(QStringLiteral("sounds/countdown/tick.wav"), 0.5);
            else m_voice.play(voiceAsset(n), 1.0);
        }
        arm();
        return;
    }
    if (!m_celebrating) celebrate();
}

// The timer is a child of the model, so a pending action dies with it. It is deleted later, not at
// once, because this runs inside its own callback.
void NewYearCountdownModel::after(int ms, std::function<void()> action) {
    auto* timer = new OneShotTimer(this);
    timer->start(ms, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
}

void NewYearCountdownModel::celebrate() {
    m_ticker->cancel();
    // Set before the signal, since the page reads it to choose what to show.
    m_celebrating = true;
    m_show->jumpTo(0);
    m_show->forward();
    Q_EMIT celebrationStarted();
    m_effects.play(QStringLiteral("sounds/countdown/boom.wav"), 0.8);
    after(kGreetingMs, [this] { m_voice.play(QStringLiteral("sounds/countdown/en_happy.wav"), 1.0); });
    after(kTuneMs, [] { AppSound::play(QStringLiteral("newyear")); });
    after(kGiftCheckMs, [this] {
        m_giftCheck->start([this](bool) {
            // The answer is read again after this second pause, so it is the latest one that
            // counts. A gift appears 3 s after the moment at the earliest; without one, nothing is
            // signalled.
            after(kGiftCheckMs, [this] {
                const bool waiting = NewYearEvent::giftOffered();
                if (waiting == m_giftReady) return;
                m_giftReady = waiting;
                Q_EMIT giftReadyChanged();
            });
        });
    });
}
