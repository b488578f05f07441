#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <map>

#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/new_year_event.h"
#include "support/fake_audio_player.h"
#include "support/store_fixture.h"

// A local wall-clock time in milliseconds since the epoch.
inline qint64 localMs(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms)).toMSecsSinceEpoch();
}

// A session box in a temporary folder, a hand-moved clock and a fake player.
class ModesFixture : public StoreFixture<> {
protected:
    static qint64 local(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0) {
        return localMs(y, m, d, h, min, s, ms);
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        clock.setWall(local(2026, 3, 15));
        ASSERT_TRUE(waitFor(Settings::set(Settings::named(QStringLiteral("probe")), QString())).ok());
    }

    void TearDown() override {
        AppSound::stopHourly();
        StoreFixture::TearDown();
    }

    void set(const QString& name, const QString& value) {
        ASSERT_TRUE(waitFor(Settings::set(Settings::named(name), value)).ok());
    }
    QString get(const QString& name) { return Settings::get(Settings::named(name)); }
    Box* box() { return BoxStore::box(QString::fromLatin1(SessionBox::kName)); }
    bool written(const QString& name) { return box()->contains(QStringLiteral("setting_") + name); }
    void forget(const QString& name) { waitFor(box()->remove(QStringLiteral("setting_") + name)); }

    void setDate(qint64 ms) { clock.setWall(ms); }

    // Which flags are on, in priority order, e.g. "pharaoh" or "" or "gaming,newyear".
    static QString flags() {
        QStringList on;
        if (PharaohMode::enabled().value()) on << QStringLiteral("pharaoh");
        if (ZombieMode::enabled().value()) on << QStringLiteral("zombie");
        if (GamingMode::enabled().value()) on << QStringLiteral("gaming");
        if (NewYear::enabled().value()) on << QStringLiteral("newyear");
        return on.join(QLatin1Char(','));
    }

    Seam audioSeam{&AudioPlayer::setFactoryForTesting, FakeAudioPlayer::factory()};
    // The modes, the sound and the event as a new process has them; the
    // sound goes first, its player made by the fake factory above.
    Reset modesReset{&AppModes::resetForTesting};
    Reset eventReset{&NewYearEvent::resetForTesting};
    Reset soundReset{&AppSound::resetForTesting};
};
