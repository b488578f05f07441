// The card search: shown at least five seconds, closed by the search that
// opened it and by nothing else, its ring and bar on the frame clock, and the
// receipt box's dashed outline.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <stdexcept>

#include "support/async.h"
#include "support/mouse_clicks.h"
#include "support/seams.h"
#include "toolkit/animation_preference.h"
#include "toolkit/completion.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"
#include "wallet/card_search_dialog.h"
#include "wallet/dashed_border.h"

namespace {

// A typed answer, as a source gives one; the default is a refusal.
struct Found {
    bool ok = false;
    QString last4;
    int triesLeft = 0;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << (f.ok ? "ok " : "refused ") << f.last4.toStdString() << " " << f.triesLeft;
}

using Answer = std::shared_ptr<Toolkit::Completion<Found>>;

// A request that answers when the test completes it, or fails then.
QCoro::Task<Found> request(Answer answer, bool fails = false) {
    Found r = co_await Toolkit::awaitCompletion(answer);
    if (fails) throw std::runtime_error("transport gone");
    co_return r;
}

class CardSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav.resize(440, 700);
        nav.push(named("home"));
        caller = named("top_up");
        nav.push(caller);
        nav.show();
        settle();
    }
    void TearDown() override {
        // Whatever is still waiting ends before the navigator goes.
        answer->complete(Found{});
        pass(10'000);
    }

    static QWidget* named(const char* name) {
        auto* w = new QLabel(QString::fromLatin1(name));
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Moves the clock by `ms` in steps of 100, running timers and frames due.
    void pass(int ms) {
        for (int t = 0; t < ms; t += 100) {
            clock.advance(100);
            OneShotTimer::fireDueForTesting();
            FrameTicker::tickForTesting();
            settle();
        }
    }
    CardSearchDialog* dialog() const { return nav.findChild<CardSearchDialog*>(); }
    QStringList names() const {
        QStringList out;
        for (const RouteInfo& r : nav.routes()) out << (r.name.isEmpty() ? r.widget->objectName() : r.name);
        return out;
    }

    ScopedClock clock;
    Seam manual{&OneShotTimer::setManualForTesting, true};
    Seam still{&AnimationPreference::setDisabledForTesting, true};
    Navigator nav;
    QPointer<QWidget> caller;
    Answer answer = std::make_shared<Toolkit::Completion<Found>>();
};

TEST_F(CardSearchTest, StaysAtLeastFiveSecondsAndAsLongAsTheRequestThenAnswersIt) {
    const Found good = {true, QStringLiteral("9012"), 0};
    const Found refused = {false, QString(), 2};
    const struct {
        const char* what;
        int answerAtMs;
        Found answer;
        bool fails;
        int closesAtMs;
        Found result;
    } cases[] = {
        {"quick answer", 1000, good, false, 5000, good},
        {"slow answer", 8000, refused, false, 8000, refused},
        {"failed request", 1000, good, true, 5000, Found{}},
    };
    for (const auto& c : cases) {
        answer = std::make_shared<Toolkit::Completion<Found>>();
        auto result = watch(showCardSearch(caller, request(answer, c.fails)));
        settle();
        ASSERT_NE(dialog(), nullptr) << c.what;
        EXPECT_EQ(names(), (QStringList{"home", "top_up", "card_search"})) << c.what;
        pass(c.answerAtMs);
        answer->complete(c.answer);
        pass(c.closesAtMs - c.answerAtMs - 100);
        EXPECT_NE(dialog(), nullptr) << c.what << ": still up 100 ms before";
        EXPECT_FALSE(result->has_value()) << c.what;
        pass(100);
        EXPECT_EQ(dialog(), nullptr) << c.what;
        EXPECT_EQ(names(), (QStringList{"home", "top_up"})) << c.what;
        ASSERT_TRUE(result->has_value()) << c.what;
        EXPECT_EQ(**result, c.result) << c.what;
    }
}

TEST_F(CardSearchTest, NeitherBackNorTheScrimClosesIt) {
    auto result = watch(showCardSearch(caller, request(answer)));
    settle();
    EXPECT_FALSE(nav.handleBack());
    QTest::keyClick(dialog(), Qt::Key_Escape);
    MouseClicks::click(&nav, QPoint(4, 4));
    settle();
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(names(), (QStringList{"home", "top_up", "card_search"}));
}

TEST_F(CardSearchTest, ClosesItsOwnDialogNotWhateverCameOverIt) {
    auto result = watch(showCardSearch(caller, request(answer)));
    settle();
    // Something else takes the top meanwhile (a prompt, a notice).
    nav.push(named("notice"));
    settle();
    answer->complete(Found{true, QString(), 0});
    pass(5000);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(names(), (QStringList{"home", "top_up", "notice"}));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->ok);
}

TEST_F(CardSearchTest, WithTheCallerGoneNothingElseIsClosedAndTheAnswerStillComes) {
    auto result = watch(showCardSearch(caller, request(answer)));
    settle();
    nav.replace(caller, named("other"));
    settle();
    ASSERT_TRUE(caller.isNull());
    answer->complete(Found{true, QStringLiteral("9012"), 0});
    pass(5000);
    EXPECT_EQ(names(), (QStringList{"home", "other"}));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->last4, QStringLiteral("9012"));
}

TEST_F(CardSearchTest, TheRingTurnsEveryFourteenHundredMsAndTheBarFillsOverFiveSeconds) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto result = watch(showCardSearch(caller, request(answer)));
    settle();
    CardSearchDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    const struct {
        int atMs;
        double turn, filled;
    } frames[] = {{700, 0.5, 0.14}, {1400, 0, 0.28}, {2100, 0.5, 0.42}, {2500, 0.7857, 0.5}, {4900, 0.5, 0.98}};
    QWidget* bar = d->findChild<QWidget*>(QStringLiteral("card_search_bar"));
    ASSERT_NE(bar, nullptr);
    int now = 0;
    for (const auto& f : frames) {
        pass(f.atMs - now);
        now = f.atMs;
        // A wrap lands on 0 or 1 depending on the frame it falls in.
        EXPECT_NEAR(std::fmod(d->turn(), 1.0), f.turn, 0.08) << f.atMs;
        EXPECT_NEAR(d->filled(), f.filled, 0.03) << f.atMs;
        if (f.atMs != 2500) continue;
        // At half: teal from the reading start to the middle, the track after.
        QImage img(bar->size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        bar->render(&img);
        const int y = bar->height() / 2;
        EXPECT_EQ(img.pixelColor(bar->width() / 4, y).name(), QColor(0x0D9488).name());
        EXPECT_GT(img.pixelColor(bar->width() * 3 / 4, y).red(), 200);
    }
    answer->complete(Found{true, QString(), 0});
    pass(500);
    EXPECT_EQ(dialog(), nullptr);
}

TEST(DashedBorder, DashesOfSevenGapsOfFiveRoundCornersAndARepaintOnlyForANewColour) {
    const QSize size(200, 100);
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    DashedBorder::paint(p, size, Qt::black);
    p.end();
    auto ink = [&](int x, int y) { return qAlpha(img.pixel(x, y)); };
    // The top edge from x = 18: dash to 25, gap to 30, dash to 37, gap to 42.
    for (int x : {19, 24, 31, 36, 43}) EXPECT_GT(ink(x, 0), 100) << x;
    for (int x : {27, 28, 39, 40}) EXPECT_EQ(ink(x, 0), 0) << x;
    // Corners are round: nothing in the square's very corner.
    for (QPoint c : {QPoint(1, 1), QPoint(198, 1), QPoint(1, 98), QPoint(198, 98)})
        EXPECT_EQ(ink(c.x(), c.y()), 0);
    // Inside stays clear.
    EXPECT_EQ(ink(100, 50), 0);
    EXPECT_EQ(ink(100, 3), 0);
    // Every side has dashes and gaps.
    int onRight = 0, onBottom = 0;
    for (int y = 20; y < 80; ++y) onRight += ink(199, y) > 100;
    for (int x = 20; x < 180; ++x) onBottom += ink(x, 99) > 100;
    EXPECT_GT(onRight, 25);
    EXPECT_LT(onRight, 45);
    EXPECT_GT(onBottom, 75);
    EXPECT_LT(onBottom, 110);

    DashedBorder w(Qt::red);
    w.resize(size);
    w.show();
    QCoreApplication::processEvents();
    int paints = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*n;
            return false;
        }
    } counter(&paints);
    w.installEventFilter(&counter);
    w.setColour(Qt::red);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    w.setColour(Qt::blue);
    w.repaint();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(w.colour(), QColor(Qt::blue));
}

}  // namespace
