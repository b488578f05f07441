#include "modes/audio_player.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include "support/async.h"

// Qt Multimedia is a module of its own beside the app's, opened when needed.
TEST(QtAudioPlayer, OpensItsEngineFromTheModuleBesideTheApp) { EXPECT_TRUE(AudioPlayer::engineAvailable()); }

// Without an audio device a play must end quietly, or the tune would count as
// playing for ever and block every later automatic play.
TEST(QtAudioPlayer, WithoutADeviceAPlayEndsQuietly) {
    if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "this machine has an audio device";
    auto player = AudioPlayer::create();
    std::optional<quint64> ended;
    bool failed = false;
    QObject::connect(player.get(), &AudioPlayer::finished, [&](quint64 tag) { ended = tag; });
    QObject::connect(player.get(), &AudioPlayer::failed, [&](quint64, const QString&) { failed = true; });
    player->play("sounds/bells.wav", 0.55, 7);
    ASSERT_TRUE(spinUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, 7u);
    EXPECT_FALSE(failed);
}
