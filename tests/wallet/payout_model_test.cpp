#include "wallet/payout_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "support/fake_calls.h"
#include "support/store_fixture.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;
template <class T>
using Step = std::shared_ptr<Toolkit::Completion<T>>;

using Calls = FakeCalls<>;

class FakePayout : public PayoutSource {
public:
    explicit FakePayout(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the readers the remote source uses; the
    // arguments are named first, as g++ 12 fails on a braced list inside co_await.
    QCoro::Task<PayoutInfoAnswer> payoutInfo(QString kind) override {
        co_return readPayoutInfo(co_await ask("payout_info", Json::object()), kind);
    }
    QCoro::Task<PayoutRequestAnswer> requestPayout(PayoutOrder o) override {
        Json args = {{"kind", o.kind.toStdString()},     {"amount_iqd", o.amountIqd},
                     {"method", o.method.toStdString()}, {"account", o.account.toStdString()},
                     {"holder", o.holder.toStdString()}, {"note", o.note.toStdString()}};
        co_return readPayoutRequest(co_await ask("payout_request", std::move(args)));
    }
    QCoro::Task<PayoutCancelAnswer> cancelPayout(qint64 id) override {
        Json args = {{"id", id}};
        co_return readPayoutCancel(co_await ask("payout_cancel", std::move(args)));
    }
    QCoro::Task<> refreshBalance() override { co_await ask("balance", Json::object()); }

private:
    QCoro::Task<ApiResult> ask(const char* op, Json args) {
        return m_calls->ask(QString::fromLatin1(op), std::move(args));
    }
    Calls* m_calls;
};

Json bank(const char* name, const char* logo = "") { return {{"name", name}, {"kind", "bank"}, {"logo", logo}}; }
Json request(qint64 id, const char* kind, const char* status) {
    return {{"id", id}, {"kind", kind}, {"status", status}, {"amount_iqd", 25000}, {"method", "FIB"}};
}
Json info(Json banks = Json::array(), Json requests = Json::array(), Json more = Json::object()) {
    Json body = {
        {"success", true}, {"balance", 80.5}, {"banks", std::move(banks)}, {"requests", std::move(requests)}};
    for (auto it = more.begin(); it != more.end(); ++it) body[it.key()] = it.value();
    return body;
}

QString tr(TextKey k) { return AppLanguage::translate(k); }

}  // namespace

// The model alone: a fake source, the gates and dialogs answered by hand, the
// session box open for the saved accounts. No widget.
class PayoutModelTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        ASSERT_TRUE(
            waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Ali"}, {"phone", "+9647701234567"}})).ok());
    }
    void TearDown() override {
        model.reset();
        for (auto& c : calls.list) c.answer->complete(Json::object());
        for (auto& s : bools) s->complete(false);
        for (auto& s : sheets) s->complete(true);
        settle();
        CurrencyService::setIqdPerUsd(rateBefore);
        StoreFixture::TearDown();
    }
    PayoutModel& make(bool toBank) {
        model = std::make_unique<PayoutModel>(toBank, std::make_unique<FakePayout>(&calls));
        PayoutSteps steps;
        steps.online = [this] { return ask(onlineAsks); };
        steps.pin = [this] { return ask(pinAsks); };
        steps.askToSave = [this](BankAccount) { return ask(saveAsks); };
        steps.confirmRemove = [this](BankAccount) { return ask(removeAsks); };
        steps.confirmCancel = [this] { return ask(cancelAsks); };
        steps.sent = [this](QString amount) { return sheet(amount); };
        model->setSteps(std::move(steps));
        return *model;
    }
    QCoro::Task<bool> ask(int& count) {
        ++count;
        bools.push_back(std::make_shared<Toolkit::Completion<bool>>());
        return Toolkit::awaitCompletion(bools.back());
    }
    QCoro::Task<> sheet(QString amount) {
        sentAmounts << amount;
        sheets.push_back(std::make_shared<Toolkit::Completion<bool>>());
        co_await Toolkit::awaitCompletion(sheets.back());
    }
    void say(bool yes) {
        bools.back()->complete(yes);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void loadWith(const Json& body) {
        model->load();
        calls.answer("payout_info", body);
        settle();
    }
    // A bank flow on its review step with Ali's FIB account and 25,000.
    PayoutModel& atReview() {
        PayoutModel& m = make(true);
        loadWith(info(Json::array({bank("FIB", "fib"), bank("FastPay")})));
        m.chooseBank("FIB");
        m.next();
        m.setAccount(" 12-34 ");
        m.setHolder("Ali ");
        m.next();
        m.setAmountText("25,000");
        m.next();
        EXPECT_EQ(m.step(), 3);
        return m;
    }

    double rateBefore = CurrencyService::iqdPerUsd();
    Calls calls;
    std::unique_ptr<PayoutModel> model;
    std::vector<Step<bool>> bools;
    std::vector<Step<bool>> sheets;
    QStringList sentAmounts;
    int onlineAsks = 0, pinAsks = 0, saveAsks = 0, removeAsks = 0, cancelAsks = 0;
};

TEST_F(PayoutModelTest, FieldRules) {
    const struct {
        bool toBank;
        const char* account;
        bool ok;
    } accounts[] = {
        {true, "12-34", true},     {true, "123", false},      {true, "+ab 1", false},        {true, "ab12", true},
        {false, "123 456", false}, {false, "0770 123", true}, {false, "٠٧٧٠١٢٣٤٥٦٧", false},
    };
    for (const auto& c : accounts) {
        PayoutModel& m = make(c.toBank);
        m.setAccount(c.account);
        EXPECT_EQ(m.accountOk(), c.ok) << c.account;
    }
    const struct {
        const char* stored;
        const char* local;
    } phones[] = {
        {"+9647701234567", "07701234567"},  // 14 characters
        {"+96477012345", "+96477012345"},   // 12: unchanged
        {" +9647701234567 ", "07701234567"}, {"07701234567", "07701234567"}, {"", ""},
    };
    for (const auto& c : phones) EXPECT_EQ(PayoutModel::localPhone(c.stored), c.local) << c.stored;

    const struct {
        const char* typed;
        qint64 iqd;
    } amounts[] = {{"25,000", 25000}, {" 1 ", 1}, {"", 0}, {"abc", 0}, {"0", 0}};
    for (const auto& c : amounts) {
        PayoutModel& m = make(true);
        m.setAmountText(c.typed);
        EXPECT_EQ(m.iqd(), c.iqd) << c.typed;
    }
}

// Each step refuses what its table says, and the first problem wins.
TEST_F(PayoutModelTest, NextChecksTheStep) {
    const struct {
        bool toBank;
        int step;
        const char* bank;
        const char* other;
        const char* account;
        const char* holder;
        const char* amount;
        std::optional<TextKey> problem;
    } cases[] = {
        {true, 0, nullptr, "", "", "", "", Tk::po_err_bank},
        {true, 0, "__other__", "Q", "", "", "", Tk::po_err_bank},
        {true, 0, "__other__", "QNB", "", "", "", std::nullopt},
        {true, 1, "FIB", "", "123", "Ali", "", Tk::po_err_account},
        {true, 1, "FIB", "", "12-34", " A ", "", Tk::po_err_holder},
        {true, 1, "FIB", "", "12-34", "Al", "", std::nullopt},
        {true, 2, "FIB", "", "12-34", "Al", "0", Tk::po_err_amount},
        {true, 2, "FIB", "", "12-34", "Al", "1", std::nullopt},
        {false, 0, nullptr, "", "123 456", "Ali", "", Tk::po_err_phone},
        {false, 0, nullptr, "", "0770123", "A", "", Tk::po_err_holder},
        {false, 1, nullptr, "", "0770123", "Ali", "", Tk::po_err_amount},
    };
    for (const auto& c : cases) {
        PayoutModel& m = make(c.toBank);
        loadWith(info());
        // Walk to the step with good values, then type the case's.
        if (c.step > 0) m.chooseBank("FIB");
        m.setAccount("0770123456");
        m.setHolder("Someone");
        m.setAmountText("5");
        while (m.step() < c.step) m.next();
        ASSERT_EQ(m.step(), c.step);
        if (c.bank) m.chooseBank(c.bank);
        m.setOtherBank(c.other);
        m.setAccount(c.account);
        m.setHolder(c.holder);
        m.setAmountText(c.amount);
        m.next();
        if (c.problem) {
            EXPECT_EQ(m.notice(), tr(*c.problem)) << c.step << c.account;
            EXPECT_EQ(m.step(), c.step);
        } else {
            EXPECT_EQ(m.notice(), std::nullopt) << c.step << c.account;
            EXPECT_EQ(m.step(), c.step + 1);
        }
    }
    EXPECT_EQ(calls.count("payout_request"), 0);
}

TEST_F(PayoutModelTest, LoadKeepsBanksWithANameAndRequestsOfTheKind) {
    PayoutModel& m = make(true);
    EXPECT_TRUE(m.isLoading());
    EXPECT_EQ(m.bankChoices(), PayoutModel::defaultBanks() + QStringList{PayoutModel::kOther});
    loadWith(info(Json::array({bank("FIB", "fib"), bank("   "), bank("Qi Card", "qi"), 5}),
                  Json::array({request(1, "bank", "pending"), request(2, "cash", "pending"),
                               request(3, "bank", "paid"), request(4, "bank", "odd")}),
                  {{"rate", 1450}}));
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.bankChoices(), (QStringList{"FIB", "Qi Card"}));
    EXPECT_EQ(m.logoOf("Qi Card"), "qi");
    ASSERT_EQ(m.requests().size(), 3u);
    EXPECT_EQ(m.pendingCount(), 1);  // "odd" is drawn as waiting but is not pending
    EXPECT_DOUBLE_EQ(m.balance(), 80.5);
    EXPECT_DOUBLE_EQ(CurrencyService::iqdPerUsd(), 1450);

    // A reload that drops the chosen bank clears it; one with no banks keeps it.
    m.chooseBank("Qi Card");
    loadWith(info(Json::array()));
    EXPECT_EQ(m.bank(), "Qi Card");
    loadWith(info(Json::array({bank("FIB")})));
    EXPECT_EQ(m.bank(), std::nullopt);

    // A failed load shows its text, keeps the lists and still takes the rate.
    loadWith({{"success", false}, {"message", "Down"}, {"rate", "1500"}, {"balance", 1}});
    EXPECT_EQ(m.notice(), "Down");
    EXPECT_EQ(m.bankChoices(), QStringList{"FIB"});
    EXPECT_DOUBLE_EQ(m.balance(), 80.5);
    EXPECT_DOUBLE_EQ(CurrencyService::iqdPerUsd(), 1500);
    loadWith({{"success", false}, {"rate", -3}});
    EXPECT_EQ(m.notice(), tr(Tk::try_again));
    // A blank message is no message: never an empty box.
    loadWith({{"success", false}, {"message", " "}});
    EXPECT_EQ(m.notice(), tr(Tk::try_again));
    EXPECT_DOUBLE_EQ(CurrencyService::iqdPerUsd(), 1500);
}

// The chip shows the app's one balance: an answer's balance is taken there,
// a change made anywhere shows, and an answer without one asks for it once.
TEST_F(PayoutModelTest, TheBalanceIsTheWalletsOwn) {
    PayoutModel& m = make(true);
    QSignalSpy moved(&m, &PayoutModel::balanceChanged);
    loadWith(info());
    EXPECT_EQ(WalletModel::shared().balance(), std::optional<double>(80.5));
    EXPECT_EQ(moved.count(), 1);
    WalletModel::shared().setBalance(61.25);
    EXPECT_DOUBLE_EQ(m.balance(), 61.25);
    EXPECT_EQ(moved.count(), 2);

    Json without = info();
    without.erase("balance");
    loadWith(without);
    EXPECT_DOUBLE_EQ(m.balance(), 61.25) << "no answered balance leaves it as it was";
    EXPECT_EQ(calls.count("balance"), 1);
    loadWith(without);
    EXPECT_EQ(calls.count("balance"), 1) << "asked once";
    EXPECT_EQ(calls.count("payout_info"), 3);
}

TEST_F(PayoutModelTest, SendsOnceInTheKeyOrder) {
    PayoutModel& m = atReview();
    m.next();
    EXPECT_TRUE(m.isBusy());
    m.next();  // a second press while busy
    EXPECT_EQ(onlineAsks, 1);
    say(true);
    m.next();
    EXPECT_EQ(pinAsks, 1);
    say(true);
    ASSERT_EQ(calls.count("payout_request"), 1);
    EXPECT_EQ(JsonRead::dumpText(calls.last("payout_request")->args),
              R"({"kind":"bank","amount_iqd":25000,"method":"FIB","account":"12-34","holder":"Ali","note":""})");
    QSignalSpy fields(&m, &PayoutModel::fieldsChanged);
    calls.answer("payout_request", {{"success", true}});
    settle();
    // No balance in the answer: the one shown stays until the reload.
    EXPECT_DOUBLE_EQ(m.balance(), 80.5);
    EXPECT_FALSE(m.isBusy());
    EXPECT_EQ(m.step(), 0);
    EXPECT_EQ(m.amountText(), "");
    EXPECT_EQ(m.account(), " 12-34 ");
    EXPECT_EQ(fields.count(), 1);
    EXPECT_EQ(calls.count("payout_info"), 2);  // the reload
    EXPECT_EQ(saveAsks, 1);
    say(true);
    ASSERT_EQ(m.saved().size(), 1u);
    EXPECT_EQ(m.saved()[0], (BankAccount{"FIB", "12-34", "Ali"}));
    EXPECT_FALSE(m.canSave());
    EXPECT_EQ(sentAmounts, QStringList{"25,000 IQD"});
}

// The cash flow sends its place as the note and no method; a balance in the
// answer is taken.
TEST_F(PayoutModelTest, CashSendsThePlace) {
    PayoutModel& m = make(false);
    loadWith(info());
    EXPECT_EQ(m.account(), "07701234567");
    EXPECT_EQ(m.holder(), "Ali");
    m.setPlace(" Erbil ");
    m.next();
    m.setAmountText("10,000");
    m.next();
    m.next();
    say(true);
    say(true);
    EXPECT_EQ(
        JsonRead::dumpText(calls.last("payout_request")->args),
        R"({"kind":"cash","amount_iqd":10000,"method":"","account":"07701234567","holder":"Ali","note":"Erbil"})");
    calls.answer("payout_request", {{"success", true}, {"balance", "12.5"}});
    settle();
    EXPECT_DOUBLE_EQ(m.balance(), 12.5);
    EXPECT_EQ(saveAsks, 0);
    EXPECT_EQ(sentAmounts, QStringList{"10,000 IQD"});
}

TEST_F(PayoutModelTest, GatesThatSayNoSendNothing) {
    const struct {
        const char* name;
        bool online;
        bool pin;
        std::optional<QString> notice;
    } cases[] = {
        {"offline", false, true, tr(Tk::no_internet_connection_detail)},
        {"PIN refused", true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        PayoutModel& m = atReview();
        m.next();
        say(c.online);
        if (c.online) say(c.pin);
        EXPECT_EQ(calls.count("payout_request"), 0) << c.name;
        EXPECT_FALSE(m.isBusy()) << c.name;
        EXPECT_EQ(m.notice(), c.notice) << c.name;
        EXPECT_EQ(m.step(), 3) << c.name;
    }
    // A refusal keeps everything typed and shows the server's text.
    PayoutModel& m = atReview();
    m.next();
    say(true);
    say(true);
    calls.answer("payout_request", {{"success", false}, {"message", "Too much"}});
    settle();
    EXPECT_EQ(m.notice(), "Too much");
    EXPECT_EQ(m.step(), 3);
    EXPECT_EQ(m.amountText(), "25,000");
    EXPECT_FALSE(m.isBusy());
    EXPECT_TRUE(sentAmounts.isEmpty());
}

TEST_F(PayoutModelTest, SavedAccountsFillTheFlow) {
    ASSERT_TRUE((waitFor(SavedBankAccounts::save({"Rafidain", "5555", "Ali"})), true));
    ASSERT_TRUE((waitFor(SavedBankAccounts::save({"FIB", "1234", "Sara"})), true));
    const struct {
        const char* name;
        Json banks;
        BankAccount account;
        std::optional<QString> bank;
        QString other;
        int step;
        std::optional<TextKey> notice;
    } cases[] = {
        {"default bank", Json::array(), {"FIB", "1234", "Sara"}, "FIB", "", 2, std::nullopt},
        {"not a default: Other",
         Json::array(),
         {"Rafidain", "5555", "Ali"},
         PayoutModel::kOther,
         "Rafidain",
         2,
         std::nullopt},
        {"listed by the server",
         Json::array({bank("Rafidain")}),
         {"Rafidain", "5555", "Ali"},
         "Rafidain",
         "",
         2,
         std::nullopt},
        {"no longer listed",
         Json::array({bank("FIB")}),
         {"Rafidain", "5555", "Ali"},
         std::nullopt,
         "",
         0,
         Tk::po_saved_gone},
    };
    for (const auto& c : cases) {
        PayoutModel& m = make(true);
        EXPECT_EQ(m.saved().size(), 2u);
        loadWith(info(c.banks));
        EXPECT_EQ(m.isGone(c.account), c.notice.has_value()) << c.name;
        m.useSaved(c.account);
        EXPECT_EQ(m.bank(), c.bank) << c.name;
        EXPECT_EQ(m.otherBank(), c.other) << c.name;
        EXPECT_EQ(m.step(), c.step) << c.name;
        EXPECT_EQ(m.notice(), c.notice ? std::optional(tr(*c.notice)) : std::nullopt) << c.name;
        if (c.step == 2) {
            EXPECT_EQ(m.account(), c.account.account) << c.name;
        }
    }
}

TEST_F(PayoutModelTest, SaveAndRemoveFromTheFlow) {
    PayoutModel& m = make(true);
    loadWith(info());
    QSignalSpy snacks(&m, &PayoutModel::snack);
    m.chooseBank(PayoutModel::kOther);
    m.setOtherBank(" QNB ");
    m.setAccount("9876");
    m.setHolder("Ali");
    ASSERT_TRUE(m.canSave());
    m.saveTyped();
    m.saveTyped();
    settle();
    ASSERT_EQ(m.saved().size(), 1u);
    EXPECT_EQ(m.saved()[0].bank, "QNB");
    EXPECT_FALSE(m.canSave());
    EXPECT_EQ(snacks.count(), 1);
    m.removeSaved(m.saved()[0]);
    say(false);
    EXPECT_EQ(m.saved().size(), 1u);
    m.removeSaved(m.saved()[0]);
    say(true);
    EXPECT_TRUE(m.saved().empty());
    EXPECT_TRUE(SavedBankAccounts::all().empty());
}

TEST_F(PayoutModelTest, CancelOnlyPendingAndOnce) {
    PayoutModel& m = make(true);
    loadWith(info(Json::array(), Json::array({request(1, "bank", "pending"), request(2, "bank", "paid"),
                                              request(3, "bank", "odd")})));
    QSignalSpy snacks(&m, &PayoutModel::snack);
    m.cancel(m.requests()[1]);
    m.cancel(m.requests()[2]);
    EXPECT_EQ(cancelAsks, 0);
    const PayoutRequestRecord pending = m.requests()[0];
    m.cancel(pending);
    m.cancel(pending);
    EXPECT_EQ(cancelAsks, 1);
    say(true);
    EXPECT_TRUE(m.isCancelling(1));
    m.cancel(pending);
    ASSERT_EQ(calls.count("payout_cancel"), 1);
    EXPECT_EQ(calls.last("payout_cancel")->args, (Json{{"id", 1}}));
    calls.answer("payout_cancel", {{"success", false}, {"message", 42}});
    settle();
    EXPECT_FALSE(m.isCancelling(1));
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_EQ(snacks[0][0].toString(), "42");
    EXPECT_EQ(calls.count("payout_info"), 2);  // reloaded in every case

    m.cancel(pending);
    say(false);
    EXPECT_EQ(calls.count("payout_cancel"), 1);
}

// Loads overlap (a pull, then the reload after a cancel): an answer sent
// before the cancel and arriving after the later one shows nothing old again.
TEST_F(PayoutModelTest, OnlyTheLatestLoadApplies) {
    PayoutModel& m = make(true);
    loadWith(info(Json::array(), Json::array({request(1, "bank", "pending")})));
    ASSERT_EQ(m.pendingCount(), 1);
    m.load();  // a pull to refresh, not answered yet
    m.cancel(m.requests()[0]);
    say(true);
    calls.answer("payout_cancel", {{"success", true}});
    settle();
    ASSERT_EQ(calls.count("payout_info"), 3);
    Calls::Call& pulled = calls.list[calls.list.size() - 3];
    Calls::Call& reloaded = calls.list.back();
    ASSERT_EQ(pulled.op, "payout_info");
    ASSERT_EQ(reloaded.op, "payout_info");

    reloaded.answer->complete(info(Json::array(), Json::array({request(1, "bank", "cancelled")})));
    settle();
    ASSERT_EQ(m.requests().size(), 1u);
    EXPECT_EQ(m.requests()[0].status, "cancelled");
    pulled.answer->complete(info(Json::array(), Json::array({request(1, "bank", "pending")})));
    settle();
    ASSERT_EQ(m.requests().size(), 1u);
    EXPECT_EQ(m.requests()[0].status, "cancelled");
    EXPECT_EQ(m.pendingCount(), 0);
}

// Answers that come after the model went touch nothing.
TEST_F(PayoutModelTest, AnswersAfterTheModelWent) {
    atReview();
    model->next();
    say(true);
    say(true);
    model.reset();
    calls.answer("payout_request", {{"success", true}});
    settle();
    EXPECT_TRUE(sentAmounts.isEmpty());
}

// The saved accounts alone: the key rule, the cap, lenient reads, and
// saves that follow each other before their writes end.
class SavedBankAccountsTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        ASSERT_TRUE(waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Ali"}})).ok());
    }
    static QStringList banks() {
        QStringList out;
        for (const BankAccount& a : SavedBankAccounts::all()) out << a.bank;
        return out;
    }
};

TEST_F(SavedBankAccountsTest, TheKeyRuleReplacesAndMovesToTheFront) {
    waitFor(SavedBankAccounts::save({"fib ", "12345678", "Old"}));
    waitFor(SavedBankAccounts::save({"Qi Card", "1111", "Q"}));
    waitFor(SavedBankAccounts::save({"FIB", "1234 5678", "New"}));
    const auto all = SavedBankAccounts::all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (BankAccount{"FIB", "1234 5678", "New"}));
    EXPECT_EQ(BankAccount({"FIB", "12-34 ab", ""}).key(), "fib|1234ab");
    EXPECT_EQ(
        SavedBankAccounts::stored(),
        R"([{"bank":"FIB","account":"1234 5678","holder":"New"},{"bank":"Qi Card","account":"1111","holder":"Q"}])");
}

TEST_F(SavedBankAccountsTest, ElevenSavesKeepTheTenNewest) {
    for (int i = 1; i <= 11; ++i) SavedBankAccounts::save({QString("Bank%1").arg(i), "1234", "H"});
    // Seen at once, before any write was awaited.
    QStringList expected;
    for (int i = 11; i >= 2; --i) expected << QString("Bank%1").arg(i);
    EXPECT_EQ(banks(), expected);
    QCoreApplication::processEvents();
    EXPECT_EQ(SavedBankAccounts::read(SavedBankAccounts::stored()).size(), 10u);
}

TEST_F(SavedBankAccountsTest, ReadsLeniently) {
    const struct {
        const char* stored;
        std::vector<BankAccount> read;
    } cases[] = {
        {"not json", {}},
        {"", {}},
        {R"({"bank":"FIB","account":"1"})", {}},
        {"[1,2,3]", {}},
        {R"([{"bank":"FIB","account":""},{"bank":"Qi","account":"22"}])", {{"Qi", "22", ""}}},
        {R"([{"bank":"FIB","account":1234,"holder":null},"x",{"account":"9"}])", {{"FIB", "1234", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedBankAccounts::read(QString::fromUtf8(c.stored)), c.read) << c.stored;
}

TEST_F(SavedBankAccountsTest, SurviveTheBoxReopenedAndBelongToTheirUser) {
    waitFor(SavedBankAccounts::save({"FIB", "1234", "Ali"}));
    closeStores();
    ASSERT_TRUE(waitFor(Session::init()).ok());
    EXPECT_EQ(banks(), QStringList{"FIB"});
    ASSERT_TRUE(waitFor(Session::saveCurrentUser({{"id", 8}, {"name", "Sara"}})).ok());
    EXPECT_TRUE(SavedBankAccounts::all().empty());
}
