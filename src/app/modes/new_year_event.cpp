#include "modes/new_year_event.h"

#include <cmath>
#include <memory>

#include "core/api_result.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "toolkit/clock.h"

namespace {

struct EventState {
    std::chrono::milliseconds offset{0};
    QDateTime newYear = NewYearEvent::baghdadNewYear(Clock::now());
    bool giftOpen = false;
    bool claimed = false;
    bool eligible = false;
    bool needsKyc = false;
    QString kycStatus = QStringLiteral("none");
    std::optional<Json> voucher;
};

// Made at first use: the default moment is the one of that day's clock.
std::optional<EventState>& slot() {
    static std::optional<EventState> s;
    return s;
}

EventState& state() {
    auto& s = slot();
    if (!s) s.emplace();
    return *s;
}

std::unique_ptr<ValueNotifier<int>>& changesSlot() {
    static std::unique_ptr<ValueNotifier<int>> v;
    return v;
}

// Beyond this no clock reading makes sense, and the offset and remaining-time
// arithmetic on such a value would overflow.
constexpr qint64 kMaxClockMs = 9'000'000'000'000'000;

// A JSON number truncated to whole milliseconds; anything else (or a number
// no clock can hold) is treated as absent and the last good value stays.
std::optional<qint64> wholeMs(const Json& v) {
    if (v.is_number_unsigned()) {
        if (v.get<quint64>() > quint64(kMaxClockMs)) return std::nullopt;
        return qint64(v.get<quint64>());
    }
    if (v.is_number_integer()) {
        const qint64 n = v.get<qint64>();
        if (n > kMaxClockMs || n < -kMaxClockMs) return std::nullopt;
        return n;
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d) || std::fabs(d) > double(kMaxClockMs)) return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

}  // namespace

std::chrono::milliseconds NewYearEvent::offset() { return state().offset; }
QDateTime NewYearEvent::newYear() { return state().newYear; }
bool NewYearEvent::giftOpen() { return state().giftOpen; }
bool NewYearEvent::claimed() { return state().claimed; }
bool NewYearEvent::eligible() { return state().eligible; }
bool NewYearEvent::needsKyc() { return state().needsKyc; }
QString NewYearEvent::kycStatus() { return state().kycStatus; }
const std::optional<Json>& NewYearEvent::voucher() { return state().voucher; }

ValueNotifier<int>& NewYearEvent::changes() {
    auto& v = changesSlot();
    if (!v) v = std::make_unique<ValueNotifier<int>>(0);
    return *v;
}

void NewYearEvent::resetForTesting() {
    slot().reset();
    changesSlot().reset();
}

QDateTime NewYearEvent::baghdadNewYear(const QDateTime& t) {
    const QDate wall = t.toUTC().addSecs(3 * 3600).date();
    const int year = wall.month() == 12 ? wall.year() : wall.year() - 1;
    return QDateTime(QDate(year, 12, 31), QTime(21, 0), Qt::UTC);
}

QDateTime NewYearEvent::now() {
    return QDateTime::fromMSecsSinceEpoch(Clock::nowMs() + state().offset.count(), Qt::UTC);
}

std::chrono::milliseconds NewYearEvent::remaining() {
    return std::chrono::milliseconds(state().newYear.toMSecsSinceEpoch() - now().toMSecsSinceEpoch());
}

QCoro::Task<> NewYearEvent::refresh() {
    const qint64 t0 = Clock::nowMs();
    const Json answer = co_await RemoteShopApi::newYearStatus();
    if (!ApiAnswers::succeeded(answer)) co_return;
    const qint64 t1 = Clock::nowMs();
    // The midpoint of the request halves the effect of network delay.
    const qint64 mid = t0 + (t1 - t0) / 2;
    EventState& s = state();
    if (const auto serverNow = wholeMs(JsonRead::at(answer, "now_ms")))
        s.offset = std::chrono::milliseconds(*serverNow - mid);
    if (const auto moment = wholeMs(JsonRead::at(answer, "new_year_ms")))
        s.newYear = QDateTime::fromMSecsSinceEpoch(*moment, Qt::UTC);
    s.giftOpen = JsonRead::isTrue(answer, "gift_open");
    s.claimed = JsonRead::isTrue(answer, "claimed");
    s.eligible = JsonRead::isTrue(answer, "eligible");
    s.needsKyc = JsonRead::isTrue(answer, "needs_kyc");
    s.kycStatus = JsonRead::textOr(answer, "kyc_status", QStringLiteral("none"));
    s.voucher = voucherOf(answer);
    changes().setValue(changes().value() + 1);
}

QCoro::Task<Json> NewYearEvent::claim() {
    Json answer = co_await RemoteShopApi::newYearGiftClaim();
    EventState& s = state();
    const QString code = JsonRead::text(JsonRead::at(answer, "code"));
    if (ApiAnswers::succeeded(answer) || code == QLatin1String("claimed")) {
        s.claimed = true;
        if (auto v = voucherOf(answer)) s.voucher = std::move(v);
    } else if (code == QLatin1String("kyc_required")) {
        s.eligible = false;
        s.needsKyc = true;
        s.kycStatus = JsonRead::textOr(answer, "kyc_status", s.kycStatus);
    } else {
        co_return answer;
    }
    changes().setValue(changes().value() + 1);
    co_return answer;
}

std::optional<Json> NewYearEvent::voucherOf(const Json& answer) {
    const Json& v = JsonRead::at(answer, "voucher");
    if (!v.is_object()) return std::nullopt;
    return v;
}

std::optional<QString> NewYearEvent::usableCode(const std::optional<Json>& v) {
    if (!v || !v->is_object()) return std::nullopt;
    if (JsonRead::isTrue(*v, "used")) return std::nullopt;
    if (JsonRead::textOr(*v, "status", QStringLiteral("active")) != QLatin1String("active")) return std::nullopt;
    const QString code = JsonRead::textOr(*v, "code", QString()).trimmed();
    if (code.isEmpty()) return std::nullopt;
    return code;
}

bool NewYearEvent::giftOffered() {
    const EventState& s = state();
    return s.giftOpen && !s.claimed && (s.eligible || s.needsKyc);
}

std::optional<QString> NewYearEvent::voucherToUse() { return usableCode(state().voucher); }
