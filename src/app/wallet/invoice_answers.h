#pragma once

#include <vector>

#include "core/answer_read.h"

// list_shop_purchase_history as the invoices screen reads it.
struct Invoice {
    QString kind;
    QString status;
    double id = 0;
    QString productName;
    QString createdAt;  // AppDates turns it into the shown date
    double price = 0;   // dollars
    QString number;     // the bundle's phone number, trimmed
    QString giftTo;     // trimmed
    QString decidedAt;  // when the purchase was settled; "" or "null" while it is not

    // Settled after the last-seen mark; nothing is new for an empty mark.
    bool isNewSince(const QString& mark) const;

    bool bundle() const { return kind == QLatin1String("bundle"); }
    bool gift() const { return kind == QLatin1String("gift_sent"); }
    // Only a bundle is ever refunded.
    bool refunded() const { return bundle() && status == QLatin1String("refunded"); }
    // "G-12", "B-7", "C-3".
    QString invoiceNumber() const;
    const char* statusKey() const;
    const char* typeKey() const;
};

// Without gifts received from friends: they are not invoiced. Of an answer
// longer than asked for, only the first `keep` items are read.
struct InvoicesAnswer {
    AnswerRead::Outcome outcome;
    std::vector<Invoice> items;
};
InvoicesAnswer readInvoices(const ApiResult& r, size_t keep = 100);
