#pragma once

#include "core/answer_read.h"

// set_avatar and remove_avatar as the account page reads them.
struct AvatarAnswer {
    AnswerRead::Outcome outcome;
    // The picture's key now; empty once removed or when none came.
    QString key;
};
AvatarAnswer readAvatar(const ApiResult& r);
