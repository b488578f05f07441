#include "home/purchase_answers.h"

#include "core/app_language.h"
#include "core/json.h"
#include "core/purchase_refusal.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "home/bundle_order.h"
#include "home/catalog_data.h"

namespace {

QString translated(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

ProductDetails ProductDetails::of(const Json& product) {
    ProductDetails d;
    d.name = JsonRead::textOr(product, "name", translated(Tk::unknown));
    d.price = CatalogData::priceFrom(JsonRead::at(product, "price"));
    d.category = JsonRead::textOr(product, "category");
    // A blank description reads as none, not as an empty paragraph.
    d.description = JsonRead::textOr(product, "description").trimmed();
    if (d.description.isEmpty()) d.description = translated(Tk::no_description);
    d.stock = CatalogData::stockOf(product);
    d.bundle = JsonRead::isTrue(product, "needs_number");
    const QString label = JsonRead::at(product, "number_label").is_null()
                              ? QString()
                              : JsonRead::text(JsonRead::at(product, "number_label")).trimmed();
    d.numberLabel = label.isEmpty() ? translated(Tk::bundle_number_default) : label;
    d.phoneEntry =
        d.category == QLatin1String("mobile") || d.category == QLatin1String("internet") || label.isEmpty();
    d.id = productIdOf(product);
    return d;
}

qint64 productIdOf(const Json& product) {
    const Json& id = JsonRead::at(product, "id");
    if (id.is_null()) return 0;
    return JsonRead::parseWhole(JsonRead::utf8(JsonRead::text(id))).value_or(0);
}

PurchaseAnswer PurchaseAnswer::cancelled() {
    PurchaseAnswer a;
    a.kind = Kind::Cancelled;
    return a;
}

PurchaseAnswer PurchaseAnswer::refused(const QString& text) {
    PurchaseAnswer a;
    a.kind = Kind::Refused;
    a.refusal = text;
    return a;
}

PurchaseAnswer PurchaseAnswer::read(const ApiResult& answer, const ProductDetails& details,
                                    const QString& number) {
    PurchaseAnswer a;
    if (!JsonRead::isTrue(answer, "success")) {
        a.kind = JsonRead::isTrue(answer, "cancelled") ? Kind::Cancelled : Kind::Refused;
        if (a.kind == Kind::Refused)
            a.refusal = purchaseRefusalText(translated, answer, translated(Tk::purchase_failed));
        return a;
    }
    if (details.bundle) {
        a.kind = Kind::BundleOrdered;
        a.orderedNumber = BundleOrder::orderedNumber(answer, number);
        // The status printed is the one the order answer gave, however late.
        a.receiptCard = BundleOrder::receiptCard(details.name, number, answer);
        return a;
    }
    const Json& itemsValue = JsonRead::at(answer, "items");
    const Json& requested = JsonRead::at(answer, "requested");
    const Json items = itemsValue.is_array() ? itemsValue : Json::array();
    if (items.empty() && requested.is_array() && !requested.empty()) {
        const Json& first = requested.front();
        a.kind = Kind::Requested;
        a.requestName = JsonRead::textOr(first, "name", details.name);
        a.requestId = JsonRead::parseWhole(JsonRead::utf8(JsonRead::textOr(first, "request_id"))).value_or(0);
        return a;
    }
    a.kind = Kind::Delivered;
    const int cardsUntil = CatalogData::countOf(JsonRead::at(answer, "cards_until_next_gift"));
    std::optional<ShopGiftInfo> gift;
    if (const Json& shopGift = JsonRead::at(answer, "shop_gift"); shopGift.is_object()) {
        Json copy = shopGift;
        copy["left"] = cardsUntil;
        gift = ShopGiftInfo::remember(copy);
    }
    const ShopGiftInfo record = gift.value_or(ShopGiftInfo::last());
    PurchaseDelivery& d = a.delivery;
    d.cardsUntilGift = cardsUntil;
    d.category = details.category;
    d.productName = details.name;
    d.every = record.every;
    d.items = items;
    d.milestoneGift = CatalogData::priceFrom(JsonRead::at(answer, "milestone_gift_iqd"));
    d.total = CatalogData::priceFrom(JsonRead::at(answer, "total"));
    d.giftAmount = record.giftIqd();
    return a;
}
