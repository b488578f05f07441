#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "core/json_fwd.h"
#include "core/shop_gift_info.h"

// The dashboard's answers besides the activity, each read once.
namespace DashboardAnswers {

// service_badges: the counts per key and the last-seen marks; nothing is
// taken from a failed answer.
struct Badges {
    bool ok = false;
    QHash<QString, int> counts;
    QHash<QString, QString> seen;
};
Badges readBadges(const ApiResult& answer);

// get_shop_gift_progress: the reward's progress, when a successful answer
// gave a usable one.
struct GiftProgress {
    bool ok = false;
    std::optional<ShopGiftInfo> info;
};
GiftProgress readGiftProgress(const ApiResult& answer);

// Number readers that never leave a value undefined: NaN and the
// infinities read 0, and a whole count is clamped before it converts.
std::optional<double> readAmount(const Json& v);
int readCount(const Json& v);
// Takes `usd_to_iqd` of a successful rate answer as the app-wide rate
// when it is above 0; false when the answer leaves the rate as it was.
bool applyRateAnswer(const ApiResult& answer);

}  // namespace DashboardAnswers
