#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "home/dashboard_answers.h"
#include "receipts/wallet_activity.h"
#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"

class OneShotTimer;

// Where the dashboard's requests go; tests hand it a fake.
class DashboardSource {
public:
    virtual ~DashboardSource() = default;
    virtual QCoro::Task<WalletActivityAnswer> activity(int limit) = 0;
    // Remembers a successful answer as the last progress known; refused
    // without a user.
    virtual QCoro::Task<DashboardAnswers::GiftProgress> giftProgress() = 0;
    // Refused without a user, unasked.
    virtual QCoro::Task<DashboardAnswers::Badges> badges() = 0;
    // Tells the backend a badge was seen; nothing waits for the answer.
    virtual void seen(const QString& badgeKey) = 0;
    // The app-wide rate; true when it took a new one.
    virtual QCoro::Task<bool> rate() = 0;
    // The identity check's status, "none" when the answer holds none.
    virtual QCoro::Task<QString> kycStatus() = 0;
    // The shared wallet model's balance read.
    virtual QCoro::Task<> balance() = 0;
    // The services' configuration; true when what the tiles show changed.
    virtual QCoro::Task<bool> services() = 0;

    static std::unique_ptr<DashboardSource> remote();
};

// What the home screen shows and its sections read: the balance's reveal,
// the badges and seen marks, the recent activity and the gift's progress
// (each load numbered, so only the latest shows), the overlays and the
// services toggle. Any change emits `changed`.
class DashboardModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kRevealMs = 5000;
    static constexpr int kBadgeEveryMs = 60000;
    static constexpr int kActivityLimit = 20;

    explicit DashboardModel(std::unique_ptr<DashboardSource> source = DashboardSource::remote(),
                            QObject* parent = nullptr);
    ~DashboardModel() override;

    // The shared wallet model's, 0 before its first read.
    double balance() const;
    bool balanceHidden() const { return m_balanceHidden; }
    int badge(const QString& badgeKey) const { return m_badges.value(badgeKey, 0); }
    const QHash<QString, int>& badges() const { return m_badges; }
    const QHash<QString, QString>& seen() const { return m_seen; }
    // Nothing while the load runs.
    const std::optional<WalletActivityAnswer>& activity() const { return m_activity; }
    // The activity's load is under way.
    bool activityBusy() const { return !m_activity.has_value(); }
    // The failed load's message, or the fallback; nothing otherwise.
    std::optional<QString> activityError() const;
    // Moves with every activity load started.
    int activityRun() const { return m_activityRun; }
    // Nothing while the load runs.
    const std::optional<DashboardAnswers::GiftProgress>& giftProgress() const { return m_gift; }
    bool gameOpen() const { return m_gameOpen; }
    bool zoneOpen() const { return m_zoneOpen; }
    bool servicesExpanded() const { return m_servicesExpanded; }
    bool refreshing() const { return m_refresh.busy(); }

    void setServicesExpanded(bool on);
    void toggleBalance();
    // Clears one badge locally and tells the backend.
    void markSeen(const QString& badgeKey);
    void openGame();
    void closeGame();
    void openGift();
    void closeGift();

    // The loads; each keeps the last good value on failure, and each returns
    // at once.
    void loadActivity();
    void loadGift();
    void loadBadges();
    void loadServices();
    void loadBalance();
    void loadRate();
    // The pull: the gift, the activity, the balance and the services again.
    // One at a time; a pull while one runs does nothing.
    void refresh();
    // Completes when the pull under way has ended (at once without one, and
    // also once the model is gone).
    QCoro::Task<> refreshed();
    // Completes when no badge read is under way.
    QCoro::Task<> badgesLoaded();
    // Completes when no services read is under way.
    QCoro::Task<> servicesLoaded();
    // Reads the identity check's status again and then the balance.
    QCoro::Task<> recheckKyc();
    // The badges again every minute and on each return to the front.
    void startBadgePolling();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runActivity(int run);
    QCoro::Task<> runGift(int run);
    QCoro::Task<> runBadges();
    QCoro::Task<> runServices();
    QCoro::Task<> runBalance();
    QCoro::Task<> runRate();
    QCoro::Task<> runRefresh(SendGuard::Hold hold);
    void armBadgeTimer();
    void onLifecycle();

    Lifeline m_life;
    std::unique_ptr<DashboardSource> m_source;
    SendGuard m_refresh;
    LoadCount m_refreshLoads;
    LoadCount m_activityLoads;
    LoadCount m_badgeLoads;
    LoadCount m_serviceLoads;
    LoadCount m_balanceLoads;
    bool m_balanceHidden = true;
    OneShotTimer* m_revealTimer;
    OneShotTimer* m_badgeTimer = nullptr;
    QHash<QString, int> m_badges;
    QHash<QString, QString> m_seen;
    bool m_gameOpen = false;
    bool m_zoneOpen = false;
    bool m_servicesExpanded = false;
    bool m_resumed = true;
    std::optional<WalletActivityAnswer> m_activity;
    std::optional<DashboardAnswers::GiftProgress> m_gift;
    int m_activityRun = 0;
    int m_giftRun = 0;
};
