#include "receipts/user_avatar.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <cmath>

#include "art/gaming_art.h"
#include "art/pharaoh_art.h"
#include "art/santa_art.h"
#include "art/zombie_art.h"
#include "core/remote_shop_api.h"
#include "modes/app_modes.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/network_images.h"

namespace {

constexpr QRgb kInitialColours[8] = {0x7C3AED, 0x0EA5E9, 0x10B981, 0xF97316,
                                     0xEC4899, 0x6366F1, 0xF59E0B, 0x14B8A6};

// The ornaments reach past the box (the Santa hat's tip, the headset's
// band): the front layer leaves this much room on each side.
constexpr double kFrontReach = 0.6;

class BadgeCircle : public QWidget {
public:
    BadgeCircle(UserAvatar::IconPaint icon, const QColor& colour, qreal size)
        : m_icon(std::move(icon)), m_colour(colour), m_size(size) {
        setObjectName(QStringLiteral("avatar_badge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int px = int(std::ceil(size));
        setFixedSize(px, px);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(0, 0, m_size, m_size);
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::surface());
        p.drawEllipse(disc);
        p.setBrush(m_colour);
        p.drawEllipse(disc.adjusted(2, 2, -2, -2));
        const qreal icon = 0.58 * m_size;
        const QRectF box((m_size - icon) / 2, (m_size - icon) / 2, icon, icon);
        if (m_icon) m_icon(p, box, Qt::white);
    }

private:
    UserAvatar::IconPaint m_icon;
    QColor m_colour;
    qreal m_size;
};

void paintDisc(QPainter& p, const QRectF& box, const QString& name) {
    const QColor c = UserAvatar::colourOf(name);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, c);
    g.setColorAt(1, ToviraTheme::lerp(c, Qt::white, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(box);
    QFont f = Theme::fitted(TextRole::Initial, std::round(0.42 * box.width()));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, UserAvatar::initialOf(name));
}

}  // namespace

// Badge and ornament: a click-through layer on the avatar's parent, so
// they may reach past the avatar's box without being clipped.
class UserAvatar::Front : public QWidget {
public:
    explicit Front(UserAvatar* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
        setObjectName(QStringLiteral("avatar_front"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QRectF box() const {
        const qreal reach = kFrontReach * m_owner->m_size;
        return QRectF(reach, reach, m_owner->m_size, m_owner->m_size);
    }

private:
    UserAvatar* m_owner;
};

// The ornament is drawn over the badge too: it is a child above it.
namespace {
class OrnamentLayer : public QWidget {
public:
    OrnamentLayer(std::function<const ArtPainter*()> which, std::function<QRectF()> box, QWidget* parent)
        : QWidget(parent), m_which(std::move(which)), m_box(std::move(box)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ArtPainter* painter = m_which();
        if (!painter) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = m_box();
        p.translate(b.topLeft());
        painter->paint(p, b.size());
    }

private:
    std::function<const ArtPainter*()> m_which;
    std::function<QRectF()> m_box;
};
}  // namespace

UserAvatar::UserAvatar(const QString& name, const QString& avatarKey, qreal size, QWidget* badge, bool modeDecor,
                       QWidget* parent)
    : View(parent),
      m_name(name),
      m_key(avatarKey),
      m_size(std::max<qreal>(0, size)),
      m_modeDecor(modeDecor),
      m_badge(badge) {
    setObjectName(QStringLiteral("user_avatar"));
    setFixedSize(sizeHint());
    if (m_badge || m_modeDecor) {
        m_front = new Front(this, parentWidget() ? parentWidget() : this);
        if (m_badge) m_badge->setParent(m_front);
        if (m_modeDecor) {
            auto* layer =
                new OrnamentLayer([this] { return ornament(); }, [this] { return m_front->box(); }, m_front);
            layer->setObjectName(QStringLiteral("avatar_ornament"));
            layer->raise();
        }
        if (m_badge) m_badge->show();
        placeFront();
    }
    requestPicture();
}

UserAvatar::~UserAvatar() {
    if (m_front && m_front->parent() != this) delete m_front;
}

QSize UserAvatar::sizeHint() const {
    const int px = int(std::ceil(m_size));
    return {px, px};
}

const ArtPainter* UserAvatar::ornament() const {
    if (!m_modeDecor) return nullptr;
    static const NemesPainter nemes;
    static const SlimeCrownPainter slime;
    static const HeadsetPainter headset;
    static const SantaHatPainter hat;
    if (PharaohMode::enabled().value()) return &nemes;
    if (ZombieMode::enabled().value()) return &slime;
    if (GamingMode::enabled().value()) return &headset;
    if (NewYear::enabled().value()) return &hat;
    return nullptr;
}

QString UserAvatar::initialOf(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

QColor UserAvatar::colourOf(const QString& name) {
    unsigned sum = 0;
    for (QChar c : name.trimmed()) sum += c.unicode();
    return QColor::fromRgb(kInitialColours[sum % 8]);
}

QWidget* UserAvatar::badgeIcon(Glyph icon, const QColor& colour, qreal size) {
    return badgeIcon([icon](QPainter& p, const QRectF& box, const QColor& c) { paintGlyph(p, icon, box, c); },
                     colour, size);
}

QWidget* UserAvatar::badgeIcon(IconPaint icon, const QColor& colour, qreal size) {
    return new BadgeCircle(std::move(icon), colour, size);
}

void UserAvatar::requestPicture() {
    const QString url = RemoteShopApi::avatarUrl(m_key);
    if (url.isEmpty()) return;
    const int width = int(std::lround(3 * m_size));
    NetworkImages& images = NetworkImages::shared();
    m_picture = images.cached(url, width);
    if (!m_picture.isNull() || images.failed(url)) return;
    images.load(url, width, this, [this](const QImage& image) {
        m_picture = image;
        update();
    });
}

void UserAvatar::refresh() {
    update();
    if (m_front) m_front->update();
    if (m_front)
        for (QWidget* w : m_front->findChildren<QWidget*>()) w->update();
}

void UserAvatar::placeFront() {
    if (!m_front) return;
    const int reach = int(std::ceil(kFrontReach * m_size));
    QWidget* host = m_front->parentWidget();
    const QPoint origin = host == this ? QPoint(0, 0) : pos();
    const int side = int(std::ceil(m_size)) + 2 * reach;
    m_front->setGeometry(origin.x() - reach, origin.y() - reach, side, side);
    for (QWidget* w : m_front->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == m_badge) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const QSize b = w->size();
            const int bottom = reach + int(std::ceil(m_size)) + kBadgeOut;
            const int left = rtl ? reach - kBadgeOut : reach + int(std::ceil(m_size)) + kBadgeOut - b.width();
            w->move(left, bottom - b.height());
        } else {
            w->setGeometry(m_front->rect());
            w->raise();
        }
    }
    m_front->setVisible(host == this || isVisible());
    m_front->raise();
}

bool UserAvatar::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutDirectionChange:
        placeFront();
        break;
    case QEvent::Hide:
        if (m_front && m_front->parentWidget() != this) m_front->hide();
        break;
    case QEvent::ParentChange:
        if (m_front) {
            m_front->setParent(parentWidget() ? parentWidget() : this);
            placeFront();
        }
        break;
    default:
        break;
    }
    return View::event(e);
}

void UserAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    if (m_picture.isNull()) {
        paintDisc(p, box, m_name);
        return;
    }
    QPainterPath circle;
    circle.addEllipse(box);
    p.setClipPath(circle);
    // Cover: scale to fill the square, crop what lies outside.
    const QSizeF img = m_picture.size();
    const qreal scale = std::max(box.width() / img.width(), box.height() / img.height());
    const QSizeF drawn = img * scale;
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    p.drawImage(target, m_picture);
}
