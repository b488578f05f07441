#pragma once

#include <QString>
#include <memory>

#include "core/json_fwd.h"

class CatalogProducts;

// How a catalog load ended: the products, no internet (nothing was sent), or
// a refusal with the answer's message. Failures come back as values.
struct CatalogAnswer {
    enum Outcome { Loaded, Offline, Failed };
    Outcome outcome = Failed;
    // Loaded: the answer's products, read once; never null.
    std::shared_ptr<const CatalogProducts> products;
    // Failed: the answer's message, else "Failed to load products".
    QString message;
};
// list_shop_cards; the answer is moved in, not copied: a long catalog's
// answer is most of its cost.
CatalogAnswer readCatalog(ApiResult&& answer);
