#include <QLabel>
#include <QPushButton>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "game_fixture.h"
#include "modes/views/game_overlays.h"
#include "modes/views/game_parts.h"
#include "modes/views/gaming_zone_model.h"
#include "modes/views/glow_text.h"
#include "support/seams.h"
#include "support/text_runs.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/network_images.h"
#include "toolkit/snack_bar.h"
#include "toolkit/view.h"

namespace {

std::string serverTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

QString say(TextKey k) { return AppLanguage::translate(k); }
QString ltr(const QString& amount) { return QChar(0x2066) + amount + QChar(0x2069); }

// In a right-to-left paragraph the amount reads number first, as on every
// other screen: its first digit lies left of its unit.
::testing::AssertionResult numberFirst(const QString& text) {
    const qsizetype digit =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) - text.begin();
    const qsizetype unit = text.indexOf(QLatin1String("IQD"));
    if (digit >= text.size() || unit < 0)
        return ::testing::AssertionFailure() << "no amount in " << text.toStdString();
    const qreal d = TextRuns::visualX(text, digit, Qt::RightToLeft),
                u = TextRuns::visualX(text, unit, Qt::RightToLeft);
    if (d < u) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text.toStdString() << ": number at " << d << ", unit at " << u;
}

}  // namespace

// The zone on screen against the fake backend: the real confirm dialog and
// snack bar, the picture, what each answer shows.
class GamingZoneViewTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        signIn();
        backend.on(QStringLiteral("enter_gaming"), fake::Reply::json({{"success", true}, {"balance", 12.5}}));
        NetworkImages::shared().resetForTesting();
    }
    void TearDown() override {
        NetworkImages::shared().resetForTesting();
        GameTest::TearDown();
    }

    Json round(const char* status, bool entered = false) {
        return {{"success", true},    {"now", serverTime(clock.wall())}, {"status", status},
                {"entered", entered}, {"entry_fee_iqd", 5000},           {"prize_pool_iqd", 250000},
                {"winners_count", 3}};
    }

    GamingZoneOverlay* open(const Json& answer) {
        backend.on(QStringLiteral("gaming_zone"), fake::Reply::json(answer));
        auto* zone = new GamingZoneOverlay([this] { ++closes; }, [this](double usd) { balances.push_back(usd); });
        openWindow(zone);
        answered();
        settle();
        return zone;
    }

    QPushButton* dialogButton(bool yes) {
        QPushButton* b = nullptr;
        spinUntil([&] { return (b = named<QPushButton>(nav.get(), yes ? "dialog_confirm" : "dialog_cancel")); });
        return b;
    }
    QString snackText() {
        QWidget* bar = nav->snackBars()->current();
        if (!bar) return {};
        for (QLabel* l : bar->findChildren<QLabel*>())
            if (!l->text().isEmpty()) return l->text();
        return {};
    }
    int closes = 0;
    std::vector<double> balances;
};

TEST_F(GamingZoneViewTest, AFailedFirstLoadShowsTheDefaultRound) {
    GamingZoneOverlay* zone = open({{"success", false}, {"message", "Cannot connect to server."}});
    EXPECT_EQ(zone->objectName(), "gift");
    EXPECT_FALSE(named(zone, "zone_loading")->isVisibleTo(zone));
    EXPECT_EQ(named<GlowText>(zone, "zone_title")->text(), say(Tk::gaming_zone_title));
    EXPECT_EQ(zone->badge()->look().text, say(Tk::gaming_zone_soon));
    EXPECT_FALSE(named(zone, "zone_pool_box")->isVisibleTo(zone));
    EXPECT_EQ(named<GlowText>(zone, "zone_pitch")->text(), say(Tk::gaming_zone_pitch));
    auto* deadline = named<InfoChip>(zone, "zone_deadline_chip");
    EXPECT_TRUE(deadline->isVisibleTo(zone));
    EXPECT_EQ(deadline->text(), say(Tk::gaming_zone_no_deadline));
    EXPECT_FALSE(named(zone, "zone_countdown")->isVisibleTo(zone));
    auto* winners = named<InfoChip>(zone, "zone_winners");
    EXPECT_TRUE(winners->isVisibleTo(zone));
    EXPECT_EQ(winners->text(), say(Tk::gaming_zone_winners_n).replace("{n}", "1"));
    EXPECT_FALSE(named(zone, "zone_fee")->isVisibleTo(zone));
    EXPECT_EQ(zone->joinButton()->look(), JoinButton::Look::Other);
    EXPECT_EQ(zone->joinButton()->shownText(), say(Tk::gaming_zone_join));
    // No error is shown; a tap says the zone is coming.
    EXPECT_EQ(snackText(), "");
    click(zone->joinButton());
    EXPECT_EQ(snackText(), say(Tk::gaming_zone_soon_toast));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
}

TEST_F(GamingZoneViewTest, JoiningAsksForTheFeeFirstAndSendsOnlyOnYes) {
    GamingZoneOverlay* zone = open(round("active"));
    EXPECT_EQ(backend.count(QStringLiteral("gaming_zone")), 1);
    EXPECT_EQ(zone->badge()->look().text, say(Tk::gaming_zone_live));
    EXPECT_EQ(named<GlowText>(zone, "zone_pool")->text(), ltr(CurrencyService::formatIqd(250000)));
    EXPECT_EQ(named<InfoChip>(zone, "zone_fee")->text(),
              say(Tk::gaming_zone_fee_label).replace("{amount}", ltr(CurrencyService::formatIqd(5000))));
    EXPECT_EQ(zone->joinButton()->look(), JoinButton::Look::Join);

    click(zone->joinButton());
    QPushButton* no = dialogButton(false);
    ASSERT_NE(no, nullptr);
    auto* dialog = nav->findChild<AlertDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textLabel()->text(),
              say(Tk::gaming_zone_fee_confirm).replace("{amount}", ltr(CurrencyService::formatIqd(5000))));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    click(no);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    EXPECT_EQ(snackText(), "");

    click(zone->joinButton());
    QPushButton* yes = dialogButton(true);
    ASSERT_NE(yes, nullptr);
    click(yes);
    answered();
    ASSERT_TRUE(spinUntil([&] { return !balances.empty(); }));
    settle();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 1);
    EXPECT_EQ(backend.requestsFor(QStringLiteral("enter_gaming"))[0].json(), Json::object());
    EXPECT_EQ(balances, std::vector<double>{12.5});
    EXPECT_EQ(zone->badge()->look().text, say(Tk::gaming_zone_entered_badge));
    EXPECT_EQ(zone->joinButton()->look(), JoinButton::Look::Entered);
    EXPECT_EQ(snackText(), say(Tk::gaming_zone_joined));

    // Joined: another press pays nothing again (once the note over the
    // button has gone).
    nav->snackBars()->hideCurrent();
    settle();
    click(zone->joinButton());
    answered();
    EXPECT_EQ(named(nav.get(), "dialog_confirm"), nullptr);
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 1);
    EXPECT_EQ(snackText(), say(Tk::gaming_zone_entered_msg));
}

TEST_F(GamingZoneViewTest, NoRoundToJoinSendsNothing) {
    for (const Json& answer :
         {round("soon"), round("timeout"), round("active", true), Json{{"success", false}, {"message", "down"}}}) {
        SCOPED_TRACE(answer.dump());
        GamingZoneOverlay* zone = open(answer);
        click(zone->joinButton());
        answered();
        EXPECT_EQ(named(nav.get(), "dialog_confirm"), nullptr);
        EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    }
}

TEST_F(GamingZoneViewTest, TheCountdownShowsTheServersTimeLeftEachSecond) {
    Json r = round("active");
    const qint64 left = ((24 + 2) * 60 + 3) * 60'000 + 4000;
    r["ends_at"] = serverTime(clock.wall() + left);
    GamingZoneOverlay* zone = open(r);
    ASSERT_TRUE(named(zone, "zone_countdown")->isVisibleTo(zone));
    EXPECT_FALSE(named(zone, "zone_deadline_chip")->isVisibleTo(zone));
    EXPECT_EQ(zone->countdown()->values(), (std::array<QString, 4>{"01", "02", "03", "04"}));
    EXPECT_EQ(named<QLabel>(zone, "zone_draw_at")->text(),
              QDateTime::fromMSecsSinceEpoch(clock.wall() + left).toString("yyyy-MM-dd  HH:mm"));
    advance(1000);
    EXPECT_EQ(zone->countdown()->values(), (std::array<QString, 4>{"01", "02", "03", "03"}));
    // Past the moment: the round is over while it is asked for again.
    backend.on(QStringLiteral("gaming_zone"), fake::Reply::json(round("timeout")));
    advance(left);
    answered();
    settle();
    EXPECT_EQ(backend.count(QStringLiteral("gaming_zone")), 2);
    EXPECT_EQ(named<InfoChip>(zone, "zone_deadline_chip")->text(), say(Tk::gaming_zone_round_over));
    EXPECT_EQ(zone->badge()->look().text, say(Tk::gaming_zone_ended));
}

TEST_F(GamingZoneViewTest, TheServersPictureOrThePaintedCity) {
    GamingZoneOverlay* city = open(round("soon"));
    EXPECT_TRUE(city->drawsCity());
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("tovira_gaming_bg")), 0);

    Json withPicture = round("soon");
    withPicture["bg_key"] = "spring/1";
    GamingZoneOverlay* zone = open(withPicture);
    ASSERT_TRUE(spinUntil([&] { return !zone->drawsCity(); }));
    ASSERT_EQ(backend.count(QStringLiteral("tovira_gaming_bg")), 1);
    EXPECT_EQ(backend.requestsFor(QStringLiteral("tovira_gaming_bg"))[0].query("k"), "spring/1");

    // A picture that does not load leaves the city.
    backend.on(QStringLiteral("tovira_gaming_bg"), fake::Reply::raw(404, "gone", "text/plain"));
    withPicture["bg_key"] = "gone";
    GamingZoneOverlay* missing = open(withPicture);
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("tovira_gaming_bg")) == 2; }));
    answered();
    settle();
    EXPECT_TRUE(missing->drawsCity());
}

TEST_F(GamingZoneViewTest, TheCloseButtonCloses) {
    GamingZoneOverlay* zone = open(round("active"));
    click(named(zone, "zone_close"));
    EXPECT_EQ(closes, 1);
}

// Escape closes the card from the keyboard, but while the fee question is
// open it answers the question alone.
TEST_F(GamingZoneViewTest, EscapeClosesTheCardUnlessTheQuestionIsOpen) {
    GamingZoneOverlay* zone = open(round("active"));
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    zone->joinButton()->setFocus();
    QTest::keyClick(zone->joinButton(), Qt::Key_Return);
    settle();
    ASSERT_NE(dialogButton(false), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return named(nav.get(), "dialog_cancel") == nullptr; }));
    EXPECT_EQ(closes, 0);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    QTest::keyClick(zone->joinButton(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(closes, 1);
}

// In Arabic and Kurdish the pool, the fee and the fee's question write
// "250,000 IQD", never "IQD 250,000".
TEST_F(GamingZoneViewTest, AmountsReadNumberFirstInRightToLeftLanguages) {
    const Reset language{&AppLanguage::resetForTesting};
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    GamingZoneOverlay* zone = open(round("active"));
    for (const char* code : {"ar", "ku"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(QString::fromLatin1(code))).ok());
        Toolkit::redrawAll();
        settle();
        EXPECT_TRUE(numberFirst(named<GlowText>(zone, "zone_pool")->text()));
        EXPECT_TRUE(numberFirst(named<InfoChip>(zone, "zone_fee")->text()));
        click(zone->joinButton());
        QPushButton* no = dialogButton(false);
        ASSERT_NE(no, nullptr);
        EXPECT_TRUE(numberFirst(nav->findChild<AlertDialog*>()->textLabel()->text()));
        click(no);
        answered();
        ASSERT_TRUE(spinUntil([&] { return nav->findChild<AlertDialog*>() == nullptr; }));
    }
}
