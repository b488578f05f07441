#include "root/splash_screen.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "account/app_lock_screen.h"
#include "account/login_screen.h"
#include "account/phone_required_screen.h"
#include "core/app_language.h"
#include "core/local_auth_store.h"
#include "home/main_shell.h"
#include "root/onboarding_screen.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"

// Grows and fades its widget about the widget's centre. Widgets cannot be
// scaled, so the effect draws their picture scaled.
class ScaleFadeEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    void set(double scale, double opacity) {
        if (scale == m_scale && opacity == m_opacity) return;
        m_scale = scale;
        m_opacity = opacity;
        update();
    }
    double scale() const { return m_scale; }
    double opacity() const { return m_opacity; }

protected:
    QRectF boundingRectFor(const QRectF& r) const override {
        // Room for the overshoot of the ease-out-back curve.
        const qreal mx = r.width() * 0.1, my = r.height() * 0.1;
        return r.adjusted(-mx, -my, mx, my);
    }
    void draw(QPainter* painter) override {
        if (m_opacity <= 0.0) return;
        if (m_scale == 1.0 && m_opacity >= 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pm =
            sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        const QPointF c = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setOpacity(m_opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(c);
        painter->scale(m_scale, m_scale);
        painter->translate(-c);
        painter->drawPixmap(offset, pm);
        painter->restore();
    }

private:
    double m_scale = 1.0;
    double m_opacity = 1.0;
};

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
    col->addSpacing(20);
    m_name = StartStyles::plainLabel(QStringLiteral("splash_name"), m_column);
    Theme::text(m_name, TextRole::SplashName, ColorRole::OnBrand);
    m_name->setAlignment(Qt::AlignCenter);
    col->addWidget(m_name);
    col->addSpacing(6);
    m_tagline = StartStyles::plainLabel(QStringLiteral("splash_tagline"), m_column);
    Theme::text(m_tagline, TextRole::LabelSoft, ColorRole::OnBrandFaint);
    m_tagline->setAlignment(Qt::AlignCenter);
    col->addWidget(m_tagline);

    m_effect = new ScaleFadeEffect(m_column);
    m_column->setGraphicsEffect(m_effect);

    m_controller = new Animation(600, this, QEasingCurve(QEasingCurve::Linear));
    connect(m_controller, &Animation::valueChanged, this, [this] { applyEntrance(); });
    refresh();
    applyEntrance();
    m_controller->forward();
    navigateNext();
}

double SplashScreen::scale() const { return 0.82 + 0.18 * easeOutBack(m_controller->progress()); }
double SplashScreen::fade() const { return easeIn(m_controller->progress()); }

void SplashScreen::applyEntrance() { m_effect->set(scale(), fade()); }

void SplashScreen::refresh() {
    m_name->setText(AppLanguage::translate(Tk::app_name));
    m_tagline->setText(AppLanguage::translate(Tk::tagline));
    m_logo->refresh();
    placeColumn();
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
}

void SplashScreen::resizeEvent(QResizeEvent*) { placeColumn(); }

void SplashScreen::placeColumn() {
    m_column->adjustSize();
    QSize s = m_column->sizeHint().boundedTo(size().expandedTo(QSize(1, 1)));
    m_column->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

QCoro::Task<> SplashScreen::navigateNext() {
    QPointer<SplashScreen> self(this);
    // Decided while the 600 ms entrance still runs.
    co_await Clock::sleep(450);
    if (!self || !StartStyles::onStack(self)) co_return;
    const bool signedIn = LocalAuthStore::isLoggedIn();
    if (signedIn) {
        co_await ensurePhoneOnAccount(self);
        if (!self || !StartStyles::onStack(self)) co_return;
    }
    const bool wantOnboarding = !signedIn && !LocalAuthStore::getOnboardingDone();
    QWidget* next;
    if (signedIn && LocalAuthStore::hasPinSet())
        next = new AppLockScreen([]() -> QWidget* { return new MainShell; });
    else if (signedIn) next = new MainShell;
    else if (wantOnboarding) next = new OnboardingScreen;
    else next = new LoginScreen(false);
    Navigator* nav = Navigator::of(self);
    // In place of the splash even when a page was pushed over it meanwhile.
    if (nav->isCurrent(self)) nav->pushReplacement(next);
    else nav->replace(self, next);
}
