#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

#include "core/text_key.h"

// When Santa's note may come up and which note it shows, on the device's
// local clock: while the New Year mode is on and deposits are open, in the
// season, never from 22:00 on 31 December to 00:59 on 1 January, and at most
// once in five hours. The last time and the count of notes shown are kept in
// the settings `ny_santa_last` and `ny_santa_turn`, read once a run.
class NewYearSanta {
public:
    NewYearSanta() = delete;

    static constexpr qint64 kGapMs = 5LL * 3600 * 1000;

    // The schedule's clock: the device's local time.
    static QDateTime now();
    static bool dueNow();
    static bool due(const QDateTime& t, bool depositOpen, const std::optional<QDateTime>& lastShown, bool modeOn);
    // Records a note shown now and answers its key.
    static TextKey markShown();
    // The note for the `turn`th note shown on `date`.
    static TextKey noteKey(const QDate& date, qint64 turn);
    static bool depositOpen();

    static std::optional<QDateTime> lastShown();
    static qint64 turn();

    // Test seam: nothing read yet, as in a new process.
    static void resetForTesting();

private:
    static void load();
};
