#pragma once

#include <QList>
#include <QString>

#include "core/json.h"

// One brand group of the catalog: the variants that share a category and a
// group tag, lowest price first, with the variant that stands for them.
struct ProductGroup {
    QString title;
    Json product;
    QList<Json> variants;
    int stock = 0;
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
// A variant's `best_rank` only when it is a JSON number, else 0.
int numericRank(const Json& product);
// The number of variants that are bundles (`needs_number` true).
int bundlesIn(const QList<Json>& variants);

// Category, search and best-only, in that order. `search` is already
// trimmed and lower-cased.
QList<Json> filter(const Json& products, const QString& category, const QString& search, bool bestOnly);
// Groups in the order their first product appears. `untitled` names a group
// whose representative has no tag and no name.
QList<ProductGroup> groupProducts(const QList<Json>& products, const QString& untitled);
// Rank 1 first; a stable order among equal ranks.
void sortByRank(QList<ProductGroup>& groups);
// The products of an answer (absent or not a list: none), maps only.
QList<Json> productsOf(const Json& answer);

// "card_available" above 0, else "out_of_stock", translated.
QString stockLabel(int count);
// The translated name of a known category, else the category as it came.
QString categoryLabel(const QString& category);

}  // namespace CatalogData
