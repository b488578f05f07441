#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "core/json.h"

// One product of a catalog answer, read once when the answer comes: what the
// filters, the grouping and the cards ask of it on every keystroke.
struct CatalogProduct {
    int at = 0;             // its index in the answer's `products`
    QString haystack;       // name and tag, joined by a blank, lower-cased
    QString categoryMatch;  // the category text, trimmed and lower-cased
    QString category;       // the category text, "online" when absent
    QString imageUrl;
    QString title;       // the tag trimmed and upper-cased, else the name
    bool titled = true;  // false: neither tag nor name, the group's fallback title
    double price = 0;
    int stock = 0;
    int rank = 0;             // the rank reader's
    bool bestRanked = false;  // `best_rank` a JSON number above 0
    bool needsNumber = false;
};

// The products of one answer, read once, with their brand groups worked out
// over all of them: filtering and grouping then only pick indices.
class CatalogProducts {
public:
    explicit CatalogProducts(Json answer);

    int size() const { return int(m_items.size()); }
    const CatalogProduct& operator[](int i) const { return m_items[size_t(i)]; }
    // The product's map as it came.
    const Json& map(int i) const;
    // Its group among all the answer's groups, in the order groups first appear.
    int groupOf(int i) const { return m_groupOf[size_t(i)]; }
    int groupCount() const { return int(m_byPrice.size()); }
    // A group's products, lowest price first (equal prices in answer order).
    const std::vector<int>& byPrice(int group) const { return m_byPrice[size_t(group)]; }

private:
    Json m_answer;
    std::vector<CatalogProduct> m_items;
    std::vector<int> m_groupOf;
    std::vector<std::vector<int>> m_byPrice;
};

// One brand group of the catalog: the kept variants that share a category
// and a group tag, lowest price first, with the variant that stands for them.
// Variants are indices into the products they came from.
struct ProductGroup {
    QString title;
    std::shared_ptr<const CatalogProducts> products;
    int product = -1;
    QList<int> variants;
    int stock = 0;

    const CatalogProduct& representative() const { return (*products)[product]; }
    const Json& productMap() const { return products->map(product); }
    // Copies of the variants' maps, for the brand page.
    QList<Json> variantMaps() const;
    bool sameAs(const ProductGroup& other) const;
};

// The catalog's readers, filters and grouping. Server values of any type
// are read, never rejected; what does not read counts as 0 or a default.
namespace CatalogData {

// A number as a real, else its text read as a real, else 0. Never NaN or
// infinite, so sorting by it stays well defined.
double priceFrom(const Json& value);
// A count: the value's text read as a whole number; a real number (or its
// text) and an absent value are 0.
int countOf(const Json& value);
// `available_stock` read as a count.
int stockOf(const Json& product);
// A group's representative's `best_rank`: a number cut toward zero, else
// its text read as a whole number, else 0.
int rankOf(const ProductGroup& group);
int rankOf(const Json& product);
// A variant's `best_rank` only when it is a JSON number, else 0.
int numericRank(const Json& product);
// The number of variants that are bundles (`needs_number` true).
int bundlesIn(const QList<Json>& variants);
int bundlesIn(const ProductGroup& group);

// The answer's products (absent or not a list: none), maps only, read once.
std::shared_ptr<const CatalogProducts> read(Json answer);
// Category, search and best-only, in that order: the indices kept, in answer
// order. `search` is already trimmed and lower-cased.
std::vector<int> filter(const CatalogProducts& products, const QString& category, const QString& search,
                        bool bestOnly);
// Those of `among` (indices kept by a filter) whose name or tag holds `search`.
std::vector<int> filter(const CatalogProducts& products, const std::vector<int>& among, const QString& search);
// The groups of the kept products, in the order their first kept product
// appears. `untitled` names a group whose representative has no tag and no
// name.
QList<ProductGroup> groupProducts(const std::shared_ptr<const CatalogProducts>& products,
                                  const std::vector<int>& kept, const QString& untitled);
// Every product, unfiltered.
QList<ProductGroup> groupProducts(const std::shared_ptr<const CatalogProducts>& products, const QString& untitled);
// Rank 1 first; a stable order among equal ranks.
void sortByRank(QList<ProductGroup>& groups);

// "card_available" above 0, else "out_of_stock", translated.
QString stockLabel(int count);
// The translated name of a known category, else the category as it came.
QString categoryLabel(const QString& category);

}  // namespace CatalogData
