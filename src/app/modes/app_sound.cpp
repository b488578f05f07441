#include "modes/app_sound.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "core/json.h"
#include "core/settings.h"
#include "modes/app_modes.h"
#include "modes/audio_player.h"
#include "toolkit/clock.h"

namespace {

constexpr double kVolume = 0.55;
constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kCheckEveryMs = 60'000;

struct SoundState {
    // Parented to the application so they go with it, not after it.
    QPointer<AudioPlayer> player;
    QPointer<QTimer> hourly;
    bool foreground = true;
    bool suppressed = false;
    // Bumped by every play and stop: events of an older play are ignored.
    quint64 generation = 0;
    // The last automatic play's stamp, held in memory the moment it is
    // taken, so a second check cannot pass before the setting is written.
    qint64 lastAutoMs = 0;
    bool followingModes = false;
    // Made at first use, from the settings of that moment.
    std::unique_ptr<ValueNotifier<bool>> on;
    std::unique_ptr<ValueNotifier<QString>> selected;
    std::unique_ptr<ValueNotifier<std::optional<QString>>> playing;
};

SoundState& state() {
    static SoundState s;
    return s;
}

const QString& plainFallback() {
    static const QString v = QStringLiteral("bells");
    return v;
}

void clearIfCurrent(quint64 tag) {
    if (tag == state().generation) AppSound::playing().setValue(std::nullopt);
}

}  // namespace

const QList<AppTune>& AppSound::tunes() {
    static const QList<AppTune> v{
        {QStringLiteral("newyear"), QStringLiteral("sounds/new_year.wav"), QStringLiteral("celebration")},
        {QStringLiteral("pharaoh"), QStringLiteral("sounds/pharaoh.wav"), QStringLiteral("wb_twilight")},
        {QStringLiteral("zombie"), QStringLiteral("sounds/zombie.wav"), QStringLiteral("nights_stay")},
        {QStringLiteral("gaming"), QStringLiteral("sounds/gaming.wav"), QStringLiteral("sports_esports")},
        {QStringLiteral("bells"), QStringLiteral("sounds/bells.wav"), QStringLiteral("notifications_active")},
        {QStringLiteral("piano"), QStringLiteral("sounds/piano.wav"), QStringLiteral("piano")},
        {QStringLiteral("chimes"), QStringLiteral("sounds/chimes.wav"), QStringLiteral("ac_unit")},
        {QStringLiteral("harp"), QStringLiteral("sounds/harp.wav"), QStringLiteral("queue_music")},
    };
    return v;
}

ValueNotifier<bool>& AppSound::on() {
    auto& slot = state().on;
    if (!slot) {
        const QString s = Settings::get(Settings::named(QStringLiteral("sound")));
        const bool value = s == QLatin1String("on") || (s != QLatin1String("off") && NewYear::inSeason());
        slot = std::make_unique<ValueNotifier<bool>>(value);
    }
    return *slot;
}

ValueNotifier<QString>& AppSound::selected() {
    auto& slot = state().selected;
    if (!slot)
        slot = std::make_unique<ValueNotifier<QString>>(
            tune(Settings::get(Settings::named(QStringLiteral("sound_tune")))).id);
    return *slot;
}

ValueNotifier<std::optional<QString>>& AppSound::playing() {
    auto& slot = state().playing;
    if (!slot) slot = std::make_unique<ValueNotifier<std::optional<QString>>>();
    return *slot;
}

const AppTune& AppSound::tune(const QString& id) {
    for (const AppTune& t : tunes())
        if (t.id == id) return t;
    return tunes().front();
}

bool AppSound::available(const QString& id) { return AppModes::ids().contains(id) ? AppModes::isOpen(id) : true; }

QString AppSound::current() {
    const QString& sel = selected().value();
    if (available(sel)) return sel;
    if (const auto w = AppModes::wanted(); w && available(*w)) return *w;
    return plainFallback();
}

QList<AppTune> AppSound::shown() {
    QList<AppTune> out;
    for (const AppTune& t : tunes())
        if (available(t.id)) out.append(t);
    return out;
}

AudioPlayer* AppSound::player() {
    SoundState& s = state();
    if (!s.player) {
        AudioPlayer* raw = AudioPlayer::create().release();
        raw->setParent(QCoreApplication::instance());
        QObject::connect(raw, &AudioPlayer::finished, raw, &clearIfCurrent);
        QObject::connect(raw, &AudioPlayer::failed, raw, [](quint64 tag, const QString&) { clearIfCurrent(tag); });
        s.player = raw;
    }
    return s.player.data();
}

QCoro::Task<> AppSound::play(std::optional<QString> id) {
    const AppTune& t = tune(id ? *id : current());
    if (!available(t.id)) co_return;
    const quint64 gen = ++state().generation;
    playing().setValue(t.id);
    AudioPlayer* p = player();
    // A listener of playing() started a newer play or stopped: that one owns the player.
    if (gen != state().generation) co_return;
    p->stop();
    p->play(t.asset, kVolume, gen);
}

QCoro::Task<> AppSound::stop() {
    ++state().generation;
    playing().setValue(std::nullopt);
    if (state().player) state().player->stop();
    co_return;
}

QCoro::Task<> AppSound::select(QString id) {
    const QString picked = tune(id).id;
    selected().setValue(picked);
    co_await Settings::set(Settings::named(QStringLiteral("sound_tune")), picked);
}

QCoro::Task<> AppSound::setOn(bool value) {
    on().setValue(value);
    if (!value) co_await stop();
    co_await Settings::set(Settings::named(QStringLiteral("sound")),
                           value ? QStringLiteral("on") : QStringLiteral("off"));
}

QCoro::Task<> AppSound::dropBlocked() {
    if (const auto p = playing().value(); p && !available(*p)) co_await stop();
    if (!available(selected().value())) co_await select(current());
}

void AppSound::followModes() {
    if (state().followingModes) return;
    state().followingModes = true;
    AppModes::open().listen([] { dropBlocked(); });
    AppModes::chosen().listen([] {
        const QString& id = AppModes::chosen().value().id;
        const QString tune = selected().value();
        if (AppModes::ids().contains(tune) && tune != id) select(id);
    });
}

void AppSound::startHourly() {
    stopHourly();
    SoundState& s = state();
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(Clock::scaled(kCheckEveryMs));
    QObject::connect(timer, &QTimer::timeout, timer, [] { autoPlay(); });
    timer->start();
    s.hourly = timer;
    autoPlay();
}

void AppSound::stopHourly() { delete state().hourly.data(); }

void AppSound::setForeground(bool value) {
    state().foreground = value;
    if (value) autoPlay();
}

bool AppSound::inForeground() { return state().foreground; }

void AppSound::setSuppressed(bool value) { state().suppressed = value; }

bool AppSound::suppressed() { return state().suppressed; }

void AppSound::resetForTesting() {
    SoundState& s = state();
    delete s.hourly.data();
    delete s.player.data();
    // Events of a play before the reset stay ignored.
    const quint64 generation = s.generation + 1;
    s = SoundState{};
    s.generation = generation;
}

QCoro::Task<> AppSound::autoPlay() {
    SoundState& s = state();
    const auto mayPlay = [&s] { return on().value() && s.foreground && !s.suppressed && !playing().value(); };
    if (!mayPlay()) co_return;
    const qint64 saved =
        JsonRead::parseWhole(Settings::get(Settings::named(QStringLiteral("sound_last"))).toStdString())
            .value_or(0);
    const qint64 last = std::max(saved, s.lastAutoMs);
    const qint64 now = Clock::nowMs();
    if (now - last < kHourMs) co_return;
    s.lastAutoMs = now;
    co_await Settings::set(Settings::named(QStringLiteral("sound_last")), QString::number(now));
    // The countdown may have opened, or the app gone behind, during the write.
    if (!mayPlay()) co_return;
    co_await play();
}
