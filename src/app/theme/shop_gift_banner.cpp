#include "theme/shop_gift_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/flow_layout.h"

namespace {

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

// A gradient along the reading direction of `w`.
QLinearGradient alongReading(const QWidget* w, const QRectF& r) {
    const bool rtl = w->layoutDirection() == Qt::RightToLeft;
    return QLinearGradient(rtl ? r.topRight() : r.topLeft(), rtl ? r.topLeft() : r.topRight());
}

}  // namespace

class ShopGiftBanner::Tile : public QWidget {
public:
    explicit Tile(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }
    void setOffer(bool offer) {
        m_offer = offer;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r = rect();
        if (m_offer) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, amber());
            g.setColorAt(1, orange());
            p.setBrush(g);
        } else {
            p.setBrush(withAlpha(amber(), ToviraTheme::isDark() ? 0.20 : 0.14));
        }
        p.drawRoundedRect(r, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
        paintGlyph(p, Glyph::Gift, r.adjusted(12, 12, -12, -12), m_offer ? QColor(Qt::white) : amber());
    }

private:
    bool m_offer = false;
};

// White text on the amber-to-orange gradient.
class ShopGiftBanner::Capsule : public QLabel {
public:
    explicit Capsule(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("shop_gift_days"));
        setTextFormat(Qt::PlainText);
        setContentsMargins(Theme::margins(Space::Near, Space::Nudge));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            QLinearGradient g = alongReading(this, rect());
            g.setColorAt(0, amber());
            g.setColorAt(1, orange());
            p.setBrush(g);
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        QLabel::paintEvent(e);
    }
};

ShopGiftBanner::ShopGiftBanner(ShopGiftInfo info, QWidget* parent) : View(parent), m_info(info) {
    setObjectName(QStringLiteral("shop_gift_banner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::Wide));
    row->setSpacing(Theme::space(Space::Row));

    m_tile = new Tile(this);
    row->addWidget(m_tile, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(Theme::space(Space::Small));
    m_title = StartStyles::plainLabel(QStringLiteral("shop_gift_title"), this);
    Theme::text(m_title, TextRole::Action, ColorRole::Ink);
    m_title->setWordWrap(true);
    col->addWidget(m_title);

    m_offerRow = new QWidget(this);
    m_offerRow->setObjectName(QStringLiteral("shop_gift_offer"));
    auto* flow = new FlowLayout(m_offerRow, 6, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    m_hourglass = new QLabel(m_offerRow);
    flow->addWidget(m_hourglass);
    m_offerText = StartStyles::plainLabel(QStringLiteral("shop_gift_offer_text"), m_offerRow);
    Theme::text(m_offerText, TextRole::Chip, ColorRole::Ink);
    flow->addWidget(m_offerText);
    m_normal = StartStyles::plainLabel(QStringLiteral("shop_gift_normal"), m_offerRow);
    Theme::text(m_normal, TextRole::OldPrice, ColorRole::Muted);
    flow->addWidget(m_normal);
    m_days = new Capsule(m_offerRow);
    Theme::text(m_days, TextRole::Pill, ColorRole::OnBrand);
    flow->addWidget(m_days);
    col->addWidget(m_offerRow);

    m_bottom = StartStyles::plainLabel(QStringLiteral("shop_gift_bottom"), this);
    Theme::text(m_bottom, TextRole::Small, ColorRole::Muted);
    m_bottom->setWordWrap(true);
    col->addWidget(m_bottom);
    row->addLayout(col, 1);

    refresh();
}

void ShopGiftBanner::setInfo(ShopGiftInfo info) {
    m_info = info;
    refresh();
}

void ShopGiftBanner::refresh() {
    const QString amount = shopGiftNumber(m_info.giftIqd());
    const QString every = shopGiftNumber(m_info.every);
    m_offer = m_info.offerOn();

    m_title->setText(AppLanguage::translate(Tk::gift_title_n)
                         .replace(QStringLiteral("{n}"), every)
                         .replace(QStringLiteral("{amount}"), amount));

    m_offerRow->setVisible(m_offer);
    if (m_offer) {
        m_hourglass->setPixmap(glyphPixmap(Glyph::Hourglass, amber(), 16, devicePixelRatioF()));
        m_offerText->setText(AppLanguage::translate(Tk::gift_offer));

        const bool raised = m_info.normalIqd >= 1 && m_info.normalIqd < m_info.offerIqd;
        m_normal->setVisible(raised);
        if (raised) {
            m_normal->setText(shopGiftNumber(m_info.normalIqd));
        }

        const qint64 days = m_info.daysLeft();
        m_days->setText(
            days > 1
                ? AppLanguage::translate(Tk::gift_days_left).replace(QStringLiteral("{d}"), shopGiftNumber(days))
                : AppLanguage::translate(Tk::gift_last_day));
    }

    const QString bottom = m_info.left < 1
                               ? AppLanguage::translate(Tk::gift_default_n).replace(QStringLiteral("{n}"), every)
                               : AppLanguage::translate(Tk::gift_left_n)
                                     .replace(QStringLiteral("{left}"), shopGiftNumber(m_info.left));
    m_bottom->setText(QString(bottom).replace(QStringLiteral("{amount}"), amount));

    m_tile->setOffer(m_offer);
    update();
}

void ShopGiftBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_offer) {
        const QColor surface = ToviraTheme::surface();
        const QColor light = ToviraTheme::lerp(surface, amber(), ToviraTheme::isDark() ? 0.22 : 0.18);
        QLinearGradient g = alongReading(this, r);
        g.setColorAt(0, light);
        g.setColorAt(0.55, ToviraTheme::lerp(light, surface, 0.6));
        g.setColorAt(1, surface);
        p.setBrush(g);
        p.setPen(QPen(withAlpha(amber(), 0.45), 1.0));
    } else {
        p.setBrush(ToviraTheme::surface());
        p.setPen(QPen(ToviraTheme::border(), 1.0));
    }
    p.drawRoundedRect(r, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
}
