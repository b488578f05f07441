#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "receipts/wallet_activity.h"
#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"

// Where the transfer history's request goes; tests hand it a fake.
class TransferHistorySource {
public:
    virtual ~TransferHistorySource() = default;
    // wallet_activity, 100 entries: every kind, or transfers only.
    virtual QCoro::Task<WalletActivityAnswer> activity(bool allKinds) = 0;

    static std::unique_ptr<TransferHistorySource> remote();
};

// The state of the money history: the latest answer, the chip, the search.
// Nothing loads until `ensureLoaded` (the page's first showing); after that
// only a refresh asks again.
class TransferHistoryModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLimit = 100;

    struct DayGroup {
        QString label;
        std::vector<int> rows;  // indices into the answer's items
    };

    explicit TransferHistoryModel(bool allKinds,
                                  std::unique_ptr<TransferHistorySource> source = TransferHistorySource::remote(),
                                  QObject* parent = nullptr);
    ~TransferHistoryModel() override;

    bool allKinds() const { return m_allKinds; }
    // "all", "in", "out", and with every kind also "cards" and "pending".
    QStringList filters() const;
    const QString& filter() const { return m_filter; }
    const QString& query() const { return m_query; }
    bool searchOpen() const { return m_searchOpen; }

    // No answer yet, or a refresh is under way.
    bool isLoading() const { return m_loading; }
    // The latest answer; nothing before the first one came.
    const std::optional<WalletActivityAnswer>& answer() const { return m_answer; }
    // The failed answer's message, or the fallback; nothing when it succeeded.
    std::optional<QString> failureText() const;

    bool keep(const ActivityEntry& entry) const;
    // The kept entries in the answer's order, a new group wherever the day
    // label differs from the one before.
    std::vector<DayGroup> groups(const QDateTime& now) const;
    // "Today", "Yesterday" or the local date, by calendar days between the
    // local dates; empty without a time.
    static QString dayLabel(const std::optional<QDateTime>& at, const QDateTime& now);

    void ensureLoaded();
    void refresh();
    // Completes when no load is under way (also once the model is gone).
    QCoro::Task<> loaded();

    void setFilter(const QString& key);
    void setQuery(const QString& text);
    // Closing empties the query.
    void setSearchOpen(bool open);

Q_SIGNALS:
    // The list to show changed: an answer, a load starting, a chip, a query.
    void listChanged();
    void searchChanged();

private:
    QCoro::Task<> runLoad(int run);

    Lifeline m_life;
    std::unique_ptr<TransferHistorySource> m_source;
    bool m_allKinds;
    QString m_filter = QStringLiteral("all");
    QString m_query;
    bool m_searchOpen = false;
    bool m_started = false;
    bool m_loading = false;
    int m_run = 0;
    LoadCount m_loads;
    std::optional<WalletActivityAnswer> m_answer;
};
