// Santa's note: when it is due, which note it shows, when the watcher shows
// it, and the note itself.
#include <QTest>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/views/new_year_santa.h"
#include "modes/views/new_year_santa_note.h"
#include "modes/views/new_year_text.h"
#include "modes/views/new_year_watchers.h"
#include "new_year_fixture.h"
#include "support/mouse_clicks.h"
#include "toolkit/animation_preference.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/grow_fade_effect.h"

namespace {

struct Due {
    const char* name;
    qint64 at;
    std::optional<qint64> last;
    bool deposit;
    bool mode;
    bool due;
};

void PrintTo(const Due& c, std::ostream* os) { *os << c.name; }

constexpr qint64 kHour = 3'600'000;

}  // namespace

class SantaDueTest : public ::testing::TestWithParam<Due> {};

TEST_P(SantaDueTest, FollowsTheSeasonTheQuietHoursAndTheFiveHourGap) {
    const Due& c = GetParam();
    std::optional<QDateTime> last;
    if (c.last) last = QDateTime::fromMSecsSinceEpoch(*c.last);
    EXPECT_EQ(NewYearSanta::due(QDateTime::fromMSecsSinceEpoch(c.at), c.deposit, last, c.mode), c.due);
}

INSTANTIATE_TEST_SUITE_P(
    , SantaDueTest,
    ::testing::Values(
        Due{"LastEveningBeforeTheQuiet", localMs(2026, 12, 31, 21, 59), {}, true, true, true},
        Due{"QuietFromTen", localMs(2026, 12, 31, 22, 0), {}, true, true, false},
        Due{"QuietBeforeMidnight", localMs(2026, 12, 31, 23, 59), {}, true, true, false},
        Due{"QuietAtMidnight", localMs(2027, 1, 1, 0, 0), {}, true, true, false},
        Due{"QuietUntilOne", localMs(2027, 1, 1, 0, 59, 59), {}, true, true, false},
        Due{"BackAtOne", localMs(2027, 1, 1, 1, 0), {}, true, true, true},
        Due{"FirstOfDecember", localMs(2026, 12, 1, 0, 0), {}, true, true, true},
        Due{"TenthOfJanuary", localMs(2027, 1, 10, 23, 0), {}, true, true, true},
        Due{"EleventhOfJanuary", localMs(2027, 1, 11, 9, 0), {}, true, true, false},
        Due{"November", localMs(2026, 11, 30, 12, 0), {}, true, true, false},
        Due{"ModeOff", localMs(2026, 12, 10), {}, true, false, false},
        Due{"DepositClosed", localMs(2026, 12, 10), {}, false, true, false},
        Due{"JustUnderFiveHours", localMs(2026, 12, 10, 15), localMs(2026, 12, 10, 10) + 1, true, true, false},
        Due{"FiveHoursLater", localMs(2026, 12, 10, 15), localMs(2026, 12, 10, 10), true, true, true},
        Due{"LastInTheFuture", localMs(2026, 12, 10, 8), localMs(2026, 12, 10, 10), true, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SantaNoteKey, DecemberHasThreeNotesAndJanuaryTwo) {
    const QDate dec(2026, 12, 5), jan(2027, 1, 3);
    const char* december[] = {"ny_santa_note1", "ny_santa_note2", "ny_santa_note3", "ny_santa_note1"};
    for (int turn = 0; turn < 4; ++turn) EXPECT_STREQ(NewYearSanta::noteKey(dec, turn).name, december[turn]);
    EXPECT_STREQ(NewYearSanta::noteKey(jan, 0).name, "ny_santa_note4");
    EXPECT_STREQ(NewYearSanta::noteKey(jan, 3).name, "ny_santa_note3");
    EXPECT_STREQ(NewYearSanta::noteKey(jan, -1).name, "ny_santa_note3");
}

class SantaTest : public NewYearTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NewYearTest::SetUp());
        clock.setWall(localMs(2026, 12, 10, 10));
        NewYear::enabled().setValue(true);
    }
    QString setting(const char* name) { return Settings::get(Settings::named(QString::fromLatin1(name))); }
    NewYearSantaNote* note() const { return nav ? nav->findChild<NewYearSantaNote*>() : nullptr; }
    FakeAppLifecycle lifecycle{AppLifecycleState::Resumed};
    Seam lifecycleSeam{&AppLifecycle::setSourceForTesting, &lifecycle};
    Reset santaReset{&NewYearSanta::resetForTesting};
};

// The turn counts on across a restart: the settings are read once a run.
TEST_F(SantaTest, TheNotesTakeTurnsAcrossARestart) {
    EXPECT_STREQ(NewYearSanta::markShown().name, "ny_santa_note1");
    clock.advance(5 * kHour);
    EXPECT_STREQ(NewYearSanta::markShown().name, "ny_santa_note2");
    settle();
    EXPECT_EQ(setting("ny_santa_turn"), "2");
    EXPECT_EQ(setting("ny_santa_last"), QString::number(clock.wall()));

    closeStores();
    ASSERT_TRUE(waitFor(Session::init()).ok());
    NewYearSanta::resetForTesting();
    EXPECT_FALSE(NewYearSanta::dueNow());  // shown 0 h ago, as the settings say
    clock.advance(5 * kHour);
    EXPECT_TRUE(NewYearSanta::dueNow());
    EXPECT_STREQ(NewYearSanta::markShown().name, "ny_santa_note3");
    clock.setWall(localMs(2027, 1, 2, 12));
    EXPECT_STREQ(NewYearSanta::markShown().name, "ny_santa_note3");  // turn 3 of the two January notes
    settle();
    EXPECT_EQ(setting("ny_santa_turn"), "4");
}

TEST_F(SantaTest, UnreadableSettingsCountAsNoNoteYet) {
    waitFor(Settings::set(Settings::named(QStringLiteral("ny_santa_last")), QStringLiteral("soon")));
    waitFor(Settings::set(Settings::named(QStringLiteral("ny_santa_turn")), QStringLiteral("x")));
    EXPECT_TRUE(NewYearSanta::dueNow());
    EXPECT_EQ(NewYearSanta::turn(), 0);
    EXPECT_STREQ(NewYearSanta::markShown().name, "ny_santa_note1");
}

// Only with the dashboard in front: another tab, a page over it or the app
// behind shows nothing and records nothing; the next look is 600 s later.
TEST_F(SantaTest, TheWatcherShowsTheNoteOnlyWithTheDashboardInFront) {
    bool homeInFront = false;
    int wentOn = 0;
    openRoot();
    auto* watcher = new NewYearSantaWatcher([&] { ++wentOn; }, [&] { return homeInFront; }, nav->currentWidget());
    advance(NewYearSantaWatcher::kFirstCheckMs, 1000);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(setting("ny_santa_turn"), "");

    homeInFront = true;
    lifecycle.set(AppLifecycleState::Paused);
    advance(NewYearSantaWatcher::kCheckEveryMs, 10'000);
    EXPECT_EQ(note(), nullptr);
    lifecycle.set(AppLifecycleState::Resumed);

    auto* over = new QWidget;
    nav->push(over);
    settle();
    advance(NewYearSantaWatcher::kCheckEveryMs, 10'000);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(setting("ny_santa_turn"), "");
    nav->pop();
    settle();

    advance(NewYearSantaWatcher::kCheckEveryMs - 10'000, 10'000);
    EXPECT_EQ(note(), nullptr);
    advance(10'000, 10'000);
    ASSERT_NE(note(), nullptr);
    EXPECT_TRUE(watcher->noteOpen());
    EXPECT_EQ(note()->noteText()->text(), AppLanguage::translate(Tk::ny_santa_note1));
    settle();
    EXPECT_EQ(setting("ny_santa_turn"), "1");

    // While it is open no check runs; "later" closes it and runs nothing.
    advance(2 * NewYearSantaWatcher::kCheckEveryMs, 60'000);
    EXPECT_EQ(setting("ny_santa_turn"), "1");
    click(named<QWidget>(note(), "ny_santa_later"));
    EXPECT_EQ(note(), nullptr);
    EXPECT_FALSE(watcher->noteOpen());
    EXPECT_EQ(wentOn, 0);
    // Within five hours nothing more.
    advance(4 * 3'600'000, 60'000);
    EXPECT_EQ(note(), nullptr);
}

// "Add money" closes the note first, then runs the action.
TEST_F(SantaTest, TheMainButtonClosesTheNoteThenAddsMoney) {
    openRoot();
    bool closedFirst = false;
    int wentOn = 0;
    auto shown = watch([&]() -> QCoro::Task<bool> {
        co_await showNewYearSanta(nav->currentWidget(), Tk::ny_santa_note2, [&] {
            ++wentOn;
            closedFirst = note() == nullptr || nav->currentKind() != RouteKind::Dialog;
        });
        co_return true;
    }());
    settle();
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), named<QWidget>(note(), "ny_santa_go"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return shown->has_value(); }));
    EXPECT_EQ(wentOn, 1);
    EXPECT_TRUE(closedFirst);

    // Escape and the close button close it without the action.
    auto again = watch([&]() -> QCoro::Task<bool> {
        co_await showNewYearSanta(nav->currentWidget(), Tk::ny_santa_note2, [&] { ++wentOn; });
        co_return true;
    }());
    settle();
    QTest::keyClick(note(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return again->has_value(); }));
    EXPECT_EQ(wentOn, 1);
}

// Around its card the note shows the dimmed page: a click there closes it,
// as on the rest of the scrim, while one on the card keeps it open.
TEST_F(SantaTest, AClickOnTheDimAroundTheCardClosesTheNote) {
    openRoot();
    int wentOn = 0;
    auto shown = watch([&]() -> QCoro::Task<bool> {
        co_await showNewYearSanta(nav->currentWidget(), Tk::ny_santa_note2, [&] { ++wentOn; });
        co_return true;
    }());
    settle();
    ASSERT_NE(note(), nullptr);
    QWidget* card = named<QWidget>(note(), "ny_santa_card");
    MouseClicks::click(card, QPoint(card->width() / 2, card->height() - 4));
    settle();
    EXPECT_NE(note(), nullptr) << "a click on the card";
    EXPECT_FALSE(shown->has_value());

    // Above the badge and beside the card, inside the note's own rectangle.
    MouseClicks::click(note(), QPoint(6, 4));
    ASSERT_TRUE(spinUntil([&] { return shown->has_value(); }));
    EXPECT_EQ(wentOn, 0);
}

TEST(SantaNoteMotion, TheWordsComeInOverTheIntro) {
    const std::tuple<int, double, int> cases[] = {{10, 0.0, 0},  {10, 0.12, 0}, {10, 0.8, 10},
                                                  {10, 1.0, 10}, {1, 0.121, 1}, {1, 0.1, 0}};
    for (const auto& [words, t, shown] : cases) EXPECT_EQ(NewYearSantaNote::wordsShown(words, t), shown) << t;
    // Between, one by one and never back.
    int last = 0;
    for (int i = 0; i <= 100; ++i) {
        const int now = NewYearSantaNote::wordsShown(10, i / 100.0);
        EXPECT_GE(now, last);
        EXPECT_LE(now - last, 1);
        last = now;
    }
    EXPECT_GT(NewYearSantaNote::wordsShown(10, 0.46), 0);
    EXPECT_LT(NewYearSantaNote::wordsShown(10, 0.46), 10);
    // The badge drops from 26 px above and settles; the bob moves it 3 px.
    EXPECT_DOUBLE_EQ(NewYearSantaNote::badgeDrop(0, 0), -26);
    EXPECT_NEAR(NewYearSantaNote::badgeDrop(1, 0), 0, 1e-9);
    EXPECT_NEAR(NewYearSantaNote::badgeDrop(1, 0.25), 3, 1e-9);
    EXPECT_NEAR(NewYearSantaNote::badgeTurn(0.75), -0.05, 1e-9);
}

TEST_F(SantaTest, WithLessMotionEveryWordShowsAtOnceAndTheBadgeStandsStill) {
    NewYearSantaNote still(Tk::ny_santa_note1, {}, {});
    still.resize(360, still.heightForWidth(360));
    EXPECT_TRUE(still.reducedMotion());
    EXPECT_EQ(still.noteText()->shownText(), still.noteText()->text());
    const QPoint rest = still.badge()->pos();
    advance(3000, 100);
    EXPECT_EQ(still.badge()->pos(), rest);

    Seam motion{&AnimationPreference::setDisabledForTesting, false, true};
    NewYearSantaNote moving(Tk::ny_santa_note1, {}, {});
    moving.resize(360, moving.heightForWidth(360));
    EXPECT_FALSE(moving.reducedMotion());
    EXPECT_EQ(moving.noteText()->shownText(), QString());
    EXPECT_LT(moving.badge()->y(), rest.y() - 20);
    advance(NewYearSantaNote::kIntroMs, 16);
    EXPECT_EQ(moving.noteText()->shownText(), moving.noteText()->text());
    EXPECT_TRUE(moving.bob()->isRunning());
}

// The note grows about its centre from 0.86 to its size as it fades in,
// overshooting a little, and shrinks back as it leaves.
TEST_F(SantaTest, TheNoteScalesInFromEightySixHundredthsAsItFadesIn) {
    Seam motion{&AnimationPreference::setDisabledForTesting, false, true};
    openRoot();
    watch([&]() -> QCoro::Task<bool> {
        co_await showNewYearSanta(nav->currentWidget(), Tk::ny_santa_note1, {});
        co_return true;
    }());
    ASSERT_NE(note(), nullptr);
    QWidget* panel = note()->parentWidget();
    const auto look = [&] { return qobject_cast<GrowFadeEffect*>(panel->graphicsEffect()); };
    ASSERT_NE(look(), nullptr);
    EXPECT_DOUBLE_EQ(look()->scale(), 0.86);
    EXPECT_DOUBLE_EQ(look()->opacity(), 0.0);
    double lastOpacity = 0, peak = 0;
    for (int i = 0; i < 20 && look(); ++i) {
        clock.advance(10);
        FrameTicker::tickForTesting();
        if (!look()) break;
        EXPECT_GT(look()->opacity(), lastOpacity);
        EXPECT_GT(look()->scale(), 0.86);
        lastOpacity = look()->opacity();
        peak = std::max(peak, look()->scale());
    }
    EXPECT_EQ(look(), nullptr);  // in: drawn as itself
    EXPECT_GT(peak, 1.0);        // the overshoot

    QTest::keyClick(note(), Qt::Key_Escape);
    clock.advance(75);
    FrameTicker::tickForTesting();
    ASSERT_NE(look(), nullptr);
    EXPECT_LT(look()->scale(), 1.0);
    EXPECT_GT(look()->scale(), 0.86);
    EXPECT_LT(look()->opacity(), 1.0);
}
