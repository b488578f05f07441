#include "home/purchase_model.h"

#include "core/app_language.h"
#include "core/purchase_refusal.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "home/bundle_order.h"
#include "home/catalog_data.h"

namespace {

QString translated(TextKey key) { return AppLanguage::translate(key); }

class RemotePurchases : public PurchaseSource {
public:
    QCoro::Task<PurchaseAnswer> purchaseShopCards(QList<qint64> ids, ProductDetails details) override {
        const ApiResult answer = co_await RemoteShopApi::purchaseShopCards(ids);
        co_return PurchaseAnswer::read(answer, details, QString());
    }
    QCoro::Task<PurchaseAnswer> orderBundle(qint64 id, QString number, ProductDetails details) override {
        const ApiResult answer = co_await RemoteShopApi::orderBundle(id, number);
        co_return PurchaseAnswer::read(answer, details, number);
    }
};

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

std::unique_ptr<PurchaseSource> PurchaseSource::remote() { return std::make_unique<RemotePurchases>(); }

PurchaseModel::PurchaseModel(Json product, std::unique_ptr<PurchaseSource> source, QObject* parent)
    : QObject(parent),
      m_product(std::move(product)),
      m_details(ProductDetails::of(m_product)),
      m_source(std::move(source)),
      m_send([this] { Q_EMIT changed(); }) {}

bool PurchaseModel::canSubmit() const {
    if (busy()) return false;
    return m_details.bundle ? m_number.size() >= kNumberMin : m_details.stock > 0;
}

void PurchaseModel::setNumber(const QString& typed) {
    const QString number = typed.trimmed();
    if (number == m_number && !m_error) return;
    m_number = number;
    m_error.reset();
    Q_EMIT changed();
}

void PurchaseModel::submit() {
    if (!canSubmit()) return;
    m_error.reset();
    if (std::optional<SendGuard::Hold> hold = m_send.take()) run(std::move(*hold));
}

std::optional<PurchaseAnswer> PurchaseModel::refusedBeforePin() const {
    if (!m_steps.identity || !m_steps.identity()) return PurchaseAnswer::cancelled();
    if (!m_details.bundle && Session::getCurrentUserId().value_or(0) < 1)
        return PurchaseAnswer::refused(translated(Tk::user_session_not_found));
    if (m_details.id < 1) return PurchaseAnswer::refused(translated(Tk::invalid_product_id));
    if (m_details.bundle && BundleOrder::lettersAndDigits(m_number) < BundleOrder::kMinLettersAndDigits)
        return PurchaseAnswer::refused(translated(Tk::bundle_number_invalid));
    return std::nullopt;
}

QCoro::Task<> PurchaseModel::run(SendGuard::Hold hold) {
    if (std::optional<PurchaseAnswer> refused = refusedBeforePin()) {
        finish(*refused, hold);
        co_return;
    }
    bool passed = false;
    if (m_steps.pin) passed = co_await m_life(m_steps.pin());
    if (!passed) {
        finish(PurchaseAnswer::cancelled(), hold);
        co_return;
    }
    QList<qint64> ids;
    ids.append(m_details.id);
    QCoro::Task<PurchaseAnswer> request = m_details.bundle
                                              ? m_source->orderBundle(m_details.id, m_number, m_details)
                                              : m_source->purchaseShopCards(ids, m_details);
    const PurchaseAnswer answer = co_await m_life(std::move(request));
    finish(answer, hold);
}

void PurchaseModel::finish(const PurchaseAnswer& read, SendGuard::Hold& hold) {
    if (read.kind != PurchaseAnswer::Kind::Refused && read.kind != PurchaseAnswer::Kind::Cancelled) {
        // Busy until the sheet has gone, which the success closes.
        m_kept.emplace(std::move(hold));
        Q_EMIT succeeded(read);
        return;
    }
    if (read.kind == PurchaseAnswer::Kind::Refused) m_error = read.refusal;
    hold.release();
}
