#pragma once

#include <vector>

#include "core/answer_read.h"

// list_money_requests, request_money and the pay, decline and cancel
// answers (plain outcomes, AnswerRead::outcome) as the request-money screen
// reads them.

struct MoneyRequest {
    enum class Look { Waiting, Paid, Refused };
    qint64 id = 0;
    QString status;
    QString name;
    QString avatar;
    QString note;
    double amount = 0;  // dollars
    double fee = 0;     // dollars, paid by the payer
    bool pending() const { return status == QLatin1String("pending"); }
    Look look() const;
};

struct MoneyRequestsAnswer {
    bool ok = false;  // a refused load changes nothing and shows nothing
    std::vector<MoneyRequest> incoming;
    std::vector<MoneyRequest> outgoing;
};
MoneyRequestsAnswer readMoneyRequests(const ApiResult& r);

struct RequestMoneyAnswer {
    AnswerRead::Outcome outcome;
    QString payerName;
};
RequestMoneyAnswer readRequestMoney(const ApiResult& r);
