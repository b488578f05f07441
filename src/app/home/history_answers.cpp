#include "home/history_answers.h"

#include <algorithm>

#include "core/json.h"

PurchaseHistoryAnswer readPurchaseHistory(const ApiResult& r, int limit) {
    PurchaseHistoryAnswer a;
    a.outcome = AnswerRead::outcome(r);
    const Json& list = JsonRead::at(r, "items");
    if (a.outcome.ok && list.is_array())
        for (const Json& item : list) {
            if (a.entries.size() == limit) break;
            if (item.is_object()) a.entries.push_back(PurchaseEntry::from(item));
        }
    a.pending = std::any_of(a.entries.begin(), a.entries.end(),
                            [](const PurchaseEntry& e) { return e.isPendingRequest(); });
    return a;
}
