#pragma once

#include <QString>
#include <optional>

#include "core/answer_read.h"

// kyc_status as every reader of the identity check takes it.
struct KycStatusAnswer {
    AnswerRead::Outcome outcome;
    // The answer carried a status; without one (a failed request) the status
    // reads "none" and the shell asks again later.
    bool hasStatus = false;
    QString status = QStringLiteral("none");
    // The review's note on a refusal, when the answer holds one.
    std::optional<QString> reason;
    // The name the backend already knows, when it holds one.
    std::optional<QString> fullName;
};
KycStatusAnswer readKycStatus(const ApiResult& r);
