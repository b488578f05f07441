#include "account/phone_answers.h"

#include "core/json.h"

ProfilePhoneAnswer readProfilePhone(const ApiResult& r) {
    ProfilePhoneAnswer a;
    a.outcome = AnswerRead::outcome(r);
    const Json& user = JsonRead::at(r, "user");
    if (!a.outcome.ok || !user.is_object()) return a;
    const Json& phone = JsonRead::at(user, "phone");
    a.missingPhone = phone.is_null() || JsonRead::text(phone).trimmed().isEmpty();
    return a;
}
