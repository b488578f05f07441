#include "modes/views/new_year_controls.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "receipts/activity_icons.h"
#include "theme/glyphs.h"
#include "theme/page_icons.h"
#include "theme/text_roles.h"

namespace NewYearLook {
QColor gold(double alpha) {
    QColor c = QColor::fromRgba(0xFFFBBF24);
    c.setAlphaF(float(alpha));
    return c;
}
QColor navy() { return QColor::fromRgba(0xFF172554); }
QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}
}  // namespace NewYearLook

using namespace NewYearLook;

namespace NyIcons {

NyIcon close() {
    return [](QPainter& p, const QRectF& box, const QColor& c) { paintGlyph(p, Glyph::Close, box, c); };
}
NyIcon gift() {
    return [](QPainter& p, const QRectF& box, const QColor& c) { paintGlyph(p, Glyph::Gift, box, c); };
}
NyIcon redeem() {
    return [](QPainter& p, const QRectF& box, const QColor& c) {
        paintActivityIcon(p, ActivityIcon::Redeem, box, c);
    };
}
NyIcon verifiedUser() {
    return
        [](QPainter& p, const QRectF& box, const QColor& c) { paintPageIcon(p, PageIcon::VerifiedUser, box, c); };
}
NyIcon wallet() {
    return [](QPainter& p, const QRectF& box, const QColor& c) { paintGlyph(p, Glyph::Wallet, box, c); };
}
NyIcon copy() {
    return [](QPainter& p, const QRectF& box, const QColor& c) { paintGlyph(p, Glyph::Copy, box, c); };
}

// Three four-pointed stars, one large and two small.
NyIcon sparkles() {
    return [](QPainter& p, const QRectF& box, const QColor& c) {
        const double s = std::min(box.width(), box.height()) / 24;
        const QPointF o = box.center() - QPointF(12 * s, 12 * s);
        auto star = [&](QPointF centre, double r) {
            QPainterPath path;
            const QPointF at = o + centre * s;
            const double k = r * s, q = 0.28 * r * s;
            path.moveTo(at + QPointF(0, -k));
            path.quadTo(at + QPointF(q, -q), at + QPointF(k, 0));
            path.quadTo(at + QPointF(q, q), at + QPointF(0, k));
            path.quadTo(at + QPointF(-q, q), at + QPointF(-k, 0));
            path.quadTo(at + QPointF(-q, -q), at + QPointF(0, -k));
            p.fillPath(path, c);
        };
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        star(QPointF(10, 13), 8);
        star(QPointF(19, 5), 4);
        star(QPointF(19, 19), 3.5);
        p.restore();
    };
}

// A quaver: a note head, its stem and a flag.
NyIcon musicNote() {
    return [](QPainter& p, const QRectF& box, const QColor& c) {
        const double s = std::min(box.width(), box.height()) / 24;
        const QPointF o = box.center() - QPointF(12 * s, 12 * s);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(o);
        p.scale(s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.save();
        p.translate(9.5, 17.5);
        p.rotate(-20);
        p.drawEllipse(QPointF(0, 0), 4.2, 3.3);
        p.restore();
        p.drawRect(QRectF(12.2, 4, 2.2, 13.5));
        QPainterPath flag;
        flag.moveTo(14.4, 4);
        flag.cubicTo(16, 6.5, 19.5, 7.5, 19, 11.5);
        flag.cubicTo(18.2, 9.5, 16.5, 8.8, 14.4, 8.6);
        flag.closeSubpath();
        p.drawPath(flag);
        p.restore();
    };
}

NyIcon stop() {
    return [](QPainter& p, const QRectF& box, const QColor& c) {
        const double side = std::min(box.width(), box.height()) * 0.5;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                          Theme::radius(Radius::Hair), Theme::radius(Radius::Hair));
        p.restore();
    };
}

}  // namespace NyIcons

NyButton::NyButton(const QString& objectName, Kind kind, TextRole role, QWidget* parent)
    : TapBox(parent), m_kind(kind), m_role(role) {
    setObjectName(objectName);
    Theme::text(this, role, kind == Kind::Gold ? navy() : white(1));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NyButton::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void NyButton::setIcon(NyIcon icon) {
    m_icon = std::move(icon);
    updateGeometry();
    update();
}

void NyButton::setTextOpacity(double opacity) {
    m_textOpacity = opacity;
    update();
}

void NyButton::setInk(const QColor& ink) {
    m_ink = ink;
    update();
}

void NyButton::setFixedButtonHeight(int h) {
    m_height = h;
    updateGeometry();
}

QSize NyButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int icon = m_icon ? int(fm.height() * 1.2) + 8 : 0;
    return {fm.horizontalAdvance(m_text) + icon + (m_kind == Kind::Gold ? 40 : 28), m_height};
}

QSize NyButton::minimumSizeHint() const { return {m_height, m_height}; }

void NyButton::tap() {
    if (!isEnabled()) return;
    Q_EMIT pressed();
    if (m_press) m_press();
}

void NyButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateGeometry();
    TapBox::changeEvent(e);
}

void NyButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    QColor fill;
    QColor ink = m_kind == Kind::Gold ? (m_ink.isValid() ? m_ink : navy()) : white(m_textOpacity);
    if (m_kind == Kind::Gold) {
        fill = gold();
        if (isPressed()) fill = QColor::fromRgba(0xFFE3A514);
        else if (isHovered()) fill = QColor::fromRgba(0xFFFCCB4A);
    } else if (isPressed()) {
        fill = white(0.16);
    } else if (isHovered()) {
        fill = white(0.08);
    }
    if (!isEnabled()) {
        fill.setAlphaF(fill.alphaF() * 0.5f);
        ink.setAlphaF(ink.alphaF() * 0.5f);
    }
    p.setPen(Qt::NoPen);
    if (fill.isValid() && fill.alpha() > 0) {
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_kind == Kind::Gold ? navy() : white(0.9), 2));
        const QRectF ring = r.adjusted(3, 3, -3, -3);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    const QFontMetricsF fm(font());
    const double iconSide = m_icon ? fm.height() * 1.2 : 0;
    const double gap = m_icon ? 8 : 0;
    const double textWidth = std::min(fm.horizontalAdvance(m_text), r.width() - iconSide - gap - 24);
    const double total = iconSide + gap + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = r.center().x() - total / 2;
    QRectF iconBox, textBox;
    if (!rtl) {
        iconBox = QRectF(x, r.center().y() - iconSide / 2, iconSide, iconSide);
        textBox = QRectF(x + iconSide + gap, r.top(), textWidth, r.height());
    } else {
        textBox = QRectF(x, r.top(), textWidth, r.height());
        iconBox = QRectF(x + textWidth + gap, r.center().y() - iconSide / 2, iconSide, iconSide);
    }
    if (m_icon) m_icon(p, iconBox, ink);
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(m_text, Qt::ElideRight, textBox.width()));
}

NyIconButton::NyIconButton(const QString& objectName, int side, QWidget* parent) : TapBox(parent), m_side(side) {
    setObjectName(objectName);
    setFixedSize(side, side);
}

void NyIconButton::setIcon(NyIcon icon, const QColor& color, int iconPx) {
    m_icon = std::move(icon);
    m_color = color;
    m_iconPx = iconPx;
    update();
}

void NyIconButton::setDisc(const QColor& disc) {
    m_disc = disc;
    update();
}

void NyIconButton::tap() {
    if (!isEnabled()) return;
    if (m_press) m_press();
}

void NyIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (m_disc.isValid()) {
        QColor disc = m_disc;
        if (isPressed()) disc = disc.darker(112);
        else if (isHovered()) disc = disc.lighter(108);
        p.setBrush(disc);
        p.drawEllipse(r);
    } else if (isPressed() || isHovered()) {
        p.setBrush(white(isPressed() ? 0.18 : 0.1));
        p.drawEllipse(r);
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_disc.isValid() ? navy() : white(0.9), 2));
        p.drawEllipse(r.adjusted(2.5, 2.5, -2.5, -2.5));
    }
    if (m_icon) {
        const QRectF box(r.center() - QPointF(m_iconPx / 2.0, m_iconPx / 2.0), QSizeF(m_iconPx, m_iconPx));
        m_icon(p, box, m_color);
    }
}
