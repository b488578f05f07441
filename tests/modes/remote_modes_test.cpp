// The services' talks with the backend: the allow-list refresh and the New
// Year event, against the fake backend.
#include <QHash>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/secret_store.h"
#include "modes/new_year_event.h"
#include "modes_fixture.h"
#include "support/scoped_backend.h"

using namespace std::chrono_literals;

namespace {

class MemorySecrets : public SecretStore {
public:
    QCoro::Task<SecretResult> read(const QString& key) override {
        if (!m_values.contains(key)) co_return SecretResult{SecretResult::Status::NotFound, {}, {}};
        co_return SecretResult{SecretResult::Status::Ok, m_values.value(key), {}};
    }
    QCoro::Task<SecretResult> write(const QString& key, const QString& value) override {
        m_values.insert(key, value);
        co_return SecretResult{SecretResult::Status::Ok, {}, {}};
    }
    QCoro::Task<SecretResult> remove(const QString& key) override {
        m_values.remove(key);
        co_return SecretResult{SecretResult::Status::Ok, {}, {}};
    }

private:
    QHash<QString, QString> m_values;
};

fake::Json j(const char* text) { return fake::Json::parse(text); }

}  // namespace

class BackendTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        ASSERT_TRUE(backend.serve());
    }
    void signIn() {
        memorySecrets.emplace(&Session::setSecretStoreForTesting, std::make_shared<MemorySecrets>(), secrets);
        ASSERT_TRUE(waitFor(Session::saveAuthToken("tok-1")).ok());
    }
    ScopedBackend backend;
    std::optional<Seam> memorySecrets;
};

TEST_F(BackendTest, RefreshIsThrottledForTwoMinutesEvenAfterAFailure) {
    set("zombie_on", "on");
    ASSERT_EQ(flags(), "zombie");
    backend.once("tovira_modes", fake::Reply::json(j(R"({"success": false, "message": "busy"})"), 500));
    EXPECT_FALSE(waitFor(AppModes::refresh()));
    EXPECT_EQ(backend.count("tovira_modes"), 1);

    backend.on("tovira_modes", fake::Reply::json(j(R"({"success": true, "modes": {"zombie": false}})")));
    clock.advance(119'999);
    EXPECT_FALSE(waitFor(AppModes::refresh()));
    EXPECT_EQ(backend.count("tovira_modes"), 1);
    EXPECT_EQ(flags(), "zombie");

    clock.advance(1);
    EXPECT_TRUE(waitFor(AppModes::refresh()));
    EXPECT_EQ(backend.count("tovira_modes"), 2);
    EXPECT_EQ(flags(), "");
    EXPECT_FALSE(backend.requestsFor("tovira_modes")[1].hasHeader("Authorization"));

    clock.advance(120'000);
    EXPECT_FALSE(waitFor(AppModes::refresh()));  // same list again
    EXPECT_EQ(backend.count("tovira_modes"), 3);

    // A wall clock set back a day does not hold the next refresh off.
    clock.setWall(clock.wall() - 86'400'000);
    clock.advance(120'000);
    waitFor(AppModes::refresh());
    EXPECT_EQ(backend.count("tovira_modes"), 4);
}

TEST_F(BackendTest, RefreshWithoutAMapChangesNothing) {
    set("gaming_on", "on");
    waitFor(AppModes::update(Json::parse(R"({"pharaoh": false})")));
    backend.on("tovira_modes", fake::Reply::json(j(R"({"success": true, "modes": [false]})")));
    EXPECT_FALSE(waitFor(AppModes::refresh()));
    EXPECT_FALSE(AppModes::isOpen("pharaoh"));
    EXPECT_EQ(flags(), "gaming");
}

TEST_F(BackendTest, DefaultMomentBeforeAnyAnswer) {
    struct Case {
        const char* utc;
        const char* moment;
    };
    for (const Case& c : {Case{"2026-12-31T20:00:00Z", "2026-12-31T21:00:00Z"},
                          Case{"2027-01-01T10:00:00Z", "2026-12-31T21:00:00Z"},
                          Case{"2026-11-30T21:30:00Z", "2026-12-31T21:00:00Z"},
                          Case{"2026-11-30T20:59:59Z", "2025-12-31T21:00:00Z"}}) {
        const QDateTime t = QDateTime::fromString(c.utc, Qt::ISODate);
        EXPECT_EQ(NewYearEvent::baghdadNewYear(t).toString(Qt::ISODate), QString(c.moment)) << c.utc;
    }
    setDate(QDateTime::fromString("2026-12-31T20:00:00Z", Qt::ISODate).toMSecsSinceEpoch());
    EXPECT_EQ(NewYearEvent::newYear().toString(Qt::ISODate), "2026-12-31T21:00:00Z");
    EXPECT_EQ(NewYearEvent::remaining(), 1h);
    setDate(QDateTime::fromString("2027-01-01T10:00:00Z", Qt::ISODate).toMSecsSinceEpoch());
    EXPECT_LT(NewYearEvent::remaining().count(), 0);
}

TEST_F(BackendTest, StatusCorrectsTheClockAndSetsTheMoment) {
    const qint64 local = clock.wall();
    const qint64 moment = local + 3'600'000;
    // The local clock is 90 seconds behind the server.
    fake::Json answer = j(R"({"success": true, "gift_open": true, "claimed": 1, "eligible": true,
                              "needs_kyc": "true", "kyc_status": "pending",
                              "voucher": {"code": " NY-42 ", "used": false}})");
    answer["now_ms"] = local + 90'000;
    answer["new_year_ms"] = double(moment) + 0.9;
    backend.on("newyear_status", fake::Reply::json(answer));
    int bumps = 0;
    NewYearEvent::changes().listen([&] { ++bumps; });

    waitFor(NewYearEvent::refresh());

    ASSERT_EQ(bumps, 1);
    EXPECT_EQ(NewYearEvent::offset(), 90s);
    EXPECT_EQ(NewYearEvent::now().toMSecsSinceEpoch(), local + 90'000);
    EXPECT_EQ(NewYearEvent::newYear().toMSecsSinceEpoch(), moment);
    EXPECT_EQ(NewYearEvent::remaining(), 3'600'000ms - 90s);
    EXPECT_TRUE(NewYearEvent::giftOpen());
    EXPECT_FALSE(NewYearEvent::claimed());  // only the boolean true counts
    EXPECT_TRUE(NewYearEvent::eligible());
    EXPECT_FALSE(NewYearEvent::needsKyc());
    EXPECT_EQ(NewYearEvent::kycStatus(), "pending");
    EXPECT_EQ(NewYearEvent::voucherToUse(), QString("NY-42"));
    const auto req = backend.requestsFor("newyear_status").at(0);
    EXPECT_EQ(req.query("voucher"), "1");

    // A refusal changes nothing; an answer without a voucher clears it.
    backend.on("newyear_status", fake::Reply::json(j(R"({"success": false, "now_ms": 5, "new_year_ms": 5})")));
    waitFor(NewYearEvent::refresh());
    EXPECT_EQ(bumps, 1);
    EXPECT_EQ(NewYearEvent::offset(), 90s);
    EXPECT_EQ(NewYearEvent::newYear().toMSecsSinceEpoch(), moment);
    EXPECT_TRUE(NewYearEvent::voucher().has_value());

    backend.on("newyear_status", fake::Reply::json(j(R"({"success": true, "now_ms": "soon"})")));
    waitFor(NewYearEvent::refresh());
    EXPECT_EQ(bumps, 2);
    EXPECT_EQ(NewYearEvent::offset(), 90s);  // not a number: the last good value stays
    EXPECT_EQ(NewYearEvent::newYear().toMSecsSinceEpoch(), moment);
    EXPECT_FALSE(NewYearEvent::voucher().has_value());
    EXPECT_FALSE(NewYearEvent::giftOpen());
    EXPECT_EQ(NewYearEvent::kycStatus(), "none");
}

TEST_F(BackendTest, StatusTransportFailureChangesNothing) {
    backend.on("newyear_status", fake::Reply::drop());
    const QDateTime before = NewYearEvent::newYear();
    waitFor(NewYearEvent::refresh());
    EXPECT_EQ(NewYearEvent::changes().value(), 0);
    EXPECT_EQ(NewYearEvent::newYear(), before);
}

TEST_F(BackendTest, ClaimPatchesTheStateAndPassesTheAnswerOn) {
    signIn();
    backend.on("newyear_status",
               fake::Reply::json(j(R"({"success": true, "eligible": true, "kyc_status": "pending",
                                                         "voucher": {"code": "OLD-1"}})")));
    waitFor(NewYearEvent::refresh());
    ASSERT_EQ(NewYearEvent::changes().value(), 1);

    // Refused for a reason the state does not track: nothing changes.
    backend.once("newyear_gift_claim",
                 fake::Reply::json(j(R"({"success": false, "code": "closed", "message": "Too late"})")));
    Json answer = waitFor(NewYearEvent::claim());
    EXPECT_EQ(JsonRead::text(answer, "message"), "Too late");
    EXPECT_EQ(NewYearEvent::changes().value(), 1);
    EXPECT_TRUE(NewYearEvent::eligible());

    // Waiting for an identity check, without a status: the old one stays.
    backend.once("newyear_gift_claim", fake::Reply::json(j(R"({"success": false, "code": "kyc_required"})")));
    answer = waitFor(NewYearEvent::claim());
    EXPECT_EQ(JsonRead::text(answer, "code"), "kyc_required");
    EXPECT_FALSE(NewYearEvent::eligible());
    EXPECT_TRUE(NewYearEvent::needsKyc());
    EXPECT_EQ(NewYearEvent::kycStatus(), "pending");
    EXPECT_EQ(NewYearEvent::changes().value(), 2);

    // Already claimed elsewhere, no voucher in the answer: the earlier one stays.
    backend.once("newyear_gift_claim", fake::Reply::json(j(R"({"success": false, "code": "claimed"})")));
    waitFor(NewYearEvent::claim());
    EXPECT_TRUE(NewYearEvent::claimed());
    EXPECT_EQ(NewYearEvent::voucherToUse(), QString("OLD-1"));
    EXPECT_EQ(NewYearEvent::changes().value(), 3);

    backend.once("newyear_gift_claim",
                 fake::Reply::json(j(R"({"success": true, "code": "claimed", "amount_iqd": 5000,
                                                                "voucher": {"code": "NEW-2", "amount_iqd": 5000}})")));
    answer = waitFor(NewYearEvent::claim());
    EXPECT_EQ(JsonRead::whole(answer, "amount_iqd"), 5000);
    EXPECT_EQ(NewYearEvent::voucherToUse(), QString("NEW-2"));
    const auto req = backend.requestsFor("newyear_gift_claim").back();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.json(), j(R"({"voucher": "1"})"));
}

TEST_F(BackendTest, ClaimWithoutATokenIsAnsweredLocally) {
    const Json answer = waitFor(NewYearEvent::claim());
    EXPECT_FALSE(JsonRead::isTrue(answer, "success"));
    EXPECT_EQ(JsonRead::text(answer, "message"), "Please log in again.");
    EXPECT_EQ(backend.count("newyear_gift_claim"), 0);
    EXPECT_FALSE(NewYearEvent::claimed());
}

TEST(NewYearVoucher, UsableCode) {
    struct Case {
        const char* voucher;  // nullptr: none
        std::optional<QString> code;
    };
    const std::optional<QString> none;
    for (const Case& c :
         {Case{R"({"code": "  AB-1 \n", "used": false})", QString("AB-1")},
          Case{R"({"code": "AB-1", "status": "active"})", QString("AB-1")},
          Case{R"({"code": "AB-1", "status": "expired"})", none}, Case{R"({"code": "AB-1", "used": true})", none},
          Case{R"({"code": "AB-1", "used": "true"})", QString("AB-1")}, Case{R"({"code": "   "})", none},
          Case{R"({"code": null})", none}, Case{R"({})", none}, Case{R"({"code": 1234})", QString("1234")},
          Case{nullptr, none}}) {
        const std::optional<Json> v = c.voucher ? std::optional<Json>(Json::parse(c.voucher)) : std::nullopt;
        EXPECT_EQ(NewYearEvent::usableCode(v), c.code) << (c.voucher ? c.voucher : "none");
    }
}
