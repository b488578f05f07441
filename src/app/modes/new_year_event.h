#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include "core/json_fwd.h"
#include "toolkit/value_notifier.h"

// What the client knows of the server's New Year event: the server's clock,
// the exact moment, the account's gift and its voucher.
class NewYearEvent {
public:
    NewYearEvent() = delete;

    // Server clock minus local clock.
    static std::chrono::milliseconds offset();
    // The New Year moment, UTC.
    static QDateTime newYear();
    static bool giftOpen();
    static bool claimed();
    static bool eligible();
    static bool needsKyc();
    static QString kycStatus();
    // The gift voucher of the last status or claim answer.
    static const std::optional<Json>& voucher();
    // Bumped after each applied status or claim answer.
    static ValueNotifier<int>& changes();

    // Midnight at UTC+3 opening the year that contains `t` there, or the
    // coming one when `t` falls in December there.
    static QDateTime baghdadNewYear(const QDateTime& t);
    // The server-corrected clock, UTC.
    static QDateTime now();
    // Negative once the moment has passed.
    static std::chrono::milliseconds remaining();

    // Syncs with the server; a failed or refused answer changes nothing.
    static QCoro::Task<> refresh();
    // Claims the gift and answers the server's map (success, code, ...).
    static QCoro::Task<Json> claim();

    // The gift can be opened now by this account, or will be once its
    // identity check is approved.
    static bool giftOffered();

    static std::optional<QString> usableCode(const std::optional<Json>& voucher);
    static std::optional<QString> voucherToUse();

    // Test seam: nothing heard from the server and no listeners, as in a new
    // process.
    static void resetForTesting();

private:
    static std::optional<Json> voucherOf(const Json& answer);
};
