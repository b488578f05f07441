// The gift page's model alone, against a fake source whose answers the test
// gives when it likes: the filter, the look-up kept per text, the count of
// new gifts, and the one send in its order.
#include "wallet/gift_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;
using Gate = std::shared_ptr<Toolkit::Completion<bool>>;

QString tr(TextKey k) { return AppLanguage::translate(k); }

// Requests and gates in the order the model reached them.
struct Calls : FakeCalls<> {
    // Kept besides the request list because the online and PIN gates are no requests, and a send
    // is judged by how the two kinds follow each other.
    std::vector<QString> order;  // requests and gates alike
    // One entry for each time the model asked whether it is online; answered ones stay in the
    // vector, which is why `pass()` has to look for an open one.
    std::vector<Gate> online;
    std::vector<Gate> pins;
    // Contact and name, in the order in which `remember()` received them.
    std::vector<std::pair<QString, QString>> remembered;

    // Answers the oldest gate that is still open. Without an open gate the test fails here, so a
    // step that the model never reached is reported at once and not as some later mismatch.
    static void pass(std::vector<Gate>& gates, bool yes) {
        for (Gate& g : gates)
            if (!g->isDone()) return g->complete(yes);
        ADD_FAILURE() << "no open gate";
    }
    // Lets everything that waits come to an end: requests get an empty object, which holds no
    // success, and gates get a no.
    void endAll() {
        finishAll(Json::object());
        for (Gate& g : online) g->complete(false);
        for (Gate& g : pins) g->complete(false);
    }
};

// Sends each request through `ask()`, which notes its name before the answer is awaited, and hands
// the answer to the same readers that the model's results are made with. Nothing is answered by
// itself except `remember()`.
class FakeGift : public GiftSource {
public:
    explicit FakeGift(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the readers, as the real source's do.
    QCoro::Task<GiftCardsAnswer> cards() override {
        QCoro::Task<ApiResult> asked = ask("list_shop_cards", Json::object());
        const ApiResult answer = co_await std::move(asked);
        co_return readGiftCards(answer);
    }
    QCoro::Task<GiftHistoryAnswer> giftHistory() override {
        QCoro::Task<ApiResult> asked = ask("gift_history", Json::object());
        const ApiResult answer = co_await std::move(asked);
        co_return readGiftHistory(answer);
    }
    QCoro::Task<RecipientAnswer> lookUp(QString recipient) override {
        QCoro::Task<ApiResult> asked = ask("gift_recipient", {{"recipient", recipient.toStdString()}});
        const ApiResult answer = co_await std::move(asked);
        co_return readRecipient(answer);
    }
    QCoro::Task<GiftCardAnswer> giftCard(qint64 productId, QString recipient, QString message) override {
        QCoro::Task<ApiResult> asked = ask("gift_card", {{"product_id", productId},
                                                         {"recipient", recipient.toStdString()},
                                                         {"message", message.toStdString()}});
        const ApiResult answer = co_await std::move(asked);
        co_return readGiftCard(answer);
    }
    // Finishes at once, with no completion for the test to answer, so a successful send runs on
    // from here to the reload of the cards.
    QCoro::Task<> remember(QString contact, QString name) override {
        m_calls->order.push_back(QStringLiteral("remember"));
        m_calls->remembered.emplace_back(contact, name);
        co_return;
    }

private:
    // The name goes into the common order first and then the request into the fake's own list;
    // this lets a test check the sequence in one place and the arguments in the other.
    QCoro::Task<ApiResult> ask(const char* op, Json args) {
        m_calls->order.push_back(QString::fromLatin1(op));
        return m_calls->ask(QString::fromLatin1(op), std::move(args));
    }
    Calls* m_calls;
};

// Stands for one question to the user or the network. The gate is stored and its name noted before
// the coroutine suspends, so `pass()` can find it right after the call. The local `g` keeps a
// share of the completion, so emptying the vector can't free it under a coroutine that still
// waits.
QCoro::Task<bool> gate(Calls* calls, std::vector<Gate>* gates, const char* name) {
    auto g = std::make_shared<Toolkit::Completion<bool>>();
    gates->push_back(g);
    calls->order.push_back(QString::fromLatin1(name));
    co_return co_await Toolkit::awaitCompletion(g);
}

// An orderable card unless a test changes it: three in stock and no number needed.
Json card(qint64 id, const char* name, const char* category, const char* tag = "", double price = 5) {
    return {{"id", id},         {"name", name},    {"price", price},       {"category", category},
            {"group_tag", tag}, {"image_url", ""}, {"available_stock", 3}, {"needs_number", false}};
}

Json catalogue() {
    // No stock, but on request: such a card must stay in the list, as the expected five cards
    // show. Without the flag a card with no stock can't stay chosen.
    Json sim = card(4, "Korek 10,000 IQD", "mobile", "korek");
    sim["available_stock"] = 0;
    sim["on_request"] = true;
    return {{"success", true},
            {"products", Json::array({card(1, "Earthlink Internet", "internet", "earthlink"),
                                      card(2, "PUBG 60 UC", "online", "pubg", 1.1),
                                      card(3, "Google Play 10 USD", "online", "google play"), sim,
                                      card(5, "Travel eSIM 5 GB", "esim", "travel esim", 12)})}};
}

// The look-up's name for the friend differs on purpose from the one the gift answer gives in the
// tests below, so they can tell which of the two was used.
const Json kFound = {{"success", true}, {"name", "Sara Ali"}, {"avatar", "s.png"}};

}  // namespace

class GiftModelTest : public ::testing::Test {
protected:
    // Runs after a failed test as well, so an assertion that stopped half way through a send
    // leaves nothing waiting either.
    void TearDown() override { fresh(); }
    // Drops the model and ends whatever is still open, so no coroutine is
    // left waiting.
    void fresh() {
        // The order matters. The model goes first, so the answers given next can't start new steps
        // in it; the open calls are ended while they are still listed, and the waiting coroutines
        // then get to run. Only after that is the list emptied: emptied earlier, there would be
        // nothing left to complete them with.
        model.reset();
        calls.endAll();
        settle();
        calls = {};
    }
    static void settle() {
        // Several passes, because an answer may climb through more than one coroutine and one pass
        // can queue work for the next.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // A null `cards` leaves the first load open, for tests that answer it themselves. With a mark
    // the model also asks for the gift history, and that request is left open here for the test to
    // answer.
    void open(std::optional<QString> mark = std::nullopt, const Json& cards = catalogue()) {
        model = std::make_unique<GiftModel>(std::move(mark), std::make_unique<FakeGift>(&calls));
        GiftSteps steps;
        // Both steps are set before `load()` and wait on gates that belong to the test, so a send
        // stops at each until `pass()` is called.
        steps.online = [this] { return gate(&calls, &calls.online, "online"); };
        steps.pin = [this] { return gate(&calls, &calls.pins, "pin"); };
        model->setSteps(std::move(steps));
        model->load();
        if (!cards.is_null()) {
            calls.answer("list_shop_cards", cards);
            settle();
        }
    }
    // On the words step with the card chosen and Sara found.
    void toWords(qint64 id = 3, const QString& who = QStringLiteral(" sara@sendaro.example ")) {
        open();
        model->choose(id);
        model->next();
        model->setRecipient(who);
        model->next();
        calls.answer("gift_recipient", kFound);
        settle();
        ASSERT_EQ(model->step(), GiftModel::WordsStep);
    }
    // Copies the ids out at once, as `shown()` gives pointers to cards and a later load may
    // replace those.
    std::vector<qint64> shownIds() const {
        std::vector<qint64> out;
        for (const GiftProduct* p : model->shown()) out.push_back(p->id);
        return out;
    }

    // Declared before `model` and therefore destroyed after it: the model's source holds a pointer
    // to this.
    Calls calls;
    std::unique_ptr<GiftModel> model;
};

TEST_F(GiftModelTest, TheSearchAndTheChipsNarrowTheCardsInTheirOrder) {
    open();
    // Search and chip must both match. "y 1" is found in "Google Play 10 USD" because the name is
    // searched as one text, blanks included; a lone tab is trimmed to nothing and leaves the chip
    // alone to decide.
    const struct {
        const char* search;
        const char* chip;
        std::vector<qint64> shown;
    } cases[] = {
        {"", "all", {1, 2, 3, 4, 5}},
        {" NET ", "all", {1}},    // the name, any case, the blanks dropped
        {"play", "all", {3}},     // "Google Play"
        {"korek", "all", {4}},    // the tag
        {"y 1", "all", {3}},      // across the name's words
        {"", "online", {2, 3}},   // the chip alone
        {"pubg", "online", {2}},  // both
        {" NET ", "online", {}},  // nothing under the chip: the page says so
        {"", "esim", {5}},
        {"\t", "mobile", {4}},
    };
    // Both filters are set in every row, so nothing is left over from the row before.
    for (const auto& c : cases) {
        model->setSearch(QString::fromUtf8(c.search));
        model->setCategory(QString::fromLatin1(c.chip));
        EXPECT_EQ(shownIds(), c.shown) << c.search << " / " << c.chip;
    }
    EXPECT_EQ(model->cards().size(), 5u) << "filtering never drops a card";
}

TEST_F(GiftModelTest, AReloadKeepsTheChosenCardByIdAndOneThatLostItStartsAgain) {
    // What decides is whether the answer still has a card with id 3 that can be ordered. A refusal
    // says nothing about the cards, so the choice and the step stay as they were.
    const struct {
        const char* name;
        Json answer;
        bool kept;
        int step;
    } cases[] = {
        {"still listed", catalogue(), true, GiftModel::FriendStep},
        {"gone",
         {{"success", true}, {"products", Json::array({card(1, "Earthlink", "internet")})}},
         false,
         GiftModel::CardStep},
        {"out of stock",
         {{"success", true}, {"products", Json::array({[] {
                                  // The stock comes as the text "0" here, which must be read as
                                  // the number zero and not as "has some".
                                  Json j = card(3, "Google Play 10 USD", "online");
                                  j["available_stock"] = "0";
                                  return j;
                              }()})}},
         false,
         GiftModel::CardStep},
        {"refused", {{"success", false}, {"message", "Busy"}}, true, GiftModel::FriendStep},
    };
    // The checks after the loop look at the model that the last row left behind, so the refused
    // row has to stay last.
    for (const auto& c : cases) {
        fresh();
        open();
        model->choose(3);
        model->next();
        ASSERT_EQ(model->step(), GiftModel::FriendStep) << c.name;
        model->load();
        calls.answer("list_shop_cards", c.answer);
        settle();
        EXPECT_EQ(model->chosen() != nullptr, c.kept) << c.name;
        EXPECT_EQ(model->step(), c.step) << c.name;
    }
    // A refusal keeps the list and says why.
    EXPECT_EQ(model->cards().size(), 5u);
    EXPECT_EQ(model->notice(), QStringLiteral("Busy"));
    EXPECT_FALSE(model->isLoading());
}

TEST_F(GiftModelTest, OnlyTheLatestLoadIsShown) {
    // The null answer keeps this first load open, so the next line puts a second one beside it.
    open(std::nullopt, Json());
    // A second load is not held back by the open first one; it asks again, and from then on the
    // earlier answer no longer counts.
    model->load();
    ASSERT_EQ(calls.open("list_shop_cards"), 2);
    // The later one answers first; the earlier one's answer is older news.
    calls.list[1].answer->complete(catalogue());
    settle();
    // The late refusal must do neither of the things a refusal usually does: put up its message or
    // end the loading of a newer request.
    calls.list[0].answer->complete({{"success", false}, {"message", "Old"}});
    settle();
    EXPECT_EQ(model->cards().size(), 5u);
    EXPECT_FALSE(model->notice());
}

TEST_F(GiftModelTest, TheStepsNeedACardThenAFriendFoundOnce) {
    open();
    // Without a card the flow stays where it is and the notice says what is missing.
    model->next();
    EXPECT_EQ(model->step(), GiftModel::CardStep);
    EXPECT_EQ(model->notice(), tr(Tk::gift_pick_card));
    model->choose(2);
    EXPECT_FALSE(model->notice()) << "a tap on a card clears it";
    model->next();
    ASSERT_EQ(model->step(), GiftModel::FriendStep);

    // Blanks alone count as no contact, so the model answers by itself and no look-up goes out.
    model->setRecipient(QStringLiteral("   "));
    model->next();
    EXPECT_EQ(model->notice(), tr(Tk::gift_pick_friend));
    EXPECT_EQ(calls.count("gift_recipient"), 0);

    // Two checks of the same text ask once; next then goes on at once.
    model->setRecipient(QStringLiteral(" sara@sendaro.example"));
    model->check();
    // The second check and the press on next both come while this look-up is open. Neither may add
    // a request, which the count of 1 further down confirms.
    EXPECT_TRUE(model->isChecking());
    model->check();
    model->next();
    calls.answer("gift_recipient", kFound);
    settle();
    EXPECT_FALSE(model->isBusy());
    ASSERT_TRUE(model->found());
    EXPECT_EQ(model->found()->name, "Sara Ali");
    EXPECT_EQ(model->foundFor(), "sara@sendaro.example");
    // The text already has its answer, so this check asks nothing.
    model->check();
    model->setRecipient(QStringLiteral("sara@sendaro.example  "));  // the same once trimmed
    EXPECT_TRUE(model->found());
    model->next();
    EXPECT_EQ(model->step(), GiftModel::WordsStep);
    EXPECT_EQ(calls.count("gift_recipient"), 1);
    EXPECT_EQ(calls.last("gift_recipient")->args["recipient"], "sara@sendaro.example");

    // Back, one character changed: the name goes and the next check asks.
    EXPECT_TRUE(model->back());
    // The found name belongs to one exact text, here compared once trimmed: two more blanks kept
    // it above, one letter less drops it.
    model->setRecipient(QStringLiteral("sara@sendaro.exampl"));
    EXPECT_FALSE(model->found());
    model->next();
    EXPECT_EQ(calls.count("gift_recipient"), 2);
    // The server's own message is shown when there is one; the refusal further down has none and
    // gets the general text.
    calls.answer("gift_recipient", {{"success", false}, {"message", "No Tovira user has this e-mail or phone."}});
    settle();
    EXPECT_EQ(model->step(), GiftModel::FriendStep);
    EXPECT_FALSE(model->found());
    EXPECT_EQ(model->notice(), QStringLiteral("No Tovira user has this e-mail or phone."));
    // A failed look-up is not kept as an answer, so checking the same text again sends a new
    // request.
    model->check();
    calls.answer("gift_recipient", {{"success", false}});
    settle();
    EXPECT_EQ(model->notice(), tr(Tk::try_again));
}

TEST_F(GiftModelTest, ALookUpAnsweredAfterAnEditNamesNobody) {
    open();
    model->choose(1);
    model->next();
    model->setRecipient(QStringLiteral("sara@sendaro.example"));
    model->next();
    // The contact changes while the look-up for the earlier one is still open; the answer below
    // belongs to a text that is no longer there.
    model->setRecipient(QStringLiteral("omar@sendaro.example"));
    calls.answer("gift_recipient", kFound);
    settle();
    EXPECT_FALSE(model->found()) << "Sara's name must not stand beside Omar's address";
    // The press on next had been waiting for this look-up, so an outdated answer must not move the
    // flow on either.
    EXPECT_EQ(model->step(), GiftModel::FriendStep);
    EXPECT_FALSE(model->isBusy());
}

TEST_F(GiftModelTest, NewGiftsAreCountedAgainstTheMarkInTextOrder) {
    const QString mark = QStringLiteral("2026-01-10 09:00:00");
    // Counted against the mark, the gift one second later and the one from February make 2. The
    // same second, the undated gift and the entry that is no object add nothing, and the sent gift
    // is not looked at although it is the latest of all. The dates are written from year down to
    // second, so their text order is their order in time.
    const Json history = {{"success", true},
                          {"received", Json::array({{{"created_at", "2026-01-10 09:00:01"}},  // one second later
                                                    {{"created_at", "2026-01-10 09:00:00"}},  // the same second
                                                    {{"status", "done"}},                     // no date
                                                    {{"created_at", "2026-02-01 00:00:00"}},
                                                    "not a gift"})},
                          {"sent", Json::array({{{"created_at", "2027-01-01 00:00:00"}}})}};
    // Without a usable mark there is nothing to compare with, so the history isn't even requested.
    // The refused row carries a full list to show that a refusal counts nothing, whatever else it
    // holds.
    const struct {
        const char* name;
        std::optional<QString> mark;
        Json answer;
        int requests;
        int count;
    } cases[] = {
        {"after the mark", mark, history, 1, 2},
        {"empty mark", QString(), history, 0, 0},
        {"no mark", std::nullopt, history, 0, 0},
        {"refused", mark, {{"success", false}, {"received", history["received"]}}, 1, 0},
    };
    for (const auto& c : cases) {
        fresh();
        open(c.mark);
        EXPECT_EQ(calls.count("gift_history"), c.requests) << c.name;
        // `open()` answers only the cards, so the history is still open where it was asked for.
        if (c.requests) calls.answer("gift_history", c.answer);
        settle();
        EXPECT_EQ(model->newCount(), c.count) << c.name;
    }

    // Opening the history clears the badge; the next load counts again,
    // and a load while the count shows asks nothing.
    fresh();
    open(mark);
    calls.answer("gift_history", history);
    settle();
    ASSERT_EQ(model->newCount(), 2);
    // The count is 2 at this point, so the reload asks for the cards but not for the history.
    model->load();
    EXPECT_EQ(calls.count("gift_history"), 1);
    model->historyOpened();
    EXPECT_EQ(model->newCount(), 0);
    // With the count back at 0 the history is asked again. The mark itself has not moved, so the
    // same answer gives 2 once more.
    model->load();
    EXPECT_EQ(calls.count("gift_history"), 2);
    calls.answer("gift_history", history);
    settle();
    EXPECT_EQ(model->newCount(), 2);
}

TEST_F(GiftModelTest, ASendGoesInItsOrderAndStartsTheFlowAgain) {
    ASSERT_NO_FATAL_FAILURE(toWords(2));
    model->setWords(QStringLiteral("  Happy birthday!\n "));
    std::vector<GiftSent> sent;
    QObject::connect(model.get(), &GiftModel::sent, [&](const GiftSent& g) { sent.push_back(g); });
    // Attached after the words were typed, so it counts just the change that the finished send
    // makes.
    QSignalSpy fields(model.get(), &GiftModel::fieldsChanged);
    // Drops the loading and the look-up that led here, so the order holds the send alone.
    calls.order.clear();

    model->next();
    EXPECT_TRUE(model->isSending()) << "busy from the press";
    // Next is pressed again at each of the three waits: for the connection, for the PIN and for
    // the answer. None of these may start a second send, as a gift would then be paid for twice.
    model->next();  // the second click of a double click
    Calls::pass(calls.online, true);
    settle();
    model->next();
    Calls::pass(calls.pins, true);
    settle();
    model->next();
    ASSERT_EQ(calls.count("gift_card"), 1);
    // Contact and words arrive trimmed, the line break at the end included.
    EXPECT_EQ(calls.last("gift_card")->args,
              Json({{"product_id", 2}, {"recipient", "sara@sendaro.example"}, {"message", "Happy birthday!"}}));
    calls.answer("gift_card", {{"success", true}, {"gift", {{"to", "Sara A."}, {"pending", true}}}});
    settle();
    // The look-up already answered for this text: none again.
    EXPECT_EQ(calls.order, (std::vector<QString>{"online", "pin", "gift_card", "remember", "list_shop_cards"}));
    // The name from the gift's answer is remembered, not the one from the look-up.
    EXPECT_EQ(calls.remembered, (std::vector<std::pair<QString, QString>>{{"sara@sendaro.example", "Sara A."}}));
    // The reload of the cards has no answer yet, so a load under way does not count as busy.
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->step(), GiftModel::CardStep);
    EXPECT_EQ(model->recipient(), "");
    EXPECT_EQ(model->words(), "");
    EXPECT_FALSE(model->found());
    EXPECT_EQ(model->foundFor(), "");
    EXPECT_EQ(model->chosen(), nullptr);
    // Contact and words are both emptied, yet the page hears of it once.
    EXPECT_EQ(fields.count(), 1);
    ASSERT_EQ(sent.size(), 1u);
    const GiftSent& gift = sent[0];
    // Price and product name were taken along before the choice was cleared, so they are still
    // right although `chosen()` is null by now.
    EXPECT_DOUBLE_EQ(gift.price, 1.1);
    EXPECT_EQ(gift.productName, "PUBG 60 UC");
    EXPECT_EQ(gift.subtitle(), "Sara A. " + tr(Tk::gift_sent_sub) + "\nPUBG 60 UC\n" + tr(Tk::gift_code_soon));
}

TEST_F(GiftModelTest, TheAnswersNameStandsInForTheLookUpsOnlyWhenItHasOne) {
    // An answer's name is used only when it has letters in it; a missing gift, a missing name and
    // an empty one all fall back to the look-up's. `pending` is read on its own, so the row with
    // the empty name still has its code announced for later.
    const struct {
        const char* name;
        Json gift;
        QString to;
        bool pending;
    } cases[] = {
        {"named", {{"to", "Sara A."}}, "Sara A.", false},
        {"unnamed", Json::object(), "Sara Ali", false},
        {"empty name", {{"to", ""}, {"pending", true}}, "Sara Ali", true},
        {"no gift", Json(), "Sara Ali", false},
    };
    for (const auto& c : cases) {
        fresh();
        ASSERT_NO_FATAL_FAILURE(toWords());
        std::vector<GiftSent> sent;
        QObject::connect(model.get(), &GiftModel::sent, [&](const GiftSent& g) { sent.push_back(g); });
        model->next();
        Calls::pass(calls.online, true);
        settle();
        Calls::pass(calls.pins, true);
        settle();
        Json answer = {{"success", true}};
        // The null row leaves "gift" out, so it is a success that says nothing about the gift.
        if (!c.gift.is_null()) answer["gift"] = c.gift;
        calls.answer("gift_card", answer);
        settle();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const GiftSent& gift = sent[0];
        EXPECT_EQ(gift.to, c.to) << c.name;
        EXPECT_EQ(gift.pending, c.pending) << c.name;
        // Two lines as a rule, who and what; the third, about the code, comes only while the code
        // is pending.
        EXPECT_EQ(gift.subtitle(), c.to + ' ' + tr(Tk::gift_sent_sub) + "\nGoogle Play 10 USD" +
                                       (c.pending ? '\n' + tr(Tk::gift_code_soon) : QString()))
            << c.name;
        EXPECT_EQ(calls.last("gift_card")->args["message"], "") << "no words, an empty text";
    }
}

// Every way a send ends gives busy back; only a refusal of gift_card keeps
// the flow as typed and reloads the cards.
TEST_F(GiftModelTest, EveryWayOutOfASendEndsBusyAndNothingIsSentBeforeThePin) {
    // An empty field means that the test gives no answer there: the send ended earlier or had no
    // need to ask. A row without `lookUp` still has its friend found, so `order` goes from
    // "online" straight to "pin". A refused PIN ends without a notice.
    const struct {
        const char* name;
        bool online;
        std::optional<Json> lookUp;  // asked again after the contact changed
        std::optional<bool> pin;
        std::optional<Json> giftCard;
        std::optional<QString> notice;
        std::vector<QString> order;
    } cases[] = {
        {"offline", false, {}, {}, {}, tr(Tk::no_internet_connection_detail), {"online"}},
        {"PIN refused", true, {}, false, {}, std::nullopt, {"online", "pin"}},
        {"friend gone",
         true,
         Json{{"success", false}, {"message", "Blocked"}},
         {},
         {},
         QStringLiteral("Blocked"),
         {"online", "gift_recipient"}},
        {"asked again",
         true,
         kFound,
         true,
         Json{{"success", true}},
         std::nullopt,
         {"online", "gift_recipient", "pin", "gift_card", "remember", "list_shop_cards"}},
        {"refused",
         true,
         {},
         true,
         Json{{"success", false}, {"message", "Insufficient balance."}},
         QStringLiteral("Insufficient balance."),
         {"online", "pin", "gift_card", "list_shop_cards"}},
        {"refused bare",
         true,
         {},
         true,
         Json{{"success", false}},
         tr(Tk::try_again),
         {"online", "pin", "gift_card", "list_shop_cards"}},
    };
    for (const auto& c : cases) {
        fresh();
        ASSERT_NO_FATAL_FAILURE(toWords());
        model->setWords(QStringLiteral("For you"));
        // The first edit drops the found friend, and typing the old text again does not bring the
        // name back, so the send has to look the contact up anew between the connection check and
        // the PIN.
        if (c.lookUp) {
            // Changed from the last step (a paste, a pick) and back again.
            model->setRecipient(QStringLiteral("sara@sendaro.example!"));
            model->setRecipient(QStringLiteral("sara@sendaro.example"));
        }
        // From here on only the send's own steps are noted.
        calls.order.clear();
        model->next();
        Calls::pass(calls.online, c.online);
        settle();
        if (c.lookUp) {
            calls.answer("gift_recipient", *c.lookUp);
            settle();
        }
        if (c.pin) {
            Calls::pass(calls.pins, *c.pin);
            settle();
        }
        if (c.giftCard) {
            calls.answer("gift_card", *c.giftCard);
            settle();
        }
        // The whole list is compared, so a step too many fails as well: after a refused PIN there
        // must be no "gift_card".
        EXPECT_EQ(calls.order, c.order) << c.name;
        EXPECT_FALSE(model->isBusy()) << c.name;
        EXPECT_EQ(model->notice(), c.notice) << c.name;
        // Of these rows only "asked again" succeeds and starts the flow over; after the others
        // everything typed must still be there for another try.
        const bool went = c.giftCard && (*c.giftCard)["success"] == true;
        if (!went) {
            EXPECT_EQ(model->step(), GiftModel::WordsStep) << c.name;
            EXPECT_EQ(model->contact(), "sara@sendaro.example") << c.name;
            EXPECT_EQ(model->words(), "For you") << c.name;
            ASSERT_NE(model->chosen(), nullptr) << c.name;
            // Card 3 is the one `toWords()` chose. After a refusal the reload is still open here,
            // so the choice rests on the old list.
            EXPECT_EQ(model->chosen()->id, 3) << c.name;
        }
    }
}

TEST_F(GiftModelTest, ACardGoneWhileThePinWasAskedIsNotSent) {
    ASSERT_NO_FATAL_FAILURE(toWords());
    model->next();
    Calls::pass(calls.online, true);
    settle();
    // A pull to refresh lands meanwhile without the card.
    model->load();
    calls.answer("list_shop_cards", {{"success", true}, {"products", Json::array({card(1, "E", "internet")})}});
    settle();
    // The PIN is accepted, but the choice has to be looked at again after the wait: the send must
    // not go on with a card it held before.
    Calls::pass(calls.pins, true);
    settle();
    EXPECT_EQ(calls.count("gift_card"), 0);
    // The flow falls back to the first step with the notice that asks for a card, and busy is
    // given back.
    EXPECT_EQ(model->step(), GiftModel::CardStep);
    EXPECT_EQ(model->notice(), tr(Tk::gift_pick_card));
    EXPECT_FALSE(model->isBusy());
}

TEST_F(GiftModelTest, TheWordsStopAtTwoHundredCharacters) {
    // One character to the reader but two UTF-16 units, so `QString::size()` counts it twice while
    // `wordsLength()` counts it once.
    const QString party = QString::fromUtf8("🎉");
    // In the emoji row 150 letters and 60 emoji make 210 characters; the limit keeps the letters
    // and the first 50 emoji.
    const struct {
        const char* name;
        QString typed;
        int length;
    } cases[] = {
        {"200 letters", QString(200, u'a'), 200},
        {"201 letters", QString(201, u'a'), 200},
        {"emoji count one each", QString(150, u'a') + party.repeated(60), 200},
        {"empty", QString(), 0},
    };
    open();
    for (const auto& c : cases) {
        model->setWords(c.typed);
        EXPECT_EQ(GiftModel::wordsLength(model->words()), c.length) << c.name;
        // What is kept is the beginning of what was typed: the text is cut at its end and not
        // altered.
        EXPECT_TRUE(c.typed.startsWith(model->words())) << c.name;
    }
    // The row with the empty text is the last one, so this also shows that words typed before can
    // be cleared.
    EXPECT_TRUE(model->words().isEmpty());
    // The 200 characters take 150 + 2 * 50 = 250 units. A limit on units would have stopped after
    // 25 emoji, and one in the wrong place would cut an emoji in half.
    EXPECT_EQ(GiftModel::clampWords(QString(150, u'a') + party.repeated(60)).size(), 150 + 2 * 50);
}

TEST_F(GiftModelTest, AnswersAfterTheModelWentAreDropped) {
    ASSERT_NO_FATAL_FAILURE(toWords());
    // Leaves a load open beside the send, so that two different coroutines are waiting when the
    // model goes.
    model->load();
    model->next();
    Calls::pass(calls.online, true);
    settle();
    Calls::pass(calls.pins, true);
    settle();
    // Makes sure that the send has really got as far as its last request; otherwise the check at
    // the end would hold for the wrong reason.
    ASSERT_EQ(calls.open("gift_card"), 1);
    model.reset();
    // A success after the model has gone: the steps that would follow it, remembering the friend
    // first of all, must not run any more.
    calls.answer("gift_card", {{"success", true}});
    calls.answer("list_shop_cards", catalogue());
    settle();
    EXPECT_TRUE(calls.remembered.empty());
}
