#include "wallet/savings_screen.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "toolkit/chip.h"
#include "wallet/savings_fixture.h"
#include "wallet/savings_move_screen.h"

namespace {

Json pot(double saved, double balance, double goal = 0) {
    return {{"success", true},
            {"saved", saved},
            {"balance", balance},
            {"goal_name", "Phone"},
            {"goal_amount", goal},
            {"history", Json::array({{{"kind", "in"}, {"amount", 5}, {"created_at", "2026-01-08 10:00:00"}}})}};
}

}  // namespace

// The savings page and the move page against the fake backend, driven by the
// keyboard where the user would type.
class SavingsScreenTest : public MoneyPageTest {
protected:
    SavingsScreen* open(const Json& answer) {
        backend.on(QStringLiteral("savings"), fake::Reply::json(answer));
        screen = new SavingsScreen;
        nav->push(screen);
        answered();
        return screen;
    }
    SavingsMoveScreen* waitForMove() {
        EXPECT_TRUE(spinUntil([&] { return top<SavingsMoveScreen>() != nullptr; }));
        settle();
        return top<SavingsMoveScreen>();
    }
    // Types into the focused field and presses Enter as often as asked.
    void typeAndEnter(const QString& text, int enters = 1) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        if (!text.isEmpty()) QTest::keyClicks(f, text);
        for (int i = 0; i < enters; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    QPointer<SavingsScreen> screen;
};

TEST_F(SavingsScreenTest, TheGoalsProgressIsShownAndCapped) {
    const struct {
        double saved, goal;
        const char* percent;  // null: no goal shown
        int bar;
    } cases[] = {{30, 40, "75%", 750}, {50, 40, "100%", 1000}, {30, 0, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        open(pot(c.saved, 20, c.goal));
        auto* percent = named<QLabel>(screen, "savings_percent");
        EXPECT_EQ(percent->isVisible(), c.percent != nullptr);
        if (c.percent) {
            EXPECT_EQ(percent->text(), QString::fromLatin1(c.percent));
            EXPECT_EQ(named<QProgressBar>(screen, "savings_progress")->value(), c.bar);
        }
        EXPECT_TRUE(named(screen, "savings_history")->isVisible());
        nav->pop();
        answered();
    }
}

// The move opens with the focus in its field; above the most it can move the
// page keeps its step and says why, and asks nothing of the backend.
TEST_F(SavingsScreenTest, AMoveAboveItsMostStaysWithThePagesError) {
    open(pot(7.5, 20));
    click(named(screen, "savings_add"));
    SavingsMoveScreen* move = waitForMove();
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), named<QLineEdit>(move, "savings_amount"));
    typeAndEnter(QStringLiteral("999999"));
    EXPECT_EQ(move->model()->step(), 0);
    const QString why =
        QStringLiteral("Too high. The maximum is \u2066") + CurrencyService::format(20) + QChar(0x2069);
    EXPECT_EQ(move->model()->errorText(), why);
    QWidget* step = named(move, "flow_step_0");
    ASSERT_NE(step, nullptr);
    auto* notice = named<FlowNotice>(step, "flow_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), why);
    typeAndEnter(QString());
    EXPECT_EQ(sent("savings_move"), 0);
}

TEST_F(SavingsScreenTest, AMoveFromTheKeyboardSendsDollarsOnceAndReloads) {
    backend.on(QStringLiteral("savings_move"), fake::Reply::json({{"success", true}}));
    open(pot(7.5, 20));
    click(named(screen, "savings_add"));
    SavingsMoveScreen* move = waitForMove();
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), named<QLineEdit>(move, "savings_amount"));
    typeAndEnter(QStringLiteral("13100"));
    EXPECT_EQ(move->model()->step(), 1);
    // Typed dinars are held left to right.
    QWidget* amountRow = named(move, "flow_row_2");
    ASSERT_NE(amountRow, nullptr);
    EXPECT_EQ(amountRow->findChild<QLabel*>(QStringLiteral("flow_row_value"))->text(),
              QStringLiteral("\u206613,100 IQD\u2069"));
    // No "savings" limits here: the review's hint shows nothing.
    for (LimitHint* hint : move->findChildren<LimitHint*>()) EXPECT_FALSE(hint->isVisible());
    // Twice, as a double press would.
    typeAndEnter(QString(), 2);
    answered();
    ASSERT_EQ(sent("savings_move"), 1);
    EXPECT_EQ(bodyOf("savings_move"), Json({{"direction", "in"}, {"amount", 10}, {"all", false}}));
    ASSERT_TRUE(spinUntil([&] { return nav->findChild<SuccessSheet*>() != nullptr; }));
    EXPECT_TRUE(textsOf(nav->findChild<SuccessSheet*>()).contains(QStringLiteral("13,100 IQD")));
    EXPECT_EQ(top<SavingsMoveScreen>(), nullptr);
    EXPECT_EQ(sent("savings"), 2);
}

TEST_F(SavingsScreenTest, TheAllChipSendsAllAndIsOfferedOnlyWithSomethingToMove) {
    backend.on(QStringLiteral("savings_move"), fake::Reply::json({{"success", true}}));
    open(pot(7.5, 0));
    // Nothing in the balance: adding is dimmed and opens nothing.
    click(named(screen, "savings_add"));
    EXPECT_EQ(top<SavingsMoveScreen>(), nullptr);

    auto* empty = new SavingsMoveScreen(new SavingsMoveModel(true, 0));
    nav->push(empty);
    settle();
    EXPECT_EQ(named(empty, "savings_all_chip"), nullptr);
    nav->pop();
    settle();

    click(named(screen, "savings_take"));
    SavingsMoveScreen* move = waitForMove();
    ASSERT_NE(move, nullptr);
    click(named(move, "savings_all_chip"));
    click(move->nextButton());
    EXPECT_EQ(move->model()->step(), 1);
    // "All of it" follows the page's direction; only typed dinars are held
    // left to right.
    const auto amountRow = [&] {
        QWidget* row = named(move, "flow_row_2");
        auto* value = row ? row->findChild<QLabel*>(QStringLiteral("flow_row_value")) : nullptr;
        return value ? value->text() : QString();
    };
    EXPECT_EQ(amountRow(), AppLanguage::translate(Tk::all_of_it) + QStringLiteral(" \u00B7 \u2066") +
                               CurrencyService::format(7.5) + QStringLiteral("\u2069"));
    click(move->nextButton());
    answered();
    ASSERT_EQ(sent("savings_move"), 1);
    EXPECT_EQ(bodyOf("savings_move"), Json({{"direction", "out"}, {"amount", 0}, {"all", true}}));
}

TEST_F(SavingsScreenTest, AnOfflineMoveSendsNothingAndStaysOnTheReview) {
    open(pot(7.5, 20));
    click(named(screen, "savings_add"));
    SavingsMoveScreen* move = waitForMove();
    ASSERT_NE(move, nullptr);
    typeAndEnter(QStringLiteral("5000"));
    goOffline();
    click(move->nextButton());
    answered();
    EXPECT_EQ(sent("savings_move"), 0);
    EXPECT_EQ(move->model()->step(), 1);
    EXPECT_EQ(move->model()->errorText(), QStringLiteral("Check your Wi-Fi or mobile data and try again."));
}

TEST_F(SavingsScreenTest, TheGoalDialogOpensPrefilledAndSaves) {
    open(pot(5, 20, 10));
    click(named(screen, "savings_goal_row"));
    ASSERT_TRUE(spinUntil([&] { return nav->findChild<SavingsGoalDialog*>() != nullptr; }));
    auto* dialog = nav->findChild<SavingsGoalDialog*>();
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Phone"));
    // The goal of 10 dollars in plain digits; an edit groups them.
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("13100"));
    ASSERT_NE(named(dialog, "goal_remove"), nullptr);
    dialog->amountField()->setFocus();
    dialog->amountField()->end(false);
    QTest::keyClick(dialog->amountField(), Qt::Key_0);
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("131,000"));
    dialog->nameField()->selectAll();
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Bike "));
    dialog->amountField()->clear();
    QTest::keyClicks(dialog->amountField(), QStringLiteral("26200"));
    click(named(dialog, "goal_save"));
    answered();
    ASSERT_EQ(sent("savings_goal"), 1);
    EXPECT_EQ(bodyOf("savings_goal"), Json({{"name", "Bike"}, {"amount", 20}}));
    EXPECT_EQ(sent("savings"), 2);
}
