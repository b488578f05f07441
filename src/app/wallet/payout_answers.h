#pragma once

#include <optional>
#include <vector>

#include "core/answer_read.h"

// payout_info, payout_request and payout_cancel as the payout screen reads
// them.

struct PayoutBank {
    QString name;
    QString kind;
    QString logo;
};

struct PayoutRequestRecord {
    enum class Look { Pending, Paid, Rejected, Cancelled };
    qint64 id = 0;
    QString kind;
    QString status;
    QString adminNote;  // trimmed
    QString createdAt;
    QString method;
    QString holder;
    QString account;
    double amountIqd = 0;
    // Only "pending" itself can be cancelled and counts on the badge; any
    // other word is drawn as waiting.
    bool pending() const { return status == QLatin1String("pending"); }
    Look look() const;
};

struct PayoutInfoAnswer {
    AnswerRead::Outcome outcome;
    std::optional<double> rate;  // taken even from a refusal, when above 0
    double balance = 0;
    bool hasBalance = false;                    // the answer carried one
    std::vector<PayoutBank> banks;              // with a name that is not blank
    std::vector<PayoutRequestRecord> requests;  // of the screen's kind
};
// `kind` is "bank" or "cash", the flow's.
PayoutInfoAnswer readPayoutInfo(const ApiResult& r, const QString& kind);

// The cancellation shows the text form of any message.
struct PayoutCancelAnswer {
    bool ok = false;
    std::optional<QString> message;
};
PayoutCancelAnswer readPayoutCancel(const ApiResult& r);

// payout_request: the balance only when the answer gave one.
struct PayoutRequestAnswer {
    AnswerRead::Outcome outcome;
    std::optional<double> balance;
};
PayoutRequestAnswer readPayoutRequest(const ApiResult& r);
