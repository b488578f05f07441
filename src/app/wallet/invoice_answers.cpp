#include "wallet/invoice_answers.h"

#include "core/json.h"

using JsonRead::number;
using JsonRead::textOr;

QString Invoice::invoiceNumber() const {
    const QChar prefix = gift() ? u'G' : bundle() ? u'B' : u'C';
    return prefix + QStringLiteral("-") + QString::number(AnswerRead::rounded(id));
}

bool Invoice::isNewSince(const QString& mark) const {
    return decidedAt != QLatin1String("null") && AnswerRead::isAfterMark(decidedAt, mark);
}

const char* Invoice::statusKey() const {
    if (refunded()) return "inv_refunded";
    if (bundle() && status != QLatin1String("done")) return "inv_waiting";
    return "inv_paid";
}

const char* Invoice::typeKey() const {
    if (gift()) return "inv_type_gift";
    if (bundle()) return "inv_type_bundle";
    return "inv_type_card";
}

InvoicesAnswer readInvoices(const ApiResult& r, size_t keep) {
    InvoicesAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    const Json& list = JsonRead::at(r, "items");
    if (!list.is_array()) return a;
    size_t read = 0;
    for (const Json& p : list) {
        if (!p.is_object()) continue;
        if (read++ == keep) break;
        if (!textOr(p, "gift_from").isEmpty()) continue;
        a.items.push_back({textOr(p, "kind"), textOr(p, "status"), number(p, "id"), textOr(p, "product_name"),
                           textOr(p, "created_at"), number(p, "price"), AnswerRead::trimmedText(p, "number"),
                           AnswerRead::trimmedText(p, "gift_to"), textOr(p, "decided_at")});
    }
    return a;
}
