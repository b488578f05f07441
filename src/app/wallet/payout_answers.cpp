#include "wallet/payout_answers.h"

#include "core/api_result.h"
#include "core/json.h"
#include "wallet/exchange_rate_answers.h"

using JsonRead::number;
using JsonRead::textOr;

PayoutRequestRecord::Look PayoutRequestRecord::look() const {
    if (status == QLatin1String("paid")) return Look::Paid;
    if (status == QLatin1String("rejected")) return Look::Rejected;
    if (status == QLatin1String("cancelled")) return Look::Cancelled;
    return Look::Pending;
}

PayoutInfoAnswer readPayoutInfo(const ApiResult& r, const QString& kind) {
    PayoutInfoAnswer a;
    a.outcome = AnswerRead::outcome(r);
    a.rate = positiveRate(r, "rate");
    if (!a.outcome.ok) return a;
    a.balance = number(r, "balance");
    a.hasBalance = !JsonRead::at(r, "balance").is_null();
    for (const Json& b : AnswerRead::objects(r, "banks")) {
        PayoutBank bank{textOr(b, "name"), textOr(b, "kind"), textOr(b, "logo")};
        if (!bank.name.trimmed().isEmpty()) a.banks.push_back(bank);
    }
    for (const Json& q : AnswerRead::objects(r, "requests")) {
        if (textOr(q, "kind") != kind) continue;
        a.requests.push_back({AnswerRead::rounded(number(q, "id")), kind, textOr(q, "status"),
                              AnswerRead::trimmedText(q, "admin_note"), textOr(q, "created_at"),
                              textOr(q, "method"), textOr(q, "holder"), textOr(q, "account"),
                              number(q, "amount_iqd")});
    }
    return a;
}

PayoutCancelAnswer readPayoutCancel(const ApiResult& r) {
    PayoutCancelAnswer a{ApiAnswers::succeeded(r), {}};
    if (!JsonRead::at(r, "message").is_null()) a.message = JsonRead::text(r, "message");
    return a;
}

PayoutRequestAnswer readPayoutRequest(const ApiResult& r) {
    PayoutRequestAnswer a{AnswerRead::outcome(r), {}};
    if (!JsonRead::at(r, "balance").is_null()) a.balance = number(r, "balance");
    return a;
}
