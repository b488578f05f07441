#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include "core/json.h"

namespace WalletLimitsDetail {
// The request in flight; its waiters hear `done` once.
class PendingLoad : public QObject {
    Q_OBJECT
public:
    Json limits = Json::object();
Q_SIGNALS:
    void done();
};
}  // namespace WalletLimitsDetail

// Who bears the fee of a money movement.
enum class FeeSide {
    pay,      // the user pays the amount plus the fee
    receive,  // the amount less the fee reaches the user
    request,  // the other party pays the amount plus the fee
};
// "FeeSide.pay", "FeeSide.receive", "FeeSide.request".
QString feeSideText(FeeSide side);

// One entry of the backend's limits, numbers read leniently (0 when absent
// or unreadable).
struct LimitEntry {
    double minIqd = 0;
    double maxIqd = 0;
    double feePercent = 0;
    double feeFixedIqd = 0;

    static LimitEntry fromJson(const Json& entry);
};

// The backend's per-operation limits and fees, loaded once per run and
// shared: every hint built while the request runs waits on that one request.
class WalletLimits {
public:
    WalletLimits() = delete;

    // The `limits` object (keys to entries); an empty map when the answer has
    // none. A refused or failed answer, or one whose `limits` is not an
    // object, leaves nothing cached, so the next load asks again; a good one
    // stays for the rest of the run.
    static QCoro::Task<Json> load();

    // The fee in whole dinars for `amount` dinars: amount times the
    // percentage over 100 plus the fixed fee, halves away from zero; 0 for
    // an amount of 0 or less.
    static double feeIqd(const LimitEntry& entry, double amount);
    static double feeIqd(const Json& entry, double amount) { return feeIqd(LimitEntry::fromJson(entry), amount); }

    // Whether a good answer is cached.
    static bool isLoaded();
    // Test seam: forgets what was loaded.
    static void resetForTesting();
};
