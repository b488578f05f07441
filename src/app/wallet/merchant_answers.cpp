#include "wallet/merchant_answers.h"

#include "core/json.h"

using JsonRead::at;
using JsonRead::number;
using JsonRead::textOr;

namespace {
// An absent number takes the screen's own default; a present one is read
// leniently.
double numberOr(const Json& obj, std::string_view key, double fallback) {
    return at(obj, key).is_null() ? fallback : number(obj, key);
}
}  // namespace

MerchantFindAnswer readMerchantFind(const ApiResult& r) {
    MerchantFindAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    for (const Json& s : AnswerRead::objects(r, "shops"))
        a.shops.push_back(
            {textOr(s, "code"), textOr(s, "name"), textOr(s, "category"), textOr(s, "city"), textOr(s, "logo")});
    return a;
}

MerchantPayInfoAnswer readMerchantPayInfo(const ApiResult& r) {
    MerchantPayInfoAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    const Json& merchant = at(r, "merchant");
    a.merchantName = textOr(merchant, "name");
    a.merchantCity = textOr(merchant, "city");
    a.merchantLogo = textOr(merchant, "logo");
    a.fixedCharge = textOr(r, "kind") == QLatin1String("dynamic");
    const Json& charge = at(r, "charge");
    a.charge.amountIqd = number(charge, "amount_iqd");
    a.charge.amount = number(charge, "amount");
    a.charge.status = textOr(charge, "status", QStringLiteral("pending"));
    a.charge.note = textOr(charge, "note");
    for (const Json& line : AnswerRead::objects(charge, "items"))
        a.charge.items.push_back({number(line, "qty"), textOr(line, "name"), number(line, "price_iqd")});
    for (const Json& item : AnswerRead::objects(r, "items"))
        a.items.push_back(
            {AnswerRead::truncated(number(item, "id")), textOr(item, "name"), number(item, "price_iqd")});
    a.rate = numberOr(r, "rate", 1310);
    a.balance = numberOr(r, "balance", 0);
    a.balanceKnown = !at(r, "balance").is_null();
    return a;
}

MerchantPayAnswer readMerchantPay(const ApiResult& r) {
    MerchantPayAnswer a;
    a.outcome = AnswerRead::outcome(r);
    const Json& status = at(r, "status");
    a.pricesChanged = (status.is_number() && status.get<double>() == 409) ||
                      textOr(r, "message").contains(QString::fromUtf8("نرخ"));
    a.amountIqd = number(r, "amount_iqd");
    a.merchantName = textOr(at(r, "merchant"), "name");
    a.id = textOr(r, "id");
    return a;
}
