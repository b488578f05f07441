// The rules of a bundle order.
#include "home/bundle_order.h"

#include <QList>

#include "core/json.h"

// Counts code points, not UTF-16 units, so a letter stored as a surrogate pair counts once; "+20
// 12" gives 4.
int BundleOrder::lettersAndDigits(const QString& number) {
    int n = 0;
    for (char32_t c : number.toUcs4())
        if (QChar::isLetterOrNumber(c)) ++n;
    return n;
}

// Three outcomes are told apart: "done", "refunded" and an empty status, which prints nothing.
// Everything else reads as waiting, including "pending" and a status not known here; the
// comparison is case-sensitive, so "Done" also waits.
QString BundleOrder::receiptStatus(const Json& answer) {
    const Json& order = JsonRead::at(answer, "order");
    const QString status = JsonRead::textOr(order, "status", QStringLiteral("pending"));
    if (status == QLatin1String("done")) return QStringLiteral("LOADED");
    if (status == QLatin1String("refunded")) return QStringLiteral("REFUNDED");
    if (status.isEmpty()) return {};
    return QStringLiteral("WAITING TO BE LOADED");
}

QString BundleOrder::orderedNumber(const Json& answer, const QString& typed) {
    return JsonRead::textOr(JsonRead::at(answer, "order"), "number", typed);
}

// The number goes under `secret_code`, and is the one the answer confirms when it has one.
Json BundleOrder::receiptCard(const QString& name, const QString& typed, const Json& answer) {
    return Json{{"name", JsonRead::utf8(name)},
                {"label", "NUMBER"},
                {"secret_code", JsonRead::utf8(orderedNumber(answer, typed))},
                {"status", JsonRead::utf8(receiptStatus(answer))}};
}
