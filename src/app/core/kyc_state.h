#pragma once

#include <QString>

#include "toolkit/value_notifier.h"

// The signed-in user's identity-check status as the backend last reported
// it in this run: "unknown" until an answer came, then "none", "pending",
// "approved" or "rejected". Not stored.
class KycState {
public:
    KycState() = delete;

    static ValueNotifier<QString>& status();
    static bool isApproved();
    static QString set(const QString& value);
};
