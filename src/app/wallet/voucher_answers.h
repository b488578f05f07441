#pragma once

#include "core/answer_read.h"

// check_voucher and redeem_voucher as the voucher screen reads them.
struct VoucherAnswer {
    enum class Status { Valid, Used, Disabled, Expired, NotFound, NotYours, Other };
    AnswerRead::Outcome outcome;
    QString status;  // empty when absent
    double amountIqd = 0;
    double amount = 0;  // dollars
    double fee = 0;     // dollars

    Status kind() const;
    // A refusal word has its own text ("voucher_" and the word), whatever
    // `success` says.
    bool knownRefusal() const;
    // The breakdown in whole dinars: the dinar value when above 0, else the
    // dollars at `iqdPerUsd`; the fee always from dollars.
    qint64 valueIqd(double iqdPerUsd) const;
    qint64 feeIqd(double iqdPerUsd) const;
};
VoucherAnswer readVoucher(const ApiResult& r);
