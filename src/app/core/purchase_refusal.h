#pragma once

#include <QString>
#include <functional>

#include "core/json_fwd.h"
#include "core/text_key.h"

// Why a card purchase or a bundle order was refused, for the product sheet:
// the two bundle waits ("pending", and "pause" with the minutes left from
// `retry_after`), else the answer's own message, else `fallback`.
QString purchaseRefusalText(const std::function<QString(TextKey)>& translate, const Json& answer,
                            const QString& fallback);
