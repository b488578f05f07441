#pragma once

#include <QList>
#include <QPointer>

#include "toolkit/view.h"

class ActivityCard;
class BalanceCard;
class FadeSwitcher;
class HomeState;
class HomeSquareButton;
class HomeServices;
class KycBanner;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ShopGiftBanner;
class UserAvatar;

// The dashboard's page: a pull-to-refresh list of the header with the
// balance card and banners, the mode banners, the service tiles and the
// recent activity, with the mode's parades and New Year watchers over it.
class HomeDashboard : public View {
    Q_OBJECT
public:
    explicit HomeDashboard(HomeState* home);

    // Re-reads the home state into the sections.
    void sync();
    void refresh() override;

    QScrollArea* scrollArea() const { return m_scroll; }
    BalanceCard* balanceCard() const { return m_card; }
    FadeSwitcher* cardPlace() const { return m_cardPlace; }
    // The tap game or gaming zone while one takes the card's place.
    QWidget* cardOverlay() const { return m_overlay; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    void syncCardPlace();
    void syncGift();
    void syncModes();
    void placeOverlays();

    HomeState* m_home;
    QScrollArea* m_scroll;
    PullToRefresh* m_pull;
    QWidget* m_list;
    QVBoxLayout* m_col;
    HomeSquareButton* m_menu;
    QLabel* m_greeting;
    QLabel* m_name;
    QString m_fullName;
    QWidget* m_avatarHost;
    QPointer<UserAvatar> m_avatar;
    FadeSwitcher* m_cardPlace;
    BalanceCard* m_card;
    QPointer<QWidget> m_overlay;
    int m_overlayKind = 0;  // 0 the card, 1 the tap game, 2 the gaming zone
    KycBanner* m_kyc;
    QWidget* m_giftSlot;
    QVBoxLayout* m_giftLay;
    ShopGiftBanner* m_giftBanner = nullptr;
    QWidget* m_modeSlot;
    QVBoxLayout* m_modeLay;
    HomeServices* m_services;
    ActivityCard* m_activity;
    QList<QPointer<QWidget>> m_over;
    QString m_modeSignature;
    QList<QWidget*> m_gaps;
};
