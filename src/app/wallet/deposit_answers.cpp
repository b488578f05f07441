#include "wallet/deposit_answers.h"

#include "core/json.h"
#include "wallet/exchange_rate_answers.h"

using JsonRead::number;
using JsonRead::textOr;

DepositRecord::Look DepositRecord::look() const {
    if (status == QLatin1String("approved")) return Look::Approved;
    if (status == QLatin1String("rejected")) return Look::Rejected;
    return Look::Pending;
}

DepositInfoAnswer readDepositInfo(const ApiResult& r) {
    DepositInfoAnswer a;
    a.outcome = AnswerRead::outcome(r);
    a.rate = positiveRate(r, "rate");
    a.cooldownSeconds = AnswerRead::rounded(number(r, "cooldown_seconds"));
    if (!a.outcome.ok) return a;
    for (const Json& m : AnswerRead::objects(r, "methods"))
        a.methods.push_back({textOr(m, "name"), textOr(m, "account"), textOr(m, "note"), textOr(m, "logo")});
    for (const Json& d : AnswerRead::objects(r, "deposits"))
        a.deposits.push_back({textOr(d, "status"), textOr(d, "admin_note"), textOr(d, "created_at"),
                              textOr(d, "method"), number(d, "amount_iqd")});
    if (const qint64 total = AnswerRead::rounded(number(r, "cooldown_total")); total > 0) a.cooldownTotal = total;
    return a;
}

DepositRequestAnswer readDepositRequest(const ApiResult& r) {
    DepositRequestAnswer a;
    a.outcome = AnswerRead::outcome(r);
    a.cooldown = textOr(r, "code") == QLatin1String("deposit_cooldown");
    if (a.cooldown) a.retryAfter = AnswerRead::rounded(number(r, "retry_after"));
    return a;
}
