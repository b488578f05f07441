#include "home/brand_page.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "home/catalog_card.h"
#include "home/catalog_data.h"
#include "home/catalog_grid.h"
#include "modes/app_modes.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/snow_cap.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace {

qint64 seedOf(const Json& p) {
    const Json& id = JsonRead::at(p, "id");
    const QString text = id.is_null() ? JsonRead::textOr(p, "name") : JsonRead::text(id);
    return qint64(qHash(text) % 1024);
}

// The header card: logo, title, chips and lowest price.
class BrandHeader : public RoundCard {
public:
    BrandHeader(const BrandPage* page, QString title, QString logo)
        : RoundCard(24), m_page(page), m_title(std::move(title)) {
        setObjectName(QStringLiteral("brand_header"));
        setMinimumHeight(124);
        m_logo = new CatalogPicture(this, std::move(logo), QString());
    }
    // Its wrappers size themselves by these, not by the minimum height.
    QSize sizeHint() const override { return {400, 124}; }
    QSize minimumSizeHint() const override { return {0, 124}; }

protected:
    void paintEvent(QPaintEvent* e) override {
        RoundCard::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF logo(rtl ? r.right() - 16 - 86 : r.left() + 16, r.top() + (r.height() - 86) / 2, 86, 86);
        QPainterPath clip;
        clip.addRoundedRect(logo, Theme::radius(Radius::Frame), Theme::radius(Radius::Frame));
        p.save();
        p.setClipPath(clip);
        p.fillRect(logo, ToviraTheme::surfaceHigh());
        m_logo->paint(p, logo);
        p.restore();
        const qreal x0 = rtl ? r.left() + 16 : logo.right() + 14;
        const qreal w = r.width() - 86 - 46;
        const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
        const QFont tf = Theme::font(TextRole::HeaderName);
        p.setFont(tf);
        p.setPen(ToviraTheme::ink());
        p.drawText(QRectF(x0, r.top() + 14, w, 24), side | Qt::AlignVCenter,
                   QFontMetricsF(tf).elidedText(m_title, Qt::ElideRight, w));
        // Chips: category, number of variants, stock; then the type badge.
        const int stock = m_page->totalStock();
        struct ChipSpec {
            Glyph glyph;
            QString label;
            QColor color;
        };
        const QList<ChipSpec> chips = {
            {Glyph::Inbox, m_page->categoryText(), ToviraTheme::muted()},
            {Glyph::Copy, QString::number(m_page->variants().size()), ToviraTheme::muted()},
            stock < 1 ? ChipSpec{Glyph::Close, AppLanguage::translate(Tk::out_of_stock), QColor(0xEF4444)}
                      : ChipSpec{Glyph::Check, AppLanguage::translate(Tk::card_available), QColor(0x059669)},
        };
        const QFont cf = Theme::font(TextRole::Category);
        const QFontMetricsF cm(cf);
        qreal x = 0, y = r.top() + 44;
        for (const ChipSpec& c : chips) {
            const qreal cw = 9 + 13 + 4 + cm.horizontalAdvance(c.label) + 9;
            if (x + cw > w && x > 0) {
                x = 0;
                y += 28;
            }
            const QRectF box(rtl ? x0 + w - x - cw : x0 + x, y, cw, 22);
            QColor bg = c.color;
            bg.setAlphaF(0.10);
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawRoundedRect(box, Theme::radius(Radius::Badge), Theme::radius(Radius::Badge));
            paintGlyph(p, c.glyph, QRectF(box.left() + 9, box.top() + 4.5, 13, 13), c.color);
            p.setFont(cf);
            p.setPen(c.color);
            p.drawText(box.adjusted(26, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, c.label);
            x += cw + 6;
        }
        const int bundles = CatalogData::bundlesIn(m_page->variants());
        const int total = int(m_page->variants().size());
        const qreal bw = CardTypeBadge::width(p, bundles, total);
        if (x + bw > w && x > 0) {
            x = 0;
            y += 28;
        }
        CardTypeBadge::paint(p, {rtl ? x0 + w - x - bw : x0 + x, y + 2}, bundles, total);
        p.setFont(Theme::font(TextRole::TotalValue));
        p.setPen(ToviraTheme::purple());
        p.drawText(
            QRectF(x0, y + 28, w, 26), side | Qt::AlignVCenter,
            QStringLiteral("\u2066") + CurrencyService::format(m_page->lowestPrice()) + QStringLiteral("\u2069"));
        setMinimumHeight(int(y + 28 + 26 + 14 - r.top()));
    }

private:
    const BrandPage* m_page;
    QString m_title;
    CatalogPicture* m_logo;
};

}  // namespace

// ---- tile

BrandTile::BrandTile(Json product, QString logoUrl, QWidget* parent)
    : QWidget(parent), m_product(std::move(product)) {
    setObjectName(QStringLiteral("brand_tile"));
    m_picture = new CatalogPicture(this, std::move(logoUrl), QString());
    setAccessibleName(JsonRead::textOr(m_product, "name"));
}

bool BrandTile::soldOut() const { return CatalogData::stockOf(m_product) < 1; }

int BrandTile::rank() const { return CatalogData::numericRank(m_product); }

void BrandTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const bool bundle = JsonRead::isTrue(m_product, "needs_number");
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const CatalogTap::State tap = CatalogTap::of(this);
    QColor border = bundle ? ToviraTheme::bundleBorder() : ToviraTheme::border();
    if (tap.hover) border = ToviraTheme::purple();
    if (tap.focus) border = ToviraTheme::focusRing();
    p.setPen(QPen(border, tap.focus ? 2 : 1));
    p.setBrush(bundle ? ToviraTheme::bundleSurface() : ToviraTheme::surface());
    p.drawRoundedRect(r, Theme::radius(Radius::Panel), Theme::radius(Radius::Panel));
    const QRectF in = r.adjusted(12, 12, -12, -12);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;

    const QFont nf = Theme::font(TextRole::TileName);
    const qreal lineH = QFontMetricsF(nf).height() * 1.3;
    const qreal bottomH = lineH * 2 + 30 + 4 + 18 + 8;
    const QRectF pic(in.left(), in.top(), in.width(), qMax(20.0, in.height() - bottomH));
    QPainterPath clip;
    clip.addRoundedRect(pic, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    p.save();
    p.setClipPath(clip);
    p.fillRect(pic, ToviraTheme::surfaceHigh());
    m_picture->paint(p, pic);
    p.restore();
    if (rank() >= 1) {
        const QFont rf = Theme::font(TextRole::Category);
        const QString text = AppLanguage::translate(Tk::top_badge) + QLatin1Char(' ') + QString::number(rank());
        const qreal w = QFontMetricsF(rf).horizontalAdvance(text) + 14;
        const QRectF lb(rtl ? pic.right() - 6 - w : pic.left() + 6, pic.top() + 6, w, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF59E0B));
        p.drawRoundedRect(lb, Theme::radius(Radius::Chip), Theme::radius(Radius::Chip));
        p.setFont(rf);
        p.setPen(Qt::white);
        p.drawText(lb, Qt::AlignCenter, text);
    }
    qreal y = pic.bottom() + 6;
    p.setFont(nf);
    p.setPen(ToviraTheme::ink());
    p.drawText(
        QRectF(in.left(), y, in.width(), lineH * 2), Qt::TextWordWrap | side,
        QFontMetricsF(nf).elidedText(JsonRead::textOr(m_product, "name"), Qt::ElideRight, in.width() * 2 - 8));
    y += lineH * 2;
    const QRectF circle(rtl ? in.left() : in.right() - 30, y, 30, 30);
    p.setFont(Theme::font(TextRole::Heading));
    p.setPen(ToviraTheme::purple());
    p.drawText(QRectF(rtl ? circle.right() + 4 : in.left(), y, in.width() - 34, 30), side | Qt::AlignVCenter,
               QStringLiteral("\u2066") +
                   CurrencyService::format(CatalogData::priceFrom(JsonRead::at(m_product, "price"))) +
                   QStringLiteral("\u2069"));
    p.setPen(Qt::NoPen);
    p.setBrush(soldOut() ? ToviraTheme::surfaceHigh() : ToviraTheme::purple());
    p.drawEllipse(circle);
    paintGlyph(p, soldOut() ? Glyph::Minus : Glyph::Plus, circle.adjusted(8, 8, -8, -8),
               soldOut() ? ToviraTheme::muted() : QColor(Qt::white));
    y += 34;
    p.setFont(Theme::font(TextRole::Category));
    p.setPen(soldOut() ? QColor(0xEF4444) : QColor(0x059669));
    const QString stock = AppLanguage::translate(soldOut() ? Tk::out_of_stock : Tk::card_available);
    p.drawText(QRectF(in.left(), y, in.width(), 18), side | Qt::AlignVCenter, stock);
    const qreal bw = CardTypeBadge::width(p, bundle ? 1 : 0, 1);
    CardTypeBadge::paint(p, {rtl ? in.left() : in.right() - bw, y}, bundle ? 1 : 0, 1);
}

// ---- page

TitledPage::Look BrandPage::look() {
    TitledPage::Look look;
    look.titlePx = 18;
    look.titleWeight = 700;
    look.titleElides = true;
    look.bar = {12, 8, 16, 0};
    // The style's usual gap between the bar and the tiles.
    look.body = {0, 6, 0, 0};
    look.stretchBelow = false;
    return look;
}

BrandPage::BrandPage(QString title, QString category, QList<Json> variants, Callbacks callbacks, QWidget* parent)
    : TitledPage(title, look(), parent),
      m_title(std::move(title)),
      m_category(std::move(category)),
      m_variants(std::move(variants)),
      m_cb(std::move(callbacks)) {
    setObjectName(QStringLiteral("brand_page"));
    m_bodyLay = body();
    rebuild();
    refresh();
}

QString BrandPage::categoryText() const {
    const QString key = QStringLiteral("svc_") + m_category.toLower();
    const QString t = AppLanguage::translate(key);
    return t == key ? m_category : t;
}

Json BrandPage::representative() const {
    for (const Json& v : m_variants)
        if (CatalogData::stockOf(v) > 0) return v;
    return m_variants.isEmpty() ? Json::object() : m_variants.front();
}

int BrandPage::totalStock() const {
    qint64 sum = 0;
    for (const Json& v : m_variants) sum += CatalogData::stockOf(v);
    return int(qMin<qint64>(sum, std::numeric_limits<int>::max()));
}

double BrandPage::lowestPrice() const {
    if (m_variants.isEmpty()) return 0;
    double low = CatalogData::priceFrom(JsonRead::at(m_variants.front(), "price"));
    for (const Json& v : m_variants) low = qMin(low, CatalogData::priceFrom(JsonRead::at(v, "price")));
    return low;
}

void BrandPage::rebuild() {
    if (m_body) {
        // Never from a tile's own event: a rebuild follows a reload's wait.
        m_bodyLay->removeWidget(m_body);
        delete m_body;
    }
    const bool snow = NewYear::enabled().value();
    m_body = new QWidget;
    auto* lay = new QVBoxLayout(m_body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* headWrap = new QWidget;
    auto* hl = new QVBoxLayout(headWrap);
    hl->setContentsMargins(Theme::space(Space::Large), snow ? Theme::space(Space::Page) : Theme::space(Space::Gap),
                           Theme::space(Space::Large), Theme::space(Space::Small));
    const QString logo = m_cb.logoFor ? m_cb.logoFor(representative()) : QString();
    hl->addWidget(new FadeInUp(new SnowCap(new BrandHeader(this, m_title, logo), 24, 14, 12, true), 0));
    lay->addWidget(headWrap);
    QPointer<BrandPage> self(this);
    const QList<Json> variants = m_variants;
    auto build = [self, variants](int i) -> QWidget* {
        if (!self) return nullptr;
        const Json v = variants[i];
        auto* tile = new BrandTile(v, self->m_cb.logoFor ? self->m_cb.logoFor(v) : QString());
        auto* press = CatalogTap::wrap(
            tile,
            [self, v] {
                if (self) self->openAndRefresh(v);
            },
            QStringLiteral("brand_tile_press"));
        return new FadeInUp(new SnowCap(press, 20, 14, seedOf(v), true), i);
    };
    auto* grid = new CatalogGrid(int(variants.size()), build, kCellRatio, 2);
    grid->setGaps(snow ? 20 : 12, snow ? 20 : 10, 24);
    lay->addWidget(grid);
    lay->addStretch(1);
    m_bodyLay->addWidget(m_body);
}

QCoro::Task<> BrandPage::openAndRefresh(Json variant) {
    QPointer<BrandPage> self(this);
    if (m_cb.openDetails) co_await m_cb.openDetails(variant);
    if (!self) co_return;
    co_await self->refreshVariants();
}

QCoro::Task<> BrandPage::refreshVariants() {
    if (m_busy || !m_cb.reload) co_return;
    m_busy = true;
    QPointer<BrandPage> self(this);
    const Reloaded got = co_await m_cb.reload();
    if (!self) co_return;
    self->m_busy = false;
    if (got.ok && got.variants && !got.variants->isEmpty()) {
        self->m_variants = *got.variants;
        self->rebuild();
    }
}
