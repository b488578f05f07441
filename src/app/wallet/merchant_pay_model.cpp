#include "wallet/merchant_pay_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "wallet/merchant_texts.h"

using MerchantTexts::iqd;

namespace {

QString t(const char* key) { return MerchantTexts::pay(key); }

class RemoteMerchantPay : public MerchantPaySource {
public:
    QCoro::Task<MerchantPayInfoAnswer> info(QString code) override {
        co_return readMerchantPayInfo(co_await RemoteShopApi::merchantPayInfo(code));
    }
    QCoro::Task<MerchantPayAnswer> pay(QString code, qint64 amountIqd, QString note,
                                       std::vector<MerchantPayItem> items) override {
        co_return readMerchantPay(co_await RemoteShopApi::merchantPay(code, amountIqd, note, items));
    }
};

}  // namespace

std::unique_ptr<MerchantPaySource> MerchantPaySource::remote() { return std::make_unique<RemoteMerchantPay>(); }

MerchantPayModel::MerchantPayModel(QString code, std::unique_ptr<MerchantPaySource> source, QObject* parent)
    : QObject(parent),
      m_code(std::move(code)),
      m_source(std::move(source)),
      m_guard([this] { Q_EMIT changed(); }) {}

MerchantPayModel::Shown MerchantPayModel::shown() const {
    if (m_done) return Shown::Done;
    if (!m_info) return m_error ? Shown::Problem : Shown::Loading;
    if (m_info->fixedCharge && !m_info->charge.payable()) return Shown::Problem;
    return Shown::Form;
}

QString MerchantPayModel::problemText() const {
    if (!m_info) return m_error.value_or(QString());
    const QString& status = m_info->charge.status;
    if (status == QLatin1String("expired")) return t("expired");
    if (status == QLatin1String("cancelled")) return t("cancelled");
    return t("already");
}

int MerchantPayModel::quantity(qint64 itemId) const {
    for (const auto& [id, qty] : m_cart)
        if (id == itemId) return qty;
    return 0;
}

qint64 MerchantPayModel::cartIqd() const {
    qint64 sum = 0;
    for (const auto& [id, qty] : m_cart) {
        if (!m_info) break;
        // An item gone from the list counts with price 0.
        for (const MerchantItem& item : m_info->items)
            if (item.id == id) sum += AnswerRead::truncated(item.priceIqd) * qty;
    }
    return sum;
}

qint64 MerchantPayModel::openTotal() const { return m_cart.empty() ? typed(m_amount) : cartIqd(); }

qint64 MerchantPayModel::amount() const { return fixedCharge() ? m_info->charge.payIqd() : openTotal(); }

double MerchantPayModel::walletIqd() const { return m_info ? m_info->balance * m_info->rate : 0; }

QString MerchantPayModel::payLabel() const {
    const qint64 a = amount();
    if (!fixedCharge() && a < 1) return t("pay");
    return t("pay") + QStringLiteral(" · ") + iqd(double(a));
}

qint64 MerchantPayModel::typed(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok, 10);
    return ok ? v : 0;
}

void MerchantPayModel::start() {
    if (std::exchange(m_started, true)) return;
    runLoad();
}

void MerchantPayModel::applyInfo(const MerchantPayInfoAnswer& answer) {
    if (answer.outcome.ok) {
        m_info = answer;
        ++m_infoVersion;
        m_error.reset();
    } else {
        // A failed reload keeps the information already held.
        m_error = answer.outcome.messageOr(t("bad"));
    }
}

QCoro::Task<> MerchantPayModel::runLoad() {
    applyInfo(co_await m_life(m_source->info(m_code)));
    Q_EMIT changed();
}

void MerchantPayModel::setAmountText(const QString& text) {
    if (m_amount == text) return;
    m_amount = text;
    Q_EMIT changed();
}

void MerchantPayModel::setNote(const QString& text) {
    if (m_note == text) return;
    m_note = text.left(kNoteLength);
    Q_EMIT changed();
}

void MerchantPayModel::add(qint64 itemId) {
    if (isBusy() || !canAdd(itemId)) return;
    auto it = std::find_if(m_cart.begin(), m_cart.end(), [&](const auto& e) { return e.first == itemId; });
    if (it == m_cart.end()) m_cart.emplace_back(itemId, 1);
    else ++it->second;
    Q_EMIT changed();
}

void MerchantPayModel::remove(qint64 itemId) {
    if (isBusy()) return;
    auto it = std::find_if(m_cart.begin(), m_cart.end(), [&](const auto& e) { return e.first == itemId; });
    if (it == m_cart.end()) return;
    // At 1 the item leaves the cart; picked again it goes to the end.
    if (--it->second <= 0) m_cart.erase(it);
    Q_EMIT changed();
}

void MerchantPayModel::pay() {
    if (shown() != Shown::Form) return;
    if (std::optional<SendGuard::Hold> hold = m_guard.take()) runPay(std::move(*hold));
}

QCoro::Task<> MerchantPayModel::runPay(SendGuard::Hold hold) {
    const qint64 value = amount();
    if (value <= 0) {
        m_error = t("type");
        hold.release();
        co_return;
    }
    // More than the wallet holds is refused here, before anyone is asked to
    // confirm a payment that cannot go through.
    if (m_info->balanceKnown && double(value) > walletIqd()) {
        m_error = AppLanguage::translate(Tk::limit_max_is) + u' ' + iqd(std::floor(walletIqd()));
        hold.release();
        co_return;
    }
    const QString question = t("sureText")
                                 .replace(QStringLiteral("{a}"), iqd(double(value)))
                                 .replace(QStringLiteral("{s}"), m_info->merchantName);
    if (!m_steps.confirm || !co_await m_life(m_steps.confirm(question))) co_return;
    if (!m_steps.pin || !co_await m_life(m_steps.pin())) co_return;
    m_sending = true;
    m_error.reset();
    Q_EMIT changed();

    QString note;
    std::vector<MerchantPayItem> items;
    if (!fixedCharge()) {
        note = m_note.trimmed();
        for (const auto& [id, qty] : m_cart) items.push_back({id, qty});
    }
    const MerchantPayAnswer answer = co_await m_life(m_source->pay(m_code, value, note, items));
    if (answer.pricesChanged) {
        m_cart.clear();
        Q_EMIT changed();
        applyInfo(co_await m_life(m_source->info(m_code)));
    }
    m_sending = false;
    if (answer.outcome.ok) m_done = answer;
    else m_error = answer.outcome.messageOr(t("bad"));
    hold.release();
    if (m_done) Q_EMIT paid();
}
