#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "home/catalog_data.h"

// What the catalog shows: the last answer's products kept by the category,
// the search and best-only, grouped by brand. A key asks only for what it
// changes: a longer search filters what the shorter one kept, and a search
// seen a moment ago (a Backspace taking a letter back) is not filtered again.
class CatalogModel : public QObject {
    Q_OBJECT
public:
    // The searches remembered for taking letters back.
    static constexpr int kKeptPasses = 12;

    CatalogModel(QString category, bool bestOnly, QObject* parent = nullptr);

    // The answer's products, or none (no answer yet, or a failed one).
    void setProducts(std::shared_ptr<const CatalogProducts> products);
    // Trimmed and lower-cased here. False when that leaves it as it was.
    bool setSearch(const QString& text);
    bool setBestOnly(bool on);

    const std::shared_ptr<const CatalogProducts>& products() const { return m_products; }
    QString category() const { return m_category; }
    QString search() const { return m_search; }
    bool bestOnly() const { return m_bestOnly; }
    // The groups shown, rank first when best-only.
    const QList<ProductGroup>& groups() const { return m_groups; }
    // How many products the last change read again, for tests and benches.
    int lastScanned() const { return m_lastScanned; }

signals:
    void groupsChanged();

private:
    struct Pass {
        QString search;
        bool bestOnly = false;
        std::vector<int> kept;
        QList<ProductGroup> groups;
    };
    void regroup();

    QString m_category;
    QString m_search;
    bool m_bestOnly;
    std::shared_ptr<const CatalogProducts> m_products;
    QString m_untitled;
    // Most recent last; all of the same products and untitled text.
    std::vector<Pass> m_passes;
    QList<ProductGroup> m_groups;
    int m_lastScanned = 0;
};
