#pragma once

#include <qcoro/qcorotask.h>

#include "core/answer_read.h"

// What a step of the e-mail code confirmation answers (sign-up, password
// reset): done, a code wanted (sent, wrong or expired) with the wait before
// the next may be asked, or a refusal.
struct EmailCodeAnswer {
    AnswerRead::Outcome outcome;
    bool needsVerification = false;
    bool expired = false;
    // `resend_in` in whole seconds within a day either way; 60 when absent
    // or not a number.
    int resendIn = 60;
};
EmailCodeAnswer readEmailCode(const ApiResult& r);
// The request's answer, read.
QCoro::Task<EmailCodeAnswer> readEmailCode(QCoro::Task<ApiResult> request);
