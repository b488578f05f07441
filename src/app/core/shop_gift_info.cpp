#include "core/shop_gift_info.h"

#include <cmath>

#include "core/json.h"
#include "core/settings.h"
#include "toolkit/clock.h"

namespace {

const QString kSetting = QStringLiteral("shop_gift_last");

std::optional<ShopGiftInfo>& slot() {
    static std::optional<ShopGiftInfo> s;
    return s;
}

qint64 numberAt(const Json& map, std::string_view key) { return JsonRead::whole(map, key); }

}  // namespace

std::optional<ShopGiftInfo> ShopGiftInfo::fromJson(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    if (const Json& every = JsonRead::at(map, "every"); every.is_null()) return std::nullopt;
    ShopGiftInfo info;
    info.every = numberAt(map, "every");
    info.normalIqd = numberAt(map, "normal_iqd");
    info.left = numberAt(map, "left");
    if (JsonRead::isTrue(map, "offer")) {
        info.offerIqd = numberAt(map, "offer_iqd");
        info.offerUntilMs = numberAt(map, "offer_until_ms");
    }
    return info;
}

std::optional<ShopGiftInfo> ShopGiftInfo::remember(const Json& map) {
    std::optional<ShopGiftInfo> info = fromJson(map);
    if (!info) return std::nullopt;
    slot() = info;
    // A failed write is not the dashboard's concern: memory still holds it.
    [](QString text) -> QCoro::Task<> {
        co_await Settings::set(Settings::named(kSetting), text);
    }(JsonRead::dumpText(info->toJson()));
    return info;
}

ShopGiftInfo ShopGiftInfo::last() {
    if (!slot()) {
        slot() = read();
        if (!slot()) slot() = ShopGiftInfo{100, 10000, 0, 0, 0};
    }
    return *slot();
}

std::optional<ShopGiftInfo> ShopGiftInfo::read() {
    const QString text = Settings::get(Settings::named(kSetting));
    if (text.isEmpty()) return std::nullopt;
    const Json value = JsonRead::parse(text.toUtf8());
    if (!value.is_object()) return std::nullopt;
    return fromJson(value);
}

Json ShopGiftInfo::toJson() const {
    Json j = Json::object();
    j["every"] = every;
    j["normal_iqd"] = normalIqd;
    j["offer"] = offerIqd > 0;
    j["offer_iqd"] = offerIqd;
    j["offer_until_ms"] = offerUntilMs;
    j["left"] = left;
    return j;
}

qint64 ShopGiftInfo::now() { return Clock::nowMs(); }

bool ShopGiftInfo::offerOn() const { return offerIqd > 0 && now() < offerUntilMs; }

qint64 ShopGiftInfo::giftIqd() const { return offerOn() ? offerIqd : normalIqd; }

bool ShopGiftInfo::on() const { return every > 0 && giftIqd() > 0; }

qint64 ShopGiftInfo::daysLeft() const {
    if (!offerOn()) return 0;
    constexpr qint64 kDayMs = 86'400'000;
    const qint64 rest = offerUntilMs - now();
    return std::max<qint64>(1, (rest + kDayMs - 1) / kDayMs);
}

void ShopGiftInfo::resetForTesting() { slot().reset(); }

QString shopGiftNumber(qint64 n) {
    const QString digits = QString::number(n < 0 ? -static_cast<quint64>(n) : static_cast<quint64>(n));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}
