#include "account/app_lock_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "account/pin_screens.h"
#include "core/app_language.h"
#include "core/session.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/biometrics.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"

namespace {
bool& showing() {
    static bool value = false;
    return value;
}

// A fingerprint: nested arcs open at the bottom.
QIcon fingerprintIcon(const QColor& color) {
    const qreal dpr = 2.0;
    QPixmap pm(QSize(20, 20) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(10, 11);
    for (int i = 0; i < 4; ++i) {
        const qreal r = 2.2 + i * 2.4;
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), (-40 + i * 8) * 16, (260 - i * 16) * 16);
    }
    p.drawLine(c, c + QPointF(0, 6));
    return QIcon(pm);
}
}  // namespace

AppLockScreen::AppLockScreen(PageBuilder next, QWidget* parent)
    : PinPadPage(60, false, parent), m_next(std::move(next)), m_entry(new PinEntry(this)) {
    showing() = true;
    setObjectName(QStringLiteral("app_lock_screen"));
    title()->setObjectName(QStringLiteral("lock_title"));
    subtitle()->setObjectName(QStringLiteral("lock_subtitle"));

    auto* row = new QHBoxLayout(footer());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::space(Space::Row));
    row->addStretch(1);
    m_fingerprint = new QPushButton(footer());
    Theme::text(m_fingerprint, TextRole::Link);
    m_fingerprint->setObjectName(QStringLiteral("use_fingerprint"));
    m_fingerprint->setProperty("variant", QStringLiteral("filled"));
    m_fingerprint->setCursor(Qt::PointingHandCursor);
    m_fingerprint->setMinimumHeight(44);
    m_fingerprint->hide();
    row->addWidget(m_fingerprint);
    m_forgot = new QPushButton(footer());
    Theme::text(m_forgot, TextRole::Link, ColorRole::Deep);
    m_forgot->setObjectName(QStringLiteral("lock_forgot"));
    m_forgot->setProperty("variant", QStringLiteral("text"));
    m_forgot->setCursor(Qt::PointingHandCursor);
    m_forgot->setMinimumHeight(44);
    row->addWidget(m_forgot);
    row->addStretch(1);

    connect(m_fingerprint, &QPushButton::clicked, this, [this] { biometricUnlock(); });
    connect(m_forgot, &QPushButton::clicked, this, [this] { forgot(); });
    connect(m_entry, &PinEntry::changed, this, &AppLockScreen::refresh);
    connect(m_entry, &PinEntry::accepted, this, &AppLockScreen::unlock);
    // After the constructor, so that a quick answer finds the page on its
    // navigator.
    QTimer::singleShot(0, this, [this] { checkBiometrics(); });
    refresh();
}

AppLockScreen::~AppLockScreen() {
    showing() = false;
    // Frees the reader for whoever asks next.
    if (m_authenticating)
        if (BiometricSource* bio = Biometrics::source()) bio->cancelAuthentication();
}

bool AppLockScreen::isShowing() { return showing(); }

QCoro::Task<> AppLockScreen::checkBiometrics() {
    QPointer<AppLockScreen> self(this);
    co_await askBiometrics();
    if (self) m_checkDone = true;
}

QCoro::Task<> AppLockScreen::askBiometrics() {
    QPointer<AppLockScreen> self(this);
    QPointer<BiometricSource> bio = Biometrics::source();
    if (!bio) co_return;
    // In this order, stopping at the first "no".
    const bool supported = co_await bio->isDeviceSupported();
    if (!self || !bio || !supported) co_return;
    const bool canCheck = co_await bio->canCheckBiometrics();
    if (!self || !bio || !canCheck) co_return;
    const QStringList enrolled = co_await bio->availableBiometrics();
    if (!self || !bio || enrolled.isEmpty()) co_return;
    m_biometricAvailable = true;
    refresh();
    co_await biometricUnlock();
}

QCoro::Task<> AppLockScreen::biometricUnlock() {
    QPointer<BiometricSource> bio = Biometrics::source();
    if (!bio || m_authenticating || m_unlocked) co_return;
    QPointer<AppLockScreen> self(this);
    m_authenticating = true;
    const bool ok = co_await bio->authenticate(AppLanguage::translate(Tk::lock_reason));
    // A late answer after the PIN opened the app finds no page.
    if (!self) co_return;
    m_authenticating = false;
    if (ok) unlock();
}

QCoro::Task<> AppLockScreen::forgot() {
    QPointer<AppLockScreen> self(this);
    const PinPages::ForgotOutcome out = co_await PinPages::resetThenCreate(this);
    // Without a new PIN the lock stays; the old one is gone, so only a reset
    // (or a fingerprint) opens the app until one is created.
    if (self && out.created) self->unlock();
}

void AppLockScreen::unlock() {
    Navigator* nav = Navigator::of(this);
    if (!nav || m_unlocked || !StartStyles::onStack(this)) return;
    m_unlocked = true;
    if (m_authenticating)
        if (BiometricSource* bio = Biometrics::source()) bio->cancelAuthentication();
    Haptics::lightImpact();
    // A fingerprint may open the app while the forgot-PIN pages lie above.
    nav->popUntil([this](const RouteInfo& r) { return r.widget == this; });
    if (m_next) {
        QWidget* next = m_next();
        m_next = nullptr;
        if (nav->isCurrent(this)) nav->pushReplacement(next);
        else nav->replace(this, next);
        return;
    }
    nav->popIfCurrent(this, QVariant(true));
}

void AppLockScreen::refresh() {
    QString heading = AppLanguage::translate(Tk::lock_title);
    const QString name = Session::getCurrentUserName();
    if (!name.isEmpty()) heading += QStringLiteral("، ") + name;
    const PinLockout* lock = m_entry->lockout();
    QString error;
    if (lock->lockLeft() > 0) error = lock->lockText();
    else if (m_entry->error()) error = AppLanguage::translate(Tk::pin_incorrect);
    present(heading, AppLanguage::translate(Tk::lock_subtitle), error, int(m_entry->entry().size()),
            m_entry->error());
    m_fingerprint->setVisible(m_biometricAvailable);
    m_fingerprint->setText(AppLanguage::translate(Tk::use_fingerprint));
    m_fingerprint->setIcon(fingerprintIcon(Qt::white));
    m_forgot->setText(AppLanguage::translate(Tk::lock_forgot));
    PinPadPage::refresh();
}
