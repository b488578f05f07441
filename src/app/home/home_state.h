#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/json.h"
#include "toolkit/view.h"

class OneShotTimer;

// What both modes of the home screen share, and what their sections read
// and call: the balance and its reveal, badges, the loaders, the identity
// gate and the gated opener. HomeScreen builds the dashboard or the catalog
// over it.
class HomeState : public View {
    Q_OBJECT
public:
    static constexpr int kRevealMs = 5000;
    static constexpr int kBadgeEveryMs = 60000;
    static constexpr int kActivityLimit = 20;

    bool isDashboard() const { return !m_category.has_value(); }
    const std::optional<QString>& category() const { return m_category; }
    // The catalog starts with the best-sellers filter on.
    bool bestOnly() const { return m_bestOnly; }

    // The state the sections read.
    // The shared wallet model's, 0 before its first read.
    double balance() const;
    bool balanceHidden() const { return m_balanceHidden; }
    int badge(const QString& badgeKey) const { return m_badges.value(badgeKey, 0); }
    const QHash<QString, int>& badges() const { return m_badges; }
    const QHash<QString, QString>& seen() const { return m_seen; }
    // Nothing while the load runs.
    const std::optional<Json>& activity() const { return m_activity; }
    // Moves with every activity load started.
    int activityRun() const { return m_activityRun; }
    const std::optional<Json>& giftProgress() const { return m_gift; }
    bool gameOpen() const { return m_gameOpen; }
    bool zoneOpen() const { return m_zoneOpen; }
    bool servicesExpanded() const { return m_servicesExpanded; }
    void setServicesExpanded(bool on);

    // The identity gate: true when the check is approved; otherwise offers
    // the wizard in a snack bar and answers false.
    bool requireKyc();
    QCoro::Task<> openKyc();
    // Opens `screen` as a page once the gate passes (else deletes it), then
    // reloads what the page may have changed. Completes after it closed.
    QCoro::Task<> openWallet(QWidget* screen);
    void toggleBalance();
    // Clears one badge locally and tells the backend; a tile key or "cards".
    void markSeen(const QString& key);

    void openGame();
    void closeGame();
    void openGift();
    void closeGift();
    // After a paid gaming-zone entry.
    void setBalanceFromZone(double usd);

    // The loaders; each keeps the last good value on failure.
    QCoro::Task<> loadBalance();
    QCoro::Task<> loadBadges();
    QCoro::Task<> loadServices();
    QCoro::Task<Json> loadGiftProgress();
    QCoro::Task<> loadExchangeRate();
    QCoro::Task<> refreshDashboard();

    // Badge key of a tile key: the six money tiles have their own.
    static QString badgeKeyOf(const QString& key);
    // The greeting key for a local hour 0..23.
    static const char* greetingKey(int hour);

    // Number readers that never leave a value undefined: NaN and the
    // infinities read 0, and a whole count is clamped before it converts.
    static std::optional<double> readAmount(const Json& v);
    // Takes `usd_to_iqd` of a successful rate answer as the app-wide rate
    // when it is above 0; false when the answer leaves the rate as it was.
    static bool applyRateAnswer(const Json& answer);
    static int readCount(const Json& v);

    // A new catalog page of `category`, which the service tiles open.
    virtual QWidget* catalogScreen(const QString& category) const = 0;

protected:
    HomeState(std::optional<QString> category, bool bestOnly, QWidget* parent);

    QCoro::Task<> startActivityLoad();
    QCoro::Task<> startGiftLoad();
    // The badges again every minute and on each return to the front.
    void startBadgePolling();
    void onNewYear();
    // Any change of the state; the mode that is shown follows it.
    virtual void stateChanged() {}

private:
    void armBadgeTimer();
    void onLifecycle();

    std::optional<QString> m_category;
    bool m_bestOnly;
    bool m_balanceHidden = true;
    OneShotTimer* m_revealTimer;
    OneShotTimer* m_badgeTimer = nullptr;
    QHash<QString, int> m_badges;
    QHash<QString, QString> m_seen;
    bool m_gameOpen = false;
    bool m_zoneOpen = false;
    bool m_servicesExpanded = false;
    bool m_resumed = true;
    std::optional<Json> m_activity;
    std::optional<Json> m_gift;
    int m_activityRun = 0;
    int m_giftRun = 0;
};
