#pragma once

#include "core/coin_store.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/new_year_event.h"
#include "support/fake_audio_player.h"
#include "support/screen_fixture.h"
#include "theme/tovira_theme.h"
#include "toolkit/one_shot_timer.h"

// The mode views on screen: the fake backend, a fake player behind the
// sound service, the modes, the sound and the coins as a new process has
// them, and timers that wait for the test.
class GameTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_TRUE(waitFor(Settings::set(Settings::named(QStringLiteral("probe")), QString())).ok());
    }
    void TearDown() override {
        nav.reset();
        settle();
        ScreenFixture::TearDown();
    }

    // Moves the clock on, firing the timers that fall due.
    void advance(qint64 ms) {
        clock.advance(ms);
        OneShotTimer::fireDueForTesting();
        settle();
    }
    FakeAudioPlayer* player() { return FakeAudioPlayer::last(); }

    Seam audioSeam{&AudioPlayer::setFactoryForTesting, FakeAudioPlayer::factory()};
    Reset modesReset{&AppModes::resetForTesting};
    Reset eventReset{&NewYearEvent::resetForTesting};
    Reset soundReset{&AppSound::resetForTesting};
    Reset themeReset{&ToviraTheme::resetForTesting};
    Reset coins{[] { CoinStore::coins().setValue(0); }};
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
};
