#include "wallet/send_money_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/recent_people_row.h"
#include "support/fake_link.h"
#include "support/screen_fixture.h"
#include "theme/flow_parts.h"
#include "theme/success_sheet.h"
#include "toolkit/view.h"
#include "wallet/send_money_model.h"
#include "wallet/transfer_history_screen.h"

namespace {}  // namespace

// The screen against the fake backend, signed in, driven by keys and clicks.
class SendMoneyScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        backend.on(QStringLiteral("gift_recipient"),
                   fake::Reply::json({{"success", true}, {"name", "Sara"}, {"avatar", ""}}));
        backend.on(QStringLiteral("send_money"),
                   fake::Reply::json({{"success", true}, {"recipient_name", "Sara"}}));
        openWindow(homePage(), true);
    }
    SendMoneyScreen* open(std::optional<QString> recipient = std::nullopt) {
        screen = new SendMoneyScreen(std::move(recipient));
        nav->push(screen);
        settle();
        answered();
        return screen;
    }
    QLineEdit* field(const char* name) const { return named<QLineEdit>(screen, name); }
    QString error() const {
        auto* notice = screen->currentBody() ? screen->currentBody()->findChild<FlowNotice*>() : nullptr;
        return notice && notice->isVisible() ? notice->text() : QString();
    }

    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
    Reset connectivity{&ConnectivityService::resetForTesting};
    QPointer<SendMoneyScreen> screen;
};

TEST_F(SendMoneyScreenTest, TheKeyboardWalksTheStepsAndBack) {
    open();
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Who);
    EXPECT_TRUE(focusIs("send_recipient_edit"));

    key(Qt::Key_Return);
    EXPECT_EQ(error(), AppLanguage::translate(Tk::error_enter_recipient));
    type(QStringLiteral("sara@sendaro.example"));
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return screen->model()->step() == SendMoneyModel::Amount; }));
    settle();
    EXPECT_TRUE(focusIs("send_amount"));
    EXPECT_EQ(error(), "");
    EXPECT_EQ(named<QLabel>(screen, "send_who_amount_name")->text(), "Sara");
    EXPECT_EQ(named<QLabel>(screen, "send_who_amount_contact")->text(), "sara@sendaro.example");
    EXPECT_TRUE(named<QLabel>(screen, "send_who_amount_verified")->isVisible());

    type(QStringLiteral("13100"));
    EXPECT_EQ(field("send_amount")->text(), "13,100");
    // Enter goes on from the recipient field alone.
    key(Qt::Key_Enter);
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Amount);
    EXPECT_EQ(error(), "");
    // Tab reaches the main button, where Enter is no press and Space is.
    for (int i = 0; i < 20 && !focusIs("flow_next"); ++i) key(Qt::Key_Tab);
    ASSERT_TRUE(focusIs("flow_next"));
    key(Qt::Key_Return);
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Amount);
    key(Qt::Key_Space);
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Review);
    const std::vector<FlowRow> rows = screen->findChild<FlowReview*>()->shownRows();
    ASSERT_EQ(rows.size(), 1u);  // no note, no note row
    EXPECT_EQ(rows[0].value, "13,100 IQD");
    // The review starts on the send button; Enter there sends nothing.
    EXPECT_TRUE(focusIs("flow_next"));
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    EXPECT_FALSE(screen->model()->isBusy());
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Review);

    // Escape goes back a step at a time, then leaves.
    key(Qt::Key_Escape);
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Amount);
    key(Qt::Key_Escape);
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Who);
    EXPECT_TRUE(focusIs("send_recipient_edit"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !screen; }));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("gift_recipient")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("send_money")), 0);
}

TEST_F(SendMoneyScreenTest, OpenedWithARecipientASendGoesOnceAndEndsInTheSheet) {
    open(QStringLiteral("sara@sendaro.example"));
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Amount);
    EXPECT_EQ(field("send_recipient_edit")->text(), "sara@sendaro.example");
    EXPECT_TRUE(focusIs("send_amount"));
    // Nobody looked up: the contact alone, without the verified mark.
    EXPECT_FALSE(named<QLabel>(screen, "send_who_amount_name")->isVisible());
    EXPECT_FALSE(named<QLabel>(screen, "send_who_amount_verified")->isVisible());
    EXPECT_EQ(named<QLabel>(screen, "send_who_amount_contact")->text(), "sara@sendaro.example");
    type(QStringLiteral("13100"));
    click(screen->nextButton());
    ASSERT_EQ(screen->model()->step(), SendMoneyModel::Review);

    // A double click on the confirm button: one transfer.
    QWidget* send = screen->nextButton();
    MouseClicks::doubleClick(send, send->rect().center());
    MouseClicks::click(send, send->rect().center());
    ASSERT_TRUE(spinUntil([&] { return top<SuccessSheet>() != nullptr; }));
    answered();
    const auto sent = backend.requestsFor(QStringLiteral("send_money"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), Json({{"amount", 10.0}, {"recipient", "sara@sendaro.example"}, {"note", ""}}));
    EXPECT_EQ(backend.count(QStringLiteral("gift_recipient")), 0);

    auto* sheet = top<SuccessSheet>();
    QStringList texts;
    for (QLabel* l : sheet->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("\u206613,100 IQD\u2069"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(AppLanguage::translate(Tk::sent_successfully_to) + " Sara"))
        << texts.join('|').toStdString();

    // Behind the sheet the form starts again, the person first in the row.
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Who);
    EXPECT_EQ(field("send_recipient_edit")->text(), "");
    EXPECT_EQ(field("send_amount")->text(), "");
    auto* row = named<RecentPeopleRow>(screen, "send_recent");
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->people().isEmpty());
    EXPECT_EQ(row->people().front(), (RecentPerson{"sara@sendaro.example", "Sara"}));

    // Once the sheet is closed a pick fills the field and Enter goes on.
    click(named(sheet, "done_btn"));
    ASSERT_TRUE(spinUntil([&] { return top<SendMoneyScreen>() == screen.data(); }));
    // The offscreen platform leaves no window active after the sheet.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    click(named(row, "recent_person_0"));
    EXPECT_EQ(field("send_recipient_edit")->text(), "sara@sendaro.example");
    EXPECT_TRUE(focusIs("send_recipient_edit"));
    key(Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return screen->model()->step() == SendMoneyModel::Amount; }));
    answered();
}

TEST_F(SendMoneyScreenTest, OfflineOrRefusedTheFormStays) {
    open(QStringLiteral("sara@sendaro.example"));
    type(QStringLiteral("5000"));
    click(screen->nextButton());
    link->up = false;
    key(Qt::Key_Space);
    ASSERT_TRUE(spinUntil([&] { return !screen->model()->isBusy(); }));
    settle();
    answered();
    EXPECT_EQ(error(), AppLanguage::translate(Tk::no_internet_connection_detail));
    EXPECT_EQ(backend.count(QStringLiteral("send_money")), 0);
    // The focus the busy page dropped comes back, so Space tries again.
    EXPECT_TRUE(focusIs("flow_next"));

    link->up = true;
    backend.once(QStringLiteral("send_money"),
                 fake::Reply::json({{"success", false}, {"message", "<b>Insufficient</b> balance."}}));
    key(Qt::Key_Space);
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("send_money")) == 1; }));
    answered();
    EXPECT_EQ(error(), "<b>Insufficient</b> balance.");
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Review);
    EXPECT_EQ(field("send_amount")->text(), "5,000");
    EXPECT_EQ(top<SendMoneyScreen>(), screen.data());
}

TEST_F(SendMoneyScreenTest, TheHistoryButtonOpensTransfersOnly) {
    open();
    // In the top bar, beside the close button, not over it.
    QWidget* button = named(screen, "send_history");
    ASSERT_NE(button, nullptr);
    const QRect at(button->mapTo(screen, QPoint()), button->size());
    const QRect close(screen->leadingButton()->mapTo(screen, QPoint()), screen->leadingButton()->size());
    EXPECT_FALSE(at.intersects(close));
    EXPECT_EQ(at.center().y(), close.center().y());
    click(button);
    auto* history = top<TransferHistoryScreen>();
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->allMoneyHistory());
    answered();
}

TEST_F(SendMoneyScreenTest, ALanguageChangeKeepsTheStepAndWhatWasTyped) {
    Reset language{&AppLanguage::resetForTesting};
    open(QStringLiteral("sara@sendaro.example"));
    type(QStringLiteral("13100"));
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    Toolkit::redrawAll();
    settle();
    EXPECT_EQ(screen->model()->step(), SendMoneyModel::Amount);
    EXPECT_EQ(field("send_amount")->text(), "13,100");
    EXPECT_EQ(named<QLabel>(screen, "flow_step_title")->text(), AppLanguage::translate(Tk::send_step_amount));
    EXPECT_NE(AppLanguage::translate(Tk::send_step_amount), "How much?");
    EXPECT_EQ(named<QLabel>(screen, "send_note_label")->text(), AppLanguage::translate(Tk::note_optional));
    click(screen->nextButton());
    const std::vector<FlowRow> rows = screen->findChild<FlowReview*>()->shownRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].label, AppLanguage::translate(Tk::flow_amount));
    answered();
}
