#pragma once

#include <optional>

#include "core/answer_read.h"

// newyear_status and newyear_gift_claim as the New Year event and the lucky
// gift read them.

struct NewYearVoucher {
    QString code;  // trimmed
    bool used = false;
    QString status;  // "active" when absent
    std::optional<double> amountIqd;
    // The code to redeem: an unused, active voucher with a code.
    std::optional<QString> usableCode() const;
};

struct NewYearStatusAnswer {
    bool ok = false;  // a refused status changes nothing
    // Whole milliseconds since the epoch, only from numbers a clock can hold.
    std::optional<qint64> nowMs;
    std::optional<qint64> newYearMs;
    bool giftOpen = false;
    bool claimed = false;
    bool eligible = false;
    bool needsKyc = false;
    QString kycStatus;  // "none" when absent
    std::optional<NewYearVoucher> voucher;
};
NewYearStatusAnswer readNewYearStatus(const ApiResult& r);

struct NewYearClaimAnswer {
    enum class Outcome { Claimed, KycRequired, Refused };
    bool ok = false;
    std::optional<QString> code;  // none in the client's own failure answers, which offer a retry
    std::optional<NewYearVoucher> voucher;
    std::optional<QString> kycStatus;  // the stored status stays without one
    double amountIqd = 0;              // the answer's, else the voucher's, else 0

    Outcome outcome() const;
};
NewYearClaimAnswer readNewYearClaim(const ApiResult& r);
