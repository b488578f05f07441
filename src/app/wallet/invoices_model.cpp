#include "wallet/invoices_model.h"

#include <QCoreApplication>
#include <utility>

#include "core/app_language.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteInvoices : public InvoicesSource {
public:
    QCoro::Task<ApiResult> purchaseHistory() override {
        return RemoteShopApi::listShopPurchaseHistory(InvoicesModel::kLimit);
    }
};

struct LoadEnd {
    std::vector<std::coroutine_handle<>>* waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
    void await_resume() const noexcept {}
};

}  // namespace

std::unique_ptr<InvoicesSource> InvoicesSource::remote() { return std::make_unique<RemoteInvoices>(); }

InvoicesModel::InvoicesModel(std::optional<QString> seenMark, std::unique_ptr<InvoicesSource> source,
                             QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_seenMark(std::move(seenMark)) {}

InvoicesModel::~InvoicesModel() {
    // Never inside the destructor: whoever waits may be going too.
    for (std::coroutine_handle<> h : m_waiters)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}

void InvoicesModel::load() { runLoad(); }

QCoro::Task<> InvoicesModel::loaded() {
    if (m_running == 0) co_return;
    LoadEnd end{&m_waiters};
    co_await end;
}

QCoro::Task<> InvoicesModel::runLoad() {
    ++m_running;
    const ApiResult answer = co_await m_life(m_source->purchaseHistory());
    InvoicesAnswer read = readInvoices(answer, size_t(kLimit));
    m_loading = false;
    if (read.outcome.ok) {
        m_notice.reset();
        m_items = std::move(read.items);
    } else {
        m_notice = read.outcome.messageOr(AppLanguage::translate(Tk::try_again));
    }
    Q_EMIT changed();
    finishLoad();
}

void InvoicesModel::finishLoad() {
    if (--m_running > 0) return;
    for (std::coroutine_handle<> h : std::exchange(m_waiters, {})) h.resume();
}
