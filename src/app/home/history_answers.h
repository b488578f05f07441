#pragma once

#include <QList>

#include "core/answer_read.h"
#include "home/history_entry_card.h"

// list_shop_purchase_history as the purchase history reads it: of a
// successful answer only the first `limit` items that are records, each read
// into its entry; the pending flag looks at those alone.
struct PurchaseHistoryAnswer {
    AnswerRead::Outcome outcome;
    QList<PurchaseEntry> entries;
    bool pending = false;  // one of them is a card request still waiting
};
PurchaseHistoryAnswer readPurchaseHistory(const ApiResult& r, int limit);
