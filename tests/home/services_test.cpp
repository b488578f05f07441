#include <QAbstractButton>
#include <QLabel>
#include <functional>

#include "core/services_config.h"
#include "home/home_services.h"
#include "home_fixture.h"
#include "theme/decorations.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "wallet/card_top_up_screen.h"
#include "wallet/deposit_screen.h"
#include "wallet/gift_screen.h"
#include "wallet/invoices_screen.h"
#include "wallet/merchant_find_screen.h"
#include "wallet/payout_screen.h"
#include "wallet/request_money_screen.h"
#include "wallet/savings_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/voucher_screen.h"

namespace {

QStringList keys(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* k : list) out << QString::fromLatin1(k);
    return out;
}

Json hidden(std::initializer_list<const char*> list) {
    Json items = Json::object();
    for (const char* k : list) items[k] = {{"hidden", true}};
    return items;
}

}  // namespace

// The arranged tiles straight from a cached configuration.
class ServicesArrangeTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
    }
    void configure(const Json& order, const Json& items) {
        const Json config = {{"order", order}, {"items", items}};
        ASSERT_TRUE(waitFor(Settings::set(Setting::ServicesConfig, QString::fromStdString(config.dump()))).ok());
        ServicesConfig::loadCached();
    }
    Reset configReset{&ServicesConfig::resetForTesting};
};

TEST_F(ServicesArrangeTest, ListedTilesComeFirstInTheServersOrderThenTheRestInTheirOwnWithoutTheHidden) {
    const QStringList all = HomeServices::tileKeys();
    ASSERT_EQ(all.size(), 15);
    EXPECT_EQ(HomeServices::arranged(), all);  // nothing received yet

    struct Case {
        const char* name;
        Json order;
        Json items;
        std::function<QStringList()> expected;
    };
    const Case cases[] = {
        {"an order of two", Json::array({"svc_gift", "svc_send"}), Json::object(),
         [&] {
             QStringList out = keys({"svc_gift", "svc_send"});
             for (const QString& k : all)
                 if (!out.contains(k)) out << k;
             return out;
         }},
        {"hidden tiles, one of them listed", Json::array({"svc_online", "svc_deposit"}),
         hidden({"svc_online", "svc_esim", "svc_redeem"}),
         [&] {
             QStringList out = keys({"svc_deposit"});
             for (const QString& k : all)
                 if (!out.contains(k) && !keys({"svc_online", "svc_esim", "svc_redeem"}).contains(k)) out << k;
             return out;
         }},
        {"keys no tile has", Json::array({"svc_nothing", "svc_to_bank"}), hidden({"svc_other"}),
         [&] {
             QStringList out = keys({"svc_to_bank"});
             for (const QString& k : all)
                 if (!out.contains(k)) out << k;
             return out;
         }},
        {"everything hidden", Json::array(),
         [&] {
             Json items = Json::object();
             for (const QString& k : all) items[k.toStdString()] = {{"hidden", true}};
             return items;
         }(),
         [] { return QStringList(); }},
    };
    for (const Case& c : cases) {
        configure(c.order, c.items);
        EXPECT_EQ(HomeServices::arranged(), c.expected()) << c.name;
    }
}

// The services card on the signed-in dashboard.
class ServicesTest : public HomeTest {
protected:
    void open() {
        MainShell* shell = startShell();
        ASSERT_NE(shell, nullptr);
        home = dashboardOf(shell);
        ASSERT_NE(home, nullptr);
        services = home->dashboard()->findChild<HomeServices*>();
        ASSERT_NE(services, nullptr);
        // Keys go where the focus is.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void configure(const Json& order, const Json& items) {
        backend.on(
            QStringLiteral("tovira_services"),
            fake::Reply::json({{"success", true}, {"order", order}, {"items", items}, {"modes", Json::object()}}));
        waitFor(home->loadServices());
        services->sync();
        settle();
    }
    void giveBadges(const Json& counts, const Json& seen = Json::object()) {
        backend.on(QStringLiteral("service_badges"),
                   fake::Reply::json({{"success", true}, {"badges", counts}, {"seen", seen}}));
        waitFor(home->loadBadges());
        settle();
    }
    QAbstractButton* tile(const QString& key) const { return services->findChild<QAbstractButton*>(key); }
    bool shows(const char* name) const {
        QWidget* w = services->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(services);
    }
    QList<fake::RecordedRequest> seenSent() const { return backend.requestsFor(QStringLiteral("service_seen")); }

    Reset configReset{&ServicesConfig::resetForTesting};
    HomeScreen* home = nullptr;
    HomeServices* services = nullptr;
};

TEST_F(ServicesTest, EightTilesNeedNoToggleANinthAddsARowOfOneAndCollapsingTakesItAway) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Fifteen at first: eight shown, the toggle below.
    EXPECT_EQ(services->shown().size(), 8);
    EXPECT_TRUE(shows("services_more"));

    configure(Json::array(), hidden({"svc_saving", "svc_redeem", "svc_card_topup", "svc_withdraw", "svc_to_bank",
                                     "svc_invoices", "svc_gift"}));
    EXPECT_EQ(services->shown().size(), 8);
    EXPECT_FALSE(shows("services_more"));
    const int twoRows = services->gridHeight();

    configure(Json::array(),
              hidden({"svc_redeem", "svc_card_topup", "svc_withdraw", "svc_to_bank", "svc_invoices", "svc_gift"}));
    ASSERT_TRUE(shows("services_more"));
    EXPECT_EQ(services->gridHeight(), twoRows);
    click(named(services, "services_more"));
    ASSERT_EQ(services->shown().size(), 9);
    // The ninth opens a row of its own, as wide a cell as any, the rest of
    // the row left empty.
    QAbstractButton* first = tile(QStringLiteral("svc_internet"));
    QAbstractButton* ninth = tile(QStringLiteral("svc_saving"));
    ASSERT_NE(ninth, nullptr);
    EXPECT_GT(ninth->mapTo(services, QPoint()).y(),
              tile(QStringLiteral("svc_deposit"))->mapTo(services, QPoint()).y());
    EXPECT_EQ(ninth->mapTo(services, QPoint()).x(), first->mapTo(services, QPoint()).x());
    EXPECT_EQ(ninth->width(), first->width());
    const int threeRows = services->gridHeight();
    EXPECT_GT(threeRows, twoRows + ninth->height() / 2);
    EXPECT_EQ(qobject_cast<QLabel*>(named(services, "services_more_label"))->text(),
              AppLanguage::translate(Tk::services_less));

    click(named(services, "services_more"));
    EXPECT_EQ(services->shown().size(), 8);
    EXPECT_EQ(services->gridHeight(), twoRows);
    EXPECT_EQ(tile(QStringLiteral("svc_saving")), nullptr);
}

TEST_F(ServicesTest, TheRedDotTellsOnlyOfBadgesPastTheEighthTileWhileCollapsed) {
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        const char* name;
        Json order;
        Json badges;
        bool dot;
    };
    const Case cases[] = {
        {"the gift tile is fifteenth", Json::array(), {{"gift", 3}}, true},
        {"the gift tile is first", Json::array({"svc_gift"}), {{"gift", 3}}, false},
        {"a count of 0", Json::array(), {{"gift", 0}, {"invoices", 0}}, false},
        {"a badge among the first eight", Json::array(), {{"deposit", 4}}, false},
        {"the saving tile keeps its own key", Json::array(), {{"svc_saving", 1}}, true},
    };
    for (const Case& c : cases) {
        configure(c.order, Json::object());
        giveBadges(c.badges);
        EXPECT_EQ(shows("services_more_dot"), c.dot) << c.name;
    }
    // Expanding takes the dot away and shows the count on the tile itself.
    configure(Json::array(), Json::object());
    giveBadges({{"gift", 3}});
    click(named(services, "services_more"));
    EXPECT_FALSE(shows("services_more_dot"));
    auto* badge = tile(QStringLiteral("svc_gift"))->findChild<CountBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->count(), 3);
}

TEST_F(ServicesTest, ATapClearsTheBadgeAndSendsItsKeyEvenWhenTheGateRefusesButNothingWithoutAnEntry) {
    backend.on(QStringLiteral("kyc_status"), fake::Reply::json({{"success", true}, {"status", "pending"}}));
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        const char* tile;
        Json badges;
        const char* sent;  // null: nothing
    };
    const Case cases[] = {
        {"svc_deposit", {{"deposit", 2}}, "deposit"},
        {"svc_to_bank", {{"to_bank", 1}}, "to_bank"},
        {"svc_internet", {{"svc_internet", 5}}, "svc_internet"},
        {"svc_request", {{"request", 0}}, "request"},  // an entry of 0 is still an entry
        {"svc_send", {{"deposit", 2}}, nullptr},
    };
    for (const Case& c : cases) {
        giveBadges(c.badges);
        backend.clearRequests();
        services->tapTile(QString::fromLatin1(c.tile));
        // Cleared at once, before any answer.
        if (c.sent) {
            EXPECT_EQ(home->badge(QString::fromLatin1(c.sent)), 0) << c.tile;
        }
        answered();
        EXPECT_EQ(depth(), 1) << c.tile;  // the identity gate said no
        const auto sent = seenSent();
        if (!c.sent) {
            EXPECT_TRUE(sent.isEmpty()) << c.tile;
            continue;
        }
        ASSERT_EQ(sent.size(), 1) << c.tile;
        EXPECT_EQ(sent.front().method, QByteArray("POST"));
        EXPECT_EQ(sent.front().json(), Json({{"service", c.sent}})) << c.tile;
    }
    // The deposit badge untouched by the send tile's tap.
    EXPECT_EQ(home->badge(QStringLiteral("deposit")), 2);
}

TEST_F(ServicesTest, ALockedTileExplainsItselfWithTheTrimmedNoteOrTheFallbackAndNeverOpens) {
    ASSERT_NO_FATAL_FAILURE(open());
    configure(Json::array(), {{"svc_send", {{"locked", true}, {"note", "  Back at noon.  "}}},
                              {"svc_deposit", {{"locked", true}, {"note", "   "}}}});
    giveBadges({{"svc_send", 2}, {"deposit", 1}});
    struct Case {
        const char* tile;
        const char* badgeKey;
        QString body;
    };
    const Case cases[] = {
        {"svc_send", "svc_send", QStringLiteral("Back at noon.")},
        {"svc_deposit", "deposit", AppLanguage::translate(Tk::svc_locked_body)},
    };
    for (const Case& c : cases) {
        QAbstractButton* locked = tile(QString::fromLatin1(c.tile));
        ASSERT_NE(locked, nullptr);
        auto* lock = locked->findChild<QWidget*>(QStringLiteral("service_lock"));
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isVisibleTo(locked));
        backend.clearRequests();
        click(locked);
        QWidget* sheet = top();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->objectName(), QStringLiteral("service_locked_sheet")) << c.tile;
        EXPECT_EQ(named<QLabel>(sheet, "svc_locked_body")->text(), c.body) << c.tile;
        EXPECT_EQ(named<QLabel>(sheet, "svc_locked_title")->text(),
                  AppLanguage::translate(QString::fromLatin1(c.tile)) + QStringLiteral(" · ") +
                      AppLanguage::translate(Tk::svc_locked_title));
        EXPECT_NE(named(sheet, "svc_locked_art"), nullptr);
        // Enter on the focused OK closes it; nothing opened, nothing sent.
        auto* ok = named(sheet, "svc_locked_ok");
        EXPECT_TRUE(ok->hasFocus()) << c.tile;
        QTest::keyClick(ok, Qt::Key_Return);
        settle();
        EXPECT_EQ(depth(), 1) << c.tile;
        answered();
        EXPECT_TRUE(seenSent().isEmpty()) << c.tile;
        EXPECT_GT(home->badge(QString::fromLatin1(c.badgeKey)), 0) << c.tile;
    }
    // An unlocked tile wears no lock.
    EXPECT_FALSE(tile(QStringLiteral("svc_internet"))
                     ->findChild<QWidget*>(QStringLiteral("service_lock"))
                     ->isVisibleTo(tile(QStringLiteral("svc_internet"))));
}

TEST_F(ServicesTest, EveryTileOpensItsOwnPageWithTheSeenMarkItsScreenReads) {
    ASSERT_NO_FATAL_FAILURE(open());
    giveBadges({{"gift", 1}}, {{"gift", "2026-03-01 10:00:00"}});
    configure(Json::array(), Json::object());
    click(named(services, "services_more"));
    using Check = std::function<bool(QWidget*)>;
    auto catalog = [](const char* category) -> Check {
        return [category](QWidget* w) {
            auto* h = qobject_cast<HomeScreen*>(w);
            return h && h->category() == QString::fromLatin1(category) && !h->bestOnly();
        };
    };
    auto is = []<class T>(T*) -> Check { return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; }; };
    const std::pair<const char*, Check> cases[] = {
        {"svc_internet", catalog("internet")},
        {"svc_online", catalog("online")},
        {"svc_mobile", catalog("mobile")},
        {"svc_esim", catalog("esim")},
        {"svc_send", is(static_cast<SendMoneyScreen*>(nullptr))},
        {"svc_merchant", is(static_cast<MerchantFindScreen*>(nullptr))},
        {"svc_request", is(static_cast<RequestMoneyScreen*>(nullptr))},
        {"svc_deposit", is(static_cast<DepositScreen*>(nullptr))},
        {"svc_saving", is(static_cast<SavingsScreen*>(nullptr))},
        {"svc_redeem", is(static_cast<VoucherScreen*>(nullptr))},
        {"svc_card_topup", is(static_cast<CardTopUpScreen*>(nullptr))},
        {"svc_withdraw",
         [](QWidget* w) {
             auto* p = qobject_cast<PayoutScreen*>(w);
             return p && !p->toBank();
         }},
        {"svc_to_bank",
         [](QWidget* w) {
             auto* p = qobject_cast<PayoutScreen*>(w);
             return p && p->toBank();
         }},
        {"svc_invoices",
         [](QWidget* w) {
             auto* s = qobject_cast<InvoicesScreen*>(w);
             return s && !s->seenMark();
         }},
        {"svc_gift",
         [](QWidget* w) {
             auto* s = qobject_cast<GiftScreen*>(w);
             return s && s->seenMark() == QStringLiteral("2026-03-01 10:00:00");
         }},
    };
    for (const auto& [key, check] : cases) {
        QAbstractButton* t = tile(QString::fromLatin1(key));
        ASSERT_NE(t, nullptr) << key;
        // From the keyboard, as a click would, with the touch of a press.
        const int touches = haptics.count(HapticKind::SelectionClick);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Return);
        settle();
        EXPECT_EQ(haptics.count(HapticKind::SelectionClick), touches + 1) << key;
        ASSERT_EQ(depth(), 2) << key;
        EXPECT_TRUE(check(top())) << key;
        nav()->pop();
        settle();
        ASSERT_EQ(depth(), 1) << key;
    }
}

TEST_F(ServicesTest, TheGridGrowsOverItsTimeAndTheArrowTurnsHalfATurn) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto frame = [this](int ms) {
        clock.advance(ms);
        FrameTicker::tickForTesting();
        settle();
    };
    const int collapsed = services->gridHeight();
    EXPECT_EQ(services->arrowTurn(), 0.0);
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    click(named(services, "services_more"));
    frame(0);
    frame(150);
    const int midway = services->gridHeight();
    EXPECT_GT(midway, collapsed);
    EXPECT_GT(services->arrowTurn(), 0.0);
    EXPECT_LT(services->arrowTurn(), 1.0);
    frame(150);
    EXPECT_EQ(services->arrowTurn(), 1.0);
    const int late = services->gridHeight();
    EXPECT_GE(late, midway);
    frame(60);
    const int expanded = services->gridHeight();
    EXPECT_GT(expanded, late);  // the height runs 350 ms, the arrow 300
    frame(100);
    EXPECT_EQ(services->gridHeight(), expanded);
    // Back: the arrow returns and the height goes down again.
    click(named(services, "services_more"));
    frame(0);
    frame(400);
    EXPECT_EQ(services->arrowTurn(), 0.0);
    EXPECT_EQ(services->gridHeight(), collapsed);
}

// In view and at rest the toggle paints when asked and then no more: a paint
// of it that asked for another kept the row repainting at every frame.
TEST_F(ServicesTest, TheToggleInViewAtRestPaintsWhenAskedAndThenNoMore) {
    ASSERT_NO_FATAL_FAILURE(open());
    QWidget* toggle = named(services, "services_more");
    auto* area = qobject_cast<QScrollArea*>(home->dashboard()->findChild<QScrollArea*>());
    ASSERT_NE(area, nullptr);
    area->ensureWidgetVisible(toggle);
    settle();
    ASSERT_FALSE(toggle->visibleRegion().isEmpty());

    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    toggle->installEventFilter(&count);
    toggle->update();
    settle();
    const int asked = count.paints;
    EXPECT_GE(asked, 1);
    for (int i = 0; i < 3; ++i) settle();
    EXPECT_EQ(count.paints, asked);
    toggle->removeEventFilter(&count);
}
