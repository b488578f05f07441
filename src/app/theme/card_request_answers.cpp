#include "theme/card_request_answers.h"

#include "core/json.h"

CardRequestAnswer readCardRequest(const ApiResult& r) {
    CardRequestAnswer a;
    a.outcome = AnswerRead::outcome(r);
    const Json& request = JsonRead::at(r, "request");
    a.status = JsonRead::textOr(request, "status", a.status);
    a.code = JsonRead::textOr(request, "code");
    a.note = JsonRead::textOr(request, "admin_note");
    return a;
}
