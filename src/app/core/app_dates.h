#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/json_fwd.h"

// Server date-times: "YYYY-MM-DD HH:MM[:SS[.fff]]" with a space or "T", UTC
// when they carry no zone. Read into local time; written as
// "YYYY-MM-DD HH:MM" in local time.
class AppDates {
public:
    AppDates() = delete;

    // Nothing for an absent value, a text shorter than a date and a time, or
    // one that is not an ISO 8601 date-time.
    static std::optional<QDateTime> parse(const QString& text);
    static std::optional<QDateTime> parse(const Json& value);
    static std::optional<QDateTime> parse(const char* text) { return parse(QString::fromUtf8(text)); }

    static QString format(const QDateTime& when);

    // The formatted time, or the value's own text trimmed when it does not
    // read (`short` itself is a C++ keyword).
    static QString shortText(const QString& text);
    static QString shortText(const Json& value);
    static QString shortText(const char* text) { return shortText(QString::fromUtf8(text)); }
};
