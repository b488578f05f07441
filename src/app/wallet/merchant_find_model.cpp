#include "wallet/merchant_find_model.h"

#include <utility>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "wallet/merchant_texts.h"

namespace {

class RemoteMerchantFind : public MerchantFindSource {
public:
    QCoro::Task<MerchantFindAnswer> find(QString q) override {
        co_return readMerchantFind(co_await RemoteShopApi::merchantFind(q));
    }
};

}  // namespace

std::unique_ptr<MerchantFindSource> MerchantFindSource::remote() { return std::make_unique<RemoteMerchantFind>(); }

MerchantFindModel::MerchantFindModel(std::unique_ptr<MerchantFindSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_pause(this) {}

MerchantFindModel::Placeholder MerchantFindModel::placeholder() const {
    if (m_error) return Placeholder::Error;
    if (!m_shops.empty() || m_loading) return Placeholder::None;
    const qsizetype length = trimmedQuery().size();
    if (length == 0) return Placeholder::NoRecent;
    if (length == 1) return Placeholder::TypeMore;
    return Placeholder::NotFound;
}

void MerchantFindModel::start() {
    if (std::exchange(m_started, true)) return;
    load();
}

void MerchantFindModel::setQuery(const QString& text) {
    if (m_query == text) return;
    m_query = text;
    m_pause.start(kPauseMs, [this] { load(); });
    Q_EMIT changed();
}

void MerchantFindModel::submit() { load(); }

void MerchantFindModel::clear() {
    m_query.clear();
    Q_EMIT queryChanged();
    load();
}

void MerchantFindModel::load() {
    const int number = ++m_requestNo;
    m_loading = true;
    Q_EMIT changed();
    run(number, trimmedQuery());
}

QCoro::Task<> MerchantFindModel::run(int number, QString q) {
    const MerchantFindAnswer answer = co_await m_life(m_source->find(std::move(q)));
    if (number != m_requestNo) co_return;
    m_loading = false;
    if (answer.outcome.ok) {
        m_shops = answer.shops;
        ++m_shopsVersion;
        m_error.reset();
    } else {
        // The shops of an earlier success stay in the state, unshown.
        m_error = answer.outcome.messageOr(MerchantTexts::find("error"));
    }
    Q_EMIT changed();
}
