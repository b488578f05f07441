#pragma once

#include "core/answer_read.h"

// card_request_status as the card-request sheet reads it.
struct CardRequestAnswer {
    AnswerRead::Outcome outcome;
    // The request's status; "pending" when the answer names none.
    QString status = QStringLiteral("pending");
    QString code;
    QString note;  // the refund's note
};
CardRequestAnswer readCardRequest(const ApiResult& r);
