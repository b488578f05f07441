/*
 * Keeps the state behind the gaming card and works out what the card shows from it. start() begins
 * the first load; each finished load stores the round and arms a one-second ticker, and once the
 * draw moment passes a tick loads again instead of counting. press() either opens join(), which
 * asks, sends and reports, or answers with a notice. The getters compute from the stored round,
 * the entered and sending flags and the clock offset, so a view reads them again on changed() or
 * ticked().
 */
#include "modes/views/gaming_zone_model.h"

#include <utility>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "toolkit/clock.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"

namespace {

class RemoteGamingZone : public GamingZoneSource {
public:
    QCoro::Task<GamingZoneAnswer> gamingZone() override {
        const ApiResult answer = co_await RemoteShopApi::gamingZone();
        co_return readGamingZone(answer);
    }
    QCoro::Task<EnterGamingAnswer> enterGaming() override {
        const ApiResult answer = co_await RemoteShopApi::enterGaming();
        co_return readEnterGaming(answer);
    }
};

QString say(TextKey key) { return AppLanguage::translate(key); }

// Falls back on an empty text only, so the server's wording wins wherever it sends one.
QString orText(const QString& given, TextKey fallback) { return given.isEmpty() ? say(fallback) : given; }

}  // namespace

std::unique_ptr<GamingZoneSource> GamingZoneSource::remote() { return std::make_unique<RemoteGamingZone>(); }

GamingZoneModel::GamingZoneModel(std::unique_ptr<GamingZoneSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_guard([this] { Q_EMIT changed(); }),
      m_ticker(new OneShotTimer(this)) {}

GamingZoneModel::~GamingZoneModel() = default;

void GamingZoneModel::start() {
    // exchange() sets the flag and returns its old value, so a second call ends here even while
    // the first load is still running.
    if (std::exchange(m_started, true)) return;
    load();
}

void GamingZoneModel::load() { runLoad(); }

QCoro::Task<> GamingZoneModel::runLoad() {
    // The fields of `round` are read before the move into m_round, which must stay last. An answer
    // without `now` keeps the earlier offset.
    GamingZoneAnswer round = co_await m_life(m_source->gamingZone());
    m_loading = false;
    // A failed answer keeps what the card showed, and shows no error.
    if (round.ok) {
        m_entered = round.entered;
        // A server time of 12:00:05 against a device time of 12:00:00 gives +5000, which
        // timeLeftMs() adds back to the device clock.
        if (round.now) m_offsetMs = round.now->toMSecsSinceEpoch() - Clock::nowMs();
        m_round = std::move(round);
    }
    // Runs after a failed answer too: the kept round goes on counting, or, if its moment has
    // passed, asks again one tick later.
    arm();
    Q_EMIT changed();
}

// Only a finished load arms the ticker, so loads never overlap. An answer
// that still carries a past moment ticks too: its first tick asks again.
void GamingZoneModel::arm() {
    m_ticker->cancel();
    if (m_round.endsAt) m_ticker->start(kTickMs, [this] { tick(); });
}

void GamingZoneModel::tick() {
    // Tests whether a value is present, not whether it is zero: at exactly 0 ms left the countdown
    // still ticks, and the load starts once the moment is behind.
    if (!timeLeftMs()) {
        // The draw moment passed: the card says the round is over meanwhile.
        load();
        // No new tick is started on this path; arm() does that when the answer is in.
        Q_EMIT changed();
        return;
    }
    m_ticker->start(kTickMs, [this] { tick(); });
    Q_EMIT ticked();
}

bool GamingZoneModel::ticking() const { return m_ticker->isPending(); }

void GamingZoneModel::press() {
    // Without a hold an earlier tap is still being handled, and this one is dropped. A join takes
    // the hold along, so it covers the question as well as the request.
    std::optional<SendGuard::Hold> hold = m_guard.take();
    if (!hold) return;
    if (canJoin()) {
        join(std::move(*hold));
        return;
    }
    hold->release();
    if (m_entered) Q_EMIT notice(say(Tk::gaming_zone_entered_msg));
    else if (m_round.status == QLatin1String("timeout")) Q_EMIT notice(say(Tk::gaming_zone_over));
    else Q_EMIT notice(say(Tk::gaming_zone_soon_toast));
}

// The hold is taken by value and so lives in the coroutine's frame across both awaits. Nothing is
// sent without a confirm step and a yes from it.
QCoro::Task<> GamingZoneModel::join(SendGuard::Hold hold) {
    const QString question = say(Tk::gaming_zone_fee_confirm).replace(QStringLiteral("{amount}"), feeText());
    if (!m_steps.confirm) co_return;
    const bool yes = co_await m_life(m_steps.confirm(question));
    if (!yes) co_return;
    // Set only after the yes, which is why busy() begins earlier than sending().
    m_sending = true;
    Q_EMIT changed();
    Haptics::mediumImpact();
    const EnterGamingAnswer a = co_await m_life(m_source->enterGaming());
    m_sending = false;
    QString message;
    if (a.outcome.ok) {
        m_entered = true;
        message = say(Tk::gaming_zone_joined);
    } else {
        message = a.outcome.messageOr(say(Tk::try_again));
    }
    // The flags are settled before the release, so a view that reads the state from the guard's
    // callback finds the finished join.
    hold.release();
    if (a.outcome.ok && a.balance) Q_EMIT balance(*a.balance);
    Q_EMIT notice(message);
}

QString GamingZoneModel::title() const { return orText(m_round.title, Tk::gaming_zone_title); }
QString GamingZoneModel::pitch() const { return orText(m_round.pitch, Tk::gaming_zone_pitch); }
QString GamingZoneModel::buttonText() const { return orText(m_round.button, Tk::gaming_zone_join); }

QString GamingZoneModel::backgroundUrl() const {
    return m_round.bgKey.isEmpty() ? QString() : RemoteShopApi::gamingBgUrl(m_round.bgKey);
}

std::optional<qint64> GamingZoneModel::timeLeftMs() const {
    if (!m_round.endsAt) return std::nullopt;
    // The offset turns the device's time into the server's, so a wrongly set device clock doesn't
    // shift the countdown.
    const qint64 left = m_round.endsAt->toMSecsSinceEpoch() - (Clock::nowMs() + m_offsetMs);
    if (left < 0) return std::nullopt;
    return left;
}

GamingZoneModel::Badge GamingZoneModel::badge() const {
    // Having joined outranks the round's status, so a joined round keeps this badge after it ends.
    if (m_entered) return Badge::Entered;
    if (m_round.status == QLatin1String("active")) return Badge::Live;
    if (m_round.status == QLatin1String("timeout")) return Badge::Ended;
    return Badge::Soon;
}

GamingZoneModel::Deadline GamingZoneModel::deadline() const {
    // A "timeout" status ends the round even with a moment still ahead, and a passed moment ends
    // it even while the status says "active".
    if (m_round.status == QLatin1String("timeout")) return Deadline::RoundOver;
    if (!m_round.endsAt) return Deadline::NoDeadline;
    if (!timeLeftMs()) return Deadline::RoundOver;
    return Deadline::Countdown;
}

GamingZoneModel::Button GamingZoneModel::button() const {
    if (canJoin()) return m_sending ? Button::Sending : Button::Join;
    // Reached when a load finishes during the send and the round can't be joined any more; the
    // button keeps its sending look until the entry is answered.
    if (m_sending) return Button::Sending;
    if (m_entered) return Button::Entered;
    return Button::Other;
}

GamingZoneModel::Parts GamingZoneModel::split(qint64 ms) {
    // Negative times count as zero and part seconds are dropped: 93,784,500 ms is 93,784 s, which
    // splits into 1 day, 2 hours, 3 minutes and 4 seconds.
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return {s / 86'400, s / 3600 % 24, s / 60 % 60, s % 60};
}

std::array<QString, 4> GamingZoneModel::figures(const Parts& parts) {
    // Pads without cutting: 3 becomes "03", while 120 days stay "120".
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    return {two(parts.days), two(parts.hours), two(parts.minutes), two(parts.seconds)};
}

QString GamingZoneModel::drawMoment() const {
    if (!m_round.endsAt) return {};
    return m_round.endsAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm"));
}

// Held left to right as one piece: in a right-to-left line the unit would
// otherwise go before the number ("IQD 5,000").
QString GamingZoneModel::poolText() const {
    // U+2066 opens a left-to-right isolate and U+2069 closes it; the two must stay paired or the
    // direction runs on into the text that follows.
    return QChar(0x2066) + CurrencyService::formatIqd(double(m_round.prizePoolIqd)) + QChar(0x2069);
}
// The isolate travels with the amount into the question join() builds, so it also holds inside a
// right-to-left sentence.
QString GamingZoneModel::feeText() const {
    return QChar(0x2066) + CurrencyService::formatIqd(double(m_round.entryFeeIqd)) + QChar(0x2069);
}
