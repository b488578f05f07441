#include "core/app_dates.h"

#include <QRegularExpression>
#include <QTimeZone>

#include "core/json.h"

namespace {

// A text that already names its zone.
const QRegularExpression& zoneSuffix() {
    static const QRegularExpression re(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    return re;
}

const QRegularExpression& isoDateTime() {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?(?:(Z)|([+-])("
                       "\\d{2}):?(\\d{2}))$"));
    return re;
}

QString valueText(const Json& value) {
    if (value.is_null() || value.is_discarded()) return QString();
    return JsonRead::text(value);
}

}  // namespace

std::optional<QDateTime> AppDates::parse(const QString& raw) {
    QString s = raw.trimmed();
    if (s.size() < 16) return std::nullopt;
    if (!s.contains(QLatin1Char('T'))) {
        const qsizetype space = s.indexOf(QLatin1Char(' '));
        if (space >= 0) s[space] = QLatin1Char('T');
    }
    if (!zoneSuffix().match(s).hasMatch()) s += QLatin1Char('Z');

    const auto m = isoDateTime().match(s);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    if (m.hasCaptured(7)) ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0,
                     ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    int offsetSeconds = 0;
    if (!m.hasCaptured(8)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59) return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (m.captured(9) == QStringLiteral("-") ? -1 : 1);
    }
    const QDateTime utc = QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds);
    if (!utc.isValid()) return std::nullopt;
    return utc.toLocalTime();
}

std::optional<QDateTime> AppDates::parse(const Json& value) { return parse(valueText(value)); }

QString AppDates::format(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QString::number(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day()) +
           QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute());
}

QString AppDates::shortText(const QString& text) {
    if (const auto when = parse(text)) return format(*when);
    return text.trimmed();
}

QString AppDates::shortText(const Json& value) { return shortText(valueText(value)); }
