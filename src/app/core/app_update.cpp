#include "core/app_update.h"

#include <QUrl>

#include "config/api_config.h"
#include "core/api_result.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/remote_shop_api_http.h"
#include "toolkit/clock.h"

namespace {
constexpr qint64 kThrottleMs = 10 * 60 * 1000;
constexpr qint64 kCheckLimitMs = 12'000;

// Kept on the monotonic clock: the moment lives in memory only, and a wall
// clock set back must not hold checks off.
std::optional<qint64>& lastCheck() {
    static std::optional<qint64> moment;
    return moment;
}
}  // namespace

ValueNotifier<std::optional<UpdateInfo>>& AppUpdate::required() {
    static ValueNotifier<std::optional<UpdateInfo>> n;
    return n;
}

ValueNotifier<std::optional<UpdateInfo>>& AppUpdate::available() {
    static ValueNotifier<std::optional<UpdateInfo>> n;
    return n;
}

void AppUpdate::resetForTesting() {
    lastCheck().reset();
    required().setValue(std::nullopt);
    available().setValue(std::nullopt);
}

QCoro::Task<> AppUpdate::check(bool force) {
    const qint64 now = Clock::monotonicMs();
    if (!force && lastCheck() && now - *lastCheck() < kThrottleMs) co_return;
    lastCheck() = now;

    QUrl url(RemoteShopApi::actionsUrl());
    url.setQuery(QStringLiteral("action=app_version"));
    // A connection of its own, so a stuck check never shares one with the
    // app's requests.
    const ApiHttp::Answer answer = co_await ApiHttp::get(url, {}, kCheckLimitMs);
    if (!answer.received) co_return;
    const Json body = ApiAnswers::decodeObject(answer.body, answer.contentType);
    if (!ApiAnswers::succeeded(body)) co_return;
    const std::optional<UpdateInfo> info = UpdateInfo::fromJson(body);
    if (!info) co_return;
    if (info->minBuild > ApiConfig::clientBuild) required().setValue(info);
    else if (info->build > ApiConfig::clientBuild) available().setValue(info);
}

void AppUpdate::noticeResponse(int status, const Json& answer) {
    const Json& code = JsonRead::at(answer, "code");
    const bool demanded =
        status == 426 || (code.is_string() && code.get_ref<const std::string&>() == "update_required");
    if (!demanded) return;

    std::optional<UpdateInfo> info;
    const Json& update = JsonRead::at(answer, "update");
    if (update.is_object()) {
        Json copy = update;
        const Json& build = JsonRead::at(update, "build");
        // The release the notice names is the minimum, whatever min_build says.
        copy["min_build"] = build.is_number() ? build : Json(ApiConfig::fallbackBuild);
        info = UpdateInfo::fromJson(copy);
    }
    if (!info) {
        UpdateInfo fallback;
        fallback.build = ApiConfig::fallbackBuild;
        fallback.minBuild = ApiConfig::fallbackBuild;
        fallback.url = ApiConfig::fallbackPackageUrl();
        info = fallback;
    }
    required().setValue(info);
    check(true);
}
