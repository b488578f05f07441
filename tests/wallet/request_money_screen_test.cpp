#include "wallet/request_money_screen.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "receipts/recent_people_row.h"
#include "support/mouse_clicks.h"
#include "theme/limit_hint.h"
#include "toolkit/segmented_control.h"
#include "toolkit/view.h"
#include "wallet/savings_fixture.h"

namespace {

Json request(qint64 id, const char* status, const char* name = "Sara Ali") {
    return {{"id", id}, {"status", status}, {"name", name}, {"note", "Lunch"}, {"amount", 5}, {"fee", 0.1}};
}

}  // namespace

// The page against the fake backend: the real pay dialog and PIN page, the
// keyboard, and the requests the backend recorded.
class RequestMoneyScreenTest : public MoneyPageTest {
protected:
    void serve(Json incoming, Json outgoing) {
        backend.on(QStringLiteral("list_money_requests"),
                   fake::Reply::json({{"success", true}, {"incoming", incoming}, {"outgoing", outgoing}}));
    }
    RequestMoneyScreen* open() {
        screen = new RequestMoneyScreen;
        nav->push(screen);
        answered();
        return screen;
    }
    // A double click: the second click lands wherever the first left things.
    static void doublePress(QWidget* w) {
        MouseClicks::firstClick(w);
        MouseClicks::clickAgain(35);
        settle();
    }
    QWidget* find(const QString& name) const { return screen ? screen->findChild<QWidget*>(name) : nullptr; }
    template <class T>
    T* shown() const {
        return nav->findChild<T*>();
    }
    QPointer<RequestMoneyScreen> screen;
};

TEST_F(RequestMoneyScreenTest, PayAsksTheDialogAndThePinThenSendsTheIdOnce) {
    ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok());
    serve(Json::array({request(5, "pending"), request(6, "paid")}), Json::array());
    open();
    // Waiting requests count in the segment; answered ones show no buttons.
    EXPECT_EQ(named<SegmentedControl>(screen, "requests_switch")->segments()[0].label,
              QStringLiteral("Asked of you (1)"));
    EXPECT_EQ(find(QStringLiteral("request_pay_6")), nullptr);
    QWidget* pay = find(QStringLiteral("request_pay_5"));
    ASSERT_NE(pay, nullptr);
    doublePress(pay);
    ASSERT_EQ(nav->findChildren<PayRequestDialog*>().size(), 1);
    auto* dialog = shown<PayRequestDialog>();
    const QString figures = textsOf(dialog->findChild<FeeBreakdown*>());
    // 6,550 dinars and a fee of 131: the payer's side shows the fee and the sum.
    EXPECT_TRUE(figures.contains(QStringLiteral("+131 IQD"))) << figures.toStdString();
    EXPECT_TRUE(figures.contains(QStringLiteral("6,681 IQD"))) << figures.toStdString();
    EXPECT_TRUE(textsOf(dialog).contains(QStringLiteral("Sara Ali")));

    click(named(dialog, "pay_request_pay"));
    ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; }));
    answered();
    EXPECT_EQ(sent("pay_money_request"), 0);
    ASSERT_NO_FATAL_FAILURE(enterPin());
    ASSERT_TRUE(spinUntil([&] { return sent("pay_money_request") == 1; }));
    EXPECT_EQ(bodyOf("pay_money_request"), Json({{"id", 5}}));
    ASSERT_TRUE(spinUntil([&] { return shown<SuccessSheet>() != nullptr; }));
    answered();
    EXPECT_EQ(sent("pay_money_request"), 1);
    EXPECT_GE(sent("list_money_requests"), 2);
}

TEST_F(RequestMoneyScreenTest, ACancelledDialogSendsNothing) {
    serve(Json::array({request(5, "pending")}), Json::array());
    open();
    click(find(QStringLiteral("request_pay_5")));
    ASSERT_NE(shown<PayRequestDialog>(), nullptr);
    click(named(shown<PayRequestDialog>(), "pay_request_cancel"));
    answered();
    EXPECT_EQ(sent("pay_money_request"), 0);
    EXPECT_EQ(shown<PayRequestDialog>(), nullptr);
}

TEST_F(RequestMoneyScreenTest, DeclineAndCancelNeedNeitherDialogNorPin) {
    ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok());
    const struct {
        const char* button;
        const char* action;
        bool outgoing;
    } cases[] = {{"request_decline_5", "decline_money_request", false},
                 {"request_cancel_7", "cancel_money_request", true}};
    serve(Json::array({request(5, "pending")}), Json::array({request(7, "pending", "Omar")}));
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        if (c.outgoing) {
            auto* segments = named<SegmentedControl>(screen, "requests_switch");
            MouseClicks::click(segments, segments->segmentRect(1).center());
            settle();
        }
        QWidget* button = find(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        doublePress(button);
        answered();
        EXPECT_EQ(sent(c.action), 1);
        EXPECT_EQ(shown<PayRequestDialog>(), nullptr);
        EXPECT_EQ(top<EnterPinScreen>(), nullptr);
    }
    EXPECT_EQ(bodyOf("decline_money_request"), Json({{"id", 5}}));
    EXPECT_EQ(bodyOf("cancel_money_request"), Json({{"id", 7}}));
}

TEST_F(RequestMoneyScreenTest, TheFormSendsFromTheKeyboardOnceAndNothingOffline) {
    serve(Json::array(), Json::array());
    backend.on(QStringLiteral("request_money"),
               fake::Reply::json({{"success", true}, {"payer_name", "Sara Ali"}}));
    open();
    auto* recipient = named<QLineEdit>(screen, "request_recipient");
    ASSERT_TRUE(recipient->hasFocus());
    QTest::keyClicks(recipient, QStringLiteral(" sara@sendaro.example "));
    // In reading order: the contacts button, then the amount.
    press(recipient, Qt::Key_Tab);
    ASSERT_TRUE(named<QWidget>(screen, "request_contacts")->hasFocus());
    press(QApplication::focusWidget(), Qt::Key_Tab);
    auto* amount = named<QLineEdit>(screen, "request_amount");
    ASSERT_TRUE(amount->hasFocus());
    QTest::keyClicks(amount, QStringLiteral("13100"));
    EXPECT_EQ(amount->text(), QStringLiteral("13,100"));
    QTest::keyClick(amount, Qt::Key_Return);
    QTest::keyClick(amount, Qt::Key_Return);
    answered();
    ASSERT_EQ(sent("request_money"), 1);
    const Json body = bodyOf("request_money");
    EXPECT_DOUBLE_EQ(body["amount"].get<double>(), 10.0);
    EXPECT_EQ(body["recipient"], "sara@sendaro.example");
    EXPECT_EQ(named<WalletNotice>(screen, "request_success")->text(), QStringLiteral("Request sent to Sara Ali"));
    EXPECT_TRUE(amount->text().isEmpty());
    // The recent people are read again: the payer is the first.
    auto* people = named<RecentPeopleRow>(screen, "recent_people_row");
    ASSERT_NE(people, nullptr);
    ASSERT_EQ(people->people().size(), 1);
    EXPECT_EQ(people->people()[0].contact, QStringLiteral("sara@sendaro.example"));
    EXPECT_EQ(named<SegmentedControl>(screen, "requests_switch")->currentIndex(), 1);

    goOffline();
    QTest::keyClicks(recipient, QStringLiteral("sara@sendaro.example"));
    QTest::keyClicks(amount, QStringLiteral("5000"));
    QTest::keyClick(amount, Qt::Key_Return);
    answered();
    ASSERT_TRUE(spinUntil([&] { return named<WalletNotice>(screen, "request_error")->isVisible(); }));
    EXPECT_EQ(named<WalletNotice>(screen, "request_error")->text(),
              QStringLiteral("Check your Wi-Fi or mobile data and try again."));
    EXPECT_EQ(sent("request_money"), 1);
}

// The fields carry their icons before the text, and the recipient the
// contacts button, which on the desktop says it belongs to the phone app.
TEST_F(RequestMoneyScreenTest, TheFieldsHaveTheirIconsAndTheContactsButton) {
    serve(Json::array(), Json::array());
    open();
    for (const char* name : {"request_recipient", "request_amount", "request_note_field"}) {
        auto* field = named<QLineEdit>(screen, name);
        ASSERT_NE(field, nullptr) << name;
        const QList<QAction*> actions = field->actions();
        ASSERT_EQ(actions.size(), 1) << name;
        EXPECT_FALSE(actions[0]->icon().isNull()) << name;
        // Before the text: at the start edge, the right one in right to left.
        auto* icon = field->findChild<QWidget*>();
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_LT(icon->geometry().center().x(), field->width() / 2) << name;
    }
    auto* contacts = named<QToolButton>(screen, "request_contacts");
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->toolTip(), QStringLiteral("Contacts"));
    // Beside the recipient field, on its row.
    auto* recipient = named<QLineEdit>(screen, "request_recipient");
    const QRect field(recipient->mapTo(screen, QPoint()), recipient->size());
    const QRect button(contacts->mapTo(screen, QPoint()), contacts->size());
    EXPECT_GT(button.left(), field.right());
    EXPECT_NEAR(button.center().y(), field.center().y(), 2);
    click(contacts);
    QWidget* snack = SnackBarHost::of(screen) ? SnackBarHost::of(screen)->current() : nullptr;
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(textsOf(snack).contains(AppLanguage::translate(Tk::phone_only)));
    EXPECT_TRUE(recipient->text().isEmpty());

    Reset language{&AppLanguage::resetForTesting};
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    Toolkit::redrawAll();
    settle();
    EXPECT_EQ(contacts->toolTip(), AppLanguage::translate(Tk::from_contacts));
    EXPECT_NE(contacts->toolTip(), QStringLiteral("Contacts"));
}

TEST_F(RequestMoneyScreenTest, AnAnswerAfterThePageWentIsDropped) {
    backend.on(
        QStringLiteral("list_money_requests"),
        fake::Reply::json({{"success", true}, {"incoming", Json::array({request(5, "pending")})}}).delayed(100));
    screen = new RequestMoneyScreen;
    nav->push(screen);
    settle();
    nav->pop();
    answered();
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(sent("list_money_requests"), 1);
}
