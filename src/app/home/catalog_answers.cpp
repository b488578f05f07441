/*
 * Sorts an answer into loaded or failed; it is moved from only on success, so a failure can still
 * read its message.
 */
#include "home/catalog_answers.h"

#include "core/json.h"
#include "home/catalog_data.h"

CatalogAnswer readCatalog(ApiResult&& answer) {
    if (JsonRead::isTrue(answer, "success"))
        return CatalogAnswer{CatalogAnswer::Loaded, CatalogData::read(std::move(answer)), {}};
    return CatalogAnswer{CatalogAnswer::Failed, nullptr,
                         JsonRead::textOr(answer, "message", QStringLiteral("Failed to load products"))};
}
