#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>
#include <vector>

#include "core/services_config.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/audio_player.h"
#include "modes/new_year_event.h"
#include "support/fake_audio_player.h"
#include "support/screen_fixture.h"
#include "toolkit/biometric_source.h"
#include "toolkit/biometrics.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/one_shot_timer.h"

inline qint64 utcMs(int y, int m, int d, int h, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC).toMSecsSinceEpoch();
}
inline qint64 localMs(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toMSecsSinceEpoch();
}

// `w` lies whole in the visible part of the scroll area around it, and that
// area has somewhere to scroll, so being shown is the scroll's doing.
inline ::testing::AssertionResult shownInItsScrollArea(QWidget* w) {
    QScrollArea* scroll = nullptr;
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !scroll; p = p->parentWidget())
        scroll = qobject_cast<QScrollArea*>(p);
    if (!scroll) return ::testing::AssertionFailure() << "not in a scroll area";
    if (scroll->verticalScrollBar()->maximum() <= 0) return ::testing::AssertionFailure() << "nothing to scroll";
    const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    if (scroll->viewport()->rect().contains(shown)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << shown.y() << " of " << scroll->viewport()->height();
}

// The default moment of the season: midnight at UTC+3.
constexpr qint64 kMinute = 60'000;
inline qint64 moment() { return utcMs(2026, 12, 31, 21); }

// Every sound asked of any player, in order, with the time it was asked.
struct SoundLog {
    struct Entry {
        qint64 atMs;  // on the monotonic clock
        QString asset;
        double volume;
    };
    std::vector<Entry> entries;
    std::vector<QPointer<FakeAudioPlayer>> players;
    QStringList assets() const {
        QStringList out;
        for (const Entry& e : entries) out << e.asset;
        return out;
    }
};

class LoggingPlayer : public FakeAudioPlayer {
public:
    explicit LoggingPlayer(std::shared_ptr<SoundLog> log) : m_log(std::move(log)) {
        m_log->players.emplace_back(this);
    }
    void play(const QString& asset, double volume, quint64 tag) override {
        m_log->entries.push_back({Clock::monotonicMs(), asset, volume});
        FakeAudioPlayer::play(asset, volume, tag);
    }

private:
    std::shared_ptr<SoundLog> m_log;
};

// A signed-in user in a window, with the clock in December and moved by
// hand, timers that wait for it, a log of every sound and the New Year
// state as a new process has it.
class NewYearTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        biometrics.supported = false;
        clock.setWall(moment() - 12 * kMinute);
        ASSERT_NO_FATAL_FAILURE(signIn());
    }

    // A window whose navigator is the app's root one.
    Navigator* openRoot(QWidget* base = nullptr) {
        Navigator* n = openWindow(base ? base : homePage());
        n->setKey(&rootNavigatorKey());
        return n;
    }

    // Moves the clock by `ms` in steps of `by`, firing the timers and frames due.
    void advance(qint64 ms, qint64 by = 50) {
        for (qint64 done = 0; done < ms;) {
            const qint64 step = std::min(by, ms - done);
            clock.advance(step);
            done += step;
            OneShotTimer::fireDueForTesting();
            FrameTicker::tickForTesting();
            settle();
        }
    }
    // Moves the clock until `left` remains before the moment.
    void advanceTo(qint64 left, qint64 by = 50) { advance(moment() - left - clock.wall(), by); }

    // The status the backend gives from now on.
    void answerStatus(fake::Json answer) {
        answer["success"] = true;
        backend.on(QStringLiteral("newyear_status"), fake::Reply::json(answer));
    }
    static fake::Json giftWaiting() {
        return {{"gift_open", true}, {"eligible", true}, {"claimed", false}, {"kyc_status", "approved"}};
    }
    int statusAsks() const { return backend.count(QStringLiteral("newyear_status")); }

    std::shared_ptr<SoundLog> sounds = std::make_shared<SoundLog>();
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Seam audioSeam{&AudioPlayer::setFactoryForTesting,
                   std::function<std::unique_ptr<AudioPlayer>()>([log = sounds] {
                       return std::unique_ptr<AudioPlayer>(std::make_unique<LoggingPlayer>(log));
                   })};
    FakeBiometrics biometrics;
    Seam biometricsSeam{&Biometrics::setSourceForTesting, &biometrics};
    Reset modesReset{&AppModes::resetForTesting};
    Reset eventReset{&NewYearEvent::resetForTesting};
    Reset soundReset{&AppSound::resetForTesting};
};
