#include "receipts/sim_recharge.h"

#include <QStringList>
#include <vector>

#include "core/json.h"

namespace {

struct Operator {
    QString id;
    QStringList aliases;  // lower case; the Arabic and Kurdish letters differ by code point
    QString prefix;
};

const std::vector<Operator>& operators() {
    static const std::vector<Operator> table = {
        {QStringLiteral("asiacell"),
         {QStringLiteral("asiacell"), QStringLiteral("asia cell"), QStringLiteral("asia"),
          QStringLiteral("\u0627\u0633\u064A\u0627\u0633\u064A\u0644"),
          QStringLiteral("\u0622\u0633\u064A\u0627\u0633\u064A\u0644"),
          QStringLiteral("\u0626\u0627\u0633\u06CC\u0627\u0633\u06CE\u06B5"),
          QStringLiteral("\u0626\u0627\u0633\u06CC\u0627")},
         QStringLiteral("*133*")},
        {QStringLiteral("korek"),
         {QStringLiteral("korek"), QStringLiteral("\u0643\u0648\u0631\u0643"),
          QStringLiteral("\u06A9\u06C6\u0631\u06D5\u06A9"), QStringLiteral("\u06A9\u0648\u0631\u06D5\u06A9")},
         QStringLiteral("*221*")},
        {QStringLiteral("zain"),
         {QStringLiteral("zain"), QStringLiteral("\u0632\u064A\u0646"), QStringLiteral("\u0632\u06D5\u06CC\u0646"),
          QStringLiteral("\u0632\u06CC\u0646")},
         QStringLiteral("*101*")},
    };
    return table;
}

const Operator* find(const QString& name) {
    const QString lower = name.toLower();
    for (const Operator& op : operators()) {
        for (const QString& alias : op.aliases) {
            if (lower.contains(alias)) return &op;
        }
    }
    return nullptr;
}

}  // namespace

QString SimRecharge::operatorOf(const QString& name) {
    const Operator* op = find(name);
    return op ? op->id : QString();
}

std::optional<QString> SimRecharge::dialCode(const Json& card) {
    if (JsonRead::textOr(card, "category").trimmed().toLower() != QLatin1String("mobile")) return std::nullopt;
    const Operator* op = find(JsonRead::textOr(card, "name"));
    if (!op) return std::nullopt;
    QString digits;
    for (const QChar c : JsonRead::textOr(card, "secret_code")) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    if (digits.size() < 8 || digits.size() > 24) return std::nullopt;
    return op->prefix + digits + QLatin1Char('#');
}
