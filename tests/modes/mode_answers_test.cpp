// The New Year and gaming-zone answers as their readers take them.
#include <gtest/gtest.h>

#include "core/json.h"
#include "modes/gaming_answers.h"
#include "modes/new_year_answers.h"

namespace {

Json j(const char* text) { return Json::parse(text); }
std::string s(const QString& t) { return t.toStdString(); }
std::string s(const std::optional<QString>& t) { return t ? t->toStdString() : "<none>"; }

TEST(NewYearAnswers, AnEmptyOrRefusedStatusReadsAsNothingToApply) {
    for (const char* answer : {"{}", R"({"success":false,"claimed":true,"now_ms":5})"}) {
        const NewYearStatusAnswer a = readNewYearStatus(j(answer));
        EXPECT_FALSE(a.ok) << answer;
        EXPECT_FALSE(a.nowMs) << answer;
        EXPECT_FALSE(a.claimed) << answer;
    }
    const NewYearStatusAnswer bare = readNewYearStatus(j(R"({"success":true})"));
    EXPECT_EQ(s(bare.kycStatus), "none");
    EXPECT_FALSE(bare.voucher);
    EXPECT_FALSE(bare.newYearMs);
}

TEST(NewYearAnswers, ClockTimesAreWholeMillisecondsFromNumbersOnly) {
    struct Case {
        const char* value;
        std::optional<qint64> ms;
    };
    for (const Case& c : {Case{"1798750800000", 1798750800000}, Case{"1798750800000.9", 1798750800000},
                          Case{"-5.5", -5}, Case{"\"1798750800000\"", {}}, Case{"true", {}}, Case{"1e300", {}},
                          Case{"9000000000000001", {}}, Case{"8999999999999999", 8999999999999999}}) {
        const Json answer = Json::parse(std::string(R"({"success":true,"now_ms":)") + c.value +
                                        R"(,"new_year_ms":)" + c.value + "}");
        const NewYearStatusAnswer a = readNewYearStatus(answer);
        EXPECT_EQ(a.nowMs, c.ms) << c.value;
        EXPECT_EQ(a.newYearMs, c.ms) << c.value;
    }
}

TEST(NewYearAnswers, OnlyTheBooleanTrueSetsAFlag) {
    const NewYearStatusAnswer a = readNewYearStatus(j(
        R"({"success":true,"gift_open":true,"claimed":"true","eligible":1,"needs_kyc":true,"kyc_status":"pending"})"));
    EXPECT_TRUE(a.giftOpen);
    EXPECT_FALSE(a.claimed);
    EXPECT_FALSE(a.eligible);
    EXPECT_TRUE(a.needsKyc);
    EXPECT_EQ(s(a.kycStatus), "pending");
}

TEST(NewYearAnswers, AVoucherIsUsableOnlyUnusedActiveAndWithACode) {
    struct Case {
        const char* voucher;
        std::string code;
    };
    for (const Case& c :
         {Case{R"({"code":"  NY-1  ","used":false})", "NY-1"},
          Case{R"({"code":"NY-1","status":"active"})", "NY-1"},
          Case{R"({"code":"NY-1","status":"expired"})", "<none>"},
          Case{R"({"code":"NY-1","used":true})", "<none>"}, Case{R"({"code":"NY-1","used":"true"})", "NY-1"},
          Case{R"({"code":"   "})", "<none>"}, Case{R"({})", "<none>"}}) {
        Json answer = j(R"({"success":true})");
        answer["voucher"] = Json::parse(c.voucher);
        const NewYearStatusAnswer a = readNewYearStatus(answer);
        ASSERT_TRUE(a.voucher) << c.voucher;
        EXPECT_EQ(s(a.voucher->usableCode()), c.code) << c.voucher;
    }
    EXPECT_FALSE(readNewYearStatus(j(R"({"success":true,"voucher":"NY-1"})")).voucher);
}

TEST(NewYearAnswers, TheClaimsCodeDecidesWhatHappens) {
    using O = NewYearClaimAnswer::Outcome;
    struct Case {
        const char* answer;
        O outcome;
        std::string code;
    };
    for (const Case& c : {Case{R"({"success":true,"code":"claimed"})", O::Claimed, "claimed"},
                          Case{R"({"success":true})", O::Claimed, "<none>"},
                          Case{R"({"success":false,"code":"claimed"})", O::Claimed, "claimed"},
                          Case{R"({"success":false,"code":"kyc_required"})", O::KycRequired, "kyc_required"},
                          Case{R"({"success":false,"code":"not_eligible"})", O::Refused, "not_eligible"},
                          Case{R"({"success":false,"code":"closed"})", O::Refused, "closed"},
                          Case{R"({"success":false,"message":"Cannot connect"})", O::Refused, "<none>"}}) {
        const NewYearClaimAnswer a = readNewYearClaim(j(c.answer));
        EXPECT_EQ(a.outcome(), c.outcome) << c.answer;
        EXPECT_EQ(s(a.code), c.code) << c.answer;
    }
    EXPECT_FALSE(readNewYearClaim(j(R"({"success":false,"code":"kyc_required"})")).kycStatus);
    EXPECT_EQ(s(readNewYearClaim(j(R"({"code":"kyc_required","kyc_status":"pending"})")).kycStatus), "pending");
}

TEST(NewYearAnswers, TheWonAmountIsTheAnswersElseTheVouchersElse0) {
    struct Case {
        const char* answer;
        double amount;
    };
    for (const Case& c : {Case{R"({"success":true,"amount_iqd":25000,"voucher":{"amount_iqd":10000}})", 25000},
                          Case{R"({"success":true,"voucher":{"amount_iqd":10000}})", 10000},
                          Case{R"({"success":true,"voucher":{"code":"NY"}})", 0}, Case{R"({"success":true})", 0},
                          Case{R"({"success":true,"amount_iqd":"NaN"})", 0}}) {
        const double got = readNewYearClaim(j(c.answer)).amountIqd;
        EXPECT_TRUE(got == c.amount || (std::isnan(got) && c.amount == 0)) << c.answer << " " << got;
    }
}

TEST(GamingAnswers, AnEmptySuccessTakesTheCardsDefaults) {
    const GamingZoneAnswer a = readGamingZone(j(R"({"success":true})"));
    EXPECT_EQ(s(a.status), "soon");
    EXPECT_EQ(s(a.title), "");
    EXPECT_EQ(a.winnersCount, 1);
    EXPECT_EQ(a.prizePoolIqd, 0);
    EXPECT_FALSE(a.endsAt);
    EXPECT_FALSE(a.entered);
    EXPECT_FALSE(readGamingZone(j(R"({"success":false,"entered":true})")).entered);
}

TEST(GamingAnswers, AmountsAreCutToWholeDinarsAndTextsTrimmed) {
    const GamingZoneAnswer a = readGamingZone(j(R"({"success":true,"entered":true,"status":"open",
        "title":"  NEON RUN ","pitch":" ","button":" Go ","bg_key":7,"prize_pool_iqd":"1500000.9",
        "entry_fee_iqd":5000.99,"winners_count":0})"));
    EXPECT_TRUE(a.entered);
    EXPECT_EQ(s(a.title), "NEON RUN");
    EXPECT_EQ(s(a.pitch), "");
    EXPECT_EQ(s(a.button), "Go");
    EXPECT_EQ(s(a.bgKey), "7");
    EXPECT_EQ(a.prizePoolIqd, 1500000);
    EXPECT_EQ(a.entryFeeIqd, 5000);
    EXPECT_EQ(a.winnersCount, 0);
    const GamingZoneAnswer odd = readGamingZone(
        j(R"({"success":true,"prize_pool_iqd":"Infinity","entry_fee_iqd":"lots","winners_count":"NaN"})"));
    EXPECT_EQ(odd.prizePoolIqd, 0);
    EXPECT_EQ(odd.entryFeeIqd, 0);
    EXPECT_EQ(odd.winnersCount, 0);
}

TEST(GamingAnswers, ServerTimesAreUtcTextsWithABlankForTheT) {
    struct Case {
        const char* value;
        const char* iso;  // nullptr: nothing
    };
    for (const Case& c : {Case{"\"2026-12-31 21:00:00\"", "2026-12-31T21:00:00Z"},
                          Case{"\" 2026-12-31 21:00:05 \"", "2026-12-31T21:00:05Z"},
                          Case{"\"2026-12-31T21:00:00\"", "2026-12-31T21:00:00Z"},
                          Case{"\"2026-12-31 21:00:00Z\"", nullptr}, Case{"\"\"", nullptr},
                          Case{"\"tomorrow\"", nullptr}, Case{"null", nullptr}, Case{"1798750800", nullptr}}) {
        const std::optional<QDateTime> t = readServerUtc(Json::parse(c.value));
        if (!c.iso) {
            EXPECT_FALSE(t) << c.value;
            continue;
        }
        ASSERT_TRUE(t) << c.value;
        EXPECT_EQ(t->timeSpec(), Qt::UTC) << c.value;
        EXPECT_EQ(t->toString(Qt::ISODate).toStdString(), c.iso) << c.value;
    }
}

TEST(GamingAnswers, JoiningTakesOnlyANumberAsTheNewBalance) {
    struct Case {
        const char* answer;
        std::optional<double> balance;
        std::string message;
    };
    for (const Case& c : {Case{R"({"success":true,"balance":12.5})", 12.5, "<none>"},
                          Case{R"({"success":true,"balance":"12.5"})", {}, "<none>"},
                          Case{R"({"success":false,"message":"Round closed"})", {}, "Round closed"},
                          Case{R"({"success":false,"message":{"text":"x"}})", {}, "<none>"}}) {
        const EnterGamingAnswer a = readEnterGaming(j(c.answer));
        EXPECT_EQ(a.balance, c.balance) << c.answer;
        EXPECT_EQ(s(a.outcome.message), c.message) << c.answer;
    }
}

}  // namespace
