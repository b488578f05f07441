#include "theme/card_request_model.h"

#include <utility>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "toolkit/one_shot_timer.h"

namespace {

const QString kPending = QStringLiteral("pending");

class RemoteCardRequest : public CardRequestSource {
public:
    QCoro::Task<CardRequestAnswer> status(qint64 requestId) override {
        const ApiResult answer = co_await RemoteShopApi::cardRequestStatus(requestId);
        co_return readCardRequest(answer);
    }
};

}  // namespace

std::unique_ptr<CardRequestSource> CardRequestSource::remote() { return std::make_unique<RemoteCardRequest>(); }

CardRequestModel::CardRequestModel(qint64 requestId, std::unique_ptr<CardRequestSource> source, QObject* parent)
    : QObject(parent),
      m_requestId(requestId),
      m_source(std::move(source)),
      m_tickTimer(new OneShotTimer(this)),
      m_pollTimer(new OneShotTimer(this)) {}

bool CardRequestModel::polling() const { return m_pollTimer->isPending() || m_checking; }

void CardRequestModel::start() {
    m_tickTimer->start(kTickMs, [this] { tick(); });
    m_pollTimer->start(kPollMs, [this] { poll(); });
}

void CardRequestModel::tick() {
    if (m_status != kPending || !shown()) return;
    m_tickTimer->start(kTickMs, [this] { tick(); });
    ++m_elapsed;
    Q_EMIT ticked();
}

void CardRequestModel::poll() {
    if (m_status != kPending || !shown()) return;
    m_pollTimer->start(kPollMs, [this] { poll(); });
    // One question at a time: answers that may take longer than a period
    // could otherwise arrive out of order.
    if (m_checking) return;
    check();
}

QCoro::Task<> CardRequestModel::check() {
    m_checking = true;
    QCoro::Task<CardRequestAnswer> request = m_source->status(m_requestId);
    const CardRequestAnswer a = co_await m_life(std::move(request));
    m_checking = false;
    if (!shown() || m_status != kPending) co_return;
    if (!a.outcome.ok || a.status == m_status) co_return;
    m_pollTimer->cancel();
    m_tickTimer->cancel();
    m_status = a.status;
    m_code = a.code;
    m_note = a.note;
    Q_EMIT decided();
}
