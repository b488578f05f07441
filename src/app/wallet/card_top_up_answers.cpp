#include "wallet/card_top_up_answers.h"

#include "core/json.h"

bool CardTopUpAnswer::clearsCvv() const {
    return code == QLatin1String("card_wrong") || code == QLatin1String("card_topup_locked");
}

std::optional<QString> CardTopUpAnswer::triesLeftLine() const {
    if (code != QLatin1String("card_wrong")) return std::nullopt;
    return triesLeft;
}

CardTopUpAnswer readCardTopUp(const ApiResult& r) {
    CardTopUpAnswer a;
    a.outcome = AnswerRead::outcome(r);
    a.last4 = JsonRead::textOr(r, "last4");
    a.code = JsonRead::textOr(r, "code");
    if (!JsonRead::at(r, "tries_left").is_null()) a.triesLeft = JsonRead::text(r, "tries_left");
    return a;
}
