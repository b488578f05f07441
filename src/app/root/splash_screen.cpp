#include "root/splash_screen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "account/app_lock_screen.h"
#include "account/login_screen.h"
#include "account/phone_required_screen.h"
#include "core/app_language.h"
#include "core/pin_store.h"
#include "core/session.h"
#include "core/settings.h"
#include "home/main_shell.h"
#include "root/onboarding_screen.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"

namespace {

// Curves.easeIn: cubic-bezier(0.42, 0, 1, 1).
double easeIn(double t) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(t);
}

double easeOutBack(double t) { return QEasingCurve(QEasingCurve::OutBack).valueForProgress(t); }

}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("splash_screen"));

    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("splash_column"));
    auto* col = new QVBoxLayout(m_column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_logo = new ToviraLogo(96, m_column);
    col->addWidget(m_logo, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Page));
    m_name = StartStyles::plainLabel(QStringLiteral("splash_name"), m_column);
    Theme::text(m_name, TextRole::SplashName, ColorRole::OnBrand);
    m_name->setAlignment(Qt::AlignCenter);
    col->addWidget(m_name);
    col->addSpacing(Theme::space(Space::Small));
    m_tagline = StartStyles::plainLabel(QStringLiteral("splash_tagline"), m_column);
    Theme::text(m_tagline, TextRole::LabelSoft, ColorRole::OnBrandFaint);
    m_tagline->setAlignment(Qt::AlignCenter);
    col->addWidget(m_tagline);

    // A graphics effect over the column made every start warn that its
    // painter could not begin (a child's painter met the effect's on the
    // window's store): the page draws the column's picture itself instead.
    m_column->hide();

    m_controller = new Animation(600, this, QEasingCurve(QEasingCurve::Linear));
    connect(m_controller, &Animation::valueChanged, this, [this] { applyEntrance(); });
    refresh();
    // The entrance plays from its start on screen, so the first frame is the
    // page alone and needs neither the column's texts nor the app's faces.
    // Without animations the column is on that frame.
    if (AnimationPreference::disableAnimations()) beginEntrance();
    navigateNext();
}

void SplashScreen::beginEntrance() {
    if (m_begun) return;
    m_begun = true;
    ToviraTheme::releaseFonts();
    setTexts();
    placeColumn();
    applyEntrance();
    m_controller->forward();
}

double SplashScreen::scale() const { return 0.82 + 0.18 * easeOutBack(m_controller->progress()); }
double SplashScreen::fade() const { return easeIn(m_controller->progress()); }

void SplashScreen::applyEntrance() {
    if (!m_begun) return;
    const bool done = m_controller->progress() >= 1.0;
    if (done == m_column->isVisible()) {
        if (!done) update(entranceArea());
        return;
    }
    m_column->setVisible(done);
    m_picture = QPixmap();
    update(entranceArea());
}

QRect SplashScreen::entranceArea() const {
    // Room for the overshoot of the ease-out-back curve.
    const QRect g = m_column->geometry();
    const int mx = g.width() / 10 + 2, my = g.height() / 10 + 2;
    return g.adjusted(-mx, -my, mx, my);
}

void SplashScreen::setTexts() {
    m_name->setText(AppLanguage::translate(Tk::app_name));
    m_tagline->setText(AppLanguage::translate(Tk::tagline));
}

void SplashScreen::refresh() {
    // The texts wait for the entrance too, and with them the language's table.
    if (m_begun) setTexts();
    m_logo->refresh();
    if (m_begun) placeColumn();
    m_picture = QPixmap();
    View::refresh();
}

void SplashScreen::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QLinearGradient gradient = ToviraTheme::brandGradient(QRectF(rect()));
    // In bands of fewer than 96 device rows: Qt's raster engine hands a
    // gradient fill of more rows to a pool of threads, and starting them
    // would cost the first frame far more than the fill. The gradient is
    // placed on the page, so the bands join without a seam.
    const int band = std::max(1, int(64 / devicePixelRatioF()));
    const QRect area = e->rect() & rect();
    for (int y = area.top(); y <= area.bottom(); y += band)
        p.fillRect(QRect(area.left(), y, area.width(), std::min(band, area.bottom() + 1 - y)), gradient);
    if (!m_begun) {
        if (isVisible() && !m_beginQueued) {
            m_beginQueued = true;
            QTimer::singleShot(0, this, [this] { beginEntrance(); });
        }
        return;
    }
    if (m_controller->progress() >= 1.0 || fade() <= 0.0 || !area.intersects(entranceArea())) return;
    if (m_picture.isNull()) {
        // Not grab(): that fills the column's window colour behind it, a pale
        // box over the gradient for the whole entrance.
        const qreal dpr = devicePixelRatioF();
        m_picture = QPixmap((QSizeF(m_column->size()) * dpr).toSize());
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        m_column->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QRectF g = m_column->geometry();
    const double s = scale();
    p.setOpacity(fade());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(g.center());
    p.scale(s, s);
    p.translate(-g.center());
    p.drawPixmap(g.topLeft(), m_picture);
}

void SplashScreen::resizeEvent(QResizeEvent*) {
    if (m_begun) placeColumn();
}

void SplashScreen::placeColumn() {
    m_column->adjustSize();
    QSize s = m_column->sizeHint().boundedTo(size().expandedTo(QSize(1, 1)));
    m_column->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    m_picture = QPixmap();
}

QCoro::Task<> SplashScreen::navigateNext() {
    QPointer<SplashScreen> self(this);
    // Decided while the 600 ms entrance still runs.
    co_await Clock::sleep(450);
    if (!self || !StartStyles::onStack(self)) co_return;
    // The next page has texts, even when the splash was never on screen.
    ToviraTheme::releaseFonts();
    const bool signedIn = Session::isLoggedIn();
    if (signedIn) {
        co_await ensurePhoneOnAccount(self);
        if (!self || !StartStyles::onStack(self)) co_return;
    }
    const bool wantOnboarding = !signedIn && !Settings::get(Setting::OnboardingDone);
    QWidget* next;
    if (signedIn && PinStore::hasPinSet()) next = new AppLockScreen([]() -> QWidget* { return new MainShell; });
    else if (signedIn) next = new MainShell;
    else if (wantOnboarding) next = new OnboardingScreen;
    else next = new LoginScreen(false);
    Navigator* nav = Navigator::of(self);
    // In place of the splash even when a page was pushed over it meanwhile.
    if (nav->isCurrent(self)) nav->pushReplacement(next);
    else nav->replace(self, next);
}
