#pragma once

#include <QString>

#include "core/json_fwd.h"

// The rules of a bundle order that do not need the sheet.
namespace BundleOrder {

// Letters and digits of any script; signs and blanks do not count.
constexpr int kMinLettersAndDigits = 3;
int lettersAndDigits(const QString& number);

// The order answer's `order`.`number`, else the number as typed.
QString orderedNumber(const Json& answer, const QString& typed);
// The printed status of the order answer's `order`.`status` (absent: pending).
QString receiptStatus(const Json& answer);
// The one card of the bundle receipt.
Json receiptCard(const QString& name, const QString& typed, const Json& answer);

}  // namespace BundleOrder
