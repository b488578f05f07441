#include "modes/new_year_answers.h"

#include <cmath>

#include "core/api_result.h"
#include "core/json.h"

using JsonRead::at;
using JsonRead::textOr;

namespace {
// Beyond this no clock reading makes sense, and offset arithmetic on it
// would overflow.
constexpr double kMaxClockMs = 9'000'000'000'000'000;

std::optional<qint64> clockMs(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = std::trunc(v.get<double>());
    // Below the limit every whole number is exact as a double.
    if (!std::isfinite(d) || std::fabs(d) > kMaxClockMs) return std::nullopt;
    return qint64(d);
}

std::optional<NewYearVoucher> voucherOf(const ApiResult& r) {
    const Json& v = at(r, "voucher");
    if (!v.is_object()) return std::nullopt;
    NewYearVoucher out{AnswerRead::trimmedText(v, "code"), JsonRead::isTrue(v, "used"),
                       textOr(v, "status", QStringLiteral("active")), std::nullopt};
    if (!at(v, "amount_iqd").is_null()) out.amountIqd = JsonRead::number(v, "amount_iqd");
    return out;
}
}  // namespace

std::optional<QString> NewYearVoucher::usableCode() const {
    if (used || status != QLatin1String("active") || code.isEmpty()) return std::nullopt;
    return code;
}

NewYearStatusAnswer readNewYearStatus(const ApiResult& r) {
    NewYearStatusAnswer a;
    a.ok = ApiAnswers::succeeded(r);
    if (!a.ok) return a;
    a.nowMs = clockMs(at(r, "now_ms"));
    a.newYearMs = clockMs(at(r, "new_year_ms"));
    a.giftOpen = JsonRead::isTrue(r, "gift_open");
    a.claimed = JsonRead::isTrue(r, "claimed");
    a.eligible = JsonRead::isTrue(r, "eligible");
    a.needsKyc = JsonRead::isTrue(r, "needs_kyc");
    a.kycStatus = textOr(r, "kyc_status", QStringLiteral("none"));
    a.voucher = voucherOf(r);
    return a;
}

NewYearClaimAnswer::Outcome NewYearClaimAnswer::outcome() const {
    if (ok || code == QLatin1String("claimed")) return Outcome::Claimed;
    if (code == QLatin1String("kyc_required")) return Outcome::KycRequired;
    return Outcome::Refused;
}

NewYearClaimAnswer readNewYearClaim(const ApiResult& r) {
    NewYearClaimAnswer a;
    a.ok = ApiAnswers::succeeded(r);
    if (!at(r, "code").is_null()) a.code = JsonRead::text(r, "code");
    a.voucher = voucherOf(r);
    if (!at(r, "kyc_status").is_null()) a.kycStatus = JsonRead::text(r, "kyc_status");
    if (!at(r, "amount_iqd").is_null()) a.amountIqd = JsonRead::number(r, "amount_iqd");
    else if (a.voucher && a.voucher->amountIqd) a.amountIqd = *a.voucher->amountIqd;
    return a;
}
