#include "core/saved_bank_accounts.h"

#include "core/json.h"
#include "session_fixture.h"

namespace {

std::vector<QString> banksOf(const std::vector<BankAccount>& list) {
    std::vector<QString> out;
    for (const auto& a : list) out.push_back(a.bank);
    return out;
}

TEST_F(StoreTest, BankAccountsKeepTheTenNewestFirst) {
    init();
    signIn(Json{{"id", 1}});
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(
            waitFor(SavedBankAccounts::save({QString("Bank%1").arg(i), QString("ACC%1").arg(i), "H"})).ok());
    const auto list = SavedBankAccounts::all();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().bank, "Bank11");
    EXPECT_EQ(list.back().bank, "Bank2");
    // Stored as the documented array of text members, in order.
    const Json stored = Json::parse(SavedBankAccounts::stored().toStdString());
    ASSERT_TRUE(stored.is_array());
    EXPECT_EQ(stored[0].dump(), R"({"bank":"Bank11","account":"ACC11","holder":"H"})");
}

TEST_F(StoreTest, BankAccountOfTheSameIdentityReplacesTheStoredOne) {
    init();
    signIn(Json{{"id", 1}});
    ASSERT_TRUE(waitFor(SavedBankAccounts::save({"FIB", "12-34 ab", "Old"})).ok());
    ASSERT_TRUE(waitFor(SavedBankAccounts::save({"Rafidain", "999", "R"})).ok());
    ASSERT_TRUE(waitFor(SavedBankAccounts::save({"  fib ", "1234AB", "New"})).ok());
    auto list = SavedBankAccounts::all();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (BankAccount{"  fib ", "1234AB", "New"}));
    EXPECT_EQ(list[1].bank, "Rafidain");

    ASSERT_TRUE(waitFor(SavedBankAccounts::remove({"FIB", "12 34-ab", ""})).ok());
    EXPECT_EQ(banksOf(SavedBankAccounts::all()), std::vector<QString>{"Rafidain"});
}

TEST_F(StoreTest, DamagedBankAccountListsReadWhatCanBeRead) {
    init();
    struct Case {
        const char* stored;
        std::vector<BankAccount> expected;
    };
    const std::vector<Case> cases{
        {"not json", {}},
        {R"({"bank":"A","account":"1"})", {}},
        {R"([1,"x",{"bank":"","account":"1"},{"bank":"A"},{"bank":"B","account":22}])", {{"B", "22", ""}}},
        {R"([{"bank":"C","account":"3","holder":null},{"bank":"D","account":"4","holder":5}])",
         {{"C", "3", ""}, {"D", "4", "5"}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(waitFor(Session::savePerUserText("bank_accounts_", QString::fromUtf8(c.stored))).ok());
        EXPECT_EQ(SavedBankAccounts::all(), c.expected) << c.stored;
    }
    // Adding to a damaged list keeps only what read.
    ASSERT_TRUE(
        waitFor(Session::savePerUserText("bank_accounts_", "[5,{\"bank\":\"B\",\"account\":\"2\"}]")).ok());
    ASSERT_TRUE(waitFor(SavedBankAccounts::save({"A", "1", "H"})).ok());
    EXPECT_EQ(SavedBankAccounts::all().size(), 2u);
}

}  // namespace
