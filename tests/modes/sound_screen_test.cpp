#include "modes/views/sound_screen.h"

#include <QAbstractButton>
#include <QTest>

#include "modes_fixture.h"
#include "support/screen_fixture.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/toggle_switch.h"

// The sound page in a window, out of the New Year season (sound off unless
// a test turns it on), with a player that plays nothing.
class SoundScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        clock.setWall(localMs(2026, 3, 15));
        ASSERT_TRUE(waitFor(Session::init()).ok());
    }
    void TearDown() override {
        AppSound::stopHourly();
        ScreenFixture::TearDown();
    }
    SoundScreen* open() {
        openWindow(homePage(), true);
        auto* page = new SoundScreen;
        nav->push(page);
        settle();
        return page;
    }
    static FakeAudioPlayer* player() { return FakeAudioPlayer::last(); }
    static QStringList played() { return player() ? player()->assets() : QStringList(); }
    static QAbstractButton* playButton(QWidget* page, const QString& id) {
        return page->findChild<QAbstractButton*>(QStringLiteral("tune_") + id + QStringLiteral("_play"));
    }
    static QWidget* row(QWidget* page, const QString& id) {
        return page->findChild<QWidget*>(QStringLiteral("tune_") + id);
    }
    // The row that wears the mark.
    static QString marked(SoundScreen* page) {
        QString found;
        for (const QString& id : page->rows()) {
            auto* mark = page->findChild<QWidget*>(QStringLiteral("tune_") + id + QStringLiteral("_mark"));
            // The mark is drawn in the primary colour on the current tune only.
            if (mark && mark->property("marked").toBool()) found += id;
        }
        return found;
    }

    Seam audioSeam{&AudioPlayer::setFactoryForTesting, FakeAudioPlayer::factory()};
    Reset modesReset{&AppModes::resetForTesting};
    Reset eventReset{&NewYearEvent::resetForTesting};
    Reset soundReset{&AppSound::resetForTesting};
};

TEST_F(SoundScreenTest, ABlockedTuneIsNotListedAndTheMarkMovesToTheTuneInEffect) {
    waitFor(AppSound::select(QStringLiteral("zombie")));
    SoundScreen* page = open();
    EXPECT_EQ(page->rows(),
              QStringList({"newyear", "pharaoh", "zombie", "gaming", "bells", "piano", "chimes", "harp"}));
    EXPECT_EQ(marked(page), QStringLiteral("zombie"));

    waitFor(AppModes::update(Json::parse(R"({"zombie": false, "pharaoh": false})")));
    settle();
    EXPECT_EQ(page->rows(), QStringList({"newyear", "gaming", "bells", "piano", "chimes", "harp"}));
    EXPECT_EQ(row(page, QStringLiteral("zombie")), nullptr);
    // No mode is wanted: the first plain tune is in effect.
    EXPECT_EQ(AppSound::current(), QStringLiteral("bells"));
    EXPECT_EQ(marked(page), QStringLiteral("bells"));
}

TEST_F(SoundScreenTest, WithSoundOffTheTunesAreDimmedYetARowSelectsAndPlaysFromTheKeyboardToo) {
    ASSERT_FALSE(AppSound::on().value());
    SoundScreen* page = open();
    EXPECT_DOUBLE_EQ(page->tunesOpacity(), SoundScreen::kOffOpacity);
    // Focus starts on the switch; Tab reaches the first tune, Enter takes it.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("sound_switch"))->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row(page, QStringLiteral("newyear")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), playButton(page, QStringLiteral("newyear")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row(page, QStringLiteral("pharaoh")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(AppSound::selected().value(), QStringLiteral("pharaoh"));
    EXPECT_EQ(played(), QStringList({"sounds/pharaoh.wav"}));

    click(row(page, QStringLiteral("piano")));
    EXPECT_EQ(AppSound::selected().value(), QStringLiteral("piano"));
    EXPECT_EQ(played(), QStringList({"sounds/pharaoh.wav", "sounds/piano.wav"}));
    EXPECT_EQ(marked(page), QStringLiteral("piano"));
    EXPECT_FALSE(AppSound::on().value());
    EXPECT_DOUBLE_EQ(page->tunesOpacity(), SoundScreen::kOffOpacity);
    // Playing: its button stops it. A tune that ends by itself gives the
    // play button back.
    QAbstractButton* button = playButton(page, QStringLiteral("piano"));
    EXPECT_EQ(button->toolTip(), AppLanguage::translate(Tk::sound_stop));
    EXPECT_EQ(playButton(page, QStringLiteral("pharaoh"))->toolTip(), AppLanguage::translate(Tk::sound_play));
    player()->finishLast();
    settle();
    EXPECT_EQ(button->toolTip(), AppLanguage::translate(Tk::sound_play));
}

TEST_F(SoundScreenTest, ThePlayButtonPlaysAndStopsWithoutChoosingTheTune) {
    SoundScreen* page = open();
    const QString before = AppSound::selected().value();
    click(playButton(page, QStringLiteral("harp")));
    EXPECT_EQ(AppSound::playing().value(), QStringLiteral("harp"));
    EXPECT_EQ(AppSound::selected().value(), before);
    const int stops = player()->stops;
    click(playButton(page, QStringLiteral("harp")));
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    EXPECT_GT(player()->stops, stops);
    EXPECT_EQ(played(), QStringList({"sounds/harp.wav"}));
}

TEST_F(SoundScreenTest, TheSwitchPlaysTheTuneInEffectWhenTurnedOnStopsWhenTurnedOffAndTheCardFades) {
    waitFor(AppSound::select(QStringLiteral("chimes")));
    SoundScreen* page = open();
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto* toggle = page->findChild<ToggleSwitch*>(QStringLiteral("sound_switch"));
    ASSERT_NE(toggle, nullptr);
    click(toggle);
    EXPECT_TRUE(AppSound::on().value());
    EXPECT_EQ(Settings::get(Settings::named(QStringLiteral("sound"))), QStringLiteral("on"));
    EXPECT_EQ(AppSound::playing().value(), QStringLiteral("chimes"));
    EXPECT_EQ(played(), QStringList({"sounds/chimes.wav"}));
    // 60 % to full over 200 ms.
    clock.advance(100);
    FrameTicker::tickForTesting();
    EXPECT_GT(page->tunesOpacity(), SoundScreen::kOffOpacity);
    EXPECT_LT(page->tunesOpacity(), 1.0);
    clock.advance(100);
    FrameTicker::tickForTesting();
    EXPECT_DOUBLE_EQ(page->tunesOpacity(), 1.0);

    click(toggle);
    EXPECT_FALSE(AppSound::on().value());
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    EXPECT_EQ(Settings::get(Settings::named(QStringLiteral("sound"))), QStringLiteral("off"));
    EXPECT_EQ(played().size(), 1);
    // The switch follows the service, whoever turns it.
    waitFor(AppSound::setOn(true));
    settle();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(played().size(), 1);  // turned on elsewhere: nothing plays
}

TEST_F(SoundScreenTest, LeavingThePageStopsTheTuneItPlayed) {
    SoundScreen* page = open();
    click(row(page, QStringLiteral("gaming")));
    ASSERT_EQ(AppSound::playing().value(), QStringLiteral("gaming"));
    QPointer<SoundScreen> alive(page);
    QTest::keyClick(nav.get(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
}
