#include "theme/wallet_limits.h"

#include <qcoro/qcorosignal.h>

#include <QObject>
#include <cmath>
#include <memory>

#include "core/api_result.h"
#include "core/remote_shop_api.h"

QString feeSideText(FeeSide side) {
    switch (side) {
    case FeeSide::pay:
        return QStringLiteral("FeeSide.pay");
    case FeeSide::receive:
        return QStringLiteral("FeeSide.receive");
    case FeeSide::request:
        return QStringLiteral("FeeSide.request");
    }
    return {};
}

LimitEntry LimitEntry::fromJson(const Json& e) {
    LimitEntry out;
    if (!e.is_object()) return out;
    out.minIqd = JsonRead::number(e, "min_iqd");
    out.maxIqd = JsonRead::number(e, "max_iqd");
    out.feePercent = JsonRead::number(e, "fee_percent");
    out.feeFixedIqd = JsonRead::number(e, "fee_fixed_iqd");
    // Values that are not finite count as unreadable.
    for (double* v : {&out.minIqd, &out.maxIqd, &out.feePercent, &out.feeFixedIqd})
        if (!std::isfinite(*v)) *v = 0;
    return out;
}

using WalletLimitsDetail::PendingLoad;

namespace {

struct Slot {
    bool loaded = false;
    Json limits = Json::object();
    std::shared_ptr<PendingLoad> pending;
};

Slot& slot() {
    static Slot s;
    return s;
}

}  // namespace

QCoro::Task<Json> WalletLimits::load() {
    Slot& s = slot();
    // Copies: QCoro 0.8 moves from a non-const lvalue given to co_return.
    if (s.loaded) co_return Json(s.limits);
    if (s.pending) {
        const std::shared_ptr<PendingLoad> waiting = s.pending;
        co_await qCoro(waiting.get(), &PendingLoad::done);
        co_return Json(waiting->limits);
    }
    const auto mine = std::make_shared<PendingLoad>();
    s.pending = mine;
    const ApiResult answer = co_await RemoteShopApi::walletLimits();
    const Json& limits = JsonRead::at(answer, "limits");
    const bool usable = limits.is_object() || limits.is_null();
    const bool ok = ApiAnswers::succeeded(answer) && usable;
    // A refused answer shows no hint, whatever it carries.
    mine->limits = ok && limits.is_object() ? limits : Json::object();
    if (slot().pending == mine) {
        slot().pending.reset();
        // A good answer stays; a refusal, or limits that are not a map, leave
        // the slot empty so the next hint asks again.
        if (ok) {
            slot().loaded = true;
            slot().limits = mine->limits;
        }
    }
    Q_EMIT mine->done();
    co_return Json(mine->limits);
}

double WalletLimits::feeIqd(const LimitEntry& e, double amount) {
    if (!(amount > 0)) return 0;
    return std::round(amount * e.feePercent / 100.0 + e.feeFixedIqd);
}

bool WalletLimits::isLoaded() { return slot().loaded; }

void WalletLimits::resetForTesting() { slot() = Slot{}; }
