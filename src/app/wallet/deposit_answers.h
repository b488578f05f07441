#pragma once

#include <optional>
#include <vector>

#include "core/answer_read.h"

// deposit_info and deposit_request as the deposit screen reads them.

struct DepositMethod {
    QString name;  // as sent; the tiles show it trimmed
    QString account;
    QString note;
    QString logo;
};

struct DepositRecord {
    enum class Look { Pending, Approved, Rejected };
    QString status;
    QString adminNote;
    QString createdAt;
    QString method;
    double amountIqd = 0;
    // Any status but the two decided ones is drawn as pending...
    Look look() const;
    // ...but only "pending" itself counts on the history badge.
    bool pending() const { return status == QLatin1String("pending"); }
};

struct DepositInfoAnswer {
    AnswerRead::Outcome outcome;
    std::optional<double> rate;  // taken even from a refusal, when above 0
    std::vector<DepositMethod> methods;
    std::vector<DepositRecord> deposits;
    // Applied after a refusal too, which has none and so ends a countdown.
    qint64 cooldownSeconds = 0;
    std::optional<qint64> cooldownTotal;  // only when above 0
};
DepositInfoAnswer readDepositInfo(const ApiResult& r);

struct DepositRequestAnswer {
    AnswerRead::Outcome outcome;
    bool cooldown = false;  // code "deposit_cooldown": back to the first step, counting down
    qint64 retryAfter = 0;
};
DepositRequestAnswer readDepositRequest(const ApiResult& r);
