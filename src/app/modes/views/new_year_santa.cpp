#include "modes/views/new_year_santa.h"

#include "core/json.h"
#include "core/services_config.h"
#include "core/settings.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "toolkit/clock.h"

namespace {

struct Schedule {
    bool loaded = false;
    std::optional<QDateTime> last;
    std::optional<qint64> turn;
};

Schedule& schedule() {
    static Schedule s;
    return s;
}

const QString kLast = QStringLiteral("ny_santa_last");
const QString kTurn = QStringLiteral("ny_santa_turn");

}  // namespace

QDateTime NewYearSanta::now() { return Clock::now(); }

void NewYearSanta::load() {
    Schedule& s = schedule();
    if (s.loaded) return;
    s.loaded = true;
    if (const auto ms = JsonRead::parseWhole(Settings::get(Settings::named(kLast)).trimmed().toStdString()))
        s.last = QDateTime::fromMSecsSinceEpoch(*ms);
    s.turn = JsonRead::parseWhole(Settings::get(Settings::named(kTurn)).trimmed().toStdString());
}

std::optional<QDateTime> NewYearSanta::lastShown() {
    load();
    return schedule().last;
}

qint64 NewYearSanta::turn() {
    load();
    return schedule().turn.value_or(0);
}

bool NewYearSanta::depositOpen() {
    const QString key = QStringLiteral("svc_deposit");
    return !ServicesConfig::isLocked(key) && !ServicesConfig::isHidden(key);
}

bool NewYearSanta::due(const QDateTime& t, bool depositOpen, const std::optional<QDateTime>& lastShown,
                       bool modeOn) {
    if (!modeOn || !depositOpen) return false;
    const QDate day = t.date();
    if (!NewYear::inSeason(day)) return false;
    const int hour = t.time().hour();
    if (day.month() == 12 && day.day() == 31 && hour >= 22) return false;
    if (day.month() == 1 && day.day() == 1 && hour == 0) return false;
    // A last time in the future (the clock was set back) does not hold it off.
    if (lastShown && t >= *lastShown && lastShown->msecsTo(t) < kGapMs) return false;
    return true;
}

bool NewYearSanta::dueNow() {
    load();
    return due(now(), depositOpen(), schedule().last, NewYear::enabled().value());
}

TextKey NewYearSanta::noteKey(const QDate& date, qint64 turn) {
    static const TextKey december[] = {Tk::ny_santa_note1, Tk::ny_santa_note2, Tk::ny_santa_note3};
    static const TextKey other[] = {Tk::ny_santa_note4, Tk::ny_santa_note3};
    const bool inDecember = date.month() == 12;
    const qint64 n = inDecember ? 3 : 2;
    const qint64 i = ((turn % n) + n) % n;
    return inDecember ? december[i] : other[i];
}

TextKey NewYearSanta::markShown() {
    load();
    Schedule& s = schedule();
    const QDateTime t = now();
    const qint64 k = s.turn.value_or(0);
    s.last = t;
    s.turn = k + 1;
    // Not waited for: a failed write still leaves the run's values in memory.
    Settings::set(Settings::named(kLast), QString::number(t.toMSecsSinceEpoch()));
    Settings::set(Settings::named(kTurn), QString::number(k + 1));
    return noteKey(t.date(), k);
}

void NewYearSanta::resetForTesting() { schedule() = Schedule{}; }
