#include "wallet/transfer_history_answers.h"

TransferHistoryAnswer readTransferHistory(const ApiResult& r, size_t keep) {
    TransferHistoryAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    const Json& list = JsonRead::at(r, "items");
    if (!list.is_array()) return a;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        const int sign = activitySign(e);
        if (sign > 0) a.moneyIn += JsonRead::number(e, "total");
        if (sign < 0) a.moneyOut += JsonRead::number(e, "total");
        if (a.items.size() < keep) a.items.push_back(e);
    }
    return a;
}
