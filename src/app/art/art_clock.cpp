/*
 * Turns shared frame ticks into seconds that listeners read through a value notifier. The
 * animation preference starts and stops the ticks through follow(), and each tick then goes
 * through onFrame().
 */
#include "art/art_clock.h"

#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"

ArtClock::ArtClock(Mode mode, double start, QObject* parent)
    : QObject(parent), m_mode(mode), m_start(start), m_value(start) {
    AnimationPreference::notifier().listen([this] { follow(); }, this);
    follow();
}

ArtClock::~ArtClock() { FrameTicker::unsubscribe(m_tickId); }

void ArtClock::follow() {
    const bool off = AnimationPreference::disableAnimations();
    // The tick id doubles as the running flag, so a repeated call under an unchanged preference
    // neither subscribes twice nor resets the start time.
    if (!off && !m_tickId) {
        m_startedMs = Clock::monotonicMs();
        m_tickId = FrameTicker::subscribe(this, [this](qint64 now) { onFrame(now); });
    } else if (off && m_tickId) {
        FrameTicker::unsubscribe(m_tickId);
        m_tickId = 0;
    }
}

void ArtClock::onFrame(qint64 nowMs) {
    const double e = double(nowMs - m_startedMs) / 1000.0;
    if (m_mode == Mode::everyFrame) {
        m_value.setValue(e + m_start);
        return;
    }
    // At most 30 changes a second; a difference that is not a number moves nothing.
    if (e - m_value.value() >= 1.0 / 30) m_value.setValue(e);
}
