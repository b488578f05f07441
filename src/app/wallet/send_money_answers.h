#pragma once

#include "core/answer_read.h"

// send_money as the send-money screen reads it; its look-up is
// readRecipient (wallet/gift_answers) and its rate readExchangeRate.
struct SendMoneyAnswer {
    AnswerRead::Outcome outcome;
    QString recipientName;  // only a text counts
};
SendMoneyAnswer readSendMoney(const ApiResult& r);
