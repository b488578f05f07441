#include "wallet/invoices_model.h"

#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteInvoices : public InvoicesSource {
public:
    QCoro::Task<InvoicesAnswer> purchaseHistory() override {
        const ApiResult answer = co_await RemoteShopApi::listShopPurchaseHistory(InvoicesModel::kLimit);
        co_return readInvoices(answer, size_t(InvoicesModel::kLimit));
    }
};

}  // namespace

std::unique_ptr<InvoicesSource> InvoicesSource::remote() { return std::make_unique<RemoteInvoices>(); }

InvoicesModel::InvoicesModel(std::optional<QString> seenMark, std::unique_ptr<InvoicesSource> source,
                             QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_seenMark(std::move(seenMark)) {}

InvoicesModel::~InvoicesModel() = default;

void InvoicesModel::load() { runLoad(); }

QCoro::Task<> InvoicesModel::loaded() { return m_loads.idle(); }

QCoro::Task<> InvoicesModel::runLoad() {
    m_loads.begin();
    InvoicesAnswer read = co_await m_life(m_source->purchaseHistory());
    m_loading = false;
    if (read.outcome.ok) {
        m_notice.reset();
        m_items = std::move(read.items);
    } else {
        m_notice = read.outcome.refusal();
    }
    Q_EMIT changed();
    m_loads.end();
}
