#include "wallet/gift_answers.h"

#include <QUrl>
#include <algorithm>

#include "core/json.h"
#include "core/remote_shop_api.h"

using JsonRead::isTrue;
using JsonRead::number;
using JsonRead::textOr;

namespace {
std::vector<GiftRecord> records(const ApiResult& r, std::string_view key) {
    std::vector<GiftRecord> out;
    for (const Json& g : AnswerRead::objects(r, key))
        out.push_back({textOr(g, "status", QStringLiteral("done")), textOr(g, "code"), textOr(g, "message"),
                       textOr(g, "name"), textOr(g, "product_name"), textOr(g, "created_at"), number(g, "price"),
                       textOr(g, "image_url")});
    return out;
}
QUrl origin(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

}  // namespace

RecipientAnswer readRecipient(const ApiResult& r) {
    RecipientAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (a.outcome.ok) {
        a.name = textOr(r, "name");
        a.avatar = textOr(r, "avatar");
    }
    return a;
}

GiftCardsAnswer readGiftCards(const ApiResult& r) {
    GiftCardsAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    for (const Json& p : AnswerRead::objects(r, "products")) {
        if (isTrue(p, "needs_number")) continue;
        const bool onRequest = isTrue(p, "on_request");
        if (!onRequest && !(number(p, "available_stock") > 0)) continue;
        a.products.push_back({AnswerRead::rounded(number(p, "id")), textOr(p, "name"), number(p, "price"),
                              textOr(p, "image_url"), textOr(p, "category"), textOr(p, "group_tag"), onRequest});
    }
    return a;
}

QString giftPictureAddress(const QString& imageUrl) {
    const QString u = imageUrl.trimmed();
    if (u.isEmpty()) return {};
    const QUrl api(RemoteShopApi::actionsUrl());
    const QUrl given(u, QUrl::StrictMode);
    const bool absolute = given.isValid() && !given.host().isEmpty();
    if (absolute && given.scheme() == QLatin1String("https")) return u;
    if (absolute && given.scheme() == QLatin1String("http") && origin(given) == origin(api)) return u;
    QString path = u;
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    return origin(api).toString(QUrl::StripTrailingSlash) + QLatin1Char('/') + path;
}

GiftCardAnswer readGiftCard(const ApiResult& r) {
    GiftCardAnswer a;
    a.outcome = AnswerRead::outcome(r);
    const Json& gift = JsonRead::at(r, "gift");
    if (!JsonRead::at(gift, "to").is_null()) a.to = JsonRead::text(gift, "to");
    a.pending = isTrue(gift, "pending");
    return a;
}

GiftRecord::State GiftRecord::state() const {
    if (status == QLatin1String("pending")) return State::Pending;
    if (status == QLatin1String("refunded")) return State::Refunded;
    return State::Done;
}

int GiftHistoryAnswer::newSince(const QString& mark) const {
    return int(
        std::count_if(received.begin(), received.end(), [&](const GiftRecord& g) { return g.isNewSince(mark); }));
}

GiftHistoryAnswer readGiftHistory(const ApiResult& r) {
    GiftHistoryAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    a.received = records(r, "received");
    a.sent = records(r, "sent");
    return a;
}
