#pragma once

#include <QString>
#include <optional>

#include "core/json_fwd.h"

// The USSD code that loads a mobile top-up card of one of the three Iraqi
// operators onto a SIM card.
class SimRecharge {
public:
    SimRecharge() = delete;

    // Only "mobile" cards (trimmed, any case) of a known operator whose code
    // holds 8 to 24 digits: the operator's prefix, the digits and "#".
    static std::optional<QString> dialCode(const Json& card);
    // "asiacell", "korek", "zain", or "" when the name names none of them.
    static QString operatorOf(const QString& name);
};
