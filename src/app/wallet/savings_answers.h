#pragma once

#include <vector>

#include "core/answer_read.h"

// savings as the savings screen reads it; savings_goal and savings_move
// answer plain outcomes (AnswerRead::outcome). Amounts are dollars.

struct SavingsMove {
    bool into = false;  // "in"; any other kind counts as out
    QString createdAt;
    double amount = 0;
};

struct SavingsAnswer {
    AnswerRead::Outcome outcome;
    double saved = 0;
    double balance = 0;
    bool hasBalance = false;  // the answer carried one
    QString goalName;
    double goalAmount = 0;  // 0 or less: no goal
    std::vector<SavingsMove> history;

    bool hasGoal() const { return goalAmount > 0; }
    // Saved over the goal, within 0..1; 0 without a goal.
    double progress() const;
    int percent() const;
};
SavingsAnswer readSavings(const ApiResult& r);
