#include "account/email_code_answers.h"

#include "core/json.h"

namespace {

int resendSeconds(const Json& v) {
    if (!v.is_number()) return 60;
    const double s = v.get<double>();
    if (!(s == s)) return 60;
    if (s > 86400) return 86400;
    if (s < -86400) return -86400;
    return int(s);
}

}  // namespace

EmailCodeAnswer readEmailCode(const ApiResult& r) {
    EmailCodeAnswer a;
    a.outcome = AnswerRead::outcome(r);
    a.needsVerification = JsonRead::isTrue(r, "needs_verification");
    a.expired = JsonRead::isTrue(r, "expired");
    a.resendIn = resendSeconds(JsonRead::at(r, "resend_in"));
    return a;
}

QCoro::Task<EmailCodeAnswer> readEmailCode(QCoro::Task<ApiResult> request) {
    const ApiResult answer = co_await std::move(request);
    co_return readEmailCode(answer);
}
