#include "core/kyc_answers.h"

#include "core/json.h"

namespace {

// A present, non-null value in its text form.
std::optional<QString> textUnlessNull(const Json& obj, std::string_view key) {
    const Json& v = JsonRead::at(obj, key);
    if (v.is_null()) return std::nullopt;
    return JsonRead::text(v);
}

}  // namespace

KycStatusAnswer readKycStatus(const ApiResult& r) {
    KycStatusAnswer a;
    a.outcome = AnswerRead::outcome(r);
    if (std::optional<QString> status = textUnlessNull(r, "status")) {
        a.hasStatus = true;
        a.status = *status;
    }
    a.reason = textUnlessNull(r, "reason");
    a.fullName = textUnlessNull(r, "full_name");
    return a;
}
