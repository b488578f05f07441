#include <QTimer>
#include <optional>

#include "core/json.h"
#include "modes_fixture.h"

class AppSoundTest : public ModesFixture {
protected:
    FakeAudioPlayer* player() { return FakeAudioPlayer::last(); }
    int playCount() { return player() ? int(player()->plays.size()) : 0; }
};

namespace {
struct SwitchCase {
    const char* name;
    const char* setting;  // nullptr: absent
    int month;
    bool on;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class AppSoundSwitchTest : public AppSoundTest, public ::testing::WithParamInterface<SwitchCase> {};

// The switch is created once per process, so each case runs in its own.
TEST_P(AppSoundSwitchTest, StartsFromTheSettingOrTheSeason) {
    const SwitchCase& c = GetParam();
    setDate(local(2026, c.month, c.month == 1 ? 10 : 1, 0, 0));
    if (c.setting) set("sound", c.setting);
    EXPECT_EQ(AppSound::on().value(), c.on);
}

INSTANTIATE_TEST_SUITE_P(, AppSoundSwitchTest,
                         ::testing::Values(SwitchCase{"AbsentDecember", nullptr, 12, true},
                                           SwitchCase{"AbsentTenthOfJanuary", nullptr, 1, true},
                                           SwitchCase{"AbsentFebruary", nullptr, 2, false},
                                           SwitchCase{"OnInFebruary", "on", 2, true},
                                           SwitchCase{"OffInDecember", "off", 12, false},
                                           SwitchCase{"OtherTextInFebruary", "yes", 2, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AppSoundTest, UnknownSavedTuneSelectsNewYear) {
    set("sound_tune", "kazoo");
    EXPECT_EQ(AppSound::selected().value(), "newyear");
    waitFor(AppSound::select("flute"));
    EXPECT_EQ(AppSound::selected().value(), "newyear");
    EXPECT_EQ(get("sound_tune"), "newyear");
}

TEST_F(AppSoundTest, AvailabilityFollowsTheAllowListNotTheSeason) {
    setDate(local(2026, 6, 1));
    EXPECT_TRUE(AppSound::available("newyear"));
    waitFor(AppModes::update(Json::parse(R"({"newyear": false, "zombie": false})")));
    EXPECT_FALSE(AppSound::available("newyear"));
    EXPECT_TRUE(AppSound::available("bells"));
    QStringList shown;
    for (const AppTune& t : AppSound::shown()) shown << t.id;
    EXPECT_EQ(shown, QStringList({"pharaoh", "gaming", "bells", "piano", "chimes", "harp"}));
    // Selected New Year is blocked and no mode is wanted: the first plain tune.
    EXPECT_EQ(AppSound::current(), "bells");
}

TEST_F(AppSoundTest, PlayStopsTheLastTuneAndPlaysTheAssetAtItsVolume) {
    waitFor(AppSound::play("gaming"));
    EXPECT_EQ(AppSound::playing().value(), QString("gaming"));
    ASSERT_EQ(playCount(), 1);
    EXPECT_EQ(player()->plays[0].asset, "sounds/gaming.wav");
    EXPECT_DOUBLE_EQ(player()->plays[0].volume, 0.55);
    EXPECT_EQ(player()->stops, 1);

    waitFor(AppSound::play());  // current: the selected New Year tune
    EXPECT_EQ(player()->assets(), QStringList({"sounds/gaming.wav", "sounds/new_year.wav"}));
    EXPECT_EQ(player()->stops, 2);
    EXPECT_EQ(FakeAudioPlayer::made().size(), 1u);

    player()->finishLast();
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
}

TEST_F(AppSoundTest, BlockedTunePlaysNothing) {
    waitFor(AppModes::update(Json::parse(R"({"pharaoh": false})")));
    waitFor(AppSound::play("bells"));
    waitFor(AppSound::play("pharaoh"));
    EXPECT_EQ(AppSound::playing().value(), QString("bells"));
    EXPECT_EQ(playCount(), 1);
}

TEST_F(AppSoundTest, FailedPlayClearsPlaying) {
    waitFor(AppSound::play("bells"));
    player()->failNextPlay = true;
    waitFor(AppSound::play("harp"));
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
}

// A late end or failure of an earlier play must not clear a newer one.
TEST_F(AppSoundTest, LateEventsOfAnEarlierPlayAreIgnored) {
    waitFor(AppSound::play("bells"));
    waitFor(AppSound::play("piano"));
    const quint64 first = player()->plays[0].tag;
    player()->failTag(first);
    EXPECT_EQ(AppSound::playing().value(), QString("piano"));
    player()->finishTag(first);
    EXPECT_EQ(AppSound::playing().value(), QString("piano"));

    waitFor(AppSound::stop());
    waitFor(AppSound::play("chimes"));
    player()->finishTag(player()->plays[1].tag);
    EXPECT_EQ(AppSound::playing().value(), QString("chimes"));
    player()->finishLast();
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
}

TEST_F(AppSoundTest, SwitchingOffStopsAndSaves) {
    waitFor(AppSound::setOn(true));
    EXPECT_EQ(get("sound"), "on");
    EXPECT_EQ(playCount(), 0);  // turning on plays nothing by itself
    waitFor(AppSound::play("harp"));
    const int stops = player()->stops;
    waitFor(AppSound::setOn(false));
    EXPECT_FALSE(AppSound::on().value());
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    EXPECT_EQ(player()->stops, stops + 1);
    EXPECT_EQ(get("sound"), "off");
}

class HourlyTest : public AppSoundTest {
protected:
    void SetUp() override {
        AppSoundTest::SetUp();
        set("sound", "on");
        waitFor(AppSound::select("piano"));
    }
    void lastPlayedAgo(qint64 ms) { set("sound_last", QString::number(clock.wall() - ms)); }
    // Lets the write of the stamp and the play behind it finish.
    void settle() { QCoreApplication::processEvents(); }
};

TEST_F(HourlyTest, PlaysOnlyOnceAnHourHasPassed) {
    lastPlayedAgo(3'599'999);
    AppSound::setForeground(true);
    settle();
    EXPECT_EQ(playCount(), 0);
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);

    clock.advance(1);
    AppSound::setForeground(true);
    ASSERT_TRUE(spinUntil([&] { return playCount() == 1; }));
    EXPECT_EQ(player()->plays[0].asset, "sounds/piano.wav");
    EXPECT_EQ(get("sound_last"), QString::number(clock.wall()));
}

TEST_F(HourlyTest, UnreadableStampCountsAsLongAgo) {
    set("sound_last", "yesterday");
    AppSound::setForeground(true);
    ASSERT_TRUE(spinUntil([&] { return playCount() == 1; }));
}

TEST_F(HourlyTest, NothingPlaysInTheBackgroundWhileSuppressedOrSwitchedOff) {
    lastPlayedAgo(7'200'000);
    AppSound::setForeground(false);
    AppSound::startHourly();  // its first check runs at once
    settle();
    EXPECT_EQ(playCount(), 0);
    AppSound::stopHourly();

    AppSound::setSuppressed(true);
    AppSound::setForeground(true);
    settle();
    EXPECT_EQ(playCount(), 0);

    AppSound::setSuppressed(false);
    waitFor(AppSound::setOn(false));
    AppSound::setForeground(true);
    settle();
    EXPECT_EQ(playCount(), 0);
    EXPECT_EQ(get("sound_last"), QString::number(clock.wall() - 7'200'000));
}

TEST_F(HourlyTest, NothingPlaysOverATuneAlreadyPlaying) {
    lastPlayedAgo(7'200'000);
    waitFor(AppSound::play("harp"));
    AppSound::setForeground(true);
    settle();
    EXPECT_EQ(player()->assets(), QStringList({"sounds/harp.wav"}));
}

// The shell's start and a return to the front in the same moment: one play.
TEST_F(HourlyTest, TwoChecksAtOnceStartOnePlay) {
    lastPlayedAgo(7'200'000);
    AppSound::startHourly();
    AppSound::setForeground(true);
    ASSERT_TRUE(spinUntil([&] { return playCount() >= 1; }));
    settle();
    EXPECT_EQ(playCount(), 1);
}

// A stamp the store refuses to write still holds the next play off.
TEST_F(HourlyTest, RefusedStampStillCountsAsTheHourlyPlay) {
    lastPlayedAgo(7'200'000);
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    AppSound::setForeground(true);
    ASSERT_TRUE(spinUntil([&] { return playCount() == 1; }));
    player()->finishLast();
    clock.advance(60'000);
    AppSound::setForeground(true);
    settle();
    EXPECT_EQ(playCount(), 1);
    fault.reset();
}

TEST_F(HourlyTest, TheTimerChecksAgainEachMinute) {
    Seam minuteIn30Ms{&Clock::setTimerScaleForTesting, 0.0005, Clock::timerScale()};
    lastPlayedAgo(0);
    AppSound::startHourly();
    settle();
    EXPECT_EQ(playCount(), 0);
    clock.advance(3'600'000);
    ASSERT_TRUE(spinUntil([&] { return playCount() == 1; }));
    player()->finishLast();

    AppSound::stopHourly();
    clock.advance(3'600'000);
    bool ticked = false;
    QTimer::singleShot(Clock::scaled(180'000), [&] { ticked = true; });
    ASSERT_TRUE(spinUntil([&] { return ticked; }));
    EXPECT_EQ(playCount(), 1);
}

TEST_F(AppSoundTest, ResourcePathsOfTheBundledSounds) {
    EXPECT_EQ(AudioPlayer::resourcePath("sounds/bells.wav"), ":/sounds/bells.wav");
    EXPECT_EQ(AudioPlayer::resourcePath("assets/sounds/countdown/en_7.wav"), ":/sounds/countdown/en_7.wav");
    EXPECT_EQ(AudioPlayer::resourcePath("sounds/countdown/tick.mp3"), ":/sounds/countdown/tick.wav");
}
