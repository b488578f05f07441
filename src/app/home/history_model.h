#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "home/history_answers.h"
#include "toolkit/lifeline.h"

class OneShotTimer;

// Where the purchase history's requests go; tests hand it a fake.
class HistorySource {
public:
    virtual ~HistorySource() = default;
    // The signed-in user's purchases, the first `limit` read; a refusal
    // without a user.
    virtual QCoro::Task<PurchaseHistoryAnswer> history(int limit, QString category) = 0;
    // The app-wide rate; true when it took a new one.
    virtual QCoro::Task<bool> loadRate() = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<HistorySource> remote();
};

// The purchase history behind its page: the entries of the latest answer,
// loading while a shown load runs, and a quiet reload every 10 seconds while
// that answer holds a pending card request.
class HistoryModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 10000;
    static constexpr int kLimit = 50;

    // An empty category lists every category.
    explicit HistoryModel(QString category, std::unique_ptr<HistorySource> source = HistorySource::remote(),
                          QObject* parent = nullptr);

    const QString& category() const { return m_category; }
    bool pending() const { return m_pending; }
    bool polling() const;
    bool loading() const { return m_loading; }
    const QList<PurchaseEntry>& entries() const { return m_entries; }

    // The first load and the rate; once.
    void start();
    // A new load in place of the shown one; loading until it ends.
    void reload() { load(false); }

Q_SIGNALS:
    void changed();
    // The list was replaced; `before` is the one it replaced.
    void entriesChanged(const QList<PurchaseEntry>& before);
    void rateChanged();

private:
    void load(bool quiet);
    QCoro::Task<> runLoad(int run);
    QCoro::Task<> runRate();
    void apply(PurchaseHistoryAnswer answer);

    Lifeline m_life;
    QString m_category;
    std::unique_ptr<HistorySource> m_source;
    bool m_started = false;
    bool m_pending = false;
    bool m_loading = true;
    int m_run = 0;
    QList<PurchaseEntry> m_entries;
    OneShotTimer* m_poll;
};
