#pragma once

#include <optional>

#include "core/answer_read.h"

// get_exchange_rate as the wallet screens take it: the dinars per dollar,
// only from a successful answer and only when above 0.
struct ExchangeRateAnswer {
    std::optional<double> iqdPerUsd;
};
ExchangeRateAnswer readExchangeRate(const ApiResult& r);

// A rate key of an information answer (deposit, payout), read as the
// wallet screens read amounts; nothing unless above 0.
std::optional<double> positiveRate(const Json& obj, std::string_view key);
