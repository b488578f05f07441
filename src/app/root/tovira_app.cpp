#include "root/tovira_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>

#include "account/app_lock_screen.h"
#include "account/login_screen.h"
#include "core/app_language.h"
#include "core/app_update.h"
#include "core/currency_service.h"
#include "core/pin_store.h"
#include "core/session.h"
#include "modes/app_modes.h"
#include "modes/mode_table.h"
#include "modes/views/mode_overlays.h"
#include "root/offline_banner.h"
#include "root/splash_screen.h"
#include "root/update_screens.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/platform_brightness.h"
#include "toolkit/style.h"

namespace {

constexpr qint64 kLockAfterMs = 60'000;
const QColor kBackdrop(0xE7, 0xE3, 0xF4);
const QColor kColumnShadow(0, 0, 0, 0x22);

// True from the start of a session-expired logout until its navigation.
bool& sessionExpiring() {
    static bool flag = false;
    return flag;
}

}  // namespace

QString resolveToolkitLocale(const QString& requested) {
    const QString lang = canonicalLanguageCode(requested);
    if (lang == QLatin1String("ku")) return QStringLiteral("ar");
    for (const char* supported : {"en", "ar", "tr"})
        if (lang == QLatin1String(supported)) return requested;
    return QStringLiteral("en");
}

DesktopFrame::DesktopFrame(QWidget* child, QWidget* parent) : View(parent), m_child(child) {
    setObjectName(QStringLiteral("desktop_frame"));
    if (child) child->setParent(this);
}

QRect DesktopFrame::columnRect() const {
    if (width() <= kMaxEdgeToEdge) return rect();
    return QRect((width() - kColumnWidth) / 2, 0, kColumnWidth, height());
}

QColor DesktopFrame::backdrop() {
    // The bands follow the theme: the light lilac, or the dark page a shade
    // deeper, so the column still stands out.
    return ToviraTheme::isDark() ? ToviraTheme::lerp(ToviraTheme::page(), Qt::black, 0.35) : kBackdrop;
}

void DesktopFrame::resizeEvent(QResizeEvent*) {
    if (m_child) m_child->setGeometry(columnRect());
}

void DesktopFrame::paintEvent(QPaintEvent*) {
    if (width() <= kMaxEdgeToEdge) return;
    QPainter p(this);
    p.fillRect(rect(), backdrop());
    const QRect column = columnRect();
    constexpr int kSpread = 2;
    const QSize box = column.size() + QSize(2 * kSpread, 2 * kSpread);
    if (m_shadowFor != box) {
        m_shadow = StartStyles::shadowImage(
            QSizeF(box), [](QPainter& sp, const QRectF& r) { sp.fillRect(r, Qt::black); }, kColumnShadow, 24,
            &m_shadowPad);
        m_shadowFor = box;
    }
    p.drawImage(QPoint(column.left() - kSpread - m_shadowPad, column.top() - kSpread - m_shadowPad), m_shadow);
}

ToviraApp::ToviraApp(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("tovira_app"));
    setWindowTitle(QStringLiteral("Tovira"));
    // The theme's font and style are in place before the first widget
    // measures a text, so no other face is loaded and nothing is polished twice.
    Toolkit::setStylePass([this] { restyle(); });
    restyle();

    auto* navigator = new Navigator;
    navigator->setObjectName(QStringLiteral("root_navigator"));
    navigator->setKey(&rootNavigatorKey());
    m_navigator = navigator;
    m_banner = new OfflineBanner(navigator);
    m_gate = new QWidget;
    m_gate->setObjectName(QStringLiteral("update_gate"));
    auto* gateLayout = new QVBoxLayout(m_gate);
    gateLayout->setContentsMargins(0, 0, 0, 0);
    gateLayout->addWidget(m_banner);
    m_frame = new DesktopFrame(m_gate);
    QWidget* chain = modeOverlay(m_frame);
    auto* rootLayout = new QVBoxLayout(this);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(chain);

    // A mode flag changes the page colour and its overlay; the palette and the
    // theme mode only colours; the locale only texts and direction.
    for (const ModeRow& mode : ModeTable::rows())
        AppModes::enabled(QString::fromLatin1(mode.id))
            .listen(
                [this] {
                    applyModeFlags();
                    Toolkit::requestStylePass();
                },
                this);
    // One redraw re-reads every text, after the direction is set.
    AppLanguage::localeNotifier().listen(
        [this] {
            applyLocale();
            Toolkit::redrawAll();
        },
        this);
    // Amounts read again in the new currency, or at new rates.
    CurrencyService::currencyNotifier().listen([] { Toolkit::redrawAll(); }, this);
    ToviraTheme::palette().listen([] { Toolkit::requestStylePass(); }, this);
    ToviraTheme::themeMode().listen([] { Toolkit::requestStylePass(); }, this);
    AppUpdate::required().listen([this] { followRequiredUpdate(); }, this);
    AppLifecycle::notifier().listen([this] { onLifecycle(AppLifecycle::notifier().value()); }, this);
    PlatformBrightness::notifier().listen([this] { onBrightness(); }, this);

    applyLocale();
    applyModeFlags();
    navigator->push(new SplashScreen, RouteOptions{QStringLiteral("splash"), {}});
    followRequiredUpdate();
}

ToviraApp::~ToviraApp() {
    Toolkit::setStylePass(nullptr);
    if (m_translator) QCoreApplication::removeTranslator(m_translator);
}

ModeOverlay* ToviraApp::overlay(int index) const { return index >= 0 && index < 4 ? m_overlays[index] : nullptr; }

ModeOverlay* ToviraApp::modeOverlay(QWidget* frame) {
    m_overlays[3] = new SnowOverlay(NewYear::enabled().value(), frame);
    m_overlays[2] = new PixelOverlay(GamingMode::enabled().value(), m_overlays[3]);
    m_overlays[1] = new SporeOverlay(ZombieMode::enabled().value(), m_overlays[2]);
    m_overlays[0] = new SandOverlay(PharaohMode::enabled().value(), m_overlays[1]);
    return m_overlays[0];
}

void ToviraApp::applyModeFlags() {
    m_overlays[0]->setModeOn(PharaohMode::enabled().value());
    m_overlays[1]->setModeOn(ZombieMode::enabled().value());
    m_overlays[2]->setModeOn(GamingMode::enabled().value());
    m_overlays[3]->setModeOn(NewYear::enabled().value());
}

void ToviraApp::restyle() {
    Theme::applyTheme();
    update();
}

void ToviraApp::applyLocale() {
    const Qt::LayoutDirection direction = AppLanguage::isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
    // Also for the toolkit's own windows (text menus, the date picker's popup).
    QApplication::setLayoutDirection(direction);
    setLayoutDirection(direction);
    const QString resolved = resolveToolkitLocale(AppLanguage::localeNotifier().value());
    if (resolved == m_toolkitLocale) return;
    m_toolkitLocale = resolved;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    const QString lang = canonicalLanguageCode(resolved);
    if (lang != QLatin1String("en")) {
        auto* translator = new QTranslator(this);
        if (translator->load(QStringLiteral("qtbase_") + lang,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            m_translator = translator;
        } else {
            delete translator;
        }
    }
    QLocale::setDefault(QLocale(resolved));
    setLocale(QLocale(resolved));
}

void ToviraApp::followRequiredUpdate() {
    const std::optional<UpdateInfo>& required = AppUpdate::required().value();
    if (!required) return;
    if (m_required) {
        m_required->setInfo(*required);
        return;
    }
    // The navigator goes with every route on it, so no screen, sheet or
    // dialog stays reachable; the key forgets it at once.
    if (m_navigator) m_navigator->setKey(nullptr);
    m_navigator = nullptr;
    if (m_banner) {
        m_banner->hide();
        m_banner->deleteLater();
    }
    m_banner = nullptr;
    auto* screen = new UpdateRequiredScreen(*required, m_gate);
    m_gate->layout()->addWidget(screen);
    screen->show();
    m_required = screen;
}

void ToviraApp::onLifecycle(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::Paused:
    case AppLifecycleState::Hidden:
        if (!m_backgroundWall) {
            m_backgroundWall = Clock::nowMs();
            m_backgroundMono = Clock::monotonicMs();
        }
        break;
    case AppLifecycleState::Resumed: {
        AppUpdate::check(false);
        if (!m_backgroundWall) break;
        // Both clocks: the wall clock counts a suspended computer, the
        // monotonic one a wall clock set back while away.
        const qint64 away = std::max(Clock::nowMs() - *m_backgroundWall, Clock::monotonicMs() - *m_backgroundMono);
        m_backgroundWall.reset();
        m_backgroundMono.reset();
        if (away < kLockAfterMs || AppLockScreen::isShowing() || !Session::isLoggedIn() || !PinStore::hasPinSet())
            break;
        if (Navigator* nav = rootNavigatorKey().currentState())
            nav->pushFullscreenDialog(new AppLockScreen, RouteOptions{QStringLiteral("app_lock"), {}});
        break;
    }
    case AppLifecycleState::Inactive:
        break;
    }
}

void ToviraApp::onBrightness() {
    const QString mode = ToviraTheme::themeMode().value();
    if (mode == QLatin1String("light") || mode == QLatin1String("dark")) return;
    Toolkit::requestStylePass();
    ToviraTheme::redrawAll();
}

std::function<void()> ToviraApp::sessionExpiredHook() {
    return [] { sessionExpired(); };
}

QCoro::Task<> ToviraApp::sessionExpired() {
    if (sessionExpiring()) co_return;
    // After a logout nobody is signed in, so late 401 answers do nothing.
    if (!Session::isLoggedIn()) co_return;
    sessionExpiring() = true;
    co_await Session::logout();
    if (Navigator* nav = rootNavigatorKey().currentState())
        nav->pushAndRemoveAll(new LoginScreen(true), RouteOptions{QStringLiteral("login"), {}});
    sessionExpiring() = false;
}
