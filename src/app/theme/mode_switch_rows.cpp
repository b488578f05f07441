#include "theme/mode_switch_rows.h"

#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "core/app_language.h"
#include "modes/app_modes.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/toggle_switch.h"

namespace {

constexpr double kPi = std::numbers::pi;

QPainterPath circle(QPointF c, double r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

QPainterPath sunRays(double inner, double outer) {
    QPainterPath rays;
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        rays.moveTo(12 + inner * std::cos(a), 12 + inner * std::sin(a));
        rays.lineTo(12 + outer * std::cos(a), 12 + outer * std::sin(a));
    }
    return rays;
}

// Icons on a 24-unit grid, drawn in one colour.
void drawIcon(QPainter& p, ThemeIcon icon, const QColor& color) {
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case ThemeIcon::Palette: {
        QPainterPath body;
        body.moveTo(12, 2.5);
        body.cubicTo(6.5, 2.5, 2.5, 6.6, 2.5, 12);
        body.cubicTo(2.5, 17.3, 6.8, 21.5, 12, 21.5);
        body.cubicTo(13.1, 21.5, 13.8, 20.7, 13.8, 19.8);
        body.cubicTo(13.8, 18.6, 12.9, 18.2, 12.9, 17.2);
        body.cubicTo(12.9, 16.2, 13.7, 15.5, 14.7, 15.5);
        body.lineTo(16.8, 15.5);
        body.cubicTo(19.4, 15.5, 21.5, 13.4, 21.5, 10.8);
        body.cubicTo(21.5, 6.2, 17.2, 2.5, 12, 2.5);
        body.closeSubpath();
        for (const QPointF c : {QPointF(6.8, 11.8), QPointF(9.3, 7.3), QPointF(14.7, 7.3), QPointF(17.3, 11.3)})
            body = body.subtracted(circle(c, 1.6));
        p.fillPath(body, color);
        break;
    }
    case ThemeIcon::Contrast: {
        p.strokePath(circle(QPointF(12, 12), 9), pen);
        QPainterPath half;
        half.moveTo(12, 3);
        half.arcTo(QRectF(3, 3, 18, 18), 90, -180);
        half.closeSubpath();
        p.fillPath(half, color);
        break;
    }
    case ThemeIcon::AutoBrightness: {
        p.strokePath(sunRays(7.5, 10), pen);
        p.strokePath(circle(QPointF(12, 12), 4.6), pen);
        QPainterPath half;
        half.moveTo(12, 7.4);
        half.arcTo(QRectF(7.4, 7.4, 9.2, 9.2), 90, 180);
        half.closeSubpath();
        p.fillPath(half, color);
        break;
    }
    case ThemeIcon::Sun:
        p.strokePath(sunRays(7.5, 10), pen);
        p.fillPath(circle(QPointF(12, 12), 4.8), color);
        break;
    case ThemeIcon::Moon:
        p.fillPath(circle(QPointF(12, 12), 8.5).subtracted(circle(QPointF(16.5, 7.5), 7)), color);
        break;
    case ThemeIcon::Check: {
        QPainterPath tick;
        tick.moveTo(5, 12.5);
        tick.lineTo(10, 17.2);
        tick.lineTo(19.2, 7.4);
        pen.setWidthF(2.6);
        p.strokePath(tick, pen);
        break;
    }
    case ThemeIcon::Snowflake: {
        QPainterPath flake;
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3 - kPi / 2;
            const QPointF tip(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
            const QPointF fork(12 + 6 * std::cos(a), 12 + 6 * std::sin(a));
            flake.moveTo(12, 12);
            flake.lineTo(tip);
            for (const double side : {-0.7, 0.7}) {
                flake.moveTo(fork);
                flake.lineTo(fork + QPointF(3 * std::cos(a + side), 3 * std::sin(a + side)));
            }
        }
        pen.setWidthF(1.8);
        p.strokePath(flake, pen);
        break;
    }
    case ThemeIcon::Pyramid: {
        QPainterPath t;
        t.moveTo(12, 3.5);
        t.lineTo(21.5, 20);
        t.lineTo(2.5, 20);
        t.closeSubpath();
        p.strokePath(t, pen);
        break;
    }
    case ThemeIcon::MoonCloud: {
        QPainterPath cloud;
        cloud.addRoundedRect(QRectF(2.5, 14, 15.5, 7), 3.5, 3.5);
        cloud = cloud.united(circle(QPointF(8.5, 14), 4.2)).united(circle(QPointF(13.2, 14.8), 3.2));
        // A gap between moon and cloud keeps the two shapes apart at small sizes.
        QPainterPathStroker gap;
        gap.setWidth(3);
        const QPainterPath moon = circle(QPointF(14, 9.5), 7.5)
                                      .subtracted(circle(QPointF(18.5, 5.5), 6.2))
                                      .subtracted(gap.createStroke(cloud).united(cloud));
        p.fillPath(moon, color);
        p.fillPath(cloud, color);
        break;
    }
    case ThemeIcon::Gamepad: {
        QPainterPath pad;
        pad.moveTo(7, 6);
        pad.lineTo(17, 6);
        pad.cubicTo(20, 6, 22, 9, 22.5, 13);
        pad.cubicTo(23, 17, 22, 19, 20, 19);
        pad.cubicTo(18.2, 19, 17, 16.2, 15.8, 15);
        pad.lineTo(8.2, 15);
        pad.cubicTo(7, 16.2, 5.8, 19, 4, 19);
        pad.cubicTo(2, 19, 1, 17, 1.5, 13);
        pad.cubicTo(2, 9, 4, 6, 7, 6);
        pad.closeSubpath();
        QPainterPath holes;
        holes.addRect(QRectF(5, 9.7, 5, 1.6));
        holes.addRect(QRectF(6.7, 8, 1.6, 5));
        holes.addEllipse(QPointF(16, 9.6), 1.2, 1.2);
        holes.addEllipse(QPointF(18.2, 11.8), 1.2, 1.2);
        p.fillPath(pad.subtracted(holes), color);
        break;
    }
    }
}

class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(ThemeIcon icon, QColor color) : m_icon(icon), m_color(color) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = m_color;
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.38f);
        paintThemeIcon(*painter, m_icon, rect, c);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new PaintedIconEngine(m_icon, m_color); }

private:
    ThemeIcon m_icon;
    QColor m_color;
};

// Free of the row: the row may be gone once the switch has been made.
QCoro::Task<> switchMode(std::function<QCoro::Task<>(bool)> setEnabled, bool on) {
    co_await setEnabled(on);
    ToviraTheme::refreshPalette();
}

}  // namespace

void paintThemeIcon(QPainter& painter, ThemeIcon icon, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(box.width(), box.height());
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 24, side / 24);
    drawIcon(painter, icon, color);
    painter.restore();
}

QIcon themeIcon(ThemeIcon icon, const QColor& color) { return QIcon(new PaintedIconEngine(icon, color)); }

ModeSwitchRow::ModeSwitchRow(Mode mode, QWidget* parent)
    : View(parent),
      m_mode(std::move(mode)),
      m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_subtitle(new QLabel(this)),
      m_switch(new ToggleSwitch(this)) {
    setObjectName(m_mode.titleKey);
    setCursor(Qt::PointingHandCursor);

    m_title->setTextFormat(Qt::PlainText);
    Theme::text(m_title, TextRole::Emphasis, ColorRole::Ink);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    Theme::text(m_subtitle, TextRole::Fine, ColorRole::Muted);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::None, Space::Small));
    row->setSpacing(Theme::space(Space::Wide));
    m_icon->setFixedSize(24, 24);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::space(Space::Hair));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);

    connect(m_switch, &QAbstractButton::clicked, this,
            [setEnabled = m_mode.setEnabled](bool on) { switchMode(setEnabled, on); });
    refresh();
}

void ModeSwitchRow::refresh() {
    m_icon->setPixmap(
        themeIcon(m_mode.icon, ToviraTheme::purpleDeep()).pixmap(QSize(24, 24), devicePixelRatioF()));
    m_title->setText(AppLanguage::translate(m_mode.titleKey));
    m_subtitle->setText(AppLanguage::translate(m_mode.subtitleKey));
    m_switch->setChecked(m_mode.enabled().value());
    update();
}

// A tap anywhere on the row works the switch.
void ModeSwitchRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) event->accept();
    else View::mousePressEvent(event);
}

void ModeSwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_switch->click();
    View::mouseReleaseEvent(event);
}

NewYearSettings::NewYearSettings(QWidget* parent)
    : ModeSwitchRow({QStringLiteral("ny_mode"), QStringLiteral("ny_mode_sub"), ThemeIcon::Snowflake,
                     &NewYear::enabled, &NewYear::setEnabled},
                    parent) {}

PharaohSettings::PharaohSettings(QWidget* parent)
    : ModeSwitchRow({QStringLiteral("ph_mode"), QStringLiteral("ph_mode_sub"), ThemeIcon::Pyramid,
                     &PharaohMode::enabled, &PharaohMode::setEnabled},
                    parent) {}

ZombieSettings::ZombieSettings(QWidget* parent)
    : ModeSwitchRow({QStringLiteral("zb_mode"), QStringLiteral("zb_mode_sub"), ThemeIcon::MoonCloud,
                     &ZombieMode::enabled, &ZombieMode::setEnabled},
                    parent) {}

GamingSettings::GamingSettings(QWidget* parent)
    : ModeSwitchRow({QStringLiteral("gm_mode"), QStringLiteral("gm_mode_sub"), ThemeIcon::Gamepad,
                     &GamingMode::enabled, &GamingMode::setEnabled},
                    parent) {}
