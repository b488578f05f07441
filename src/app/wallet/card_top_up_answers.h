#pragma once

#include <optional>

#include "core/answer_read.h"

// card_topup as the card top-up screen reads it.
struct CardTopUpAnswer {
    AnswerRead::Outcome outcome;
    QString last4;
    QString code;
    std::optional<QString> triesLeft;  // its text, when the answer has it

    // A refusal about the card goes back to the card step...
    bool backToCard() const { return code.startsWith(QLatin1String("card_")); }
    // ...and a wrong or locked card empties the CVV.
    bool clearsCvv() const;
    // The tries-left line follows the message only for a wrong card.
    std::optional<QString> triesLeftLine() const;
};
CardTopUpAnswer readCardTopUp(const ApiResult& r);
