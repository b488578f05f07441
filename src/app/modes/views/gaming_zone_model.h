#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "modes/gaming_answers.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

class OneShotTimer;

// Where the gaming zone's requests go; tests hand it a fake.
class GamingZoneSource {
public:
    virtual ~GamingZoneSource() = default;
    virtual QCoro::Task<GamingZoneAnswer> gamingZone() = 0;
    virtual QCoro::Task<EnterGamingAnswer> enterGaming() = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<GamingZoneSource> remote();
};

// What the model asks of the user.
struct GamingZoneSteps {
    // Yes to paying the entry fee, given the question's text.
    std::function<QCoro::Task<bool>(QString text)> confirm;
};

// The state of the gaming-zone card: the last good round, whether the user
// joined it, the server's clock offset, the one-second countdown and the
// join, which pays the entry fee after the user said yes to it.
class GamingZoneModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTickMs = 1000;

    enum class Badge { Entered, Live, Ended, Soon };
    enum class Deadline { RoundOver, NoDeadline, Countdown };
    enum class Button { Join, Sending, Entered, Other };
    struct Parts {
        qint64 days = 0, hours = 0, minutes = 0, seconds = 0;
    };

    explicit GamingZoneModel(std::unique_ptr<GamingZoneSource> source = GamingZoneSource::remote(),
                             QObject* parent = nullptr);
    ~GamingZoneModel() override;

    void setSteps(GamingZoneSteps steps) { m_steps = std::move(steps); }
    // The first load; once.
    void start();
    // A tap on the join button.
    void press();

    bool loading() const { return m_loading; }
    // From the tap until its answer is handled, the confirmation included.
    bool busy() const { return m_guard.busy(); }
    // While enter_gaming is on its way.
    bool sending() const { return m_sending; }
    bool entered() const { return m_entered; }
    // Server clock minus the device's, from the last good answer's `now`.
    qint64 offsetMs() const { return m_offsetMs; }
    const GamingZoneAnswer& round() const { return m_round; }

    QString title() const;
    QString status() const { return m_round.status; }
    QString pitch() const;
    QString buttonText() const;
    // The server's picture, or "" for the painted city.
    QString backgroundUrl() const;
    bool canJoin() const { return m_round.status == QLatin1String("active") && !m_entered; }
    // Until the draw by the server's clock; none once it has passed or when
    // the round has no moment.
    std::optional<qint64> timeLeftMs() const;
    Badge badge() const;
    Deadline deadline() const;
    Button button() const;
    // Whole days, hours of the day, minutes and seconds of `ms`.
    static Parts split(qint64 ms);
    // At least two digits each.
    static std::array<QString, 4> figures(const Parts& parts);
    // The draw moment in local time, "2026-12-31  18:05".
    QString drawMoment() const;
    QString poolText() const;
    QString feeText() const;

    // Whether the ticker runs, for tests.
    bool ticking() const;

Q_SIGNALS:
    void changed();
    // A second passed on the countdown.
    void ticked();
    // A message for the snack bar.
    void notice(const QString& text);
    // The balance after joining, in dollars.
    void balance(double usd);

private:
    void load();
    QCoro::Task<> runLoad();
    void arm();
    void tick();
    QCoro::Task<> join(SendGuard::Hold hold);

    Lifeline m_life;
    std::unique_ptr<GamingZoneSource> m_source;
    GamingZoneSteps m_steps;
    SendGuard m_guard;
    OneShotTimer* m_ticker;
    GamingZoneAnswer m_round;
    bool m_started = false;
    bool m_loading = true;
    bool m_sending = false;
    bool m_entered = false;
    qint64 m_offsetMs = 0;
};
