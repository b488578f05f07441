#include "wallet/savings_answers.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"

using JsonRead::number;
using JsonRead::textOr;

double SavingsAnswer::progress() const {
    if (!hasGoal()) return 0;
    const double p = saved / goalAmount;
    return std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
}

int SavingsAnswer::percent() const { return int(AnswerRead::rounded(progress() * 100)); }

SavingsAnswer readSavings(const ApiResult& r) {
    SavingsAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (!a.outcome.ok) return a;
    a.saved = number(r, "saved");
    a.balance = number(r, "balance");
    a.hasBalance = !JsonRead::at(r, "balance").is_null();
    a.goalName = textOr(r, "goal_name");
    a.goalAmount = number(r, "goal_amount");
    for (const Json& m : AnswerRead::objects(r, "history"))
        a.history.push_back(
            {textOr(m, "kind") == QLatin1String("in"), textOr(m, "created_at"), number(m, "amount")});
    return a;
}
