#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <memory>

#include "art/art_views.h"
#include "art/desert_scene.h"
#include "art/gaming_art.h"
#include "art/gaming_fx.h"
#include "art/graveyard_scene.h"
#include "art_fixture.h"
#include "support/painted_area.h"

namespace {

class ParadeTest : public ArtTest {
protected:
    void TearDown() override {
        random.reset();
        ArtTest::TearDown();
    }
    // Every pause draws `n`.
    void pausesDraw(int n) {
        random.emplace(&ParadeView::setRandomForTesting, [this, n](int bound) {
            bounds.push_back(bound);
            return n;
        });
    }
    // Runs until the parade starts its next act (at most `limitMs`); answers the wait.
    template <class P>
    qint64 untilNextAct(P& parade, qint64 limitMs) {
        const int turn = parade.turn();
        qint64 waited = 0;
        while (parade.turn() == turn && waited < limitMs) {
            advance(16);
            waited += 16;
        }
        return waited;
    }
    template <class P>
    qint64 untilActEnds(P& parade) {
        qint64 waited = 0;
        while (parade.isPlaying() && waited < 60'000) {
            advance(16);
            waited += 16;
        }
        return waited;
    }
    std::vector<int> bounds;
    std::optional<Seam> random;
};

// A page that counts its paints.
class Page : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), QColor(0x20, 0x20, 0x60));
    }
};

}  // namespace

TEST_F(ParadeTest, AnActMovesOverThePageWithoutRepaintingItAndLeavesNothingBehind) {
    pausesDraw(0);
    QWidget window;
    window.resize(440, 700);
    auto* page = new Page(&window);
    page->setGeometry(window.rect());
    auto* parade = new GamingParade(4000, &window);
    parade->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->paints > 0; }));
    QCoreApplication::processEvents();
    const auto onScreen = [&] { return window.screen()->grabWindow(window.winId()).toImage(); };
    const QImage still = onScreen();
    const int paints = page->paints;

    advance(4016 + 3000);
    ASSERT_TRUE(parade->isPlaying());
    QCoreApplication::processEvents();
    EXPECT_NE(onScreen(), still);
    EXPECT_EQ(page->paints, paints);

    untilActEnds(*parade);
    QCoreApplication::processEvents();
    EXPECT_EQ(onScreen(), still);
    EXPECT_EQ(page->paints, paints);
}

// An act's frames are wiped out and shown only in its strip of the window.
template <class Painter, class Act>
void expectEveryActDrawsInItsStrip() {
    for (int a = 0; a < actCount<Act>(); ++a)
        for (const QSize size : {QSize(440, 700), QSize(300, 300)}) {
            const QRect strip = actArea(Act(a), QSizeF(size));
            EXPECT_LT(PaintedArea::share(strip, size), 0.6) << actName(Act(a)).toStdString();
            for (int i = 1; i < 60; ++i) {
                SCOPED_TRACE(QStringLiteral("%1 %2x%3 at %4")
                                 .arg(actName(Act(a)))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(i / 60.0)
                                 .toStdString());
                const ValueNotifier<double> walk(i / 60.0);
                const ValueNotifier<Act> act{Act(a)};
                const QImage frame =
                    PaintedArea::picture(size, 1, [&](QPainter& p) { Painter(walk, act).paint(p, QSizeF(size)); });
                ASSERT_EQ(PaintedArea::pixelsOutside(frame, strip), 0);
            }
        }
}

TEST(ParadeStrips, EveryActDrawsOnlyInItsStrip) {
    expectEveryActDrawsInItsStrip<GamingParadePainter, GamingAct>();
    expectEveryActDrawsInItsStrip<ParadePainter, PharaohAct>();
    expectEveryActDrawsInItsStrip<ZombieParadePainter, ZombieAct>();
}

TEST_F(ParadeTest, TheFirstActComesAfterTheDelayAndActsFollowTheTableAndWrap) {
    pausesDraw(0);
    ZombieParade parade;
    EXPECT_EQ(parade.act().value(), ZombieAct::zombie);  // held before the first run
    advance(3984);
    EXPECT_EQ(parade.turn(), 0);
    EXPECT_FALSE(parade.isPlaying());
    advance(32);
    EXPECT_EQ(parade.turn(), 1);
    EXPECT_TRUE(parade.isPlaying());
    EXPECT_EQ(parade.act().value(), ZombieAct::zombie);

    std::vector<ZombieAct> seen{parade.act().value()};
    std::vector<qint64> lengths;
    for (int i = 0; i < 5; ++i) {
        lengths.push_back(untilActEnds(parade));
        untilNextAct(parade, 100'000);
        seen.push_back(parade.act().value());
    }
    EXPECT_EQ(seen, (std::vector<ZombieAct>{ZombieAct::zombie, ZombieAct::bats, ZombieAct::hand, ZombieAct::horde,
                                            ZombieAct::zombie, ZombieAct::bats}));
    EXPECT_NEAR(double(lengths[0]), 13'000, 40);
    EXPECT_NEAR(double(lengths[3]), 15'000, 40);
    EXPECT_EQ(actName(ZombieAct::horde), QStringLiteral("ZombieAct.horde"));
}

TEST_F(ParadeTest, PausesRunFromFortyToSeventyNineSeconds) {
    for (const int n : {0, 39}) {
        pausesDraw(n);
        GamingParade parade;
        advance(4016);
        untilActEnds(parade);
        const qint64 pause = untilNextAct(parade, 200'000);
        EXPECT_NEAR(double(pause), (40 + n) * 1000.0, 40) << n;
        EXPECT_EQ(parade.act().value(), GamingAct::ship);
        ASSERT_FALSE(bounds.empty());
        EXPECT_EQ(bounds.back(), 40);
    }
}

TEST_F(ParadeTest, SantaFliesEightSecondsThenPausesFiftyToNinetyNine) {
    for (const int n : {0, 49}) {
        pausesDraw(n);
        SantaFlyOver santa;
        advance(4016);
        ASSERT_TRUE(santa.isPlaying());
        EXPECT_NEAR(double(untilActEnds(santa)), 8000, 40);
        EXPECT_EQ(santa.progress(), 1.0);
        EXPECT_NEAR(double(untilNextAct(santa, 200'000)), (50 + n) * 1000.0, 40) << n;
        EXPECT_EQ(bounds.back(), 50);
    }
}

TEST_F(ParadeTest, NoActPlaysWhileAnimationsAreDisabledAndTheDueActPlaysOnTheNextTry) {
    pausesDraw(0);
    PharaohParade parade;
    Seam animations{&AnimationPreference::setDisabledForTesting, true};
    advance(4016);
    EXPECT_EQ(parade.turn(), 0);
    EXPECT_FALSE(parade.isPlaying());
    Seam animations2{&AnimationPreference::setDisabledForTesting, false};
    EXPECT_NEAR(double(untilNextAct(parade, 100'000)), 40'000, 40);
    EXPECT_EQ(parade.act().value(), PharaohAct::caravan);
    // Disabling during an act lets it play to its end.
    advance(1000);
    Seam animations3{&AnimationPreference::setDisabledForTesting, true};
    EXPECT_TRUE(parade.isPlaying());
    EXPECT_NEAR(double(untilActEnds(parade)), 15'000, 40);
}

TEST_F(ParadeTest, ARemovedParadeLeavesNothingPending) {
    pausesDraw(0);
    {
        auto parade = std::make_unique<GamingParade>();
        advance(6000);  // mid-act
        ASSERT_TRUE(parade->isPlaying());
        EXPECT_GT(FrameTicker::subscriberCount(), 0);
    }
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
    EXPECT_EQ(FrameTicker::subscriberCount(), 0);
    {
        auto parade = std::make_unique<ZombieParade>();
        advance(4016);
        untilActEnds(*parade);  // now in the pause
        EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 1);
    }
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
    advance(120'000);
    EXPECT_EQ(FrameTicker::subscriberCount(), 0);
}

TEST_F(ParadeTest, FiveMinutesOfParadesRunOnTheFakeClock) {
    pausesDraw(5);
    GamingParade parade;
    advance(300'000);
    // Acts begin at 4, 59, 110, 166, 221 and 272 s (10, 6, 11 s acts, 45 s pauses).
    EXPECT_EQ(parade.turn(), 6);
    EXPECT_EQ(parade.act().value(), GamingAct::slimes);
}

TEST_F(ParadeTest, ParadesLetClicksThrough) {
    SantaFlyOver santa;
    EXPECT_TRUE(santa.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(santa.focusPolicy(), Qt::NoFocus);
}

TEST_F(ParadeTest, GamingClocksStepAtMostThirtyTimesASecond) {
    ArenaScene arena;
    ValueNotifier<double>& clock = arena.clock().value();
    int changes = 0;
    clock.listen([&] { ++changes; });
    advance(1000);
    EXPECT_LE(changes, 30);
    EXPECT_GE(changes, 20);
    EXPECT_NEAR(clock.value(), 1.0, 0.05);
}

TEST_F(ParadeTest, SceneViewsShowTheirPaintersPicture) {
    // The view draws its frame on a pool thread and copies it in.
    ArenaScene arena;
    arena.resize(320, 180);
    const QImage shown = arena.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawn = render(arena.size(), [&](QPainter& p) {
        ArenaScenePainter(arena.clock().value(), false).paint(p, QSizeF(arena.size()));
    });
    EXPECT_EQ(shown, drawn);
}

TEST_F(ParadeTest, SceneClocksStartAtTheirOffsetsAndFreezeWhileAnimationsAreOff) {
    DesertScene desert;
    GraveyardScene graveyard;
    EXPECT_DOUBLE_EQ(desert.clock().value().value(), 3.2);
    EXPECT_DOUBLE_EQ(graveyard.clock().value().value(), 2.4);
    advance(2000);
    EXPECT_NEAR(desert.clock().value().value(), 5.2, 0.02);
    Seam animations{&AnimationPreference::setDisabledForTesting, true};
    EXPECT_FALSE(desert.clock().isTicking());
    const double frozen = desert.clock().value().value();
    advance(2000);
    EXPECT_EQ(desert.clock().value().value(), frozen);
    // Back on, the free clocks jump back to their start; the stepped one holds its value.
    ArenaScene arena;
    Seam animations2{&AnimationPreference::setDisabledForTesting, false};
    advance(32);
    EXPECT_NEAR(desert.clock().value().value(), 3.2, 0.05);
}
