#include "wallet/request_money_answers.h"

#include "core/api_result.h"
#include "core/json.h"

using JsonRead::number;
using JsonRead::textOr;

namespace {
std::vector<MoneyRequest> requests(const ApiResult& r, std::string_view key) {
    std::vector<MoneyRequest> out;
    for (const Json& q : AnswerRead::objects(r, key))
        out.push_back({AnswerRead::rounded(number(q, "id")), textOr(q, "status"), textOr(q, "name"),
                       textOr(q, "avatar"), textOr(q, "note"), number(q, "amount"), number(q, "fee")});
    return out;
}
}  // namespace

MoneyRequest::Look MoneyRequest::look() const {
    if (status == QLatin1String("paid")) return Look::Paid;
    if (status == QLatin1String("declined") || status == QLatin1String("cancelled")) return Look::Refused;
    return Look::Waiting;
}

MoneyRequestsAnswer readMoneyRequests(const ApiResult& r) {
    MoneyRequestsAnswer a;
    a.ok = ApiAnswers::succeeded(r);
    if (!a.ok) return a;
    a.incoming = requests(r, "incoming");
    a.outgoing = requests(r, "outgoing");
    return a;
}

RequestMoneyAnswer readRequestMoney(const ApiResult& r) {
    RequestMoneyAnswer a{AnswerRead::outcome(r), {}};
    if (a.outcome.ok) a.payerName = textOr(r, "payer_name");
    return a;
}
