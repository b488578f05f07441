#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "toolkit/value_notifier.h"

// The server's allow-list: mode id to allowed, in the order the server sent.
// A mode the list does not name is allowed.
using ModeAllowList = std::vector<std::pair<QString, bool>>;

// The switchboard of the four themed modes. At most one is on at a time;
// the flags change only through apply() and choose(). The session box must
// be open before the first use, since the flags start from the settings.
class AppModes {
public:
    AppModes() = delete;

    // "pharaoh", "zombie", "gaming", "newyear": highest priority first.
    static const QStringList& ids();

    // The mode that should be on now, or none.
    static std::optional<QString> wanted();

    static bool isOpen(const QString& id);
    static bool pharaohOpen();
    static bool zombieOpen();
    static bool gamingOpen();
    // In season and allowed.
    static bool newYearOpen();

    // The flag of the mode `id` (one of ids()).
    static ValueNotifier<bool>& enabled(const QString& id);

    // The server's allow-list, starting from the saved one.
    static ValueNotifier<ModeAllowList>& open();

    // The mode the user last switched on, and a count that moves with every
    // such choice, so a listener hears each one.
    struct Choice {
        QString id;
        quint64 count = 0;
        bool operator==(const Choice&) const = default;
    };
    static ValueNotifier<Choice>& chosen();

    // Sets every flag from wanted().
    static void apply();

    // Takes a new allow-list (any JSON value); true when it changed.
    static QCoro::Task<bool> update(Json modes);

    // Asks the server for the allow-list, at most once in 120 seconds;
    // true when it changed.
    static QCoro::Task<bool> refresh();

    // The user switches one mode on or off. A mode that may not come on now,
    // or an unknown id, changes nothing.
    static QCoro::Task<> choose(QString id, bool on);

    // Test seam: flags, allow-list, choice and the refresh gap start again
    // from the settings at their next read, as in a new process.
    static void resetForTesting();

private:
    static bool available(const QString& id);
};

class PharaohMode {
public:
    PharaohMode() = delete;
    static ValueNotifier<bool>& enabled();
    static QCoro::Task<> setEnabled(bool on);
};

class ZombieMode {
public:
    ZombieMode() = delete;
    static ValueNotifier<bool>& enabled();
    static QCoro::Task<> setEnabled(bool on);
};

class GamingMode {
public:
    GamingMode() = delete;
    static ValueNotifier<bool>& enabled();
    static QCoro::Task<> setEnabled(bool on);
};

// The New Year mode and its calendar: the season is December and 1 to 10
// January, in local time.
class NewYear {
public:
    NewYear() = delete;
    static ValueNotifier<bool>& enabled();
    static QCoro::Task<> setEnabled(bool on);

    static bool inSeason();
    static bool inSeason(const QDate& date);
    // Days from today to 1 January in December; 0 otherwise.
    static int daysLeft();
    // The year to greet: next year in December.
    static int year();
};
