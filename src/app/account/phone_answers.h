#pragma once

#include "core/answer_read.h"

// profile as the phone step reads it.
struct ProfilePhoneAnswer {
    AnswerRead::Outcome outcome;
    // A successful answer's user record holds no phone: absent, null or
    // blank. Never without a user record.
    bool missingPhone = false;
};
ProfilePhoneAnswer readProfilePhone(const ApiResult& r);
