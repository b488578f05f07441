#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "home/dashboard_model.h"
#include "theme/flow_frame.h"

// What both modes of the home screen share: the model their sections read
// (DashboardModel: the balance and its reveal, badges, the activity and the
// loads), the identity gate and the gated opener. HomeScreen builds the
// dashboard or the catalog over it. On the frame like every page, its own
// controls taking Enter (the catalog's search, the tiles).
class HomeState : public FlowFrame {
    Q_OBJECT
public:
    bool isDashboard() const { return !m_category.has_value(); }
    const std::optional<QString>& category() const { return m_category; }
    // The catalog starts with the best-sellers filter on.
    bool bestOnly() const { return m_bestOnly; }

    DashboardModel* model() const { return m_model; }
    // The model's, for the catalog and the sheets that read them here.
    double balance() const { return m_model->balance(); }
    bool balanceHidden() const { return m_model->balanceHidden(); }
    int badge(const QString& badgeKey) const { return m_model->badge(badgeKey); }
    const std::optional<DashboardAnswers::GiftProgress>& giftProgress() const { return m_model->giftProgress(); }
    const std::optional<WalletActivityAnswer>& activity() const { return m_model->activity(); }

    // The identity gate: true when the check is approved; otherwise offers
    // the wizard in a snack bar and answers false.
    bool requireKyc();
    QCoro::Task<> openKyc();
    // Opens `screen` as a page once the gate passes (else deletes it), then
    // reloads what the page may have changed. Completes after it closed.
    QCoro::Task<> openWallet(QWidget* screen);
    void toggleBalance() { m_model->toggleBalance(); }
    // Clears one badge locally and tells the backend; a tile key or "cards".
    void markSeen(const QString& key) { m_model->markSeen(badgeKeyOf(key)); }
    // After a paid gaming-zone entry.
    void setBalanceFromZone(double usd);

    void loadBalance() { m_model->loadBalance(); }
    // The loads, for tests that wait for one.
    QCoro::Task<> loadBadges();
    QCoro::Task<> loadServices();
    // The pull; completes when it has ended.
    QCoro::Task<> refreshDashboard();

    // Badge key of a tile key: the six money tiles have their own.
    static QString badgeKeyOf(const QString& key);
    // The greeting key for a local hour 0..23.
    static const char* greetingKey(int hour);

    // A new catalog page of `category`, which the service tiles open.
    virtual QWidget* catalogScreen(const QString& category) const = 0;

protected:
    HomeState(std::optional<QString> category, bool bestOnly, QWidget* parent);

    void onNewYear();
    // Any change of the state; the mode that is shown follows it.
    virtual void stateChanged() {}

private:
    std::optional<QString> m_category;
    bool m_bestOnly;
    DashboardModel* m_model;
};
