// The gift history's state: the load, the New marks against the mark it
// was opened with, the status words per tab and where pictures come from.
#include "wallet/gift_history_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "support/store_fixture.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

// Each request leaves an open completion in the test's vector and then waits, so the test decides
// when an answer arrives and what it says. The first request is `calls[0]`, the reload after it
// `calls[1]`.
class FakeHistory : public GiftHistorySource {
public:
    // The vector is borrowed, not owned, so it has to outlive the model that holds this source.
    // Here it is a member of the fixture, while the models are locals of the test bodies.
    explicit FakeHistory(std::vector<Answer>* calls) : m_calls(calls) {}
    // The canned answer goes through the reader, as the real source's does.
    QCoro::Task<GiftHistoryAnswer> giftHistory() override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        // Pushed before the first suspension: a QCoro task starts running when it is called, so
        // the test can complete the answer as soon as `load()` has returned.
        m_calls->push_back(answer);
        const ApiResult raw = co_await Toolkit::awaitCompletion(answer);
        co_return readGiftHistory(raw);
    }

private:
    std::vector<Answer>* m_calls;
};

class GiftHistoryModelTest : public StoreFixture<> {
protected:
    std::unique_ptr<GiftHistoryModel> make(std::optional<QString> mark) {
        return std::make_unique<GiftHistoryModel>(std::move(mark), std::make_unique<FakeHistory>(&calls));
    }
    // One pass over the queued events, so that whatever completing an answer has posted runs
    // before the checks.
    static void settle() { QCoreApplication::processEvents(); }
    std::vector<Answer> calls;
};

// A null `createdAt` leaves the key out altogether instead of storing a JSON null, which gives the
// tests a gift without a date.
Json gift(const char* createdAt, const char* status = "done") {
    Json g = {{"status", status}, {"product_name", "iTunes 10"}, {"name", "Sara"}};
    if (createdAt) g["created_at"] = createdAt;
    return g;
}

TEST_F(GiftHistoryModelTest, ReceivedGiftsAfterTheMarkAreNewAndCounted) {
    // A mark that is empty and a mark that is missing both mean that nothing is new; they must not
    // be taken as "older than every gift".
    const struct {
        const char* name;
        std::optional<QString> mark;
        int count;
    } cases[] = {
        {"a mark", QStringLiteral("2026-01-10 09:00:00"), 1},
        {"an empty mark", QString(), 0},
        {"no mark", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one vector, so it is emptied first; otherwise `calls[0]` would still be
        // the previous row's request.
        calls.clear();
        auto model = make(c.mark);
        model->load();
        ASSERT_EQ(calls.size(), 1u);
        // With the mark at 09:00:00 the gift at 09:00:01 counts, while the one in the same second,
        // the undated one and the one from the day before do not: 1 in all. The sent gift is later
        // than the mark and still adds nothing, since the count is about received gifts.
        calls[0]->complete(Json{{"success", true},
                                {"received", Json::array({gift("2026-01-10 09:00:01"), gift("2026-01-10 09:00:00"),
                                                          gift(nullptr), gift("2026-01-09 10:00:00")})},
                                {"sent", Json::array({gift("2026-02-01 00:00:00")})}});
        settle();
        ASSERT_EQ(model->received().size(), 4u);
        EXPECT_EQ(model->newCount(), c.count);
        EXPECT_EQ(model->isNew(model->received()[0]), c.count == 1);
        EXPECT_FALSE(model->isNew(model->received()[1])) << "the same second";
        EXPECT_FALSE(model->isNew(model->received()[2])) << "no created_at";
        // Switching tabs keeps both lists and the count.
        model->setOnSent(true);
        EXPECT_EQ(model->shown().size(), 1u);
        EXPECT_EQ(model->newCount(), c.count);
        model->setOnSent(false);
        EXPECT_EQ(model->shown().size(), 4u);
    }
}

TEST_F(GiftHistoryModelTest, ItOpensOnReceivedAndAFailureKeepsTheListsAndTheTab) {
    auto model = make(QStringLiteral("2026"));
    EXPECT_FALSE(model->onSent());
    // A fresh model already reads as loading before `load()` is called, so it can't be mistaken
    // for one whose history turned out empty.
    EXPECT_TRUE(model->isLoading());
    model->load();
    calls[0]->complete(
        Json{{"success", true}, {"received", Json::array({gift("2027")})}, {"sent", Json::array({gift("2025")})}});
    settle();
    model->setOnSent(true);
    model->load();
    // This refusal carries no message, so the notice falls back to the general "try again" text.
    calls[1]->complete(Json{{"success", false}});
    settle();
    EXPECT_EQ(model->notice(), AppLanguage::translate(Tk::try_again));
    EXPECT_EQ(model->received().size(), 1u);
    EXPECT_EQ(model->sent().size(), 1u);
    EXPECT_TRUE(model->onSent());
    model->load();
    // A success with an unusable "received" and no "sent" still counts as an answer: both lists
    // are replaced by empty ones and the earlier notice goes. This is the opposite of the failure
    // above, which left the lists alone.
    calls[2]->complete(Json{{"success", true}, {"received", "not a list"}});
    settle();
    EXPECT_FALSE(model->notice());
    EXPECT_TRUE(model->received().empty());
    EXPECT_TRUE(model->sent().empty());
}

TEST(GiftHistoryWords, TheStatusReadsPerTab) {
    // The same status reads differently by side: "refunded" is cancelled for the one who received
    // it and refunded for the one who sent it. An unknown status such as "shipped" and a missing
    // one both fall back to the done words.
    const struct {
        Json status;
        const char* received;
        const char* sent;
    } cases[] = {
        {"pending", "gift_state_pending", "gift_state_pending"},
        {"refunded", "gift_state_cancelled", "gift_state_refunded"},
        {"done", "gift_state_done", "gift_state_delivered"},
        {"shipped", "gift_state_done", "gift_state_delivered"},
        {nullptr, "gift_state_done", "gift_state_delivered"},
    };
    for (const auto& c : cases) {
        Json g = Json::object();
        // The null row leaves the key out, so it covers a gift that has no status at all.
        if (!c.status.is_null()) g["status"] = c.status;
        const GiftHistoryAnswer a = readGiftHistory(Json{{"success", true}, {"received", Json::array({g})}});
        ASSERT_EQ(a.received.size(), 1u);
        // The second argument picks the side: false reads the status for the received tab, true
        // for the sent tab.
        EXPECT_STREQ(GiftHistoryModel::statusKey(a.received[0], false), c.received) << c.status;
        EXPECT_STREQ(GiftHistoryModel::statusKey(a.received[0], true), c.sent) << c.status;
    }
}

TEST(GiftHistoryPictures, OnlyHttpsOrTheApisOwnOriginIsTakenAsGiven) {
    // The base address has a path of its own, which the expected addresses below don't have:
    // relative pictures hang from scheme, host and port alone, so "/pics/p.png" does not end up
    // under the base's path.
    Seam base{&RemoteShopApi::setBaseUrlForTesting, QStringLiteral("http://127.0.0.1:8080/quenza_api"), QString()};
    // Blanks around the text are dropped first, so a blank-only address gives an empty one.
    // Leading slashes are folded into one, so "//pics/p.png" stays a path and can't turn "pics"
    // into a host. "httpfoo" shows that beginning with "http" is not enough to be taken as an
    // address.
    const struct {
        const char* given;
        const char* address;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"https://cdn.example/p.png", "https://cdn.example/p.png"},
        {"http://127.0.0.1:8080/pics/p.png", "http://127.0.0.1:8080/pics/p.png"},
        {"/pics/p.png", "http://127.0.0.1:8080/pics/p.png"},
        {"//pics/p.png", "http://127.0.0.1:8080/pics/p.png"},
        {" pics/p.png ", "http://127.0.0.1:8080/pics/p.png"},
        // Elsewhere in the clear, or another scheme: a path on the origin.
        {"http://tracker.example/p.png", "http://127.0.0.1:8080/http://tracker.example/p.png"},
        {"httpfoo", "http://127.0.0.1:8080/httpfoo"},
        {"file:///etc/passwd", "http://127.0.0.1:8080/file:///etc/passwd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GiftHistoryModel::pictureAddress(QString::fromLatin1(c.given)), QString::fromLatin1(c.address))
            << c.given;
}

}  // namespace
