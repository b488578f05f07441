#include "wallet/send_money_answers.h"

SendMoneyAnswer readSendMoney(const ApiResult& r) {
    return {AnswerRead::outcome(r), AnswerRead::textIfText(r, "recipient_name").value_or(QString())};
}
