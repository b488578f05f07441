#include "wallet/bank_card_face.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "wallet/card_glyphs.h"

namespace {

const QString kBullet4 = QStringLiteral("\u2022\u2022\u2022\u2022");

QColor alpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

// A text of the face, always left to right.
void drawLtr(QPainter& p, const QRectF& box, const QString& text, int align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.drawText(box, align | Qt::AlignAbsolute | Qt::TextSingleLine, text);
}

}  // namespace

CardColors cardDesignColors(const QString& design) {
    if (design == QLatin1String("midnight")) return {QColor(0xFF0F172A), QColor(0xFF1E293B), QColor(0xFF334155)};
    if (design == QLatin1String("rose")) return {QColor(0xFFBE185D), QColor(0xFFDB2777), QColor(0xFFF472B6)};
    if (design == QLatin1String("emerald")) return {QColor(0xFF065F46), QColor(0xFF059669), QColor(0xFF34D399)};
    if (design == QLatin1String("gold")) return {QColor(0xFF92400E), QColor(0xFFD97706), QColor(0xFFFBBF24)};
    return {QColor(0xFF3B0764), QColor(0xFF6D28D9), QColor(0xFF4F46E5)};
}

QString cardCountdown(std::chrono::seconds left) {
    const qint64 s = std::max<qint64>(0, left.count());
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(s / 3600) + u':' + two(s / 60 % 60) + u':' + two(s % 60);
}

QString cardRemovalText(std::chrono::seconds left) {
    const qint64 s = std::max<qint64>(0, left.count());
    TextKey key = Tk::bcard_removed_in_mins;
    qint64 n = std::max<qint64>(1, s / 60);
    if (s >= 86400) {
        key = Tk::bcard_removed_in_days;
        n = s / 86400;
    } else if (s >= 3600) {
        key = Tk::bcard_removed_in_hours;
        n = s / 3600;
    }
    return AppLanguage::translate(key).replace(QStringLiteral("{n}"), QString::number(n));
}

const QStringList& defaultCardDesigns() {
    static const QStringList designs = {QStringLiteral("violet"), QStringLiteral("midnight"),
                                        QStringLiteral("rose"), QStringLiteral("emerald"), QStringLiteral("gold")};
    return designs;
}

QString cardDesignOf(const Json& card) { return JsonRead::textOr(card, "design", QStringLiteral("violet")); }

void CardWavesPainter::paint(QPainter& p, QSizeF size) const {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(std::lround(255 * 0.07))));
    p.drawEllipse(QPointF(0.95 * w, 0.05 * h), 0.75 * h, 0.75 * h);
    p.drawEllipse(QPointF(0.75 * w, 1.1 * h), 0.55 * h, 0.55 * h);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, int(std::lround(255 * 0.08))), 18, Qt::SolidLine, Qt::FlatCap));
    const double r = 0.5 * h;
    // Qt's angles run counter-clockwise: the upper half is 180 down to 0.
    p.drawArc(QRectF(0.1 * w - r, 1.05 * h - r, 2 * r, 2 * r), 180 * 16, -180 * 16);
    p.restore();
}

void ChipLinesPainter::paint(QPainter& p, QSizeF size) const {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(QColor(0xFF92400E), 0.45), 1));
    p.drawLine(QPointF(0, h / 3), QPointF(w, h / 3));
    p.drawLine(QPointF(0, 2 * h / 3), QPointF(w, 2 * h / 3));
    p.drawLine(QPointF(w / 2, 0), QPointF(w / 2, h / 3));
    p.drawLine(QPointF(w / 2, 2 * h / 3), QPointF(w / 2, h));
    p.drawRoundedRect(QRectF(w / 2 - w / 6, h / 2 - h / 6, w / 3, h / 3), Theme::radius(Radius::Nudge),
                      Theme::radius(Radius::Nudge));
    p.restore();
}

void DashedRectPainter::paint(QPainter& p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 1.6, Qt::CustomDashLine, Qt::FlatCap);
    // Dash 7, gap 5, in units of the pen's width, from the outline's start.
    pen.setDashPattern({7 / 1.6, 5 / 1.6});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Half the pen inside the box, so the outline is not cut at the edges.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.8, 0.8, -0.8, -0.8),
                           Theme::radius(Radius::Block), Theme::radius(Radius::Block));
    p.drawPath(outline);
    p.restore();
}

void paintCardChip(QPainter& p, QPointF topLeft) {
    const QRectF box(topLeft, QSizeF(42, 32));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, QColor(0xFFFDE68A));
    g.setColorAt(0.5, QColor(0xFFF59E0B));
    g.setColorAt(1, QColor(0xFFFCD34D));
    QPainterPath shape;
    shape.addRoundedRect(box, Theme::radius(Radius::Close), Theme::radius(Radius::Close));
    p.fillPath(shape, g);
    p.setClipPath(shape, Qt::IntersectClip);
    p.translate(box.topLeft());
    ChipLinesPainter().paint(p, box.size());
    p.restore();
}

ZelBankCard::ZelBankCard(BankCardFace face, QWidget* parent) : View(parent), m_face(std::move(face)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(!m_face.width);
    setSizePolicy(policy);
    if (m_face.width) setFixedSize(sizeHint());
}

void ZelBankCard::setFace(BankCardFace face) {
    const bool resized = face.width != m_face.width;
    m_face = std::move(face);
    if (resized) {
        if (m_face.width) setFixedSize(sizeHint());
        updateGeometry();
    }
    update();
}

CardColors ZelBankCard::colors() const { return cardDesignColors(cardDesignOf(m_face.card)); }

QString ZelBankCard::numberLine() const {
    if (m_face.details) return JsonRead::textOr(*m_face.details, "number");
    const QString last4 = JsonRead::textOr(m_face.card, "last4");
    return QStringLiteral("\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 ") +
           (last4.isEmpty() ? kBullet4 : last4);
}

QString ZelBankCard::cvvText() const {
    if (m_face.details) return JsonRead::textOr(*m_face.details, "cvv");
    return QStringLiteral("\u2022\u2022\u2022");
}

QString ZelBankCard::expiryText() const {
    const QString expiry = JsonRead::textOr(m_face.card, "expiry");
    return expiry.isEmpty() ? QStringLiteral("\u2022\u2022/\u2022\u2022") : expiry;
}

QString ZelBankCard::holderText() const { return JsonRead::textOr(m_face.card, "holder"); }

ZelBankCard::Veil ZelBankCard::veil() const {
    if (m_face.pendingLeft) return Veil::Pending;
    if (m_face.removesIn) return Veil::Expired;
    if (m_face.status == QLatin1String("frozen")) return Veil::Frozen;
    if (m_face.status == QLatin1String("blocked")) return Veil::Blocked;
    return Veil::None;
}

bool ZelBankCard::showsBadge() const { return m_face.details && m_face.revealSecondsLeft; }

QString ZelBankCard::badgeText() const {
    return showsBadge() ? QString::number(*m_face.revealSecondsLeft) + u's' : QString();
}

int ZelBankCard::heightForWidth(int w) const { return int(std::ceil(w / kAspect)) + kShadowRoom; }

QSize ZelBankCard::sizeHint() const {
    const double w = m_face.width.value_or(340);
    return {int(std::ceil(w)), int(std::ceil(w / kAspect)) + kShadowRoom};
}

QSize ZelBankCard::minimumSizeHint() const {
    if (m_face.width) return sizeHint();
    return {160, int(std::ceil(160 / kAspect)) + kShadowRoom};
}

QRectF ZelBankCard::cardRect() const {
    const double room = std::max(0.0, double(height() - kShadowRoom));
    double w = m_face.width.value_or(double(width()));
    w = std::min({w, double(width()), room * kAspect});
    const double h = w / kAspect;
    return {(width() - w) / 2.0, 0, w, h};
}

void ZelBankCard::paintShadow(QPainter& p, const QRectF& card) {
    const QColor shade = alpha(colors().middle, 0.32);
    // Spread -6: the shadow's shape is the card shrunk by 6 on each side.
    const QSizeF box(std::max(0.0, card.width() - 12), std::max(0.0, card.height() - 12));
    const QPointF at(card.left() + 6, card.top() + 6 + 12);
    if (m_shadow.isNull() || m_shadowFor != box || m_shadowColor != shade || m_shadowIn != size()) {
        m_shadow = StartStyles::shadowImage(
            box, [](QPainter& sp, const QRectF& r) { sp.drawRoundedRect(r, kRadius - 6, kRadius - 6); }, shade, 22,
            &m_shadowPad);
        // The view's edges cut the blur: fade it out towards them instead of
        // ending it on a hard line.
        QPainter mask(&m_shadow);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const double left = m_shadowPad - at.x(), right = left + width();
        const double bottom = m_shadowPad - at.y() + height();
        QLinearGradient across(left, 0, right, 0);
        const double edge = std::min(0.45, 16.0 / std::max(1.0, right - left));
        across.setColorAt(0, Qt::transparent);
        across.setColorAt(edge, Qt::black);
        across.setColorAt(1 - edge, Qt::black);
        across.setColorAt(1, Qt::transparent);
        mask.fillRect(m_shadow.rect(), across);
        QLinearGradient down(0, bottom - kShadowRoom, 0, bottom);
        down.setColorAt(0, Qt::black);
        down.setColorAt(1, Qt::transparent);
        mask.fillRect(m_shadow.rect(), down);
        m_shadowFor = box;
        m_shadowColor = shade;
        m_shadowIn = size();
    }
    p.drawImage(QPointF(at.x() - m_shadowPad, at.y() - m_shadowPad), m_shadow);
}

void ZelBankCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    if (card.width() <= 0) return;
    paintShadow(p, card);

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.setClipPath(shape);
    const CardColors c = colors();
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, c.first);
    fill.setColorAt(0.5, c.middle);
    fill.setColorAt(1, c.last);
    p.fillPath(shape, fill);

    p.save();
    p.translate(card.topLeft());
    CardWavesPainter().paint(p, card.size());
    p.restore();

    // The face reads left to right in every language.
    p.setLayoutDirection(Qt::LeftToRight);
    const QRectF content = card.adjusted(20, 16, -20, -16);
    p.setPen(Qt::white);
    const QFont brand = Theme::font(TextRole::CardBrand);
    p.setFont(brand);
    drawLtr(p, QRectF(content.left(), content.top(), content.width() - 30, 28), QStringLiteral("Tovira"));
    paintCardGlyph(p, CardGlyph::Contactless, QRectF(content.right() - 26, content.top() + 1, 26, 26), Qt::white);
    paintCardChip(p, QPointF(content.left(), content.top() + 36));

    // From the bottom: the labels row, then the number line above it.
    const QFont label = Theme::font(TextRole::CardCaption);
    const QFont value = Theme::font(TextRole::Label);
    const double labelH = QFontMetricsF(label).height(), valueH = QFontMetricsF(value).height();
    const double rowTop = content.bottom() - labelH - valueH - 2;
    const auto column = [&](double left, double width, const QString& caption, const QString& text) {
        p.setFont(label);
        p.setPen(alpha(Qt::white, 0.7));
        drawLtr(p, QRectF(left, rowTop, width, labelH), caption);
        p.setFont(value);
        p.setPen(Qt::white);
        const QString shown = QFontMetricsF(value).elidedText(text, Qt::ElideRight, width);
        drawLtr(p, QRectF(left, rowTop + labelH + 2, width, valueH), shown);
    };
    const QString expiryCaption = AppLanguage::translate(Tk::bcard_expiry);
    const QString cvvCaption = QStringLiteral("CVV");
    const auto colWidth = [&](const QString& caption, const QString& text) {
        return std::max(QFontMetricsF(label).horizontalAdvance(caption),
                        QFontMetricsF(value).horizontalAdvance(text));
    };
    const double cvvW = colWidth(cvvCaption, cvvText()), expW = colWidth(expiryCaption, expiryText());
    const double gap = 18;
    const double holderW = std::max(0.0, content.width() - cvvW - expW - 2 * gap);
    column(content.left(), holderW, AppLanguage::translate(Tk::bcard_holder), holderText());
    column(content.left() + holderW + gap, expW, expiryCaption, expiryText());
    column(content.right() - cvvW, cvvW, cvvCaption, cvvText());

    QFont number = Theme::font(TextRole::CardNumber);
    const QString line = numberLine();
    const double needed = QFontMetricsF(number).horizontalAdvance(line);
    if (needed > content.width() && needed > 0) {
        // Shrunk to fit, spacing with it.
        const double k = content.width() / needed;
        const TextStyle& style = Theme::textStyle(TextRole::CardNumber);
        number = Theme::fitted(TextRole::CardNumber, style.px * k);
        number.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * k);
    }
    p.setFont(number);
    p.setPen(Qt::white);
    const double numberH = QFontMetricsF(number).height();
    drawLtr(p, QRectF(content.left(), rowTop - 10 - numberH, content.width() + 4, numberH), line);

    if (showsBadge()) {
        const QFont badgeFont = Theme::font(TextRole::Chip);
        p.setFont(badgeFont);
        const QString text = badgeText();
        const double tw = QFontMetricsF(badgeFont).horizontalAdvance(text);
        const double pillW = 10 + 14 + 5 + tw + 10, pillH = 24;
        // Beside the contactless sign, near the top-right corner.
        const QRectF pill(content.right() - 26 - 8 - pillW, content.top() + 2, pillW, pillH);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(std::lround(255 * 0.28))));
        p.drawRoundedRect(pill, pillH / 2, pillH / 2);
        paintCardGlyph(p, CardGlyph::EyeOff, QRectF(pill.left() + 10, pill.top() + 5, 14, 14), Qt::white);
        p.setPen(Qt::white);
        drawLtr(p, QRectF(pill.left() + 29, pill.top(), tw + 2, pillH), text);
    }

    paintVeil(p, card);
}

void ZelBankCard::paintVeil(QPainter& p, const QRectF& card) const {
    const Veil v = veil();
    if (v == Veil::None) return;
    p.save();
    p.setLayoutDirection(layoutDirection());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QColor pillFill, iconColor = Qt::white, border;
    CardGlyph icon = CardGlyph::Snowflake;
    QString title, detail;
    double radius = 16;
    switch (v) {
    case Veil::Frozen: {
        QLinearGradient g(card.topLeft(), card.bottomRight());
        g.setColorAt(0, alpha(QColor(0xFFE0F2FE), 0.55));
        g.setColorAt(1, alpha(QColor(0xFF7DD3FC), 0.35));
        p.fillRect(card, g);
        pillFill = alpha(QColor(0xFF0284C7), 0.92);
        title = AppLanguage::translate(Tk::bcard_frozen);
        break;
    }
    case Veil::Blocked:
        p.fillRect(card, QColor(0, 0, 0, int(std::lround(255 * 0.6))));
        pillFill = alpha(QColor(0xFF1F2937), 0.95);
        icon = CardGlyph::ShieldCross;
        iconColor = QColor(0xFFF87171);
        title = AppLanguage::translate(Tk::bcard_blocked);
        break;
    case Veil::Expired:
        p.fillRect(card, QColor(0, 0, 0, int(std::lround(255 * 0.5))));
        pillFill = alpha(QColor(0xFFDC2626), 0.9);
        icon = CardGlyph::Block;
        title = AppLanguage::translate(Tk::bcard_expired);
        detail = cardRemovalText(*m_face.removesIn);
        break;
    case Veil::Pending:
        p.fillRect(card, QColor(0, 0, 0, int(std::lround(255 * 0.38))));
        pillFill = alpha(Qt::white, 0.16);
        border = alpha(Qt::white, 0.3);
        icon = CardGlyph::Hourglass;
        radius = 18;
        title = AppLanguage::translate(Tk::bcard_on_way);
        detail = cardCountdown(*m_face.pendingLeft);
        break;
    case Veil::None:
        break;
    }
    const QFont titleFont = Theme::font(TextRole::Action);
    const double tw = QFontMetricsF(titleFont).horizontalAdvance(title);
    const double pillW = std::min(card.width() - 24, 14 + 18 + 8 + tw + 16), pillH = 36;
    const bool big = v == Veil::Pending;
    const QFont detailFont = big ? Theme::font(TextRole::CardCountdown) : Theme::font(TextRole::Small);
    const double detailH = detail.isEmpty() ? 0 : QFontMetricsF(detailFont).height() + 6;
    const double top = card.center().y() - (pillH + detailH) / 2;
    const QRectF pill(card.center().x() - pillW / 2, top, pillW, pillH);
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(pillFill);
    p.drawRoundedRect(pill, radius, radius);
    // Icon at the reading start, then the title.
    const QRectF iconBox(rtl ? pill.right() - 14 - 18 : pill.left() + 14, pill.center().y() - 9, 18, 18);
    paintCardGlyph(p, icon, iconBox, iconColor);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    const QRectF textBox = rtl ? QRectF(pill.left() + 8, pill.top(), pill.width() - 14 - 18 - 16, pillH)
                               : QRectF(iconBox.right() + 8, pill.top(), pill.width() - 14 - 18 - 16, pillH);
    const QString shown = QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, textBox.width());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
    if (!detail.isEmpty()) {
        p.setFont(detailFont);
        p.setPen(Qt::white);
        const QRectF box(card.left() + 8, pill.bottom() + 6, card.width() - 16, detailH - 6);
        // A countdown reads left to right; a removal sentence in the page's direction.
        if (big) p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, detail);
    }
    p.restore();
}
