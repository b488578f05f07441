#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <optional>

#include "toolkit/value_notifier.h"

class AudioPlayer;

// One tune of the table. Its name is the translation key "sound_" + id and
// its description "sound_" + id + "_sub".
struct AppTune {
    QString id;
    QString asset;  // bundled WAV, e.g. "sounds/bells.wav"
    QString icon;   // material icon name, rounded style
};

// The app's tune player: the sound switch, the chosen tune, the tune now
// playing through the one shared player, and the hourly play while the app
// is in front.
class AppSound {
public:
    AppSound() = delete;

    // The eight tunes: the four mode tunes first, then the plain ones.
    static const QList<AppTune>& tunes();

    static ValueNotifier<bool>& on();
    static ValueNotifier<QString>& selected();
    static ValueNotifier<std::optional<QString>>& playing();

    // The table entry of `id`; anything else gives the New Year tune.
    static const AppTune& tune(const QString& id);
    // Mode tunes follow the server's allow-list (not the season).
    static bool available(const QString& id);
    // The tune in effect: the selected one if available, else the wanted
    // mode's, else the first plain tune.
    static QString current();
    static QList<AppTune> shown();

    // Plays `id` (default: current()); a tune that is not available does nothing.
    static QCoro::Task<> play(std::optional<QString> id = std::nullopt);
    static QCoro::Task<> stop();
    static QCoro::Task<> select(QString id);
    static QCoro::Task<> setOn(bool value);
    // After the allow-list changed: stops and replaces tunes it now blocks.
    static QCoro::Task<> dropBlocked();

    // Joins the tunes to the modes, once at start-up: a change of the
    // allow-list drops what it blocks, and a mode tune follows the mode the
    // user switches on.
    static void followModes();

    // The shell's start and disposal.
    static void startHourly();
    static void stopHourly();
    // True when the app is resumed, false for every other lifecycle state.
    static void setForeground(bool value);
    static bool inForeground();

    // Set while the New Year countdown is open: no automatic play then.
    static void setSuppressed(bool value);
    static bool suppressed();

    // Test seam: no player, no hourly timer, no link to the modes, and the
    // switch and tune read from the settings at next use, as in a new process.
    static void resetForTesting();

private:
    // The one shared player, made at first use.
    static AudioPlayer* player();
    static QCoro::Task<> autoPlay();
};
