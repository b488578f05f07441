#pragma once

#include <vector>

#include "core/answer_read.h"
#include "receipts/wallet_activity.h"

// wallet_activity as the transfer history reads it. The entries stay the
// server's maps: the activity rows and receipts read them (receipts/).
struct TransferHistoryAnswer {
    AnswerRead::Outcome outcome;
    // The first entries, as many as were asked for.
    std::vector<ActivityEntry> items;
    // Over every item of the answer, before any filter: entries that move no
    // money count nowhere. Dollars.
    double moneyIn = 0;
    double moneyOut = 0;
};
TransferHistoryAnswer readTransferHistory(const ApiResult& r, size_t keep = 100);
