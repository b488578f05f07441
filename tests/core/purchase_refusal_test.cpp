#include "core/purchase_refusal.h"

#include <gtest/gtest.h>

#include "core/app_language.h"
#include "core/json.h"

namespace {

QString refusal(const Json& answer) {
    return purchaseRefusalText([](TextKey k) { return AppLanguage::translate(k); }, answer,
                               QStringLiteral("fallback"));
}

const char* kPending =
    "Your last bundle is still waiting to be loaded. You can order another one once it is loaded.";

QString pause(int minutes) {
    return QStringLiteral("Your last bundle was turned down. You can order another one in %1 min.").arg(minutes);
}

TEST(PurchaseRefusal, APauseWaitsWholeMinutesRoundedUpAndAtLeastOne) {
    struct Case {
        Json retryAfter;
        int minutes;
    };
    for (const Case& c : {Case{61, 2}, Case{60, 1}, Case{30, 1}, Case{0, 1}, Case{Json(), 1}, Case{"121", 3},
                          Case{90.5, 1}, Case{"soon", 1}, Case{-120, 1}, Case{3600, 60}}) {
        Json answer{{"success", false}, {"bundle_wait", "pause"}, {"message", "refused"}};
        if (!c.retryAfter.is_null()) answer["retry_after"] = c.retryAfter;
        EXPECT_EQ(refusal(answer).toStdString(), pause(c.minutes).toStdString()) << c.retryAfter.dump();
    }
}

TEST(PurchaseRefusal, PendingWinsOverTheMessageWhichWinsOverTheFallback) {
    struct Case {
        Json answer;
        std::string want;
    };
    for (const Case& c : {
             Case{{{"bundle_wait", "pending"}, {"message", "Server says no"}}, kPending},
             Case{{{"bundle_wait", "later"}, {"message", "  Server says no "}}, "Server says no"},
             Case{{{"message", "   "}}, "fallback"},
             Case{{{"message", nullptr}}, "fallback"},
             Case{Json::object(), "fallback"},
             Case{{{"message", 42}}, "42"},
         })
        EXPECT_EQ(refusal(c.answer).toStdString(), c.want) << c.answer.dump();
}

}  // namespace
