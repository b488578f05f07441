#include "account/account_answers.h"

#include "core/json.h"

AvatarAnswer readAvatar(const ApiResult& r) {
    AvatarAnswer a;
    a.outcome = AnswerRead::outcome(r);
    const Json& key = JsonRead::at(r, "avatar");
    if (!key.is_null()) a.key = JsonRead::text(key);
    return a;
}
