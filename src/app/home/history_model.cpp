#include "home/history_model.h"

#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "home/dashboard_answers.h"
#include "toolkit/one_shot_timer.h"

namespace {

class RemoteHistory : public HistorySource {
public:
    QCoro::Task<PurchaseHistoryAnswer> history(int limit, QString category) override {
        const auto user = Session::getCurrentUserId();
        if (!user || *user < 1) {
            PurchaseHistoryAnswer refused;
            refused.outcome.message = AppLanguage::translate(Tk::user_session_not_found);
            co_return refused;
        }
        const ApiResult answer = co_await RemoteShopApi::listShopPurchaseHistory(limit, category);
        co_return readPurchaseHistory(answer, limit);
    }
    QCoro::Task<bool> loadRate() override {
        const ApiResult answer = co_await RemoteShopApi::getExchangeRate();
        co_return DashboardAnswers::applyRateAnswer(answer);
    }
};

}  // namespace

std::unique_ptr<HistorySource> HistorySource::remote() { return std::make_unique<RemoteHistory>(); }

HistoryModel::HistoryModel(QString category, std::unique_ptr<HistorySource> source, QObject* parent)
    : QObject(parent),
      m_category(std::move(category)),
      m_source(std::move(source)),
      m_poll(new OneShotTimer(this)) {}

bool HistoryModel::polling() const { return m_poll->isPending(); }

void HistoryModel::start() {
    if (std::exchange(m_started, true)) return;
    load(false);
    runRate();
}

QCoro::Task<> HistoryModel::runRate() {
    // The prices show at the fresh rate when the display currency is dinars.
    QCoro::Task<bool> request = m_source->loadRate();
    const bool taken = co_await m_life(std::move(request));
    if (taken) Q_EMIT rateChanged();
}

// Every load replaces the one before: only the latest answer is shown. A
// quiet one (the poll) keeps the list on screen until its answer comes.
void HistoryModel::load(bool quiet) {
    const int run = ++m_run;
    if (!quiet) {
        m_loading = true;
        Q_EMIT changed();
    }
    runLoad(run);
}

QCoro::Task<> HistoryModel::runLoad(int run) {
    QCoro::Task<PurchaseHistoryAnswer> request = m_source->history(kLimit, m_category);
    PurchaseHistoryAnswer answer = co_await m_life(std::move(request));
    if (run != m_run) co_return;
    apply(std::move(answer));
}

void HistoryModel::apply(PurchaseHistoryAnswer a) {
    m_pending = a.pending;
    const bool replaced = m_loading || a.entries != m_entries;
    m_loading = false;
    if (replaced) {
        const QList<PurchaseEntry> before = std::exchange(m_entries, std::move(a.entries));
        Q_EMIT entriesChanged(before);
    }
    Q_EMIT changed();
    if (!m_pending) m_poll->cancel();
    else if (!m_poll->isPending())
        m_poll->start(kPollMs, [this] {
            if (m_pending) load(true);
        });
}
