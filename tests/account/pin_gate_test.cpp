// The PIN gate before payments and the account card's PIN flows.
#include "account/pin_gate.h"

#include "core/box_store.h"
#include "pin_fixture.h"
#include "support/mouse_clicks.h"

namespace {

class PinGateTest : public PinTest {
protected:
    std::shared_ptr<std::optional<bool>> run(QCoro::Task<bool> task) {
        auto out = watch(std::move(task));
        settle();
        return out;
    }
    void back(QWidget* page) {
        MouseClicks::click(page->findChild<QPushButton*>(QStringLiteral("pin_back")));
        settle();
    }
};

enum class Pin { Off, Set, Neither };
enum class Answer { Correct, BackArrow, SystemBack };

TEST_F(PinGateTest, TheGateTable) {
    struct Case {
        const char* name;
        Pin pin;
        Answer answer;
        bool expected;
    };
    const Case cases[] = {
        {"off", Pin::Off, Answer::Correct, true},
        {"set, right PIN", Pin::Set, Answer::Correct, true},
        {"set, back arrow", Pin::Set, Answer::BackArrow, false},
        {"set, system back", Pin::Set, Answer::SystemBack, false},
        {"neither, created", Pin::Neither, Answer::Correct, true},
        {"neither, back arrow", Pin::Neither, Answer::BackArrow, false},
        {"neither, system back", Pin::Neither, Answer::SystemBack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitFor(PinStore::clearPin()).ok());
        if (c.pin == Pin::Off) {
            ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        }
        if (c.pin == Pin::Set) setPin();
        if (c.pin == Pin::Neither) {
            ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("0000"))).ok());
        }
        if (c.pin == Pin::Neither) {
            ASSERT_TRUE(waitFor(PinStore::clearPin()).ok());
        }
        ASSERT_EQ(PinStore::isPinOff(), c.pin == Pin::Off);

        auto gate = run(requirePinForPurchase(home));
        if (c.pin == Pin::Off) {
            ASSERT_TRUE(gate->has_value());
            EXPECT_EQ(**gate, true);
            EXPECT_EQ(nav->depth(), 1) << "no page";
            continue;
        }
        QWidget* page = nav->currentWidget();
        if (c.pin == Pin::Set) {
            auto* enterPage = qobject_cast<EnterPinScreen*>(page);
            ASSERT_NE(enterPage, nullptr);
            EXPECT_FALSE(enterPage->verifyCurrent());
            EXPECT_EQ(enterPage->title()->text(), QStringLiteral("Enter your PIN"));
            EXPECT_NE(enterPage->findChild<QPushButton*>(QStringLiteral("pin_forgot")), nullptr);
            if (c.answer == Answer::Correct) enter(enterPage, QStringLiteral("1234"));
        } else {
            auto* createPage = qobject_cast<CreatePinScreen*>(page);
            ASSERT_NE(createPage, nullptr);
            EXPECT_EQ(createPage->title()->text(), QStringLiteral("Create a purchase PIN"));
            if (c.answer == Answer::Correct) {
                enter(createPage, QStringLiteral("5555"));
                enter(createPage, QStringLiteral("5555"));
            }
        }
        if (c.answer == Answer::BackArrow) back(page);
        if (c.answer == Answer::SystemBack) {
            EXPECT_TRUE(nav->handleBack());
        }
        ASSERT_TRUE(spinUntil([&] { return gate->has_value(); }));
        EXPECT_EQ(**gate, c.expected);
        settle();
        EXPECT_EQ(nav->depth(), 1);
        if (c.pin == Pin::Neither) {
            EXPECT_EQ(PinStore::hasPinSet(), c.expected) << "a created PIN stays";
        }
    }
}

TEST_F(PinGateTest, ChangeAndRemoveAskForTheCurrentPinFirst) {
    setPin();
    auto change = run(changePinFlow(home));
    auto* current = top<EnterPinScreen>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->verifyCurrent());
    EXPECT_EQ(current->title()->text(), QStringLiteral("Enter your current PIN"));
    EXPECT_EQ(current->findChild<QPushButton*>(QStringLiteral("pin_forgot")), nullptr);
    enter(current, QStringLiteral("1234"));
    auto* fresh = top<CreatePinScreen>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->title()->text(), QStringLiteral("Enter a new PIN"));
    enter(fresh, QStringLiteral("8642"));
    enter(fresh, QStringLiteral("8642"));
    ASSERT_TRUE(spinUntil([&] { return change->has_value(); }));
    EXPECT_EQ(**change, true);
    EXPECT_TRUE(PinStore::verifyPin(QStringLiteral("8642")));

    // A refused current PIN ends the change.
    auto refused = run(changePinFlow(home));
    back(top<EnterPinScreen>());
    ASSERT_TRUE(spinUntil([&] { return refused->has_value(); }));
    EXPECT_EQ(**refused, false);
    EXPECT_EQ(nav->depth(), 1) << "no create page after it";

    auto remove = run(removePinFlow(home));
    ASSERT_NE(top<EnterPinScreen>(), nullptr);
    enter(top<EnterPinScreen>(), QStringLiteral("8642"));
    ASSERT_TRUE(spinUntil([&] { return remove->has_value(); }));
    EXPECT_EQ(**remove, true);
    EXPECT_TRUE(PinStore::isPinOff());
    EXPECT_FALSE(PinStore::hasPinSet());
}

TEST_F(PinGateTest, WithThePinOffChangeAndRemoveSkipTheCurrentPin) {
    ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
    auto remove = run(removePinFlow(home));
    ASSERT_TRUE(remove->has_value());
    EXPECT_EQ(**remove, true);
    EXPECT_EQ(nav->depth(), 1);

    auto change = run(changePinFlow(home));
    auto* fresh = top<CreatePinScreen>();
    ASSERT_NE(fresh, nullptr) << "straight to the new PIN";
    EXPECT_TRUE(fresh->isChange());
    back(fresh);
    ASSERT_TRUE(spinUntil([&] { return change->has_value(); }));
    EXPECT_EQ(**change, false);

    auto add = run(addPinFlow(home));
    ASSERT_NE(top<CreatePinScreen>(), nullptr);
    EXPECT_TRUE(top<CreatePinScreen>()->isChange());
    EXPECT_TRUE(nav->handleBack());
    ASSERT_TRUE(spinUntil([&] { return add->has_value(); }));
    EXPECT_EQ(**add, false);
    EXPECT_TRUE(PinStore::isPinOff());
}

TEST_F(PinGateTest, TurningThePinOffReportsAFailedWrite) {
    setPin();
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    auto remove = run(removePinFlow(home));
    enter(top<EnterPinScreen>(), QStringLiteral("1234"));
    ASSERT_TRUE(spinUntil([&] { return remove->has_value(); }));
    fault.reset();
    EXPECT_EQ(**remove, false);
}

}  // namespace
