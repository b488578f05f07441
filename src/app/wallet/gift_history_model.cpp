#include "wallet/gift_history_model.h"

#include <algorithm>
#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteGiftHistory : public GiftHistorySource {
public:
    QCoro::Task<GiftHistoryAnswer> giftHistory() override {
        const ApiResult answer = co_await RemoteShopApi::giftHistory();
        co_return readGiftHistory(answer);
    }
};

}  // namespace

std::unique_ptr<GiftHistorySource> GiftHistorySource::remote() { return std::make_unique<RemoteGiftHistory>(); }

GiftHistoryModel::GiftHistoryModel(std::optional<QString> seenMark, std::unique_ptr<GiftHistorySource> source,
                                   QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_seenMark(std::move(seenMark)) {}

GiftHistoryModel::~GiftHistoryModel() = default;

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

QCoro::Task<> GiftHistoryModel::loaded() { return m_loads.idle(); }

QCoro::Task<> GiftHistoryModel::runLoad() {
    m_loads.begin();
    GiftHistoryAnswer read = co_await m_life(m_source->giftHistory());
    m_loading = false;
    if (read.outcome.ok) {
        m_notice.reset();
        m_received = std::move(read.received);
        m_sent = std::move(read.sent);
    } else {
        m_notice = read.outcome.refusal();
    }
    Q_EMIT changed();
    m_loads.end();
}
