#include "wallet/gift_history_model.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "core/app_language.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteGiftHistory : public GiftHistorySource {
public:
    QCoro::Task<ApiResult> giftHistory() override { return RemoteShopApi::giftHistory(); }
};

struct LoadEnd {
    std::vector<std::coroutine_handle<>>* waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
    void await_resume() const noexcept {}
};

}  // namespace

std::unique_ptr<GiftHistorySource> GiftHistorySource::remote() { return std::make_unique<RemoteGiftHistory>(); }

GiftHistoryModel::GiftHistoryModel(std::optional<QString> seenMark, std::unique_ptr<GiftHistorySource> source,
                                   QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_seenMark(std::move(seenMark)) {}

GiftHistoryModel::~GiftHistoryModel() {
    // Never inside the destructor: whoever waits may be going too.
    for (std::coroutine_handle<> h : m_waiters)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}

void GiftHistoryModel::setOnSent(bool sent) {
    if (m_onSent == sent) return;
    m_onSent = sent;
    Q_EMIT tabChanged();
}

int GiftHistoryModel::newCount() const {
    return int(
        std::count_if(m_received.begin(), m_received.end(), [this](const GiftRecord& g) { return isNew(g); }));
}

const char* GiftHistoryModel::statusKey(const GiftRecord& gift, bool onSent) {
    switch (gift.state()) {
    case GiftRecord::State::Pending:
        return "gift_state_pending";
    case GiftRecord::State::Refunded:
        return onSent ? "gift_state_refunded" : "gift_state_cancelled";
    case GiftRecord::State::Done:
        break;
    }
    return onSent ? "gift_state_delivered" : "gift_state_done";
}

QString GiftHistoryModel::pictureAddress(const QString& imageUrl) { return giftPictureAddress(imageUrl); }

void GiftHistoryModel::load() { runLoad(); }

QCoro::Task<> GiftHistoryModel::loaded() {
    if (m_running == 0) co_return;
    LoadEnd end{&m_waiters};
    co_await end;
}

QCoro::Task<> GiftHistoryModel::runLoad() {
    ++m_running;
    const ApiResult answer = co_await m_life(m_source->giftHistory());
    GiftHistoryAnswer read = readGiftHistory(answer);
    m_loading = false;
    if (read.outcome.ok) {
        m_notice.reset();
        m_received = std::move(read.received);
        m_sent = std::move(read.sent);
    } else {
        m_notice = read.outcome.messageOr(AppLanguage::translate(Tk::try_again));
    }
    Q_EMIT changed();
    finishLoad();
}

void GiftHistoryModel::finishLoad() {
    if (--m_running > 0) return;
    for (std::coroutine_handle<> h : std::exchange(m_waiters, {})) h.resume();
}
