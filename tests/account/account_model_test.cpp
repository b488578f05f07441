/*
 * Drives AccountModel through a fake source whose answers the test holds back, so the state
 * between a request and its answer can be checked. FakeAccount records each request in
 * AccountCalls and waits on a Completion; the test calls settle(), completes that entry, settles
 * again and reads the model. The fixture owns the calls and must outlive the model's use of them.
 * drop() ends a round by removing the model before it answers what is still open, which lets one
 * test run several cases.
 */
#include "account/account_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "core/app_language.h"
#include "core/json.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "toolkit/completion.h"

namespace {

// Shared between the test, which completes it, and the task that waits for it.
template <class T>
using Pending = std::shared_ptr<Toolkit::Completion<T>>;

// Not a coroutine itself: the question is in the list by the time the call returns, and the
// returned task finishes once the test completes that entry.
template <class T>
QCoro::Task<T> ask(std::vector<Pending<T>>& into) {
    auto answer = std::make_shared<Toolkit::Completion<T>>();
    into.push_back(answer);
    return Toolkit::awaitCompletion(answer);
}

// Every question the model asked, each answered when the test likes. Only
// the session's own steps (the stored picture, the sign-out) answer at once.
struct AccountCalls {
    std::vector<Pending<bool>> refreshes;
    std::vector<Pending<ApiResult>> statuses;
    // saved and saves grow together, so saved[i] is the request that saves[i] answers. uploads and
    // avatars pair up the same way.
    std::vector<std::pair<QString, std::optional<QString>>> saved;
    // An answer without a value means the save was accepted; a text is the reason for a refusal.
    std::vector<Pending<std::optional<QString>>> saves;
    std::vector<QString> uploads;
    std::vector<Pending<ApiResult>> avatars;
    // Entries stay in the list once answered, so a test that asks repeatedly moves on to the next
    // index.
    std::vector<Pending<ApiResult>> deletes;
    QStringList stored;
    int logouts = 0;
    // Read at each avatarKey() call, so a test can change the stored picture while a refresh is
    // still open.
    QString avatarKey = "av-1";
};

class FakeAccount : public AccountSource {
public:
    explicit FakeAccount(AccountCalls* calls) : m_calls(calls) {}
    // The bool only wakes the waiting task; its value is thrown away.
    QCoro::Task<> refreshUser() override { co_await ask(m_calls->refreshes); }
    // The canned answers go through the readers, as the backend's do.
    QCoro::Task<KycStatusAnswer> kycStatus() override {
        QCoro::Task<ApiResult> asked = ask(m_calls->statuses);
        const ApiResult answer = co_await std::move(asked);
        co_return readKycStatus(answer);
    }
    QCoro::Task<std::optional<QString>> updateProfile(QString name, std::optional<QString> password) override {
        m_calls->saved.emplace_back(name, password);
        return ask(m_calls->saves);
    }
    QCoro::Task<AvatarAnswer> setAvatar(QByteArray, QString fileName) override {
        m_calls->uploads.push_back(fileName);
        return avatar();
    }
    QCoro::Task<AvatarAnswer> removeAvatar() override {
        // Removals share the list with uploads; this marker tells them apart from file names.
        m_calls->uploads.push_back("<remove>");
        return avatar();
    }
    QCoro::Task<> storeAvatar(QString key) override {
        m_calls->stored << key;
        co_return;
    }
    QCoro::Task<AnswerRead::Outcome> deleteAccount() override {
        QCoro::Task<ApiResult> asked = ask(m_calls->deletes);
        const ApiResult answer = co_await std::move(asked);
        co_return AnswerRead::outcome(answer);
    }
    QCoro::Task<> logout() override {
        ++m_calls->logouts;
        co_return;
    }
    QString avatarKey() override { return m_calls->avatarKey; }

private:
    QCoro::Task<AvatarAnswer> avatar() {
        QCoro::Task<ApiResult> asked = ask(m_calls->avatars);
        const ApiResult answer = co_await std::move(asked);
        co_return readAvatar(answer);
    }

    AccountCalls* m_calls;
};

QString tr(TextKey k) { return AppLanguage::translate(k); }

// A check's key by name; empty for none.
QString named(const std::optional<TextKey>& key) { return key ? key->text() : QString(); }

// Runs the event loop several times so that work which queues further work can get through before
// a test looks at the result.
void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Completes the whole list, entries the test has already answered included.
template <class T>
void answerAll(std::vector<Pending<T>>& list, const T& value) {
    for (auto& p : list) p->complete(value);
}

}  // namespace

// The account page's model alone, against a fake source; no widget.
class AccountModelTest : public ::testing::Test {
protected:
    void TearDown() override { drop(); }
    // The order matters. With the model gone first, the late answers can't change it; settling
    // then lets the waiting tasks finish while their records still exist, and only after that are
    // the lists emptied. A second call, as from TearDown after a loop, finds nothing left to do.
    void drop() {
        model.reset();
        answerAll(calls.refreshes, true);
        answerAll(calls.statuses, ApiResult(Json::object()));
        answerAll(calls.saves, std::optional<QString>());
        answerAll(calls.avatars, ApiResult(Json::object()));
        answerAll(calls.deletes, ApiResult(Json::object()));
        settle();
        calls = {};
    }
    void open() {
        model = std::make_unique<AccountModel>(std::make_unique<FakeAccount>(&calls));
        // The spy needs the new model, so it is made after it. Each open() starts with no notices.
        notices = std::make_unique<QSignalSpy>(model.get(), &AccountModel::notice);
    }
    QString lastNotice() const { return notices->isEmpty() ? QString() : notices->last().at(0).toString(); }

    // KycState is shared by the whole process, not held by the model, so one test's status would
    // show in the next. The last test counts on starting from "unknown".
    Reset kyc{[] { KycState::set(QStringLiteral("unknown")); }};
    // Declared before the model, so it is destroyed after it: the model's source holds a pointer
    // to it.
    AccountCalls calls;
    std::unique_ptr<AccountModel> model;
    std::unique_ptr<QSignalSpy> notices;
};

TEST_F(AccountModelTest, LoadReadsTheProfileAndTheStatusEachOnce) {
    open();
    EXPECT_EQ(model->avatarKey(), "av-1") << "the stored picture from the start";
    model->load();
    settle();
    ASSERT_EQ(calls.refreshes.size(), 1u);
    ASSERT_EQ(calls.statuses.size(), 1u);
    // Changed before the refresh is answered: the model can only show "av-2" if it reads the key
    // again after the refresh.
    calls.avatarKey = "av-2";
    calls.refreshes[0]->complete(true);
    calls.statuses[0]->complete({{"success", true}, {"status", "pending"}});
    settle();
    EXPECT_EQ(model->avatarKey(), "av-2");
    EXPECT_EQ(KycState::status().value(), "pending");
    // A failed read is no status at all.
    model->loadStatus();
    settle();
    ASSERT_EQ(calls.statuses.size(), 2u);
    calls.statuses[1]->complete({{"success", false}, {"message", "offline"}});
    settle();
    // The earlier "pending" is not kept after a failed read.
    EXPECT_EQ(KycState::status().value(), "none");
}

TEST_F(AccountModelTest, TheFormChecksTheNameTheMailAndThePasswordAsTyped) {
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        std::optional<TextKey> nameError, emailError, passwordError;
    };
    // The three errors are listed in the order name, mail, password. An empty password is valid
    // and five characters are too few. The last case fails all three at once, which shows that the
    // check doesn't stop at the first error.
    const Case cases[] = {
        {"Lina", "lina@sendaro.example", "", {}, {}, {}},
        {"  ", "lina@sendaro.example", "", Tk::error_enter_name, {}, {}},
        {"Lina", " ", "", {}, Tk::error_enter_email, {}},
        {"Lina", "lina.sendaro", "", {}, Tk::error_enter_valid_email, {}},
        {"Lina", "lina@sendaro.example", "12345", {}, {}, Tk::error_password_length},
        // Measured with its blanks: six characters pass.
        {"Lina", "lina@sendaro.example", " 1234 ", {}, {}, {}},
        {"", "", "1", Tk::error_enter_name, Tk::error_enter_email, Tk::error_password_length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.email + "|" + c.password);
        const AccountModel::FormErrors e = AccountModel::check(c.name, c.email, c.password);
        // Comparing the keys' texts makes a missing error an empty string, so both sides compare
        // without unwrapping.
        EXPECT_EQ(named(e.name), named(c.nameError));
        EXPECT_EQ(named(e.email), named(c.emailError));
        EXPECT_EQ(named(e.password), named(c.passwordError));
        EXPECT_EQ(e.ok(), !c.nameError && !c.emailError && !c.passwordError);
    }
}

TEST_F(AccountModelTest, ASaveIsBusyFromThePressSendsOnceAndSaysHowItWent) {
    struct Case {
        const char* password;
        std::optional<QString> sentPassword;
        std::optional<QString> refusal;
    };
    // The password is trimmed before it is sent: " secret1 " goes out as "secret1", and one of
    // blanks only counts as no password, like an empty one.
    const Case cases[] = {
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {" secret1 ", QString("secret1"), std::nullopt},
        {"secret1", QString("secret1"), QString("Email already in use")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        open();
        QSignalSpy saved(model.get(), &AccountModel::saved);
        model->save(" Lina Karim ", c.password);
        EXPECT_TRUE(model->isSaving());
        // Pressed while the first save is open, so it must be dropped; otherwise two requests
        // would be recorded below.
        model->save("Other", "");
        settle();
        ASSERT_EQ(calls.saved.size(), 1u) << "one press, one request";
        EXPECT_EQ(calls.saved[0].first, "Lina Karim");
        EXPECT_EQ(calls.saved[0].second, c.sentPassword);
        calls.saves[0]->complete(c.refusal);
        settle();
        EXPECT_FALSE(model->isSaving());
        EXPECT_EQ(model->error(), c.refusal.value_or(QString()));
        EXPECT_EQ(model->success(), c.refusal ? QString() : tr(Tk::profile_updated));
        EXPECT_EQ(saved.count(), c.refusal ? 0 : 1);
        // The next press clears both lines until its answer.
        model->save("Lina", "");
        // Checked without settling, so the lines must be cleared inside save() itself. This save
        // is left open for drop() to answer.
        EXPECT_TRUE(model->error().isEmpty());
        EXPECT_TRUE(model->success().isEmpty());
        // Empties the lists, so the next case again finds its request at index 0.
        drop();
    }
}

TEST_F(AccountModelTest, APictureChangeKeepsTheNewKeyOrTellsWhyAndSendsOnce) {
    struct Case {
        const char* name;
        bool remove;
        Json answer;
        QString key;
        TextKey toldKey;
        QString told;
    };
    // The key starts as "av-1", so a refused change must leave that value. A removal is answered
    // with a null picture, which becomes an empty key. When `told` is set it is the expected
    // notice and toldKey is not looked at.
    const Case cases[] = {
        {"saved", false, {{"success", true}, {"avatar", "av-9"}}, "av-9", Tk::photo_saved, {}},
        {"removed", true, {{"success", true}, {"avatar", nullptr}}, "", Tk::photo_removed, {}},
        {"refused", false, {{"success", false}, {"message", "Too large"}}, "av-1", Tk::try_again, "Too large"},
        {"refused without a word", true, {{"success", false}}, "av-1", Tk::try_again, {}},
        // A blank word is no word: the snack bar never shows empty.
        {"refused with blanks", false, {{"success", false}, {"message", "  "}}, "av-1", Tk::try_again, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.remove ? model->removeAvatar() : model->setAvatar("jpeg", "me.jpg");
        EXPECT_TRUE(model->isPhotoBusy());
        // Neither an upload nor a removal may start while a picture change is open, whichever kind
        // that one is.
        model->setAvatar("jpeg", "again.jpg");
        model->removeAvatar();
        settle();
        ASSERT_EQ(calls.uploads.size(), 1u);
        EXPECT_EQ(calls.uploads[0], c.remove ? "<remove>" : "me.jpg");
        calls.avatars[0]->complete(c.answer);
        settle();
        EXPECT_FALSE(model->isPhotoBusy());
        EXPECT_EQ(model->avatarKey(), c.key);
        // Success stores exactly one key, an empty one after a removal; a refusal stores nothing.
        EXPECT_EQ(calls.stored, c.answer["success"] == true ? QStringList{c.key} : QStringList{});
        EXPECT_EQ(lastNotice(), c.told.isEmpty() ? tr(c.toldKey) : c.told);
        drop();
    }
}

TEST_F(AccountModelTest, ADeletionSignsOutAndStaysBusyOrTellsWhyAndFreesTheButton) {
    open();
    QSignalSpy deleted(model.get(), &AccountModel::deleted);
    model->deleteAccount();
    // The second press comes before the first is answered and must add no request.
    model->deleteAccount();
    EXPECT_TRUE(model->isDeleting());
    settle();
    ASSERT_EQ(calls.deletes.size(), 1u);
    calls.deletes[0]->complete({{"success", false}, {"message", "Balance left"}});
    settle();
    // A refusal clears the busy flag, without which the next deleteAccount() below would be
    // ignored. The account stays signed in.
    EXPECT_FALSE(model->isDeleting());
    EXPECT_EQ(lastNotice(), "Balance left");
    EXPECT_EQ(calls.logouts, 0);
    EXPECT_EQ(deleted.count(), 0);

    model->deleteAccount();
    settle();
    ASSERT_EQ(calls.deletes.size(), 2u);
    calls.deletes[1]->complete({{"success", false}, {"message", " "}});
    settle();
    // A message of blanks falls back to the general text, as with pictures.
    EXPECT_EQ(lastNotice(), tr(Tk::try_again));

    model->deleteAccount();
    settle();
    ASSERT_EQ(calls.deletes.size(), 3u);
    calls.deletes[2]->complete({{"success", true}});
    settle();
    EXPECT_EQ(calls.logouts, 1);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(model->isDeleting()) << "busy until the page has gone";
    // Still busy after the success, so this press must leave the count at three.
    model->deleteAccount();
    settle();
    EXPECT_EQ(calls.deletes.size(), 3u);
}

TEST_F(AccountModelTest, AnswersAfterTheModelWentTouchNothing) {
    open();
    model->load();
    model->save("Lina", "");
    model->setAvatar("jpeg", "me.jpg");
    model->deleteAccount();
    // Lets all four operations put their questions in the lists before the model goes; the
    // indexing below depends on it.
    settle();
    model.reset();
    notices.reset();
    // These are successes on purpose: with a live model they would set the status, store a key and
    // sign out, so the unchanged values below show that none of the answers was acted on. The
    // refresh and the save stay open until TearDown.
    calls.statuses[0]->complete({{"success", true}, {"status", "approved"}});
    calls.avatars[0]->complete({{"success", true}, {"avatar", "av-9"}});
    calls.deletes[0]->complete({{"success", true}});
    settle();
    EXPECT_EQ(KycState::status().value(), "unknown");
    EXPECT_TRUE(calls.stored.isEmpty());
    EXPECT_EQ(calls.logouts, 0);
}
