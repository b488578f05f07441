#include "theme/shimmer.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "theme/motion.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"

Shimmer::Shimmer(qreal width, qreal height, qreal radius, QWidget* parent)
    : QWidget(parent), m_width(width), m_height(height), m_radius(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(width > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                       height > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    setSizePolicy(policy);
    if (width > 0) setFixedWidth(int(std::ceil(width)));
    if (height > 0) setFixedHeight(int(std::ceil(height)));
}

QSize Shimmer::sizeHint() const {
    return {m_width > 0 ? int(std::ceil(m_width)) : 40, m_height > 0 ? int(std::ceil(m_height)) : 40};
}

double Shimmer::phase() const { return m_c ? m_c->progress() : 0.0; }

void Shimmer::loop() {
    if (!m_c || !isVisible() || AnimationPreference::disableAnimations()) return;
    m_c->jumpTo(0.0);
    m_c->forward();
}

void Shimmer::showEvent(QShowEvent*) {
    if (!m_c) {
        m_c = new Animation(kSweepMs, this, QEasingCurve(QEasingCurve::Linear));
        connect(m_c, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
        connect(m_c, &Animation::finished, this, &Shimmer::loop);
    }
    loop();
}

void Shimmer::hideEvent(QHideEvent*) {
    if (m_c) m_c->stop();
}

QLinearGradient Shimmer::gradientAt(double v) const {
    const bool dark = ToviraTheme::isDark();
    const QColor base =
        dark ? Motion::withOpacity(Qt::white, 0.06) : Motion::withOpacity(ToviraTheme::purple(), 0.07);
    const QColor highlight = Motion::withOpacity(Qt::white, dark ? 0.14 : 0.85);
    // From (x - 1, -0.3) to (x + 1, 0.3), where -1 and +1 are the block's edges.
    const double x = 3 * v - 1;
    const double w = width(), h = height();
    auto at = [&](double ax, double ay) { return QPointF((ax + 1) / 2 * w, (ay + 1) / 2 * h); };
    QLinearGradient g(at(x - 1, -0.3), at(x + 1, 0.3));
    g.setColorAt(0.0, base);
    g.setColorAt(0.25, base);
    g.setColorAt(0.5, highlight);
    g.setColorAt(0.75, base);
    g.setColorAt(1.0, base);
    g.setSpread(QGradient::PadSpread);
    return g;
}

void Shimmer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(gradientAt(phase()));
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

ShimmerRows::ShimmerRows(int count, QWidget* parent) : QWidget(parent), m_count(std::max(0, count)) {
    setObjectName(QStringLiteral("shimmer_rows"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < m_count; ++i) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(Theme::margins(Space::None, Space::Medium));
        row->setSpacing(0);
        row->addWidget(new Shimmer(40, 40, 13, this));
        row->addSpacing(Theme::space(Space::Row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(0);
        lines->addWidget(new Shimmer(120 + 30 * (i % 3), 13, 10, this), 0, Qt::AlignLeading);
        lines->addSpacing(Theme::space(Space::Gap));
        lines->addWidget(new Shimmer(80, 10, 10, this), 0, Qt::AlignLeading);
        row->addLayout(lines, 1);
        row->addWidget(new Shimmer(64, 14, 10, this));
        column->addLayout(row);
    }
}

namespace {

class ShimmerCard : public RoundCard {
public:
    explicit ShimmerCard(QWidget* parent) : RoundCard(22, parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(Theme::margins(Space::Row));
        column->setSpacing(0);
        column->addWidget(new Shimmer(0, 0, 16, this), 1);
        column->addSpacing(Theme::space(Space::Row));
        column->addWidget(new Shimmer(110, 13, 10, this), 0, Qt::AlignLeading);
        column->addSpacing(Theme::space(Space::Gap));
        column->addWidget(new Shimmer(70, 12, 10, this), 0, Qt::AlignLeading);
    }
};

constexpr int kPad = 16, kPadBottom = 24, kGap = 14;

}  // namespace

ShimmerGrid::ShimmerGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shimmer_grid"));
    for (int i = 0; i < kCards; ++i) m_cards.append(new ShimmerCard(this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ShimmerGrid::heightForWidth(int w) const {
    const double cardW = std::max(0.0, (w - 2 * kPad - kGap) / 2.0);
    const double cardH = cardW / 0.78;
    const int rows = (kCards + 1) / 2;
    return int(std::ceil(kPad + kPadBottom + rows * cardH + (rows - 1) * kGap));
}

QSize ShimmerGrid::sizeHint() const { return {360, heightForWidth(360)}; }

void ShimmerGrid::resizeEvent(QResizeEvent*) { place(); }

void ShimmerGrid::place() {
    const double cardW = std::max(0.0, (width() - 2 * kPad - kGap) / 2.0);
    const double cardH = cardW / 0.78;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int col = i % 2, row = i / 2;
        QRectF r(kPad + col * (cardW + kGap), kPad + row * (cardH + kGap), cardW, cardH);
        m_cards[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r.toRect()));
    }
}
