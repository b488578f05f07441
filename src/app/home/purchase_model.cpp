#include "home/purchase_model.h"

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "home/bundle_order.h"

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
