#include "modes/gaming_answers.h"

#include "core/api_result.h"
#include "core/json.h"

using JsonRead::at;
using JsonRead::number;
using JsonRead::textOr;

namespace {
qint64 wholeOr(const Json& obj, std::string_view key, qint64 fallback) {
    return at(obj, key).is_null() ? fallback : AnswerRead::truncated(number(obj, key));
}
}  // namespace

std::optional<QDateTime> readServerUtc(const Json& v) {
    if (v.is_null()) return std::nullopt;
    QString s = JsonRead::text(v).trimmed();
    if (s.isEmpty()) return std::nullopt;
    const qsizetype blank = s.indexOf(u' ');
    if (blank >= 0) s[blank] = u'T';
    const QDateTime t = QDateTime::fromString(s + u'Z', Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t.toUTC();
}

GamingZoneAnswer readGamingZone(const ApiResult& r) {
    GamingZoneAnswer a;
    a.ok = ApiAnswers::succeeded(r);
    if (!a.ok) return a;
    a.now = readServerUtc(at(r, "now"));
    a.entered = JsonRead::isTrue(r, "entered");
    a.status = textOr(r, "status", QStringLiteral("soon"));
    a.title = AnswerRead::trimmedText(r, "title");
    a.pitch = AnswerRead::trimmedText(r, "pitch");
    a.button = AnswerRead::trimmedText(r, "button");
    a.bgKey = textOr(r, "bg_key");
    a.endsAt = readServerUtc(at(r, "ends_at"));
    a.prizePoolIqd = wholeOr(r, "prize_pool_iqd", 0);
    a.entryFeeIqd = wholeOr(r, "entry_fee_iqd", 0);
    a.winnersCount = wholeOr(r, "winners_count", 1);
    return a;
}

EnterGamingAnswer readEnterGaming(const ApiResult& r) {
    EnterGamingAnswer a{AnswerRead::outcome(r), std::nullopt};
    if (const Json& b = at(r, "balance"); b.is_number()) a.balance = b.get<double>();
    return a;
}
