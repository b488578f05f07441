#pragma once

#include <QDateTime>
#include <optional>

#include "core/answer_read.h"

// gaming_zone and enter_gaming as the gaming-zone card reads them.

struct GamingZoneAnswer {
    bool ok = false;               // a refused round changes nothing and shows nothing
    std::optional<QDateTime> now;  // the server's clock, UTC
    bool entered = false;
    QString status;  // "soon" when absent
    // Trimmed; the card's own texts stand in for empty ones.
    QString title;
    QString pitch;
    QString button;
    QString bgKey;
    std::optional<QDateTime> endsAt;
    qint64 prizePoolIqd = 0;
    qint64 entryFeeIqd = 0;
    qint64 winnersCount = 1;
};
GamingZoneAnswer readGamingZone(const ApiResult& r);

struct EnterGamingAnswer {
    AnswerRead::Outcome outcome;
    std::optional<double> balance;  // dollars, only when the answer has a number
};
EnterGamingAnswer readEnterGaming(const ApiResult& r);

// A server date-time, "YYYY-MM-DD HH:MM:SS" in UTC; nothing when empty or
// unreadable.
std::optional<QDateTime> readServerUtc(const Json& v);
