/*
 * Turns the backend's JSON replies into the plain structs that the cards model applies. Each
 * reader settles the outcome first, and a refused list answer goes back with nothing else filled
 * in. Optional values stay unset when the reply has none, so the model can choose its own
 * fallback.
 */
#include "wallet/bank_cards_answers.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"

namespace {

// Fractions are cut toward zero: 59.9 gives 59.
qint64 truncated(const Json& card, std::string_view key) {
    return qint64(std::trunc(JsonRead::number(card, key)));
}

BankCard readCard(const Json& card) {
    BankCard c;
    c.id = truncated(card, "id");
    c.status = JsonRead::textOr(card, "status");
    c.last4 = JsonRead::textOr(card, "last4");
    c.expiry = JsonRead::textOr(card, "expiry");
    c.holder = JsonRead::textOr(card, "holder");
    // The struct's own default is passed as the fallback.
    c.design = JsonRead::textOr(card, "design", c.design);
    c.secondsLeft = truncated(card, "seconds_left");
    c.removesIn = truncated(card, "removes_in");
    return c;
}

}  // namespace

BankCardsAnswer readBankCards(const ApiResult& answer) {
    BankCardsAnswer a;
    a.outcome = AnswerRead::outcome(answer);
    if (!a.outcome.ok) return a;
    // Whole hours and places, clamped so no conversion overflows.
    const auto small = [](const Json& v) {
        return int(std::clamp<qint64>(AnswerRead::truncated(JsonRead::number(v)), -1'000'000, 1'000'000));
    };
    if (const Json& wait = JsonRead::at(answer, "wait_hours"); !wait.is_null()) a.waitHours = small(wait);
    // A negative max becomes 0, and 5000000 is held to 1000000.
    if (const Json& max = JsonRead::at(answer, "max"); !max.is_null()) a.max = std::max(0, small(max));
    if (const Json& designs = JsonRead::at(answer, "designs"); designs.is_array())
        for (const Json& d : designs) a.designs.push_back(JsonRead::text(d));
    for (const Json& c : AnswerRead::objects(answer, "cards")) a.cards.push_back(readCard(c));
    return a;
}

BankCardActionAnswer readBankCardAction(const ApiResult& answer) {
    BankCardActionAnswer a;
    a.outcome = AnswerRead::outcome(answer);
    // Unlike the list, this is read whatever the outcome, so callers check the outcome first.
    if (const Json& card = JsonRead::at(answer, "card"); card.is_object())
        a.card = BankCardDetails{JsonRead::textOr(card, "number"), JsonRead::textOr(card, "cvv")};
    return a;
}
