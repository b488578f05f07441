#include "home/dashboard_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/currency_service.h"
#include "core/json.h"

namespace DashboardAnswers {

std::optional<double> readAmount(const Json& v) {
    std::optional<double> d;
    if (v.is_number()) d = v.get<double>();
    else d = JsonRead::parseNumber(JsonRead::utf8(JsonRead::text(v)));
    if (d && !std::isfinite(*d)) d = 0.0;
    return d;
}

int readCount(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return int(std::clamp<std::int64_t>(i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d)) return 0;
        return int(
            std::clamp(d, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    }
    return 0;
}

bool applyRateAnswer(const ApiResult& answer) {
    if (!JsonRead::isTrue(answer, "success")) return false;
    const auto rate = readAmount(JsonRead::at(answer, "usd_to_iqd"));
    if (!rate || !(*rate > 0)) return false;
    CurrencyService::setIqdPerUsd(*rate);
    return true;
}

Badges readBadges(const ApiResult& answer) {
    Badges b;
    b.ok = JsonRead::isTrue(answer, "success");
    if (!b.ok) return b;
    if (const Json& counts = JsonRead::at(answer, "badges"); counts.is_object())
        for (auto it = counts.begin(); it != counts.end(); ++it)
            b.counts.insert(QString::fromStdString(it.key()), readCount(it.value()));
    if (const Json& marks = JsonRead::at(answer, "seen"); marks.is_object())
        for (auto it = marks.begin(); it != marks.end(); ++it)
            b.seen.insert(QString::fromStdString(it.key()), JsonRead::text(it.value()));
    return b;
}

GiftProgress readGiftProgress(const ApiResult& answer) {
    GiftProgress g;
    g.ok = JsonRead::isTrue(answer, "success");
    if (g.ok) g.info = ShopGiftInfo::fromJson(answer);
    return g;
}

}  // namespace DashboardAnswers
