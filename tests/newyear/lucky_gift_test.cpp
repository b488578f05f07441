// The lucky gift: its states, the spin that always runs its five seconds,
// the identity check and the code's way to the voucher page.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <stdexcept>

#include "account/kyc_screen.h"
#include "core/app_language.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "modes/views/new_year_code_box.h"
#include "modes/views/new_year_gift_model.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_text.h"
#include "new_year_fixture.h"
#include "toolkit/completion.h"
#include "wallet/voucher_model.h"
#include "wallet/voucher_screen.h"

using Luck = LuckyGiftModel::Luck;

namespace {

class FakeGiftSource : public LuckyGiftSource {
public:
    ApiResult status = {{"success", true}, {"status", "pending"}};
    int kycAsks = 0;
    int refreshes = 0;
    std::function<void()> onRefresh;
    // The canned answer goes through the reader, as the real source's does.
    QCoro::Task<KycStatusAnswer> kycStatus() override {
        ++kycAsks;
        co_return readKycStatus(status);
    }
    QCoro::Task<> refreshEvent() override {
        ++refreshes;
        if (onRefresh) onRefresh();
        co_return;
    }
};

struct Claimed {
    const char* name;
    const char* answer;  // JSON; nullptr: the claim throws
    Luck state;
    const char* text;  // the failed or verify text key
    bool retry;
    const char* code;  // the usable code, or nullptr
};

void PrintTo(const Claimed& c, std::ostream* os) { *os << c.name; }

}  // namespace

class LuckyGiftTest : public NewYearTest {
protected:
    // A model whose claim answers `answer` at once (or throws when empty).
    LuckyGiftModel* model(std::optional<Json> answer, FakeGiftSource** source = nullptr) {
        auto fake = std::make_unique<FakeGiftSource>();
        if (source) *source = fake.get();
        auto* m = new LuckyGiftModel(
            [answer]() -> QCoro::Task<NewYearClaimAnswer> {
                if (!answer) throw std::runtime_error("gone");
                co_return readNewYearClaim(*answer);
            },
            {[this]() -> QCoro::Task<> {
                ++wizards;
                co_return;
            }},
            std::move(fake), &owner);
        return m;
    }
    // Runs the spin's five seconds.
    void spin() {
        settle();
        advance(LuckyGiftModel::kSpinMs, 500);
    }
    void status(fake::Json answer) {
        answerStatus(std::move(answer));
        waitFor(NewYearEvent::refresh());
    }
    QObject owner;
    int wizards = 0;
};

class LuckyGiftClaimTest : public LuckyGiftTest, public ::testing::WithParamInterface<Claimed> {};

TEST_P(LuckyGiftClaimTest, TheAnswerDecidesTheState) {
    const Claimed& c = GetParam();
    LuckyGiftModel* m = model(c.answer ? std::optional<Json>(Json::parse(c.answer)) : std::nullopt);
    ASSERT_EQ(m->state(), Luck::Ready);
    m->go();
    EXPECT_EQ(m->state(), Luck::Spinning);
    spin();
    EXPECT_EQ(LuckyGiftModel::name(m->state()), LuckyGiftModel::name(c.state));
    if (c.state == Luck::Failed) {
        EXPECT_STREQ(m->failedText().name, c.text);
        EXPECT_EQ(m->offersRetry(), c.retry);
    }
    if (c.state == Luck::Verify) {
        EXPECT_STREQ(m->verifyText().name, c.text);
        EXPECT_EQ(m->offersVerify(), c.retry);
    }
    EXPECT_EQ(m->voucherCode(), c.code ? std::optional<QString>(QString::fromLatin1(c.code)) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    , LuckyGiftClaimTest,
    ::testing::Values(
        Claimed{"Won", R"({"success": true, "voucher": {"code": " NY-5000-AB ", "amount_iqd": 5000}})", Luck::Won,
                nullptr, false, "NY-5000-AB"},
        Claimed{"WonWithoutAVoucher", R"({"success": true, "amount_iqd": 2500})", Luck::Won, nullptr, false,
                nullptr},
        Claimed{"ClaimedBeforeWithItsCode", R"({"success": false, "code": "claimed", "voucher": {"code": "C-1"}})",
                Luck::Won, nullptr, false, "C-1"},
        Claimed{"ClaimedBeforeWithoutACode", R"({"success": false, "code": "claimed"})", Luck::Failed,
                "ny_luck_claimed", false, nullptr},
        Claimed{"ClaimedBeforeCodeUsed",
                R"({"success": false, "code": "claimed", "voucher": {"code": "C-1", "used": true}})", Luck::Failed,
                "ny_luck_claimed", false, nullptr},
        Claimed{"IdentityPending", R"({"success": false, "code": "kyc_required", "kyc_status": "pending"})",
                Luck::Verify, "ny_kyc_pending", false, nullptr},
        Claimed{"IdentityNeeded", R"({"success": false, "code": "kyc_required"})", Luck::Verify, "ny_kyc_needed",
                true, nullptr},
        Claimed{"NotEligible", R"({"success": false, "code": "not_eligible", "message": "No."})", Luck::Failed,
                "ny_luck_not_eligible", false, nullptr},
        Claimed{"Closed", R"({"success": false, "code": "closed"})", Luck::Failed, "ny_luck_closed", false,
                nullptr},
        Claimed{"UnknownCode", R"({"success": false, "code": "later"})", Luck::Failed, "ny_luck_error", false,
                nullptr},
        Claimed{"NoConnection",
                R"({"success": false, "message": "Cannot connect to server. Check your internet connection."})",
                Luck::Failed, "ny_luck_error", true, nullptr},
        Claimed{"ClaimThrew", nullptr, Luck::Failed, "ny_luck_error", true, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LuckyGiftTest, TheGiftStartsAtTheIdentityCheckOnlyWhenItWaitsForOne) {
    struct Start {
        fake::Json status;
        Luck state;
    };
    const Start cases[] = {
        {{{"gift_open", true}, {"needs_kyc", true}, {"kyc_status", "pending"}}, Luck::Verify},
        {{{"gift_open", true}, {"needs_kyc", true}, {"claimed", true}}, Luck::Ready},
        {{{"gift_open", false}, {"needs_kyc", true}}, Luck::Ready},
        {{{"gift_open", true}, {"eligible", true}}, Luck::Ready},
    };
    for (const Start& c : cases) {
        status(c.status);
        LuckyGiftModel* m = model(Json{{"success", true}});
        EXPECT_EQ(LuckyGiftModel::name(m->state()), LuckyGiftModel::name(c.state)) << c.status.dump();
    }
}

// However fast the server answers, the spin runs five seconds; a slow
// answer holds it until it comes. One press, one claim.
TEST_F(LuckyGiftTest, TheSpinLastsFiveSecondsAtLeast) {
    auto answer = std::make_shared<Toolkit::Completion<Json>>();
    int claims = 0;
    auto* m = new LuckyGiftModel(
        [answer, &claims]() -> QCoro::Task<NewYearClaimAnswer> {
            ++claims;
            const Json given = co_await Toolkit::awaitCompletion(answer);
            co_return readNewYearClaim(given);
        },
        {}, std::make_unique<FakeGiftSource>(), &owner);
    m->go();
    m->go();
    EXPECT_EQ(claims, 1);
    advance(200, 100);
    answer->complete(Json{{"success", true}, {"amount_iqd", 5000}});
    settle();
    advance(4700, 100);
    EXPECT_EQ(m->state(), Luck::Spinning);
    advance(100, 100);
    EXPECT_EQ(m->state(), Luck::Won);
    EXPECT_EQ(claims, 1);
    EXPECT_DOUBLE_EQ(m->amountIqd(), 5000);
    EXPECT_EQ(sounds->assets(), QStringList{"sounds/chimes.wav"});

    auto late = std::make_shared<Toolkit::Completion<Json>>();
    auto* slow = new LuckyGiftModel(
        [late]() -> QCoro::Task<NewYearClaimAnswer> {
            const Json given = co_await Toolkit::awaitCompletion(late);
            co_return readNewYearClaim(given);
        },
        {}, std::make_unique<FakeGiftSource>(), &owner);
    slow->go();
    advance(9000, 500);
    EXPECT_EQ(slow->state(), Luck::Spinning);
    late->complete(Json{{"success", false}, {"code", "closed"}});
    settle();
    EXPECT_EQ(slow->state(), Luck::Failed);
}

// Retry only after the client's own failure; it claims again.
TEST_F(LuckyGiftTest, ARetryClaimsAgain) {
    int claims = 0;
    auto* m = new LuckyGiftModel(
        [&claims]() -> QCoro::Task<NewYearClaimAnswer> {
            ++claims;
            if (claims == 1) co_return readNewYearClaim(Json{{"success", false}, {"message", "Cannot connect."}});
            co_return readNewYearClaim(
                Json{{"success", true}, {"voucher", {{"code", "NY-1"}, {"amount_iqd", 10000}}}});
        },
        {}, std::make_unique<FakeGiftSource>(), &owner);
    m->go();
    spin();
    ASSERT_EQ(m->state(), Luck::Failed);
    ASSERT_TRUE(m->offersRetry());
    m->go();
    spin();
    EXPECT_EQ(m->state(), Luck::Won);
    EXPECT_EQ(claims, 2);
    EXPECT_DOUBLE_EQ(m->amountIqd(), 10000);  // the voucher's, as the answer has none
}

// The wizard closes; the status and the event are read again, and a gift
// now open to the account is ready.
TEST_F(LuckyGiftTest, TheIdentityCheckLeadsBackToTheGift) {
    status({{"gift_open", true}, {"needs_kyc", true}, {"kyc_status", "none"}});
    FakeGiftSource* source = nullptr;
    LuckyGiftModel* m = model(Json{{"success", true}}, &source);
    ASSERT_EQ(m->state(), Luck::Verify);
    ASSERT_TRUE(m->offersVerify());
    source->status = {{"success", true}, {"status", "pending"}};
    source->onRefresh = [this] { status({{"gift_open", true}, {"needs_kyc", true}, {"kyc_status", "pending"}}); };
    m->verify();
    settle();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(source->kycAsks, 1);
    EXPECT_EQ(KycState::status().value(), "pending");
    EXPECT_EQ(m->state(), Luck::Verify);
    EXPECT_STREQ(m->verifyText().name, "ny_kyc_pending");
    EXPECT_FALSE(m->offersVerify());
    m->verify();  // nothing to press while it is pending
    settle();
    EXPECT_EQ(wizards, 1);

    status({{"gift_open", true}, {"needs_kyc", true}, {"kyc_status", "none"}});
    LuckyGiftModel* again = model(Json{{"success", true}}, &source);
    source->status = {{"success", true}, {"status", "approved"}};
    source->onRefresh = [this] { status({{"gift_open", true}, {"eligible", true}, {"kyc_status", "approved"}}); };
    again->verify();
    settle();
    EXPECT_EQ(again->state(), Luck::Ready);
    EXPECT_EQ(KycState::status().value(), "approved");
}

TEST(LuckyGiftAmount, WholeDinarsInGroupsOfThree) {
    const std::pair<double, const char*> cases[] = {{1234567.4, "1,234,567 IQD"}, {0, "0 IQD"},
                                                    {999.5, "1,000 IQD"},         {100, "100 IQD"},
                                                    {1000, "1,000 IQD"},          {std::nan(""), "0 IQD"},
                                                    {-2500, "-2,500 IQD"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(LuckyGiftModel::iqd(amount), QString::fromUtf8(text)) << amount;
}

class LuckyGiftScreenTest : public NewYearTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NewYearTest::SetUp());
        answerStatus(giftWaiting());
        waitFor(NewYearEvent::refresh());
        openRoot();
        screen = new LuckyGiftScreen;
        nav->push(screen);
        settle();
    }
    QWidget* find(const char* name) const { return screen ? named<QWidget>(screen, name) : nullptr; }
    QPointer<LuckyGiftScreen> screen;
};

// The page claims, spins, shows the amount and code; "use it now" closes it
// and opens the voucher page with the code, and its close reads the event.
TEST_F(LuckyGiftScreenTest, TheWonCodeGoesToTheVoucherPage) {
    backend.on(QStringLiteral("newyear_gift_claim"),
               fake::Reply::json({{"success", true},
                                  {"code", "claimed"},
                                  {"amount_iqd", 25000},
                                  {"voucher", {{"code", "NY-25000-QX7K"}, {"used", false}}}}));
    EXPECT_EQ(screen->giftView()->mainButton(), find("ny_luck"));
    EXPECT_EQ(QApplication::focusWidget(), find("ny_luck"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    auto* text = qobject_cast<QLabel*>(find("ny_luck_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), AppLanguage::translate(Tk::ny_luck_spin));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("newyear_gift_claim")), 1);
    EXPECT_EQ(backend.requestsFor(QStringLiteral("newyear_gift_claim")).first().json(),
              fake::Json({{"voucher", "1"}}));
    advance(LuckyGiftModel::kSpinMs, 500);
    auto* amount = qobject_cast<NewYearGradientText*>(find("ny_luck_amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "25,000 IQD");
    // The keyboard went with the gift through the spin to its main button.
    EXPECT_EQ(QApplication::focusWidget(), find("ny_voucher_use"));
    auto* box = qobject_cast<NewYearCodeBox*>(find("ny_voucher_code"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->code(), "NY-25000-QX7K");
    EXPECT_FALSE(box->isCompact());
    const int asks = statusAsks();
    click(find("ny_voucher_use"));
    auto* voucher = qobject_cast<VoucherScreen*>(nav->currentWidget());
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->model()->code(), "NY-25000-QX7K");
    EXPECT_TRUE(!screen);
    EXPECT_EQ(nav->depth(), 2);
    answered();
    EXPECT_EQ(statusAsks(), asks);
    nav->pop();
    settle();
    answered();
    EXPECT_EQ(statusAsks(), asks + 1);
}

// The verify button pushes the real identity wizard; its close reads the
// status again.
TEST_F(LuckyGiftScreenTest, VerifyOpensTheIdentityWizard) {
    backend.on(QStringLiteral("newyear_gift_claim"),
               fake::Reply::json({{"success", false}, {"code", "kyc_required"}, {"kyc_status", "none"}}));
    backend.on(QStringLiteral("kyc_status"), fake::Reply::json({{"success", true}, {"status", "pending"}}));
    click(find("ny_luck"));
    answered();
    advance(LuckyGiftModel::kSpinMs, 500);
    ASSERT_NE(find("ny_kyc_verify"), nullptr);
    click(find("ny_kyc_verify"));
    ASSERT_NE(waitForTop<KycScreen>(), nullptr);
    nav->pop();
    settle();
    answered();
    EXPECT_EQ(nav->currentWidget(), screen.data());
    EXPECT_EQ(KycState::status().value(), "pending");
    // The event now has the account eligible: the gift is ready to open.
    EXPECT_EQ(find("ny_kyc_verify"), nullptr);
    EXPECT_NE(find("ny_luck"), nullptr);
    QTest::keyClick(screen, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(!screen);
}

// On a short window the page scrolls so that the won state's button shows.
TEST_F(LuckyGiftScreenTest, TheWonButtonIsScrolledIntoView) {
    backend.on(
        QStringLiteral("newyear_gift_claim"),
        fake::Reply::json({{"success", true}, {"amount_iqd", 5000}, {"voucher", {{"code", "NY-5000-AB"}}}}));
    nav->resize(440, 480);
    settle();
    click(find("ny_luck"));
    answered();
    advance(LuckyGiftModel::kSpinMs, 500);
    settle();
    QWidget* use = find("ny_voucher_use");
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(shownInItsScrollArea(use));
}

// At 440 x 700 the won state with its code is taller than the window: the
// page scrolls, its close button stays in sight wherever it is scrolled, and
// OK shows as the main button does, reachable by a click.
TEST_F(LuckyGiftScreenTest, TheWonPageKeepsItsCloseButtonAndOkInReach) {
    backend.on(
        QStringLiteral("newyear_gift_claim"),
        fake::Reply::json({{"success", true}, {"amount_iqd", 5000}, {"voucher", {{"code", "NY-5000-AB"}}}}));
    nav->resize(440, 700);
    settle();
    click(find("ny_luck"));
    answered();
    advance(LuckyGiftModel::kSpinMs, 500);
    settle();
    QWidget* ok = find("svc_locked_ok");
    QWidget* shut = find("ny_close_page");
    ASSERT_TRUE(ok && shut);
    QScrollArea* scroll = nullptr;
    for (QScrollArea* s : nav->findChildren<QScrollArea*>(QStringLiteral("route_scroll")))
        if (s->isAncestorOf(screen)) scroll = s;
    ASSERT_NE(scroll, nullptr);
    const auto inSight = [&](QWidget* w) {
        return scroll->viewport()->rect().contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(shownInItsScrollArea(find("ny_voucher_use")));
    EXPECT_TRUE(inSight(ok));
    EXPECT_TRUE(inSight(shut));
    for (const int value :
         {0, scroll->verticalScrollBar()->maximum() / 2, scroll->verticalScrollBar()->maximum()}) {
        SCOPED_TRACE(value);
        scroll->verticalScrollBar()->setValue(value);
        settle();
        EXPECT_TRUE(inSight(shut));
    }
    click(ok);
    EXPECT_TRUE(spinUntil([&] { return !screen; }));
}
