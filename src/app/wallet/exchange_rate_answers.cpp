#include "wallet/exchange_rate_answers.h"

#include <cmath>

#include "core/api_result.h"
#include "core/json.h"

namespace {
std::optional<double> positive(double v) {
    // An infinite rate would turn every amount into 0 dollars.
    if (!std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}
}  // namespace

ExchangeRateAnswer readExchangeRate(const ApiResult& r) {
    if (!ApiAnswers::succeeded(r)) return {};
    return {positiveRate(r, "usd_to_iqd")};
}

std::optional<double> positiveRate(const Json& obj, std::string_view key) {
    return positive(JsonRead::number(obj, key));
}
