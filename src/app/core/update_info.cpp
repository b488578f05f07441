#include "core/update_info.h"

#include <cmath>
#include <limits>

#include "core/json.h"

namespace {
// A real gives its integer part (JsonRead::whole would round it); anything
// else reads as a whole number does.
qint64 buildNumber(const Json& v) {
    if (!v.is_number_float()) return JsonRead::whole(v);
    const double d = std::trunc(v.get<double>());
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(d);
}
}  // namespace

std::optional<UpdateInfo> UpdateInfo::fromJson(const Json& map) {
    UpdateInfo info;
    info.url = JsonRead::textOr(map, "url").trimmed();
    if (info.url.isEmpty()) return std::nullopt;
    info.latest = JsonRead::textOr(map, "latest");
    info.build = buildNumber(JsonRead::at(map, "build"));
    info.minBuild = buildNumber(JsonRead::at(map, "min_build"));
    info.sha256 = JsonRead::textOr(map, "sha256").trimmed().toLower();
    const Json& notes = JsonRead::at(map, "notes");
    if (notes.is_object())
        for (auto it = notes.begin(); it != notes.end(); ++it)
            info.notes.insert(JsonRead::qstr(it.key()), JsonRead::text(it.value()));
    return info;
}
