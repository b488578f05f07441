#include "receipts/activity_badges.h"

#include <QPainter>
#include <cmath>

#include "receipts/activity_icons.h"
#include "receipts/user_avatar.h"
#include "theme/motion.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

using namespace ActivityText;

namespace {

const QColor kGreen(0x059669);

// The tinted square tile of an entry without a person.
class KindTile : public QWidget {
public:
    KindTile(ActivityEntry entry, qreal size, QWidget* parent) : QWidget(parent), m_entry(std::move(entry)) {
        setObjectName(QStringLiteral("activity_tile"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_size = size;
        const int px = int(std::ceil(size));
        setFixedSize(px, px);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Look l = look(m_entry.kind, m_entry.status);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0.5, 0.5, m_size - 1, m_size - 1);
        const bool dark = ToviraTheme::isDark();
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, Motion::withOpacity(l.colour, dark ? 0.32 : 0.18));
        g.setColorAt(1, Motion::withOpacity(l.colour, dark ? 0.14 : 0.07));
        const qreal radius = 0.34 * m_size;
        p.setBrush(g);
        p.setPen(QPen(Motion::withOpacity(l.colour, 0.16), 1));
        p.drawRoundedRect(box, radius, radius);
        const qreal icon = m_size / 2;
        paintActivityIcon(p, l.icon, QRectF((m_size - icon) / 2, (m_size - icon) / 2, icon, icon), l.colour);
    }

private:
    ActivityEntry m_entry;
    qreal m_size;
};

}  // namespace

QColor activityAmountColour(int sign) {
    if (sign > 0) return kGreen;
    if (sign < 0) return ToviraTheme::ink();
    return ToviraTheme::muted();
}

QWidget* activityLeading(const ActivityEntry& entry, qreal size, QWidget* parent) {
    const QString kind = entry.kind;
    const QString name = entry.name;
    const bool person = kind == u"sent" || kind == u"received" || kind == u"gift_sent";
    if (person && !name.isEmpty()) {
        const Look l = look(kind, entry.status);
        const ActivityIcon icon = l.icon;
        QWidget* badge = UserAvatar::badgeIcon(
            [icon](QPainter& p, const QRectF& box, const QColor& c) { paintActivityIcon(p, icon, box, c); },
            l.colour, 0.45 * size);
        return new UserAvatar(name, entry.avatar, size, badge, false, parent);
    }
    return new KindTile(entry, size, parent);
}

// ---- the capsule

ActivityPill::ActivityPill(const QString& text, const QColor& colour, bool large, QWidget* parent)
    : QWidget(parent), m_text(text), m_colour(colour), m_large(large) {
    setObjectName(QStringLiteral("activity_pill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivityPill::setLook(const QString& text, const QColor& colour) {
    m_text = text;
    m_colour = colour;
    updateGeometry();
    update();
}

QFont ActivityPill::font() const { return Theme::font(m_large ? TextRole::LabelStrong : TextRole::PillSmall); }

QSize ActivityPill::sizeHint() const {
    const QFontMetrics fm(font());
    const int padX = m_large ? 12 : 7;
    const int padY = m_large ? 5 : 2;
    return {fm.horizontalAdvance(m_text) + 2 * padX + 1, fm.height() + 2 * padY};
}

QSize ActivityPill::minimumSizeHint() const { return {sizeHint().height() * 2, sizeHint().height()}; }

void ActivityPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    p.setBrush(Motion::withOpacity(m_colour, 0.13));
    p.setPen(QPen(Motion::withOpacity(m_colour, 0.25), 1));
    p.drawRoundedRect(r, radius, radius);
    p.setFont(font());
    p.setPen(m_colour);
    p.setLayoutDirection(layoutDirection());
    const int padX = m_large ? 12 : 7;
    const QRect text = rect().adjusted(padX, 0, -padX, 0);
    p.drawText(text, Qt::AlignCenter, QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, text.width()));
}

// ---- the row
