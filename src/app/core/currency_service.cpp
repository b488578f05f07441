#include "core/currency_service.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "config/api_config.h"
#include "core/api_result.h"
#include "core/json.h"
#include "core/remote_shop_api_http.h"
#include "core/settings.h"
#include "toolkit/clock.h"

namespace {

constexpr qint64 kRatesMaxAgeMs = 6LL * 60 * 60 * 1000;
constexpr qint64 kFetchLimitMs = 12'000;
constexpr int kMaxRedirects = 3;

struct RatesState {
    std::map<QString, double> usdRates{
        {QStringLiteral("USD"), 1.0}, {QStringLiteral("EUR"), 0.92}, {QStringLiteral("TRY"), 34.0}};
    double iqdPerUsd = 1310.0;
    std::optional<qint64> fetchedAtMs;
    QString baseOverride;
    // The stored choice is read at first use, once the store is open.
    bool currencyRead = false;
};

RatesState& state() {
    static RatesState s;
    return s;
}

bool isKnownCode(const QString& code) {
    return code == QLatin1String("IQD") || code == QLatin1String("USD") || code == QLatin1String("EUR") ||
           code == QLatin1String("TRY");
}

bool isUsableRate(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0; }

// Half away from zero; values that are not finite read as 0 rather than
// rounding into undefined territory.
qint64 roundedWhole(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v);
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(r);
}

QString symbolOf(const QString& code) {
    if (code == QLatin1String("USD")) return QStringLiteral("$");
    if (code == QLatin1String("EUR")) return QStringLiteral("€");
    if (code == QLatin1String("TRY")) return QStringLiteral("₺");
    return QString();
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A public service of someone else's: its redirects are followed, but only
// so far, and only to https or to the host already asked.
bool mayFollow(const QUrl& from, const QUrl& to) {
    if (!to.isValid() || to.host().isEmpty()) return false;
    if (to.scheme() == QLatin1String("https")) return true;
    return to.scheme() == QLatin1String("http") && to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
}

// The rates answer, after at most kMaxRedirects redirects; the time limit
// covers them all.
QCoro::Task<ApiHttp::Answer> fetchFollowing(QUrl url) {
    const qint64 deadline = Clock::monotonicMs() + kFetchLimitMs;
    for (int hop = 0;; ++hop) {
        const qint64 left = deadline - Clock::monotonicMs();
        if (left <= 0) co_return ApiHttp::Answer{};
        ApiHttp::Answer answer = co_await ApiHttp::get(url, {}, left);
        if (!answer.received || !isRedirect(answer.status) || answer.location.isEmpty()) co_return answer;
        const QUrl next = url.resolved(QUrl::fromEncoded(answer.location));
        if (hop == kMaxRedirects || !mayFollow(url, next)) co_return ApiHttp::Answer{};
        url = next;
    }
}

}  // namespace

ValueNotifier<QString>& CurrencyService::currencyNotifier() {
    static ValueNotifier<QString> n;
    if (!state().currencyRead) {
        state().currencyRead = true;
        n.setValue(Settings::get(Setting::Currency));
    }
    return n;
}

QString CurrencyService::selectedCurrency() { return currencyNotifier().value(); }

QCoro::Task<> CurrencyService::setCurrency(const QString& code) {
    const QString chosen = isKnownCode(code) ? code : QStringLiteral("IQD");
    co_await Settings::set(Setting::Currency, chosen);
    currencyNotifier().setValue(chosen);
}

double CurrencyService::iqdPerUsd() { return state().iqdPerUsd; }

void CurrencyService::setIqdPerUsd(double rate) {
    if (std::isfinite(rate) && rate > 0) state().iqdPerUsd = rate;
}

QDateTime CurrencyService::ratesFetchedAt() {
    if (!state().fetchedAtMs) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(*state().fetchedAtMs);
}

double CurrencyService::rateOf(const QString& code) {
    if (code == QLatin1String("IQD")) return state().iqdPerUsd;
    const auto it = state().usdRates.find(code);
    return it == state().usdRates.end() ? 1.0 : it->second;
}

void CurrencyService::setRatesBaseUrlForTesting(const QString& base) { state().baseOverride = base; }

void CurrencyService::resetForTesting() {
    const QString base = state().baseOverride;
    state() = RatesState{};
    state().baseOverride = base;
}

void CurrencyService::loadSaved() {
    if (state().fetchedAtMs) return;
    const Json saved = JsonRead::parse(Settings::get(Setting::FxRates).toUtf8());
    if (!saved.is_object()) return;
    const Json& rates = JsonRead::at(saved, "rates");
    if (!rates.is_object()) return;
    for (auto it = rates.begin(); it != rates.end(); ++it)
        if (isUsableRate(it.value())) state().usdRates[JsonRead::qstr(it.key())] = it.value().get<double>();
    const Json& at = JsonRead::at(saved, "at");
    if (!at.is_number() || !std::isfinite(at.get<double>())) return;
    // Saturating: a damaged time far outside any date must not wrap around.
    state().fetchedAtMs = JsonRead::whole(at);
}

QCoro::Task<> CurrencyService::refreshRates() {
    loadSaved();
    const qint64 now = Clock::nowMs();
    // A record dated in the future (a clock once set ahead) is stale: it
    // would otherwise hold fetches off for as long as the clock was wrong.
    const std::optional<qint64> at = state().fetchedAtMs;
    if (at && *at <= now && *at > now - kRatesMaxAgeMs) co_return;

    const QString base = state().baseOverride.isEmpty() ? ApiConfig::exchangeRateBase() : state().baseOverride;
    const ApiHttp::Answer answer = co_await fetchFollowing(QUrl(base + QStringLiteral("/v6/latest/USD")));
    if (!answer.received || answer.status != 200) co_return;
    const Json body = ApiAnswers::decodeObject(answer.body, answer.contentType);
    const Json& rates = JsonRead::at(body, "rates");
    if (!rates.is_object()) co_return;

    Json taken = Json::object();
    for (const char* code : {"EUR", "TRY"}) {
        const Json& v = JsonRead::at(rates, code);
        if (isUsableRate(v)) taken[code] = v.get<double>();
    }
    if (taken.empty()) co_return;

    const qint64 fetchedAt = Clock::nowMs();
    for (auto it = taken.begin(); it != taken.end(); ++it)
        state().usdRates[JsonRead::qstr(it.key())] = it.value().get<double>();
    state().fetchedAtMs = fetchedAt;
    Json record = Json::object();
    record["at"] = fetchedAt;
    record["rates"] = taken;
    co_await Settings::set(Setting::FxRates, JsonRead::qstr(record.dump()));

    const QString selected = selectedCurrency();
    // The shown amounts change as with a new choice of currency.
    if (selected == QLatin1String("EUR") || selected == QLatin1String("TRY")) currencyNotifier().notify();
}

QString CurrencyService::commas(const QString& digits) {
    static const QRegularExpression groups(QStringLiteral("\\B(?=(\\d{3})+(?!\\d))"));
    QString out = digits;
    out.replace(groups, QStringLiteral(","));
    return out;
}

QString CurrencyService::format(double usd) {
    const QString code = selectedCurrency();
    if (code == QLatin1String("IQD"))
        return commas(QString::number(roundedWhole(usd * state().iqdPerUsd))) + QStringLiteral(" IQD");
    const double value = usd * rateOf(code);
    if (!std::isfinite(value)) return symbolOf(code) + QStringLiteral("0.00");
    const QString fixed = QString::number(std::fabs(value), 'f', 2);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    return sign + symbolOf(code) + commas(fixed.left(dot)) + QLatin1Char('.') + fixed.mid(dot + 1);
}

QString CurrencyService::formatIqd(double iqd) {
    if (selectedCurrency() == QLatin1String("IQD"))
        return commas(QString::number(roundedWhole(iqd))) + QStringLiteral(" IQD");
    return format(iqd / state().iqdPerUsd);
}
