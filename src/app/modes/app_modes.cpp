#include "modes/app_modes.h"

#include <QDateTime>
#include <array>
#include <memory>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/settings.h"
#include "modes/mode_table.h"
#include "toolkit/clock.h"

namespace {

QString setting(const QString& name) { return Settings::get(Settings::named(name)); }
// A failed write leaves the choice in memory for this run; nothing to undo.
QCoro::Task<> saveSetting(QString name, QString value) { co_await Settings::set(Settings::named(name), value); }

ValueNotifier<bool>& flag(const QString& id);

ModeAllowList readAllowList(const Json& value) {
    ModeAllowList out;
    if (!value.is_object()) return out;
    for (auto it = value.begin(); it != value.end(); ++it)
        out.emplace_back(QString::fromStdString(it.key()), !(it->is_boolean() && !it->get<bool>()));
    return out;
}

ModeAllowList savedAllowList() {
    const QString text = setting(QStringLiteral("modes_open"));
    if (text.isEmpty()) return {};
    const Json v = JsonRead::parse(text.toUtf8());
    return v.is_discarded() ? ModeAllowList{} : readAllowList(v);
}

bool sameEntries(const ModeAllowList& a, const ModeAllowList& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a) {
        bool found = false;
        for (const auto& [k2, v2] : b)
            if (k2 == k) {
                if (v2 != v) return false;
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

constexpr qint64 kRefreshGapMs = 120'000;

// Monotonic, so a wall clock set back cannot hold refreshes off.
std::optional<qint64>& lastRefreshMono() {
    static std::optional<qint64> v;
    return v;
}

}  // namespace

const QStringList& AppModes::ids() {
    static const QStringList v = [] {
        QStringList out;
        for (const ModeRow& row : ModeTable::rows()) out << QString::fromLatin1(row.id);
        return out;
    }();
    return v;
}

namespace {
// Held by pointer only so the test seam can make the next read a first one.
std::unique_ptr<ValueNotifier<ModeAllowList>>& openSlot() {
    static std::unique_ptr<ValueNotifier<ModeAllowList>> slot;
    return slot;
}
std::unique_ptr<ValueNotifier<AppModes::Choice>>& chosenSlot() {
    static std::unique_ptr<ValueNotifier<AppModes::Choice>> slot;
    return slot;
}
std::array<std::unique_ptr<ValueNotifier<bool>>, 4>& flagSlots() {
    static std::array<std::unique_ptr<ValueNotifier<bool>>, 4> flags;
    return flags;
}
}  // namespace

ValueNotifier<ModeAllowList>& AppModes::open() {
    auto& slot = openSlot();
    if (!slot) slot = std::make_unique<ValueNotifier<ModeAllowList>>(savedAllowList());
    return *slot;
}

ValueNotifier<AppModes::Choice>& AppModes::chosen() {
    auto& slot = chosenSlot();
    if (!slot) slot = std::make_unique<ValueNotifier<Choice>>();
    return *slot;
}

void AppModes::resetForTesting() {
    openSlot().reset();
    chosenSlot().reset();
    for (auto& f : flagSlots()) f.reset();
    lastRefreshMono().reset();
}

bool AppModes::isOpen(const QString& id) {
    for (const auto& [k, v] : open().value())
        if (k == id) return v;
    return true;
}

bool AppModes::pharaohOpen() { return isOpen(QStringLiteral("pharaoh")); }
bool AppModes::zombieOpen() { return isOpen(QStringLiteral("zombie")); }
bool AppModes::gamingOpen() { return isOpen(QStringLiteral("gaming")); }
bool AppModes::newYearOpen() { return NewYear::inSeason() && isOpen(QStringLiteral("newyear")); }

std::optional<QString> AppModes::wanted() {
    const QString on = QStringLiteral("on");
    for (const ModeRow& row : ModeTable::rows()) {
        if (row.seasonal) break;
        const QString id = QString::fromLatin1(row.id);
        if (setting(id + QStringLiteral("_on")) == on && isOpen(id)) return id;
    }
    if (newYearOpen() && setting(QStringLiteral("newyear_on")) != QLatin1String("off"))
        return QStringLiteral("newyear");
    return std::nullopt;
}

void AppModes::apply() {
    const auto w = wanted();
    // Off before on, so no listener ever sees two modes on.
    for (const QString& id : ids())
        if (!w || *w != id) enabled(id).setValue(false);
    if (w) enabled(*w).setValue(true);
}

bool AppModes::available(const QString& id) {
    const ModeRow* row = ModeTable::row(id);
    if (row && !row->seasonal) return isOpen(id);
    return newYearOpen();
}

ValueNotifier<bool>& AppModes::enabled(const QString& id) { return flag(id); }

QCoro::Task<bool> AppModes::update(Json modes) {
    if (!modes.is_object()) co_return false;
    ModeAllowList m = readAllowList(modes);
    if (sameEntries(m, open().value())) co_return false;
    Json saved = Json::object();
    for (const auto& [k, v] : m) saved[k.toStdString()] = v;
    open().setValue(std::move(m));
    co_await saveSetting(QStringLiteral("modes_open"), JsonRead::dumpText(saved));
    apply();
    co_return true;
}

QCoro::Task<bool> AppModes::refresh() {
    const qint64 now = Clock::monotonicMs();
    auto& last = lastRefreshMono();
    if (last && now - *last < kRefreshGapMs) co_return false;
    // Counted before the request, so a failed one also holds off the next.
    last = now;
    const Json answer = co_await RemoteShopApi::appModes();
    if (!ApiAnswers::succeeded(answer)) co_return false;
    co_return co_await update(JsonRead::at(answer, "modes"));
}

QCoro::Task<> AppModes::choose(QString id, bool on) {
    if (!ids().contains(id)) co_return;
    if (on && !available(id)) co_return;
    const bool newYearWasOn = NewYear::enabled().value();
    if (on)
        for (const QString& other : ids())
            if (other != id) enabled(other).setValue(false);
    enabled(id).setValue(on);
    co_await saveSetting(id + QStringLiteral("_on"), on ? QStringLiteral("on") : QStringLiteral("off"));
    if (!on) co_return;
    for (const QString& other : ids()) {
        if (other == id) continue;
        if (other == QLatin1String("newyear") && !newYearWasOn) continue;
        co_await saveSetting(other + QStringLiteral("_on"), QStringLiteral("off"));
    }
    chosen().setValue(Choice{id, chosen().value().count + 1});
}

namespace {
ValueNotifier<bool>& flag(const QString& id) {
    // Created at first use from the settings, one per row.
    auto& flags = flagSlots();
    int i = ModeTable::indexOf(id);
    if (i < 0) i = int(flags.size()) - 1;
    if (!flags[i]) flags[i] = std::make_unique<ValueNotifier<bool>>(AppModes::wanted() == AppModes::ids()[i]);
    return *flags[i];
}
}  // namespace

ValueNotifier<bool>& PharaohMode::enabled() { return flag(QStringLiteral("pharaoh")); }
ValueNotifier<bool>& ZombieMode::enabled() { return flag(QStringLiteral("zombie")); }
ValueNotifier<bool>& GamingMode::enabled() { return flag(QStringLiteral("gaming")); }
ValueNotifier<bool>& NewYear::enabled() { return flag(QStringLiteral("newyear")); }

QCoro::Task<> PharaohMode::setEnabled(bool on) { return AppModes::choose(QStringLiteral("pharaoh"), on); }
QCoro::Task<> ZombieMode::setEnabled(bool on) { return AppModes::choose(QStringLiteral("zombie"), on); }
QCoro::Task<> GamingMode::setEnabled(bool on) { return AppModes::choose(QStringLiteral("gaming"), on); }
QCoro::Task<> NewYear::setEnabled(bool on) { return AppModes::choose(QStringLiteral("newyear"), on); }

bool NewYear::inSeason() { return inSeason(Clock::now().date()); }

bool NewYear::inSeason(const QDate& date) { return date.month() == 12 || (date.month() == 1 && date.day() <= 10); }

int NewYear::daysLeft() {
    const QDate today = Clock::now().date();
    if (today.month() != 12) return 0;
    return int(today.daysTo(QDate(today.year() + 1, 1, 1)));
}

int NewYear::year() {
    const QDate today = Clock::now().date();
    return today.month() == 12 ? today.year() + 1 : today.year();
}
