#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/answer_read.h"

// my_bank_cards, issue_bank_card, bank_card_state and bank_card_details as
// the payment cards page reads them.

// One card of the list, with what its face shows.
struct BankCard {
    qint64 id = 0;
    QString status;
    QString last4;
    QString expiry;
    QString holder;
    QString design = QStringLiteral("violet");  // when the card names none
    qint64 secondsLeft = 0;
    qint64 removesIn = 0;

    bool pending() const { return status == QLatin1String("pending"); }
    bool frozen() const { return status == QLatin1String("frozen"); }
    bool blocked() const { return status == QLatin1String("blocked"); }
    bool expired() const { return status == QLatin1String("expired"); }
    // Pending, expired and blocked cards never show their number.
    bool revealable() const { return !pending() && !expired() && !blocked(); }
    // Only these offer freeze (or unfreeze) and block.
    bool changeable() const { return frozen() || status == QLatin1String("active"); }
};

struct BankCardsAnswer {
    AnswerRead::Outcome outcome;
    std::optional<int> waitHours;
    std::optional<int> max;  // none: absent
    QStringList designs;     // empty: absent or empty
    std::vector<BankCard> cards;
};
BankCardsAnswer readBankCards(const ApiResult& answer);

// A revealed card's number and code, as given.
struct BankCardDetails {
    QString number;
    QString cvv;
};

// `issue_bank_card`, `bank_card_state` and `bank_card_details`, whose `card`
// is read only when it is a map.
struct BankCardActionAnswer {
    AnswerRead::Outcome outcome;
    std::optional<BankCardDetails> card;
};
BankCardActionAnswer readBankCardAction(const ApiResult& answer);
