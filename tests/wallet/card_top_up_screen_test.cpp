// The card top-up screen against the fake backend, driven from the
// keyboard: the request body, one request and one PIN prompt for a double
// press, the search shown at least five seconds, refusals, no internet, and
// capture protection off however the screen closes.
#include "wallet/card_top_up_screen.h"

#include <QLineEdit>
#include <QSignalSpy>

#include "cards_fixture.h"
#include "core/connectivity_service.h"
#include "core/screen_capture.h"
#include "support/fake_link.h"
#include "support/mouse_clicks.h"
#include "support/print_to.h"
#include "theme/flow_parts.h"
#include "theme/step_flow_page.h"
#include "wallet/bank_card_face.h"
#include "wallet/card_search_dialog.h"
#include "wallet/card_top_up_model.h"

namespace {}  // namespace

class TopUpTest : public CardsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CardsTest::SetUp());
        captureHook.emplace(&SecureScreen::setHookForTesting,
                            [this](bool protect) { captures.push_back(protect); });
        nav->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    }
    void TearDown() override {
        captureHook.reset();
        CardsTest::TearDown();
    }
    CardTopUpScreen* openTopUp() {
        page = new CardTopUpScreen;
        nav->push(page);
        settle();
        return page;
    }
    QLineEdit* field(const char* name) const { return named<QLineEdit>(page, name); }
    // The test card and `amount` from the keyboard, up to the review.
    void fillIn(const QString& cvv = QStringLiteral("123"), const QString& amount = QStringLiteral("13100")) {
        ASSERT_EQ(focused(), field("ctop_number"));
        type(QStringLiteral("9640123456789012"));
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), field("ctop_expiry"));
        type(QStringLiteral("1225"));
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), field("ctop_cvv"));
        type(cvv);
        key(Qt::Key_Return);
        ASSERT_EQ(page->model()->step(), 1);
        ASSERT_EQ(focused(), page->findChild<QLineEdit*>(QStringLiteral("flow_amount")));
        type(amount);
        key(Qt::Key_Return);
        ASSERT_EQ(page->model()->step(), 2);
    }
    void answerWith(const Json& body) { backend.on(QStringLiteral("card_topup"), fake::Reply::json(body)); }
    QString notice() const {
        if (page)
            for (FlowNotice* n : page->findChildren<FlowNotice*>())
                if (n->isVisible()) return n->text();
        return {};
    }
    bool noticeInView() const {
        for (FlowNotice* n : page->findChildren<FlowNotice*>())
            if (n->isVisible()) return n->visibleRegion().boundingRect() == n->rect();
        return false;
    }
    bool searching() const { return nav->findChild<CardSearchDialog*>() != nullptr; }
    QString successText(const char* name) const {
        auto* l = nav->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }

    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
    Reset connectivityReset{&ConnectivityService::resetForTesting};
    std::vector<bool> captures;
    std::optional<Seam> captureHook;
    QPointer<CardTopUpScreen> page;
};

TEST_F(TopUpTest, FromTheKeyboardOnePinPromptOneRequestAndTheSearchUpFiveSeconds) {
    usePin();
    answerWith({{"success", true}, {"last4", "9012"}});
    openTopUp();
    fillIn();
    EXPECT_EQ(field("ctop_number")->text(), QStringLiteral("9640 1234 5678 9012"));
    EXPECT_EQ(field("ctop_expiry")->text(), QStringLiteral("12/25"));
    EXPECT_EQ(field("ctop_cvv")->echoMode(), QLineEdit::Password);
    const ZelBankCard* preview = named<ZelBankCard>(page, "ctop_preview");
    EXPECT_EQ(preview->numberLine(), QStringLiteral("9640 1234 5678 9012"));
    EXPECT_EQ(preview->expiryText(), QStringLiteral("12/25"));
    EXPECT_EQ(preview->cvvText(), QStringLiteral("•••"));

    // A double press: one prompt.
    MouseClicks::doubleClick(page->nextButton());
    MouseClicks::clickAgain(60);
    ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; }));
    settle();
    EXPECT_EQ(nav->findChildren<EnterPinScreen*>().size(), 1);
    enterPin();
    ASSERT_TRUE(spinUntil([&] { return searching(); }));
    clock.advance(1000);
    answered();
    ASSERT_EQ(backend.count(QStringLiteral("card_topup")), 1);
    const Json body = backend.requestsFor(QStringLiteral("card_topup")).first().json();
    EXPECT_EQ(
        body,
        (Json{{"card_number", "9640123456789012"}, {"expiry", "12/25"}, {"cvv", "123"}, {"amount_iqd", 13100}}));
    EXPECT_TRUE(body["amount_iqd"].is_number_integer());

    pass(3);  // 4 s since the press
    EXPECT_TRUE(searching());
    EXPECT_EQ(successText("success_title"), QString());
    pass(1);
    EXPECT_FALSE(searching());
    ASSERT_TRUE(spinUntil([&] { return !successText("success_title").isEmpty(); }));
    EXPECT_TRUE(successText("success_amount").contains(QStringLiteral("13,100 IQD")));
    EXPECT_EQ(successText("success_subtitle"), QStringLiteral("Tovira •••• 9012"));
    // The form is empty again, on the card step.
    EXPECT_EQ(page->model()->step(), 0);
    for (const char* name : {"ctop_number", "ctop_expiry", "ctop_cvv", "flow_amount"}) {
        QLineEdit* f = page->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_EQ(f->text(), QString()) << name;
        EXPECT_FALSE(f->isUndoAvailable()) << name << ": undo brings the detail back";
    }
    EXPECT_EQ(backend.count(QStringLiteral("card_topup")), 1);
}

TEST_F(TopUpTest, AWrongCardGoesBackToTheCardWithTheTriesLeftAndTheCvvEmptied) {
    answerWith({{"success", false}, {"code", "card_wrong"}, {"tries_left", 2}, {"message", "Wrong card."}});
    openTopUp();
    fillIn(QStringLiteral("321"));
    key(Qt::Key_Return);
    answered();
    pass(5);
    EXPECT_FALSE(searching());
    EXPECT_EQ(page->model()->step(), 0);
    EXPECT_EQ(notice(), QStringLiteral("Wrong card.\nTries left: 2"));
    EXPECT_TRUE(noticeInView()) << "the text lies below the fold";
    EXPECT_EQ(field("ctop_number")->text(), QStringLiteral("9640 1234 5678 9012"));
    EXPECT_EQ(field("ctop_expiry")->text(), QStringLiteral("12/25"));
    EXPECT_EQ(field("ctop_cvv")->text(), QString());
    EXPECT_EQ(focused(), field("ctop_cvv")) << "the field to type again";
}

TEST_F(TopUpTest, OfflineSaysSoAndSendsNothing) {
    openTopUp();
    fillIn();
    link->up = false;
    ConnectivityService::resetForTesting();
    key(Qt::Key_Return);
    answered();
    EXPECT_EQ(notice(), AppLanguage::translate(Tk::no_internet_connection_detail));
    EXPECT_EQ(backend.count(QStringLiteral("card_topup")), 0);
    EXPECT_FALSE(searching());
    EXPECT_EQ(top<CardTopUpScreen>(), page.data());
    EXPECT_FALSE(page->model()->busy());
}

TEST_F(TopUpTest, CaptureProtectionIsOffOnceTheScreenClosesAlsoMidSend) {
    for (const bool midSend : {false, true}) {
        captures.clear();
        answerWith({{"success", true}, {"last4", "9012"}});
        openTopUp();
        EXPECT_EQ(SecureScreen::count(), 1);
        if (!midSend) {
            key(Qt::Key_Escape);
        } else {
            fillIn();
            key(Qt::Key_Return);
            ASSERT_TRUE(spinUntil([&] { return searching(); }));
            // Only a session end takes the screen away now.
            nav->pushAndRemoveAll(homePage());
            settle();
        }
        EXPECT_TRUE(page.isNull()) << midSend;
        EXPECT_EQ(SecureScreen::count(), 0) << midSend;
        EXPECT_EQ(captures, (std::vector<bool>{true, false})) << midSend;
        answered();
        pass(5);
        EXPECT_FALSE(searching()) << midSend;
        EXPECT_EQ(successText("success_title"), QString()) << midSend;
    }
}
