#include "wallet/transfer_history_model.h"

#include <utility>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteHistory : public TransferHistorySource {
public:
    QCoro::Task<WalletActivityAnswer> activity(bool allKinds) override {
        const ApiResult answer = co_await RemoteShopApi::walletActivity(
            TransferHistoryModel::kLimit, allKinds ? std::nullopt : std::optional<QString>(u"transfers"_qs));
        co_return readWalletActivity(answer, size_t(TransferHistoryModel::kLimit));
    }
};

}  // namespace

std::unique_ptr<TransferHistorySource> TransferHistorySource::remote() {
    return std::make_unique<RemoteHistory>();
}

TransferHistoryModel::TransferHistoryModel(bool allKinds, std::unique_ptr<TransferHistorySource> source,
                                           QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_allKinds(allKinds) {}

TransferHistoryModel::~TransferHistoryModel() = default;

QStringList TransferHistoryModel::filters() const {
    QStringList keys = {u"all"_qs, u"in"_qs, u"out"_qs};
    if (m_allKinds) keys << u"cards"_qs << u"pending"_qs;
    return keys;
}

std::optional<QString> TransferHistoryModel::failureText() const {
    if (!m_answer || m_answer->outcome.ok) return std::nullopt;
    return m_answer->outcome.messageOr(AppLanguage::translate(Tk::transfer_history_load_failed));
}

bool TransferHistoryModel::keep(const ActivityEntry& entry) const {
    bool kept = true;
    if (m_filter == u"in") kept = activitySign(entry) > 0;
    else if (m_filter == u"out") kept = activitySign(entry) < 0;
    else if (m_filter == u"cards") kept = activityIsCard(entry);
    else if (m_filter == u"pending") kept = activityIsPending(entry);
    return kept && activityMatches(entry, m_query);
}

QString TransferHistoryModel::dayLabel(const std::optional<QDateTime>& at, const QDateTime& now) {
    if (!at) return {};
    // Calendar days between the local dates: across a change of clocks two
    // midnights are 23 or 25 hours apart.
    const qint64 days = at->toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 0) return AppLanguage::translate(Tk::hist_today);
    if (days == 1) return AppLanguage::translate(Tk::hist_yesterday);
    return AppDates::format(*at).left(10);
}

std::vector<TransferHistoryModel::DayGroup> TransferHistoryModel::groups(const QDateTime& now) const {
    std::vector<DayGroup> out;
    if (!m_answer) return out;
    const std::vector<ActivityEntry>& items = m_answer->entries;
    for (const int i : activityNewestFirst(items)) {
        if (!keep(items[i])) continue;
        const QString label = dayLabel(AppDates::parse(items[i].at), now);
        if (out.empty() || out.back().label != label) out.push_back({label, {}});
        out.back().rows.push_back(i);
    }
    return out;
}

void TransferHistoryModel::ensureLoaded() {
    if (std::exchange(m_started, true)) return;
    refresh();
}

void TransferHistoryModel::refresh() {
    m_started = true;
    m_loading = true;
    Q_EMIT listChanged();
    runLoad(++m_run);
}

QCoro::Task<> TransferHistoryModel::loaded() { return m_loads.idle(); }

QCoro::Task<> TransferHistoryModel::runLoad(int run) {
    m_loads.begin();
    WalletActivityAnswer answer = co_await m_life(m_source->activity(m_allKinds));
    // Only the latest load shows.
    if (run == m_run) {
        m_answer = std::move(answer);
        m_loading = false;
        Q_EMIT listChanged();
    }
    m_loads.end();
}

void TransferHistoryModel::setFilter(const QString& key) {
    if (m_filter == key || !filters().contains(key)) return;
    m_filter = key;
    Q_EMIT listChanged();
}

void TransferHistoryModel::setQuery(const QString& text) {
    if (m_query == text) return;
    m_query = text;
    Q_EMIT listChanged();
}

void TransferHistoryModel::setSearchOpen(bool open) {
    if (m_searchOpen == open) return;
    m_searchOpen = open;
    if (!open) setQuery(QString());
    Q_EMIT searchChanged();
}
