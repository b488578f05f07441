#include "cards_fixture.h"
#include "core/screen_capture.h"
#include "support/mouse_clicks.h"
#include "theme/shimmer.h"
#include "wallet/bank_card_face.h"
#include "wallet/design_picker.h"

namespace {

QStringList slotNames(QWidget* screen) {
    QStringList out;
    QWidget* rows = screen->findChild<QWidget*>(QStringLiteral("bcard_places"));
    for (QWidget* w : rows->findChildren<PressableScale*>(QString(), Qt::FindDirectChildrenOnly))
        out << w->objectName() + (w->focusPolicy() == Qt::NoFocus ? QStringLiteral("(inert)") : QString());
    return out;
}

ZelBankCard* faceAt(QWidget* screen, int page) {
    QWidget* p = screen->findChild<QWidget*>(QStringLiteral("bcard_page_") + QString::number(page));
    return p ? p->findChild<ZelBankCard*>() : nullptr;
}

}  // namespace

TEST_F(CardsTest, PlacesFollowMaxAndBlockedCards) {
    const struct {
        const char* name;
        Json cards;
        Json more;
        int max;
        QStringList rows;
        QString count;
    } cases[] = {
        {"two active, max 3",
         Json::array({card(1, "active"), card(2, "active")}),
         {{"max", 3}},
         3,
         {"bcard_slot_0", "bcard_slot_1", "bcard_add_2"},
         "2 / 3"},
        {"no max means 3",
         Json::array({card(1, "active")}),
         Json::object(),
         3,
         {"bcard_slot_0", "bcard_add_1", "bcard_add_2(inert)"},
         "1 / 3"},
        {"max 4: a further place, dimmed",
         Json::array({card(1, "active"), card(2, "frozen")}),
         {{"max", 4}},
         4,
         {"bcard_slot_0", "bcard_slot_1", "bcard_add_2", "bcard_add_3(inert)"},
         "2 / 4"},
        {"a blocked card frees its place",
         Json::array({card(1, "blocked"), card(2, "active")}),
         {{"max", 2}},
         2,
         {"bcard_slot_1", "bcard_add_1", "bcard_slot_0"},
         "1 / 2"},
        {"more placed than max",
         Json::array({card(1, "active"), card(2, "pending", {{"seconds_left", 60}}), card(3, "expired")}),
         {{"max", 2}},
         2,
         {"bcard_slot_0", "bcard_slot_1"},
         "3 / 2"},
    };
    for (const auto& c : cases) {
        serve(c.cards, c.more);
        BankCardsScreen* page = open();
        EXPECT_EQ(page->model()->maxPlaces(), c.max) << c.name;
        EXPECT_EQ(slotNames(page), c.rows) << c.name;
        EXPECT_EQ(find<QLabel>("bcard_slots_count")->text(), c.count) << c.name;
        const bool blockedList = find<QLabel>("bcard_blocked_list") != nullptr;
        EXPECT_EQ(blockedList, c.name == std::string("a blocked card frees its place")) << c.name;
        nav->pop();
        settle();
    }
}

TEST_F(CardsTest, AnswerKeysKeepOrResetTheState) {
    serve(Json::array(), {{"wait_hours", 12}, {"designs", Json::array({"gold", "rose"})}});
    BankCardsScreen* page = open();
    EXPECT_EQ(page->model()->waitHours(), 12);
    EXPECT_EQ(page->model()->designs(), QStringList({"gold", "rose"}));
    // No card at all: the dashed box with its one button, nothing else.
    EXPECT_TRUE(find<QWidget>("bcard_none_box")->isVisible());
    EXPECT_FALSE(find<QWidget>("bcard_cards")->isVisible());
    EXPECT_TRUE(find<QPushButton>("bcard_request_first")->isEnabled());

    // Without wait_hours the last value stays; an empty list keeps the designs.
    serve(Json::array({card(1, "active")}), {{"designs", Json::array()}});
    page->model()->load();
    waitFor(page->model()->loaded());
    EXPECT_EQ(page->model()->waitHours(), 12);
    EXPECT_EQ(page->model()->designs(), QStringList({"gold", "rose"}));
    EXPECT_EQ(page->model()->maxPlaces(), 3);
    EXPECT_FALSE(find<QWidget>("bcard_none_box")->isVisible());
    EXPECT_TRUE(find<QWidget>("bcard_cards")->isVisible());
}

TEST_F(CardsTest, AFailedLoadShowsTheErrorWithoutARetryAndAPullLoadsAgain) {
    backend.on(QStringLiteral("my_bank_cards"),
               fake::Reply::json({{"success", false}, {"message", "Cards are resting."}}));
    EXPECT_EQ(SecureScreen::count(), 0);
    BankCardsScreen* page = open();
    EXPECT_EQ(SecureScreen::count(), 1);
    EXPECT_EQ(page->model()->errorText().value_or(""), "Cards are resting.");
    EXPECT_TRUE(find<QWidget>("bcard_load_error")->isVisible());
    EXPECT_FALSE(find<QWidget>("bcard_cards")->isVisible());
    EXPECT_FALSE(find<ShimmerRows>("bcard_shimmer")->isVisible());

    EXPECT_EQ(page->findChild<QPushButton*>("bcard_retry"), nullptr);
    EXPECT_TRUE(find<QWidget>("bcard_load_error")->findChildren<QAbstractButton*>().isEmpty());

    serve(Json::array({card(1, "active")}));
    QTest::keyClick(page, Qt::Key_F5);
    ASSERT_TRUE(spinUntil([&] { return !page->model()->errorText(); }));
    EXPECT_TRUE(find<QWidget>("bcard_cards")->isVisible());

    // F5 also loads again; a failure without a message says "try_again".
    backend.on(QStringLiteral("my_bank_cards"), fake::Reply::json({{"success", false}}));
    QTest::keyClick(page, Qt::Key_F5);
    ASSERT_TRUE(spinUntil([&] { return page->model()->errorText().has_value(); }));
    EXPECT_EQ(*page->model()->errorText(), "Try again");
    EXPECT_EQ(backend.count("my_bank_cards"), 3);
    nav->pop();
    settle();
    EXPECT_EQ(SecureScreen::count(), 0);
}

TEST_F(CardsTest, RevealAfterThePinThenMaskedSevenSecondsLater) {
    usePin();
    serve(Json::array({card(5, "frozen", {{"last4", "9010"}})}));
    backend.on(
        QStringLiteral("bank_card_details"),
        fake::Reply::json({{"success", true}, {"card", {{"number", "4000 1234 5678 9010"}, {"cvv", "321"}}}}));
    BankCardsScreen* page = open();
    EXPECT_FALSE(find("bcard_copy")->focusPolicy() != Qt::NoFocus);

    tap("bcard_show");
    ASSERT_NO_FATAL_FAILURE(enterPin());
    ASSERT_TRUE(spinUntil([&] { return page->model()->detailsShown(5); }));
    settle();
    ZelBankCard* face = faceAt(page, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->numberLine(), "4000 1234 5678 9010");
    EXPECT_EQ(face->badgeText(), "7s");
    EXPECT_EQ(face->veil(), ZelBankCard::Veil::Frozen);
    EXPECT_EQ(backend.requestsFor("bank_card_details").first().json(), Json({{"id", 5}}));

    pass(6);
    EXPECT_EQ(face->badgeText(), "1s");
    EXPECT_NE(find("bcard_copy")->focusPolicy(), Qt::NoFocus);
    pass(1);
    EXPECT_FALSE(page->model()->detailsShown(5));
    EXPECT_EQ(face->numberLine().right(4), "9010");
    EXPECT_TRUE(face->numberLine().startsWith(QStringLiteral("\u2022")));
    EXPECT_FALSE(face->showsBadge());
    EXPECT_EQ(find("bcard_copy")->focusPolicy(), Qt::NoFocus);
}

TEST_F(CardsTest, ShowDoesNothingOnCardsThatCannotBeRevealed) {
    serve(Json::array({card(1, "pending", {{"seconds_left", 600}}), card(2, "expired", {{"removes_in", 7200}}),
                       card(3, "blocked")}));
    BankCardsScreen* page = open();
    for (int i = 0; i < 3; ++i) {
        page->select(i, false);
        settle();
        EXPECT_EQ(find("bcard_show")->focusPolicy(), Qt::NoFocus) << i;
        tap("bcard_show");
        EXPECT_FALSE(find<QWidget>("bcard_freeze")->isVisible()) << i;
    }
    EXPECT_EQ(backend.count("bank_card_details"), 0);
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(faceAt(page, 1)->veil(), ZelBankCard::Veil::Expired);
}

TEST_F(CardsTest, BlockAsksToConfirmBeforeThePin) {
    usePin();
    serve(Json::array({card(1, "active"), card(2, "active", {{"last4", "7788"}})}));
    backend.on(QStringLiteral("bank_card_state"), fake::Reply::json({{"success", true}}));
    BankCardsScreen* page = open();
    page->select(1, false);
    settle();

    tap("bcard_block");
    QWidget* dialog = nav->currentWidget();
    ASSERT_EQ(dialog->objectName(), "bcard_block_dialog");
    EXPECT_TRUE(dialog->findChild<QLabel*>("bcard_block_body")->text().contains("7788"));
    MouseClicks::click(dialog->findChild<QPushButton*>("bcard_block_no"));
    settle();
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(top<EnterPinScreen>(), nullptr);
    EXPECT_EQ(backend.count("bank_card_state"), 0);

    tap("bcard_block");
    MouseClicks::click(nav->currentWidget()->findChild<QPushButton*>("bcard_block_yes"));
    settle();
    ASSERT_NO_FATAL_FAILURE(enterPin());
    ASSERT_TRUE(spinUntil(
        [&] { return backend.count("bank_card_state") == 1 && page->model()->runningOperation().isEmpty(); }));
    EXPECT_EQ(backend.requestsFor("bank_card_state").first().json(), Json({{"id", 2}, {"op", "block"}}));
}

TEST_F(CardsTest, FreezeKeepsTheCardCurrentAndOffersUnfreeze) {
    serve(Json::array({card(1, "active"), card(2, "active")}));
    backend.on(QStringLiteral("bank_card_state"), [this](const fake::RecordedRequest&) {
        serve(Json::array({card(1, "active"), card(2, "frozen")}));
        return fake::Reply::json({{"success", true}});
    });
    BankCardsScreen* page = open();
    page->select(1, false);
    // Read at once: the fake backend may answer within a settle.
    settle();
    MouseClicks::click(find("bcard_freeze"));
    EXPECT_EQ(page->model()->runningOperation(), "freeze");
    EXPECT_TRUE(static_cast<PressableScale*>(find("bcard_freeze"))->focusPolicy() == Qt::NoFocus);
    ASSERT_TRUE(spinUntil(
        [&] { return backend.count("my_bank_cards") == 2 && page->model()->runningOperation().isEmpty(); }));
    ASSERT_TRUE(spinUntil(
        [&] { return page->model()->cards().size() == 2 && page->model()->cards()[1].status == "frozen"; }));
    settle();
    EXPECT_EQ(page->model()->currentIndex(), 1);
    EXPECT_EQ(snack(), "Card frozen. Unfreeze it any time.");
    EXPECT_EQ(find("bcard_freeze")->accessibleName(), "Unfreeze");
    EXPECT_EQ(haptics.count(HapticKind::MediumImpact), 1);

    // A refusal shows its message and leaves the list.
    backend.on(QStringLiteral("bank_card_state"),
               fake::Reply::json({{"success", false}, {"message", "Not now."}}));
    nav->snackBars()->removeAll();
    tap("bcard_freeze");
    ASSERT_TRUE(spinUntil([&] { return snack() == "Not now."; }));
    EXPECT_EQ(backend.count("my_bank_cards"), 2);
}

TEST_F(CardsTest, APendingCardCountsDownAndReloadsOnce) {
    serve(Json::array({card(1, "pending", {{"seconds_left", 3665}})}));
    BankCardsScreen* page = open();
    QLabel* end = find<QLabel>("bcard_slot_end");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->text(), "01:01:05");
    pass(1);
    EXPECT_EQ(find<QLabel>("bcard_slot_end")->text(), "01:01:04");

    serve(Json::array({card(1, "pending", {{"seconds_left", 3}})}));
    page->model()->load();
    waitFor(page->model()->loaded());
    pass(3);
    EXPECT_EQ(faceAt(page, 0)->face().pendingLeft, std::chrono::seconds(0));
    EXPECT_TRUE(page->model()->reloadScheduled());
    pass(1);
    EXPECT_EQ(backend.count("my_bank_cards"), 2);
    // The reload comes 2 s after the first tick that found 00:00:00; the
    // ticks in between schedule no second one.
    serve(Json::array({card(1, "active")}));
    pass(1);
    ASSERT_TRUE(
        spinUntil([&] { return backend.count("my_bank_cards") == 3 && !page->model()->reloadScheduled(); }));
    settle();
    pass(5);
    EXPECT_EQ(backend.count("my_bank_cards"), 3);
    EXPECT_EQ(faceAt(page, 0)->veil(), ZelBankCard::Veil::None);
}

TEST_F(CardsTest, IssuingGoesThroughThePickerWithoutAPin) {
    usePin();
    serve(Json::array({card(1, "active")}), {{"designs", Json::array({"rose", "gold"})}});
    BankCardsScreen* page = open();
    backend.on(QStringLiteral("issue_bank_card"), [this](const fake::RecordedRequest&) {
        serve(Json::array({card(1, "active"), card(2, "pending", {{"seconds_left", 21600}})}));
        return fake::Reply::json({{"success", true}});
    });

    tap("bcard_add_1");
    auto* picker = top<DesignPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selected(), "rose");
    EXPECT_EQ(picker->preview()->veil(), ZelBankCard::Veil::None);
    MouseClicks::click(picker->findChild<QWidget*>("design_gold"));
    EXPECT_EQ(picker->preview()->colors(), cardDesignColors("gold"));
    MouseClicks::click(picker->findChild<QPushButton*>("bcard_make"));
    settle();
    EXPECT_EQ(top<EnterPinScreen>(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return page->model()->cards().size() == 2 && !page->model()->isIssuing(); }));
    settle();
    EXPECT_EQ(backend.requestsFor("issue_bank_card").first().json(), Json({{"design", "gold"}}));
    EXPECT_EQ(page->model()->currentIndex(), 1);
    EXPECT_EQ(snack(), "Request sent. Your card will be ready in 6 hours.");

    // A picker closed without a design sends nothing.
    tap("bcard_add_2");
    ASSERT_NE(top<DesignPicker>(), nullptr);
    nav->handleBack();
    settle();
    EXPECT_EQ(backend.count("issue_bank_card"), 1);
}

TEST_F(CardsTest, CopiedNumberIsASecretClearedAfterAMinute) {
    serve(Json::array({card(5, "active")}));
    backend.on(
        QStringLiteral("bank_card_details"),
        fake::Reply::json({{"success", true}, {"card", {{"number", "4000 1234 5678 9010"}, {"cvv", "321"}}}}));
    open();
    tap("bcard_show");
    ASSERT_TRUE(spinUntil([&] { return screen->model()->detailsShown(5); }));
    settle();
    tap("bcard_copy");
    EXPECT_EQ(clipboard.value, "4000123456789010");
    EXPECT_TRUE(clipboard.secret);
    EXPECT_EQ(snack(), "Copied");
    EXPECT_GE(haptics.count(HapticKind::SelectionClick), 1);

    clock.advance(59'000);
    OneShotTimer::fireDueForTesting();
    EXPECT_EQ(clipboard.value, "4000123456789010");
    clock.advance(1'000);
    OneShotTimer::fireDueForTesting();
    EXPECT_EQ(clipboard.value, "");
}
