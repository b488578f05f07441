#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account/pin_screens.h"
#include "core/app_language.h"
#include "support/screen_fixture.h"
#include "support/seams.h"
#include "theme/flow_parts.h"
#include "toolkit/biometrics.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/text_direction.h"
#include "toolkit/view.h"
#include "wallet/merchant_find_model.h"
#include "wallet/merchant_find_screen.h"
#include "wallet/merchant_logo.h"
#include "wallet/merchant_pay_model.h"
#include "wallet/merchant_pay_screen.h"

namespace {

const Json kCafe = {
    {"success", true},
    {"merchant", {{"name", "Cafe Baghdad"}, {"city", "Erbil"}, {"logo", ""}}},
    {"kind", "static"},
    {"items",
     {{{"id", 1}, {"name", "Tea"}, {"price_iqd", 1000}}, {{"id", 2}, {"name", "Cake"}, {"price_iqd", 2500}}}},
    {"balance", 20}};
const Json kOpen = {{"success", true}, {"merchant", {{"name", "Erbil Pharmacy"}}}, {"kind", "static"}};

QStringList keysOf(const Json& body) {
    QStringList out;
    for (auto it = body.begin(); it != body.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

}  // namespace

// The pages against the fake backend, signed in with the PIN off, driven by
// keys and clicks; the search's pause waits for the manual clock.
class MerchantScreensTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        biometrics.supported = false;
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        backend.on(QStringLiteral("merchant_find"), [](const fake::RecordedRequest& r) {
            const QString q = r.query(QStringLiteral("q"));
            Json shops = Json::array();
            if (q.isEmpty() || q.startsWith(QLatin1String("caf")))
                shops.push_back({{"code", "M-1"},
                                 {"name", "Cafe Baghdad"},
                                 {"category", "cafe"},
                                 {"city", "Erbil"},
                                 {"logo", "a&b#c%d"}});
            if (q.isEmpty())
                shops.push_back({{"code", "M-2"}, {"name", ""}, {"category", "spaceships"}, {"city", ""}});
            return fake::Reply::json({{"success", true}, {"shops", shops}});
        });
        backend.on(QStringLiteral("merchant_pay_info"), fake::Reply::json(kOpen));
        backend.on(QStringLiteral("merchant_pay"), fake::Reply::json({{"success", true},
                                                                      {"amount_iqd", 5000},
                                                                      {"merchant", {{"name", "Erbil Pharmacy"}}},
                                                                      {"id", 88}}));
        openWindow(homePage(), true);
    }
    template <class Page>
    Page* push(Page* page) {
        nav->push(page);
        settle();
        answered();
        return page;
    }
    void pass(qint64 ms) {
        clock.advance(ms);
        OneShotTimer::fireDueForTesting();
        settle();
    }
    // Answers the confirmation dialog the page showed.
    void confirm(bool yes) {
        QPushButton* b = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] { return (b = named<QPushButton>(nav.get(), yes ? "dialog_confirm" : "dialog_cancel")); }));
        settle();
        MouseClicks::click(b);
        settle();
    }
    Json lastPayBody() const {
        const auto list = backend.requestsFor(QStringLiteral("merchant_pay"));
        return list.isEmpty() ? Json() : list.last().json();
    }
    // The page's error box as shown: a hidden one reads empty.
    static QString shownError(MerchantPayScreen* pay) {
        return pay->errorBox()->isVisibleTo(pay) ? pay->error() : QString();
    }
    QString text(QWidget* root, const char* name) const {
        auto* l = named<QLabel>(root, name);
        return l ? l->text() : QStringLiteral("<none>");
    }

    FakeBiometrics biometrics;
    FakeHaptics haptics;
    Seam biometricsSeam{&Biometrics::setSourceForTesting, &biometrics};
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    Seam fullLimits{&Clock::setLimitScaleForTesting, 1.0, -1.0};
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Reset language{&AppLanguage::resetForTesting};
};

TEST_F(MerchantScreensTest, TheKeyboardFindsAShopPaysItAndTheDoneButtonClosesBoth) {
    QPointer<MerchantFindScreen> find = push(new MerchantFindScreen);
    EXPECT_EQ(focusedName(), "merchant_query");
    EXPECT_EQ(backend.count(QStringLiteral("merchant_find")), 1);
    EXPECT_EQ(named<SectionTitle>(find, "merchant_heading")->text(), "Shops you paid before");

    // The rows: the category and the city, no subtitle for an unknown
    // category without a city, "A" for a shop without a name.
    QWidget* first = named(find, "merchant_shop_0");
    QWidget* second = named(find, "merchant_shop_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text(first, "merchant_subtitle"), "Café · Erbil");
    EXPECT_FALSE(named<QLabel>(second, "merchant_subtitle")->isVisible());
    EXPECT_EQ(named<MerchantLogo>(second, "merchant_logo")->sign(), "A");
    // The logo key travels as one encoded value.
    const QString url = named<MerchantLogo>(first, "merchant_logo")->url();
    EXPECT_TRUE(url.contains(QLatin1String("action=merchant_logo&k=a%26b%23c%25d"))) << url.toStdString();
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("merchant_logo")) == 1; }));
    EXPECT_EQ(backend.requestsFor(QStringLiteral("merchant_logo"))[0].query(QStringLiteral("k")), "a&b#c%d");

    type(QStringLiteral("cafes"));
    pass(MerchantFindModel::kPauseMs - 1);
    EXPECT_EQ(backend.count(QStringLiteral("merchant_find")), 1);
    pass(1);
    answered();
    ASSERT_EQ(backend.count(QStringLiteral("merchant_find")), 2);
    EXPECT_EQ(backend.requestsFor(QStringLiteral("merchant_find"))[1].query(QStringLiteral("q")), "cafes");
    EXPECT_EQ(named<SectionTitle>(find, "merchant_heading")->text(), "Shops");

    // Tab past the clear button to the shop; Enter opens its payment.
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "merchant_clear");
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "merchant_shop_0");
    key(Qt::Key_Return);
    QPointer<MerchantPayScreen> pay = waitForTop<MerchantPayScreen>();
    ASSERT_TRUE(pay);
    answered();
    EXPECT_EQ(backend.requestsFor(QStringLiteral("merchant_pay_info"))[0].query(QStringLiteral("code")), "M-1");
    EXPECT_EQ(focusedName(), "merchant_amount");  // no item list
    type(QStringLiteral("5000"));
    EXPECT_EQ(pay->model()->payLabel(), "Pay · 5,000 IQD");
    key(Qt::Key_Return);
    confirm(true);
    answered();
    ASSERT_EQ(backend.count(QStringLiteral("merchant_pay")), 1);
    // No note and no items: only the code and the amount go.
    EXPECT_EQ(keysOf(lastPayBody()), (QStringList{"code", "amount_iqd"}));
    EXPECT_EQ(lastPayBody()["amount_iqd"], 5000);
    ASSERT_EQ(pay->model()->shown(), MerchantPayModel::Shown::Done);
    EXPECT_EQ(text(pay, "merchant_paid_amount"), "5,000 IQD");
    EXPECT_EQ(text(pay, "merchant_paid_line"), QString::fromUtf8("Erbil Pharmacy · \u2066#88\u2069"));
    EXPECT_EQ(haptics.count(HapticKind::HeavyImpact), 1);
    EXPECT_EQ(focusedName(), "merchant_done");
    key(Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return !pay && !find; }));
    EXPECT_EQ(backend.count(QStringLiteral("merchant_pay")), 1);
}

// The amount field keeps digits only, grouped; more than the wallet holds
// is refused before the confirmation, and nothing goes.
TEST_F(MerchantScreensTest, TheAmountTakesDigitsGroupedAndNoMoreThanTheWallet) {
    Json open = kOpen;
    open["balance"] = 100;  // 131,000 IQD at the default rate
    backend.on(QStringLiteral("merchant_pay_info"), fake::Reply::json(open));
    QPointer<MerchantPayScreen> pay = push(new MerchantPayScreen(QStringLiteral("M-1")));
    ASSERT_EQ(focusedName(), "merchant_amount");
    type(QStringLiteral("x300000"));
    EXPECT_EQ(named<QLineEdit>(pay, "merchant_amount")->text(), "300,000");
    EXPECT_EQ(pay->model()->payLabel(), "Pay · 300,000 IQD");
    key(Qt::Key_Return);
    EXPECT_EQ(shownError(pay), "Too high. The maximum is 131,000 IQD");
    EXPECT_EQ(named<QPushButton>(nav.get(), "dialog_confirm"), nullptr);
    EXPECT_FALSE(pay->model()->isBusy());
    // Within the wallet it goes on to the confirmation as before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("131000"));
    EXPECT_EQ(named<QLineEdit>(pay, "merchant_amount")->text(), "131,000");
    key(Qt::Key_Return);
    confirm(true);
    answered();
    ASSERT_EQ(backend.count(QStringLiteral("merchant_pay")), 1);
    EXPECT_EQ(lastPayBody()["amount_iqd"], 131000);
}

TEST_F(MerchantScreensTest, LeavingThePaymentOtherwiseKeepsTheSearch) {
    QPointer<MerchantFindScreen> find = push(new MerchantFindScreen);
    click(named(find, "merchant_shop_0"));
    QPointer<MerchantPayScreen> pay = waitForTop<MerchantPayScreen>();
    ASSERT_TRUE(pay);
    answered();
    key(Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !pay; }));
    settle();
    ASSERT_TRUE(find);
    EXPECT_EQ(top<MerchantFindScreen>(), find.data());
    EXPECT_TRUE(named(find, "merchant_shop_1"));
}

TEST_F(MerchantScreensTest, ACartIsPaidOnceAndAPriceChangeReloadsIt) {
    backend.on(QStringLiteral("merchant_pay_info"), fake::Reply::json(kCafe));
    QPointer<MerchantPayScreen> pay = push(new MerchantPayScreen(QStringLiteral("M-1")));
    EXPECT_EQ(focusedName(), "merchant_plus_1");
    EXPECT_FALSE(named(pay, "merchant_minus_1")->isVisible());
    click(named(pay, "merchant_plus_2"));
    click(named(pay, "merchant_plus_1"));
    click(named(pay, "merchant_plus_1"));
    EXPECT_TRUE(named(pay, "merchant_minus_1")->isVisible());
    EXPECT_FALSE(named(pay, "merchant_amount")->isVisible());
    EXPECT_EQ(text(pay, "merchant_total"), "4,500 IQD");
    EXPECT_EQ(text(pay, "merchant_wallet"), "26,200 IQD");  // 20 dollars at the default 1310

    backend.once(QStringLiteral("merchant_pay"),
                 fake::Reply::json({{"success", false}, {"status", 409}, {"message", "Prices changed."}}));
    Json moved = kCafe;
    moved["items"][0]["price_iqd"] = 1250;
    backend.on(QStringLiteral("merchant_pay_info"), fake::Reply::json(moved));
    // Two quick clicks: one question, one request.
    auto* button = named(pay, "merchant_pay");
    MouseClicks::firstClick(button);
    MouseClicks::clickAgain(35);
    confirm(true);
    answered();
    ASSERT_EQ(backend.count(QStringLiteral("merchant_pay")), 1);
    const Json body = lastPayBody();
    EXPECT_EQ(keysOf(body), (QStringList{"code", "amount_iqd", "items"}));
    EXPECT_EQ(body["items"], Json::parse(R"([{"item_id":2,"qty":1},{"item_id":1,"qty":2}])"));
    EXPECT_EQ(backend.count(QStringLiteral("merchant_pay_info")), 2);
    EXPECT_TRUE(pay->model()->cart().empty());
    EXPECT_EQ(shownError(pay), "Prices changed.");
    EXPECT_TRUE(named(pay, "merchant_amount")->isVisible());
    EXPECT_EQ(text(named(pay, "merchant_item_1"), "merchant_item_price"), "1,250 IQD");
    EXPECT_TRUE(named(pay, "merchant_pay")->isEnabled());
}

TEST_F(MerchantScreensTest, ANoOrARefusedPinSendsNothing) {
    ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok());
    QPointer<MerchantPayScreen> pay = push(new MerchantPayScreen(QStringLiteral("M-3")));
    EXPECT_EQ(focusedName(), "merchant_amount");
    type(QStringLiteral("12 5,00"));
    EXPECT_EQ(pay->model()->payLabel(), "Pay · 12,500 IQD");
    key(Qt::Key_Return);
    confirm(false);
    EXPECT_EQ(focusedName(), "merchant_amount");
    EXPECT_FALSE(top<EnterPinScreen>());
    key(Qt::Key_Return);
    confirm(true);
    ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; }));
    settle();
    nav->pop();
    ASSERT_TRUE(spinUntil([&] { return !pay->model()->isBusy(); }));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("merchant_pay")), 0);
    EXPECT_EQ(top<MerchantPayScreen>(), pay.data());
    EXPECT_EQ(shownError(pay), "");
}

TEST_F(MerchantScreensTest, AFixedChargePaysTheAmountItShows) {
    backend.on(QStringLiteral("merchant_pay_info"),
               fake::Reply::json({{"success", true},
                                  {"merchant", {{"name", "Zain"}}},
                                  {"kind", "dynamic"},
                                  {"charge",
                                   {{"amount_iqd", 2500.6},
                                    {"amount", 1.909},
                                    {"note", "December"},
                                    {"items", {{{"qty", 2}, {"name", "Line"}, {"price_iqd", 1250.3}}}}}}}));
    backend.on(
        QStringLiteral("merchant_pay"),
        fake::Reply::json({{"success", true}, {"amount_iqd", 2500}, {"merchant", {{"name", "Zain"}}}, {"id", 5}})
            .delayed(150));
    QPointer<MerchantPayScreen> pay = push(new MerchantPayScreen(QStringLiteral("M-2")));
    // The whole dinars of 2,500.6, as sent; a line's sum is only shown, rounded.
    EXPECT_EQ(text(pay, "merchant_charge_amount"), "2,500 IQD");
    EXPECT_EQ(text(pay, "merchant_charge_usd"), "≈ $1.91");
    EXPECT_EQ(text(pay, "merchant_charge_note"), "December");
    EXPECT_EQ(text(pay, "merchant_charge_line"), "2 × " + TextDirection::isolate("Line"));
    EXPECT_EQ(text(pay, "merchant_charge_line_sum"), "2,501");
    EXPECT_FALSE(named(pay, "merchant_open")->isVisible());
    key(Qt::Key_Return);
    confirm(true);
    // A payment on its way keeps its page: back waits for the answer.
    ASSERT_TRUE(spinUntil([&] { return pay->model()->isSending(); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(top<MerchantPayScreen>(), pay.data());
    answered();
    EXPECT_EQ(keysOf(lastPayBody()), (QStringList{"code", "amount_iqd"}));
    EXPECT_EQ(lastPayBody()["amount_iqd"], 2500);
    EXPECT_EQ(pay->model()->shown(), MerchantPayModel::Shown::Done);
}

TEST_F(MerchantScreensTest, TheTextsFollowTheStoredLanguage) {
    QPointer<MerchantFindScreen> find = push(new MerchantFindScreen);
    EXPECT_EQ(find->titleLabel()->text(), "Send to a shop");
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    Toolkit::redrawAll();
    settle();
    EXPECT_EQ(find->titleLabel()->text(), QString::fromUtf8("إرسال إلى متجر"));
    EXPECT_EQ(named<QLineEdit>(find, "merchant_query")->placeholderText(),
              QString::fromUtf8("اسم المتجر أو الهاتف أو الرقم"));
    EXPECT_EQ(text(named(find, "merchant_shop_0"), "merchant_subtitle"), QString::fromUtf8("مقهى · Erbil"));
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("de"))).ok());
    Toolkit::redrawAll();
    EXPECT_EQ(find->titleLabel()->text(), "Send to a shop");  // a language without a table: English
}
