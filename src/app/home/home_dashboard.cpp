#include "home/home_dashboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/account_screen.h"
#include "art/art_views.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/kyc_state.h"
#include "core/session.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "home/balance_card.h"
#include "home/home_sections.h"
#include "home/home_services.h"
#include "home/home_state.h"
#include "home/main_shell.h"
#include "modes/app_modes.h"
#include "modes/views/game_overlays.h"
#include "modes/views/mode_banners.h"
#include "modes/views/new_year_banner.h"
#include "modes/views/new_year_watchers.h"
#include "receipts/user_avatar.h"
#include "theme/decorations.h"
#include "theme/shop_gift_banner.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/fade_switcher.h"
#include "toolkit/navigator.h"
#include "toolkit/pull_to_refresh.h"
#include "wallet/deposit_screen.h"

namespace {

bool newYearOn() { return NewYear::enabled().value(); }

// A gap whose height depends on whether New Year mode is on.
QWidget* gap(int normal, int newYear, QWidget* parent) {
    auto* g = new QWidget(parent);
    g->setProperty("normal", normal);
    g->setProperty("newYear", newYear);
    g->setFixedHeight(newYearOn() ? newYear : normal);
    return g;
}

}  // namespace

HomeDashboard::HomeDashboard(HomeState* home) : View(home), m_home(home) {
    setObjectName(QStringLiteral("home_dashboard"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("home_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_pull = new PullToRefresh(m_scroll, this);
    m_pull->setOnRefresh([this]() -> QCoro::Task<> { co_await m_home->refreshDashboard(); });
    lay->addWidget(m_pull);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("home_list"));
    m_list->setAutoFillBackground(false);
    m_col = new QVBoxLayout(m_list);
    m_col->setContentsMargins(Theme::margins(Space::Roomy, Space::Wide, Space::Roomy, Space::None));
    m_col->setSpacing(0);

    m_col->addWidget(buildHeader());
    m_gaps << gap(16, 26, m_list);
    m_col->addWidget(m_gaps.back());
    m_cardPlace = new FadeSwitcher(300, m_list);
    m_cardPlace->setObjectName(QStringLiteral("card_place"));
    m_card = new BalanceCard(m_home, m_cardPlace);
    m_cardPlace->setCurrent(m_card);
    m_col->addWidget(m_cardPlace);

    auto* kycHost = new QWidget(m_list);
    auto* kycLay = new QVBoxLayout(kycHost);
    kycLay->setContentsMargins(0, 0, 0, 0);
    kycLay->setSpacing(0);
    m_kyc = new KycBanner([this] { m_home->openKyc(); });
    m_gaps << gap(12, 20, kycHost);
    kycLay->addWidget(m_gaps.back());
    kycLay->addWidget(new SnowCap(m_kyc, 18, 14, 6, true, kycHost));
    m_col->addWidget(kycHost);
    kycHost->setObjectName(QStringLiteral("kyc_host"));
    // The banner's gap and snow go with it.
    KycState::status().listen([this, kycHost] { kycHost->setVisible(!m_kyc->look().isEmpty()); }, this);
    kycHost->setVisible(!m_kyc->look().isEmpty());

    m_gaps << gap(12, 20, m_list);
    m_col->addWidget(m_gaps.back());
    m_giftSlot = new QWidget(m_list);
    m_giftSlot->setObjectName(QStringLiteral("gift_slot"));
    m_giftLay = new QVBoxLayout(m_giftSlot);
    m_giftLay->setContentsMargins(0, 0, 0, 0);
    m_col->addWidget(m_giftSlot);

    m_modeSlot = new QWidget(m_list);
    m_modeSlot->setObjectName(QStringLiteral("mode_slot"));
    m_modeLay = new QVBoxLayout(m_modeSlot);
    m_modeLay->setContentsMargins(0, 0, 0, 0);
    m_modeLay->setSpacing(0);
    m_col->addWidget(m_modeSlot);

    m_gaps << gap(14, 22, m_list);
    m_col->addWidget(m_gaps.back());
    m_services = new HomeServices(m_home);
    m_col->addWidget(new SnowCap(m_services, 24, 16, 3, true, m_list));

    m_gaps << gap(18, 24, m_list);
    m_col->addWidget(m_gaps.back());
    m_activity = new ActivityCard(m_home);
    m_col->addWidget(new SnowCap(m_activity, 24, 17, 4, true, m_list));
    m_col->addSpacing(Theme::space(Space::Section));
    m_col->addStretch(1);
    m_scroll->setWidget(m_list);
    // A mode switch restyles the app without refreshing views: the sections
    // follow the flags themselves.
    for (ValueNotifier<bool>* flag :
         {&PharaohMode::enabled(), &ZombieMode::enabled(), &GamingMode::enabled(), &NewYear::enabled()})
        flag->listen([this] { sync(); }, this);
    refresh();
}

QWidget* HomeDashboard::buildHeader() {
    auto* header = new QWidget(m_list);
    header->setObjectName(QStringLiteral("home_header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::space(Space::Row));
    m_menu = new HomeSquareButton(HomeSquareButton::Look::Round, HomeIcon::Menu, 42, header);
    m_menu->setObjectName(QStringLiteral("home_menu"));
    connect(m_menu, &QAbstractButton::clicked, this, [] { MainShell::openDrawer(); });
    row->addWidget(m_menu);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_greeting = StartStyles::plainLabel(QStringLiteral("home_greeting"), header);
    Theme::text(m_greeting, TextRole::Body, ColorRole::Muted);
    m_name = StartStyles::plainLabel(QStringLiteral("home_name"), header);
    Theme::text(m_name, TextRole::ProfileName, ColorRole::Ink);
    m_name->setMinimumWidth(40);
    // Cut again at every width: cut once before the row was laid out, the
    // name stayed short with half the row empty.
    m_name->installEventFilter(this);
    texts->addWidget(m_greeting);
    texts->addWidget(m_name);
    row->addLayout(texts, 1);
    m_avatarHost = new QWidget(header);
    m_avatarHost->setFixedSize(42, 42);
    auto* avatarLay = new QVBoxLayout(m_avatarHost);
    avatarLay->setContentsMargins(0, 0, 0, 0);
    auto* press = new PressableScale(m_avatarHost, [this] {
        Navigator* nav = Navigator::of(this);
        if (!nav) return;
        QPointer<HomeDashboard> self(this);
        [](QPointer<HomeDashboard> dashboard, Navigator* navigator) -> QCoro::Task<> {
            co_await navigator->push(new AccountScreen);
            if (dashboard) dashboard->refresh();
        }(self, nav);
    });
    press->setObjectName(QStringLiteral("home_avatar"));
    press->setFixedSize(42, 42);
    row->addWidget(press);
    return header;
}

void HomeDashboard::syncCardPlace() {
    const int kind = m_home->model()->zoneOpen() ? 2 : m_home->model()->gameOpen() ? 1 : 0;
    if (kind == m_overlayKind) return;
    m_overlayKind = kind;
    // The overlays go once faded out; the balance card stays for its return.
    const FadeSwitcher::Outgoing leaving =
        m_overlay ? FadeSwitcher::Outgoing::Release : FadeSwitcher::Outgoing::Keep;
    m_overlay = nullptr;
    QPointer<HomeState> home(m_home);
    if (kind == 1) {
        m_overlay = new TapGameOverlay([home] {
            if (home) home->model()->closeGame();
        });
    } else if (kind == 2) {
        m_overlay = new GamingZoneOverlay(
            [home] {
                if (home) home->model()->closeGift();
            },
            [home](double usd) {
                if (home) home->setBalanceFromZone(usd);
            });
    }
    m_cardPlace->setCurrent(m_overlay ? m_overlay.data() : static_cast<QWidget*>(m_card), leaving);
}

void HomeDashboard::syncModes() {
    const bool ph = PharaohMode::enabled().value(), zb = ZombieMode::enabled().value(),
               gm = GamingMode::enabled().value(), ny = NewYear::enabled().value(), season = NewYear::inSeason();
    const QString signature =
        QStringLiteral("%1%2%3%4%5").arg(int(ph)).arg(int(zb)).arg(int(gm)).arg(int(ny)).arg(int(season));
    if (signature == m_modeSignature) return;
    m_modeSignature = signature;
    for (QWidget* g : m_gaps)
        g->setFixedHeight(ny ? g->property("newYear").toInt() : g->property("normal").toInt());
    while (QLayoutItem* item = m_modeLay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    auto addBanner = [this](QWidget* banner) {
        m_modeLay->addSpacing(Theme::space(Space::Wide));
        banner->setParent(m_modeSlot);
        m_modeLay->addWidget(banner);
    };
    if (ph) addBanner(new PharaohBanner);
    if (zb) addBanner(new ZombieBanner);
    if (gm) addBanner(new GamingBanner);
    if (ny) addBanner(new NewYearBanner);
    // The card keeps its own gap, and has none while it is empty.
    else if (season) m_modeLay->addWidget(new NewYearGiftCard(m_modeSlot));

    // Off the screen at once: a nested event loop may put the deletion off
    // for long, and a parade left shown would fly on over a dashboard without
    // its mode.
    for (auto& w : m_over)
        if (w) {
            w->hide();
            w->deleteLater();
        }
    m_over.clear();
    if (ny) {
        auto* santa = new SantaFlyOver(4000, this);
        santa->setObjectName(QStringLiteral("santa_fly_over"));
        m_over << santa;
    }
    QWidget* parade = nullptr;
    if (ph) parade = new PharaohParade(4000, this);
    else if (zb) parade = new ZombieParade(4000, this);
    else if (gm) parade = new GamingParade(4000, this);
    if (parade) {
        parade->setObjectName(QStringLiteral("mode_parade"));
        m_over << parade;
    }
    if (season) m_over << new NewYearWatcher(this);
    if (ny) {
        QPointer<HomeState> home(m_home);
        m_over << new NewYearSantaWatcher(
            [home] {
                if (home) home->openWallet(new DepositScreen);
            },
            [] { return MainShell::homeInFront(); }, this);
    }
    placeOverlays();
    // The snow caps follow the New Year flag on a refresh.
    for (SnowCap* cap : findChildren<SnowCap*>()) cap->refresh();
}

void HomeDashboard::placeOverlays() {
    for (auto& w : m_over) {
        if (!w) continue;
        if (w->objectName() == QLatin1String("santa_fly_over")) w->setGeometry(0, 0, width(), 170);
        else if (w->objectName() == QLatin1String("mode_parade")) w->setGeometry(rect());
        else continue;
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->show();
        w->raise();
    }
}

bool HomeDashboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        m_name->setText(
            m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, std::max(40, m_name->width())));
    return View::eventFilter(watched, event);
}

void HomeDashboard::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    placeOverlays();
}

void HomeDashboard::syncGift() {
    // The finished load's progress, else (loading, failed, unusable) the last known.
    std::optional<ShopGiftInfo> info;
    if (const auto& gift = m_home->model()->giftProgress(); gift && gift->ok) info = gift->info;
    if (!info) info = ShopGiftInfo::last();
    m_giftSlot->setVisible(info->on());
    if (!info->on()) return;
    if (!m_giftBanner) {
        m_giftBanner = new ShopGiftBanner(*info);
        m_giftBanner->setObjectName(QStringLiteral("gift_banner"));
        m_giftLay->addWidget(new SnowCap(m_giftBanner, 18, 14, 5, true, m_giftSlot));
    } else {
        m_giftBanner->setInfo(*info);
    }
}

void HomeDashboard::sync() {
    syncModes();
    syncCardPlace();
    syncGift();
    m_card->sync();
    m_services->sync();
    m_activity->sync();
    for (auto* v : m_modeSlot->findChildren<View*>(Qt::FindDirectChildrenOnly)) v->refresh();
}

void HomeDashboard::refresh() {
    const int hour = Clock::now().time().hour();
    m_greeting->setText(AppLanguage::translate(QString::fromLatin1(HomeState::greetingKey(hour))) +
                        QStringLiteral(" 👋"));
    const QString name = Session::getCurrentUserName();
    m_fullName = name;
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, std::max(40, m_name->width())));
    m_name->setToolTip(name);
    // A changed name or picture shows at once.
    const auto user = Session::getCurrentUser();
    const QString key = user ? JsonRead::textOr(*user, "avatar") : QString();
    if (!m_avatar || m_avatar->name() != name || m_avatar->avatarKey() != key) {
        delete m_avatar;
        m_avatar = new UserAvatar(name, key, 42, nullptr, true, m_avatarHost);
        m_avatar->setObjectName(QStringLiteral("home_avatar_face"));
        m_avatarHost->layout()->addWidget(m_avatar);
    }
    m_menu->setAccessibleName(QStringLiteral("menu"));
    sync();
    View::refresh();
}
