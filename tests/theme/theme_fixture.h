#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <cstdlib>

#include "modes/app_modes.h"
#include "support/fake_audio_player.h"
#include "support/store_fixture.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/platform_brightness.h"
#include "toolkit/view.h"

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }

inline qint64 localMs(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

// A session box in a temporary folder, a clock outside the New Year season,
// a light platform and no sound device.
class ThemeTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        clock.setWall(localMs(2026, 3, 15));
        ASSERT_TRUE(waitFor(Settings::set(Settings::named(QStringLiteral("probe")), QString())).ok());
    }

    void setting(const QString& name, const QString& value) {
        ASSERT_TRUE(waitFor(Settings::set(Settings::named(name), value)).ok());
    }
    void storePalette(const QString& id) { ASSERT_TRUE(waitFor(Settings::set(Setting::Palette, id)).ok()); }
    void themeMode(const QString& mode) { ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode(mode)).ok()); }

    // Sets the flags directly, as a switch that already happened would.
    static void flags(bool pharaoh, bool zombie, bool gaming, bool newYear) {
        PharaohMode::enabled().setValue(pharaoh);
        ZombieMode::enabled().setValue(zombie);
        GamingMode::enabled().setValue(gaming);
        NewYear::enabled().setValue(newYear);
    }

    FakeBrightness platform{Brightness::Light};
    // Mode flags and the palette are read at first use: each test's is a first one.
    Reset modesReset{&AppModes::resetForTesting};
    Reset themeReset{&ToviraTheme::resetForTesting};
    Seam audioSeam{&AudioPlayer::setFactoryForTesting, FakeAudioPlayer::factory()};
    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
    Seam brightnessSeam{&PlatformBrightness::setSourceForTesting, &platform};
};

// Counts the refreshes of the redraw walk.
class CountingView : public View {
public:
    int refreshes = 0;
    void refresh() override { ++refreshes; }
};

// True when every channel is within `tolerance` of the expected colour.
inline ::testing::AssertionResult near(const QColor& got, const QColor& want, int tolerance = 6) {
    const int worst = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                std::abs(got.blue() - want.blue())});
    if (worst <= tolerance && got.alpha() == 255) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << got.name(QColor::HexArgb).toStdString() << " is not near " << want.name().toStdString();
}
