#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "core/json_fwd.h"
#include "home/catalog_answers.h"
#include "toolkit/lifeline.h"

// Where the catalog's loads go; tests hand it a fake.
class CatalogSource {
public:
    virtual ~CatalogSource() = default;
    // The connection checked first, then the category's products with
    // preorders.
    virtual QCoro::Task<CatalogAnswer> products(QString category) = 0;
    // The backend's scheme and host, which relative picture paths complete.
    virtual QString origin() const = 0;

    // The connectivity check and the backend through RemoteShopApi.
    static std::unique_ptr<CatalogSource> remote();
};

// The catalog's loads: the shown one, which every load replaces (only the
// latest answer applies; nothing while it runs), and the brand page's
// reloads, which replace nothing.
class CatalogLoadModel : public QObject {
    Q_OBJECT
public:
    explicit CatalogLoadModel(QString category, std::unique_ptr<CatalogSource> source = CatalogSource::remote(),
                              QObject* parent = nullptr);

    const QString& category() const { return m_category; }
    bool loading() const { return !m_answer.has_value(); }
    // The last finished load; nothing while one runs.
    const std::optional<CatalogAnswer>& answer() const { return m_answer; }

    // Starts a load that replaces the shown one when it ends.
    void load();

    // A product picture's address: the trimmed address when it is http or
    // https, a relative path on the backend's origin, or the category's
    // painted fallback when empty.
    QString pictureAddress(const QString& url, const QString& category) const;

    // The variants of the first group titled `title` in a fresh load,
    // unfiltered: nothing when no group matches, the load when it failed.
    // It needs nothing of the model once started.
    using BrandVariants = std::variant<std::optional<QList<Json>>, CatalogAnswer>;
    QCoro::Task<BrandVariants> brandVariants(QString title) const;

Q_SIGNALS:
    // A load started, or the latest ended.
    void changed();

private:
    QCoro::Task<> run(int run);

    Lifeline m_life;
    QString m_category;
    // Shared with the brand reloads, which may outlive the model.
    std::shared_ptr<CatalogSource> m_source;
    std::optional<CatalogAnswer> m_answer;
    int m_run = 0;
};
