#include "root/splash_screen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "account/app_lock_screen.h"
#include "account/login_screen.h"
#include "account/phone_required_screen.h"
#include "art/art_canvas.h"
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

namespace SplashFill {

namespace {

constexpr int kStops = 1024;  // the raster engine's table of a gradient's colours
constexpr int kChunk = 2048;  // the pixels it fetches at a time

// The gradient's table as the engine makes it: one pixel per entry, each row
// of a vertical gradient drawn from a single entry.
std::vector<uint> colourTable(const QGradientStops& stops) {
    QImage strip(1, kStops, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient vertical(QPointF(0, 0.5), QPointF(0, kStops - 0.5));
    vertical.setStops(stops);
    QPainter p(&strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(strip.rect(), vertical);
    p.end();
    std::vector<uint> table(kStops);
    for (int i = 0; i < kStops; ++i) table[size_t(i)] = reinterpret_cast<const uint*>(strip.constScanLine(i))[0];
    return table;
}

const std::vector<uint>& tableFor(const QGradientStops& stops) {
    static QGradientStops last;
    static std::vector<uint> table;
    if (table.empty() || last != stops) {
        table = colourTable(stops);
        last = stops;
    }
    return table;
}

}  // namespace

bool fill(QPainter& p, const QLinearGradient& g, const QRegion& region) {
    const QImage* target = Art::rasterImage(p);
    if (!target) return false;
    if ((target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied) ||
        target->devicePixelRatio() != 1.0)
        return false;
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy()) ||
        p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.brushOrigin() != QPoint() || g.spread() != QGradient::PadSpread ||
        g.coordinateMode() != QGradient::LogicalMode || g.interpolationMode() != QGradient::ColorInterpolation)
        return false;
    for (const QGradientStop& stop : g.stops())
        if (stop.second.alpha() != 255) return false;
    const std::vector<uint>& table = tableFor(g.stops());

    // The engine's steps: device pixels to the gradient's coordinates, a
    // span's start in floating point, then 8-bit fixed point along the span.
    const QTransform inv = m.inverted();
    double ldx = g.finalStop().x() - g.start().x();
    double ldy = g.finalStop().y() - g.start().y();
    const double l = ldx * ldx + ldy * ldy;
    double off = 0;
    if (l != 0) {
        ldx /= l;
        ldy /= l;
        off = -ldx * g.start().x() - ldy * g.start().y();
    }
    constexpr double kFixedMax = double(INT_MAX >> 9);
    const uint* const colours = table.data();
    const auto entry = [colours](int fixed) {
        const int i = (fixed + 128) >> 8;
        return colours[i < 0 ? 0 : i >= kStops ? kStops - 1 : i];
    };
    // Into the store itself, where the engine would write: no picture of the
    // page to fill and copy.
    if (!target->isDetached()) return false;
    const QPoint shift(int(m.dx()), int(m.dy()));
    for (const QRect& part : region) {
        const QRect r = part.translated(shift) & target->rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint* out = reinterpret_cast<uint*>(const_cast<uchar*>(target->constScanLine(y))) + r.left();
            for (int done = 0; done < r.width(); done += kChunk) {
                const int x = r.left() + done;
                const int length = std::min(kChunk, r.width() - done);
                double t = 0, inc = 0;
                if (l != 0) {
                    const double rx = inv.m21() * (y + 0.5) + inv.m11() * (x + 0.5) + inv.dx();
                    const double ry = inv.m22() * (y + 0.5) + inv.m12() * (x + 0.5) + inv.dy();
                    t = ldx * rx + ldy * ry + off;
                    inc = ldx * inv.m11() + ldy * inv.m12();
                    t *= kStops - 1;
                    inc *= kStops - 1;
                }
                uint* __restrict span = out + done;
                if (inc > -1e-5 && inc < 1e-5) {
                    if (std::abs(t) >= kFixedMax) return false;
                    std::fill_n(span, length, entry(int(t * 256)));
                    continue;
                }
                if (std::abs(t) >= kFixedMax || std::abs(inc) >= kFixedMax ||
                    std::abs(t + inc * length) >= kFixedMax)
                    return false;
                int fixed = int(t * 256);
                const int step = int(inc * 256);
                int i = 0;
                // Before the table's ends, at them, then past them: only
                // the run between needs no clamp.
                for (; i < length && unsigned((fixed + 128) >> 8) >= unsigned(kStops); ++i, fixed += step)
                    span[i] = entry(fixed);
                if (i < length) {
                    const int last = kStops * 256 - 129;  // the largest step still inside
                    int run = length - i;
                    if (step > 0) run = std::min(run, (last - fixed) / step + 1);
                    else if (step < 0) run = std::min(run, (fixed + 128) / -step + 1);
                    // Inside the table the position stays in [0, 2^18): unsigned
                    // steps wrap back into it, and four at a time.
                    uint at = uint(fixed + 128);
                    const uint s1 = uint(step), s2 = 2 * s1, s3 = 3 * s1, s4 = 4 * s1;
                    uint* o = span + i;
                    uint* const end = o + run;
                    for (; end - o >= 4; o += 4, at += s4) {
                        o[0] = colours[at >> 8];
                        o[1] = colours[(at + s1) >> 8];
                        o[2] = colours[(at + s2) >> 8];
                        o[3] = colours[(at + s3) >> 8];
                    }
                    for (; o < end; ++o, at += s1) *o = colours[at >> 8];
                    i += run;
                    fixed += run * step;
                }
                for (; i < length; ++i, fixed += step) span[i] = entry(fixed);
            }
        }
    }
    return true;
}

}  // namespace SplashFill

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
    // The page fills most of the first frame: filled here, the same pixels
    // cost half the engine's work. Where that cannot be promised, the engine
    // fills in bands of fewer than 96 device rows: it hands a gradient fill
    // of more rows to a pool of threads, and starting them would cost the
    // first frame far more than the fill. The gradient is placed on the page,
    // so the bands join without a seam.
    const QRect area = e->rect() & rect();
    if (!SplashFill::fill(p, gradient, e->region() & rect())) {
        const int band = std::max(1, int(64 / devicePixelRatioF()));
        for (int y = area.top(); y <= area.bottom(); y += band)
            p.fillRect(QRect(area.left(), y, area.width(), std::min(band, area.bottom() + 1 - y)), gradient);
    }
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
