#include "wallet/transfer_history_answers.h"

TransferHistoryAnswer readTransferHistory(const ApiResult& r) {
    TransferHistoryAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    a.items = AnswerRead::objects(r, "items");
    for (const ActivityEntry& e : a.items) {
        const int sign = activitySign(e);
        if (sign > 0) a.moneyIn += JsonRead::number(e, "total");
        if (sign < 0) a.moneyOut += JsonRead::number(e, "total");
    }
    return a;
}
