#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/lifeline.h"
#include "toolkit/one_shot_timer.h"
#include "wallet/merchant_answers.h"

// Where the merchant search goes; tests hand it a fake.
class MerchantFindSource {
public:
    virtual ~MerchantFindSource() = default;
    virtual QCoro::Task<MerchantFindAnswer> find(QString q) = 0;
    // The backend through RemoteShopApi.
    static std::unique_ptr<MerchantFindSource> remote();
};

// The state of the merchant search: the query, the pause after typing, and
// the counter that lets only the latest search's answer apply. Several
// searches may be in flight; earlier answers are dropped whenever they come.
class MerchantFindModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPauseMs = 400;
    // What the result area shows when it shows no list.
    enum class Placeholder { None, Error, NoRecent, TypeMore, NotFound };

    explicit MerchantFindModel(std::unique_ptr<MerchantFindSource> source = MerchantFindSource::remote(),
                               QObject* parent = nullptr);

    const QString& query() const { return m_query; }
    QString trimmedQuery() const { return m_query.trimmed(); }
    bool isLoading() const { return m_loading; }
    const std::vector<MerchantShop>& shops() const { return m_shops; }
    const std::optional<QString>& errorText() const { return m_error; }
    int searchesStarted() const { return m_requestNo; }
    // Grows with every answer that set the shops.
    int shopsVersion() const { return m_shopsVersion; }
    bool isPausing() const { return m_pause.isPending(); }
    // True while the heading says "recent" (an empty query), else "results".
    bool showsRecent() const { return trimmedQuery().isEmpty(); }
    Placeholder placeholder() const;

    // The first search, with the empty query; once per opening.
    void start();
    // Every edit of the field: the search runs once the typing pauses.
    void setQuery(const QString& text);
    // The field's search action: at once, the pending pause left alone.
    void submit();
    // The clear button: an empty query, searched at once.
    void clear();

Q_SIGNALS:
    void changed();
    // The query was changed by the model (cleared).
    void queryChanged();

private:
    void load();
    QCoro::Task<> run(int number, QString q);

    Lifeline m_life;
    std::unique_ptr<MerchantFindSource> m_source;
    OneShotTimer m_pause;
    QString m_query;
    int m_requestNo = 0;
    int m_shopsVersion = 0;
    bool m_loading = true;
    std::vector<MerchantShop> m_shops;
    std::optional<QString> m_error;
    bool m_started = false;
};
