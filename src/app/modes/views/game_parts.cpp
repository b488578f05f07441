#include "modes/views/game_parts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "art/art_canvas.h"
#include "modes/views/glow_text.h"
#include "theme/text_roles.h"
#include "toolkit/progress_circle.h"
#include "toolkit/seeded_random.h"

namespace {

using Art::argb;
using Art::withAlpha;

double sigmaOf(double blur) { return blur * 0.57735 + 0.5; }

QPainterPath roundedBox(const QRectF& r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// A soft glow of `shape` in `color`, drawn once per shape, colour and
// blur and tinted on later paints.
void paintGlowOf(QPainter& p, const QString& key, const QPainterPath& shape, double blur, const QColor& color) {
    Art::fillBlurred(p, key, shape, sigmaOf(blur), color);
}

void paintIcon(QPainter& p, bool game, GameIcon icon, Glyph glyph, const QRectF& box, const QColor& color) {
    if (game) paintGameIcon(p, icon, box, color);
    else paintGlyph(p, glyph, box, color);
}

}  // namespace

// ---- close

CloseCircle::CloseCircle(int diameter, int iconPx, QWidget* parent)
    : QAbstractButton(parent), m_diameter(diameter), m_iconPx(iconPx) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void CloseCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double fill = isDown() ? 0.34 : underMouse() ? 0.26 : 0.18;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, fill));
    p.drawEllipse(QRectF(rect()));
    const QPointF c = QRectF(rect()).center();
    paintGlyph(p, Glyph::Close, QRectF(c - QPointF(m_iconPx / 2.0, m_iconPx / 2.0), QSizeF(m_iconPx, m_iconPx)),
               Qt::white);
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

// ---- neon city

void NeonBackdropPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!Art::drawable(size)) return;
    const double w = size.width(), h = size.height();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, argb(0xFF1A0B3B));
    sky.setColorAt(0.5, argb(0xFF3B1A6B));
    sky.setColorAt(1, argb(0xFF0B2A5B));
    canvas.fillRect(QRectF(0, 0, w, h), sky);
    QRadialGradient glow(QPointF(0.75 * w, 0.28 * h), 0.5 * w);
    glow.setColorAt(0, withAlpha(argb(0xFFFF2D95), 0.6));
    glow.setColorAt(1, withAlpha(argb(0xFFFF2D95), 0));
    canvas.fillRect(QRectF(0, 0, w, h), glow);

    const double horizon = 0.62 * h;
    SplitMix64 r(7);
    const QColor building = withAlpha(argb(0xFF0A0A1A), 0.85);
    const QColor window = withAlpha(argb(0xFF39FF14), 0.8);
    canvas.setPen(Qt::NoPen);
    for (double x = 0; x < w;) {
        const double b = 18 + 22 * r.nextDouble();
        const double t = 26 + 0.7 * horizon * r.nextDouble();
        canvas.fillRect(QRectF(QPointF(x + 2, horizon - t), QPointF(x + b - 2, horizon)), building);
        for (double y = horizon - t + 6; y < horizon - 4; y += 9)
            for (double u = x + 5; u < x + b - 6; u += 7)
                if (r.nextDouble() > 0.6) canvas.fillRect(QRectF(u, y, 3, 3), window);
        x += b;
    }

    QPen grid(withAlpha(argb(0xFF00E5FF), 0.35), 1);
    canvas.setPen(grid);
    for (int i = 1; i <= 7; ++i) {
        const double y = horizon + (h - horizon) * std::pow(i / 7.0, 2);
        canvas.drawLine(QPointF(0, y), QPointF(w, y));
    }
    for (int i = -6; i <= 6; ++i) canvas.drawLine(QPointF(0.5 * w, horizon), QPointF(0.5 * w + i * w / 6, h));
    canvas.restore();
}

// ---- badge

StatusBadge::StatusBadge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_NoSystemBackground);
}

void StatusBadge::setLook(Look look) {
    m_look = std::move(look);
    setAccessibleName(m_look.text);
    updateGeometry();
    update();
    if (parentWidget()) parentWidget()->update(geometry().adjusted(-30, -30, 30, 30));
}

QSize StatusBadge::sizeHint() const {
    const QFontMetricsF fm(Theme::font(TextRole::GameBadge));
    return {int(std::ceil(12 + 15 + 5 + fm.horizontalAdvance(m_look.text) + 12)),
            int(std::ceil(std::max(15.0, fm.height()) + 12))};
}

void StatusBadge::paintGlow(QPainter& p, QPointF topLeft) const {
    const QRectF r(topLeft, QSizeF(size()));
    const QString key = QStringLiteral("badge-glow-%1x%2").arg(width()).arg(height());
    p.save();
    p.translate(topLeft);
    paintGlowOf(p, key, roundedBox(QRectF(QPointF(), QSizeF(size())), 20), 14, withAlpha(m_look.from, 0.5));
    p.restore();
    Q_UNUSED(r);
}

void StatusBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r(rect());
    QLinearGradient fill(r.topLeft(), r.topRight());
    fill.setColorAt(0, m_look.from);
    fill.setColorAt(1, m_look.to);
    p.fillPath(roundedBox(r, std::min(20.0, r.height() / 2)), fill);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double iconX = rtl ? width() - 12 - 15 : 12;
    const QRectF icon(iconX, (height() - 15) / 2.0, 15, 15);
    if (m_look.check) paintGameIcon(p, GameIcon::CheckCircle, icon, Qt::white);
    else if (m_look.bolt) paintGlyph(p, Glyph::Bolt, icon, Qt::white);
    else paintGameIcon(p, m_look.icon, icon, Qt::white);
    p.setFont(Theme::font(TextRole::GameBadge));
    p.setPen(Qt::white);
    const QRectF text(rtl ? 12 : 12 + 15 + 5, 0, width() - 12 - 15 - 5 - 12, height());
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute, m_look.text);
}

// ---- chip

InfoChip::InfoChip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_NoSystemBackground);
}

void InfoChip::set(GameIcon icon, const QString& text) {
    m_game = true;
    m_icon = icon;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void InfoChip::set(Glyph glyph, const QString& text) {
    m_game = false;
    m_glyph = glyph;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize InfoChip::sizeHint() const {
    const QFontMetricsF fm(Theme::font(TextRole::Pill));
    return {int(std::ceil(10 + 14 + 5 + fm.horizontalAdvance(m_text) + 10)),
            int(std::ceil(std::max(14.0, fm.height()) + 12))};
}

void InfoChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r(rect());
    p.fillPath(roundedBox(r, std::min(20.0, r.height() / 2)), withAlpha(Qt::white, 0.14));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(rtl ? width() - 10 - 14 : 10, (height() - 14) / 2.0, 14, 14);
    paintIcon(p, m_game, m_icon, m_glyph, icon, Qt::white);
    p.setFont(Theme::font(TextRole::Pill));
    p.setPen(Qt::white);
    const QRectF text(rtl ? 10 : 10 + 14 + 5, 0, width() - 10 - 14 - 5 - 10, height());
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute, m_text);
}

// ---- countdown

CountdownBoxes::CountdownBoxes(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CountdownBoxes::setValues(const std::array<QString, 4>& values) {
    if (values == m_values) return;
    m_values = values;
    setAccessibleName(QStringList({m_values[0], m_values[1], m_values[2], m_values[3]}).join(u':'));
    update();
}

void CountdownBoxes::setLabels(const std::array<QString, 4>& labels) {
    m_labels = labels;
    update();
}

QSize CountdownBoxes::sizeHint() const {
    const QFontMetricsF big(Theme::font(TextRole::GameClock)), small(Theme::font(TextRole::PillSmall));
    return {240, int(std::ceil(6 + big.height() + small.height() + 6))};
}

void CountdownBoxes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont bigFont = Theme::font(TextRole::GameClock), smallFont = Theme::font(TextRole::PillSmall);
    const QFontMetricsF big(bigFont), small(smallFont);
    const double gap = 6, w = (width() - 3 * gap) / 4;
    const QColor gold = argb(0xFFFFD54A);
    for (int i = 0; i < 4; ++i) {
        // Days first on the left, whatever the language.
        const QRectF box(i * (w + gap), 0, w, height());
        QPainterPath shape = roundedBox(box.adjusted(0.5, 0.5, -0.5, -0.5), 12);
        p.fillPath(shape, withAlpha(Qt::black, 0.35));
        p.setPen(QPen(withAlpha(gold, 0.35), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        p.setFont(bigFont);
        p.setPen(gold);
        p.drawText(QRectF(box.left(), 6, w, big.height()), Qt::AlignCenter, m_values[size_t(i)]);
        p.setFont(smallFont);
        p.setPen(withAlpha(Qt::white, 0.8));
        p.drawText(QRectF(box.left(), 6 + big.height(), w, small.height()), Qt::AlignCenter, m_labels[size_t(i)]);
    }
}

// ---- join button

JoinButton::JoinButton(QWidget* parent) : QAbstractButton(parent), m_spinner(new ProgressCircle(22, 2.5, this)) {
    m_spinner->setColor(argb(0xFF042417));
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    setFixedHeight(46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void JoinButton::setLook(Look look, const QString& text) {
    m_look = look;
    m_spinner->setVisible(look == Look::Sending);
    setText(text);
    setAccessibleName(text);
    update();
    if (parentWidget()) parentWidget()->update(geometry().adjusted(-30, -30, 30, 30));
}

void JoinButton::resizeEvent(QResizeEvent* e) {
    m_spinner->move((width() - 22) / 2, (height() - 22) / 2);
    QAbstractButton::resizeEvent(e);
}

void JoinButton::paintGlow(QPainter& p, QPointF topLeft) const {
    if (m_look != Look::Join && m_look != Look::Sending) return;
    p.save();
    p.translate(topLeft + QPointF(0, 5));
    paintGlowOf(p, QStringLiteral("join-glow-%1").arg(width()), roundedBox(QRectF(QPointF(), QSizeF(size())), 14),
                16, withAlpha(argb(0xFF39FF14), 0.45));
    p.restore();
}

void JoinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r(rect());
    const QPainterPath shape = roundedBox(r, 14);
    const bool bright = m_look == Look::Join || m_look == Look::Sending;
    QLinearGradient fill(r.topLeft(), r.topRight());
    if (bright) {
        fill.setColorAt(0, argb(0xFF39FF14));
        fill.setColorAt(1, argb(0xFF00D9A6));
    } else {
        fill.setColorAt(0, withAlpha(Qt::white, 0.25));
        fill.setColorAt(1, withAlpha(Qt::white, 0.18));
    }
    p.fillPath(shape, fill);
    if (isDown()) p.fillPath(shape, withAlpha(Qt::black, 0.12));
    else if (underMouse()) p.fillPath(shape, withAlpha(Qt::white, 0.1));
    const QColor ink = bright ? argb(0xFF042417) : QColor(Qt::white);
    if (hasFocus()) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedBox(r.adjusted(2.5, 2.5, -2.5, -2.5), 11.5));
    }
    if (m_look == Look::Sending) return;
    const QFont font = Theme::font(TextRole::GameButton);
    const QFontMetricsF fm(font);
    const double textW = fm.horizontalAdvance(text());
    const double total = 22 + 6 + textW;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double start = (width() - total) / 2;
    const double iconX = rtl ? width() - start - 22 : start;
    const QRectF icon(iconX, (height() - 22) / 2.0, 22, 22);
    if (m_look == Look::Entered) paintGlyph(p, Glyph::Check, icon, ink);
    else paintGameIcon(p, GameIcon::Play, icon, ink);
    p.setFont(font);
    p.setPen(ink);
    const QRectF label(rtl ? start : start + 28, 0, textW + 1, height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
}
