#include "home/catalog_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/services_config.h"
#include "core/text_keys.h"
#include "home/brand_page.h"
#include "home/catalog_card.h"
#include "home/home_icons.h"
#include "home/home_state.h"
#include "home/main_shell.h"
#include "home/product_details.h"
#include "modes/app_modes.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/shimmer.h"
#include "theme/snow_cap.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"

namespace {

CatalogView::HistoryOpener& historyOpener() {
    static CatalogView::HistoryOpener opener;
    return opener;
}

}  // namespace

// ---- best-sellers chip

BestSellersChip::BestSellersChip(QWidget* parent) : QWidget(parent), m_anim(new Animation(kChangeMs, this)) {
    setFixedHeight(40);
    connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BestSellersChip::setOn(bool on, bool animate) {
    if (on == m_on) return;
    m_on = on;
    if (animate) m_anim->animateTo(on ? 1.0 : 0.0);
    else m_anim->jumpTo(on ? 1.0 : 0.0);
    update();
}

double BestSellersChip::look() const { return m_anim->value(); }

void BestSellersChip::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize BestSellersChip::sizeHint() const {
    return {int(14 + 18 + 6 + QFontMetricsF(Theme::font(TextRole::Label)).horizontalAdvance(m_text) + 16), 40};
}

void BestSellersChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = look();
    const CatalogTap::State tap = CatalogTap::of(this);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor border = ToviraTheme::lerp(ToviraTheme::border(), ToviraTheme::purple(), t);
    if (tap.hover) border = ToviraTheme::purple();
    if (tap.focus) border = ToviraTheme::focusRing();
    p.setPen(QPen(border, tap.focus ? 2 : 1));
    p.setBrush(ToviraTheme::lerp(ToviraTheme::surface(), ToviraTheme::purple(), t));
    p.drawRoundedRect(r, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF sign(rtl ? r.right() - 14 - 18 : r.left() + 14, r.center().y() - 9, 18, 18);
    paintHomeIcon(p, HomeIcon::Trophy, sign, ToviraTheme::lerp(QColor(0xF59E0B), Qt::white, t));
    const QFont f = Theme::font(TextRole::Label);
    p.setFont(f);
    p.setPen(ToviraTheme::lerp(ToviraTheme::ink(), Qt::white, t));
    const QRectF text = rtl ? QRectF(r.left() + 10, r.top(), sign.left() - 6 - r.left() - 10, r.height())
                            : QRectF(sign.right() + 6, r.top(), r.right() - 10 - sign.right() - 6, r.height());
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
               QFontMetricsF(f).elidedText(m_text, Qt::ElideRight, text.width()));
}

// ---- the view

CatalogView::CatalogView(HomeState* home, QWidget* parent)
    : View(parent),
      m_home(home),
      m_selectedCategory(home->category().value_or(QStringLiteral("all"))),
      m_model(new CatalogModel(m_selectedCategory, home->bestOnly(), this)),
      m_loads(new CatalogLoadModel(m_selectedCategory, CatalogSource::remote(), this)) {
    setObjectName(QStringLiteral("home_catalog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("catalog_body"));
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    buildHeader(lay);
    m_contentLay = new QVBoxLayout;
    m_contentLay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(m_contentLay, 1);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll);
    connect(m_model, &CatalogModel::groupsChanged, this, &CatalogView::showContent);
    connect(m_loads, &CatalogLoadModel::changed, this, &CatalogView::onLoadsChanged);
    showContent();
    refresh();
}

void CatalogView::setHistoryOpener(HistoryOpener opener) { historyOpener() = std::move(opener); }

void CatalogView::buildHeader(QVBoxLayout* lay) {
    auto* head = new QWidget;
    auto* hl = new QVBoxLayout(head);
    hl->setContentsMargins(Theme::margins(Space::Large, Space::Row, Space::Large, Space::Tight));
    hl->setSpacing(Theme::space(Space::Medium));

    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("catalog_locked_banner"));
    Theme::textColor(m_banner, ColorRole::Caution);
    m_banner->setWordWrap(true);
    hl->addWidget(m_banner);

    auto* top = new QHBoxLayout;
    m_lead = new QPushButton;
    m_lead->setObjectName(QStringLiteral("catalog_lead"));
    m_lead->setFixedSize(42, 42);
    connect(m_lead, &QPushButton::clicked, this, [this] {
        Navigator* nav = Navigator::of(this);
        if (nav && nav->canPop() && nav->currentWidget() && nav->currentWidget()->isAncestorOf(this)) nav->pop();
        else MainShell::openDrawer();
    });
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("catalog_title"));
    Theme::text(m_title, TextRole::BarTitle);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_history = new QPushButton;
    m_history->setObjectName(QStringLiteral("catalog_history"));
    m_history->setFixedSize(42, 42);
    connect(m_history, &QPushButton::clicked, this, [this] {
        Navigator* nav = Navigator::of(this);
        if (!nav || !historyOpener()) return;
        if (QWidget* page = historyOpener()(m_selectedCategory)) nav->push(page);
    });
    top->addWidget(m_lead);
    top->addWidget(m_title, 1);
    top->addWidget(m_history);
    hl->addLayout(top);

    auto* chips = new QHBoxLayout;
    m_balanceChip = new QPushButton;
    m_balanceChip->setObjectName(QStringLiteral("catalog_balance"));
    m_balanceChip->setMinimumHeight(40);
    connect(m_balanceChip, &QPushButton::clicked, this, [this] { m_home->toggleBalance(); });
    m_bestChip = new BestSellersChip;
    m_bestChip->setObjectName(QStringLiteral("catalog_best"));
    m_bestChip->setOn(m_model->bestOnly(), false);
    chips->addWidget(m_balanceChip, 1);
    chips->addWidget(CatalogTap::wrap(
        m_bestChip, [this] { setBestOnly(!m_model->bestOnly()); }, QStringLiteral("catalog_best_press")));
    hl->addLayout(chips);

    auto* search = new QHBoxLayout;
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("catalog_search"));
    m_searchField->setClearButtonEnabled(false);
    m_searchField->setMinimumHeight(42);
    connect(m_searchField, &QLineEdit::textEdited, this, &CatalogView::onSearchEdited);
    m_clear = new QPushButton;
    m_clear->setObjectName(QStringLiteral("catalog_search_clear"));
    m_clear->setFixedSize(36, 36);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_searchField->clear();
        onSearchEdited({});
    });
    search->addWidget(m_searchField, 1);
    search->addWidget(m_clear);
    hl->addLayout(search);
    lay->addWidget(head);
}

QString CatalogView::title() const {
    if (m_selectedCategory == QLatin1String("all")) return AppLanguage::translate(Tk::all_cards);
    const QString key = QStringLiteral("svc_") + m_selectedCategory;
    const QString t = AppLanguage::translate(key);
    return t == key ? CatalogData::categoryLabel(m_selectedCategory) : t;
}

void CatalogView::updateLead() {
    // Back is for a catalog that was pushed: its route lies above another,
    // whatever covers it now. On its way out it keeps what it showed.
    Navigator* nav = Navigator::of(this);
    const std::optional<int> route = nav ? nav->routeIndexOf(this) : std::nullopt;
    if (nav && !route) return;
    const bool canBack = route.value_or(0) > 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal dpr = devicePixelRatioF();
    m_lead->setIcon(canBack ? QIcon(glyphPixmap(Glyph::Back, ToviraTheme::ink(), 22, dpr, rtl))
                            : homeIcon(HomeIcon::Menu, ToviraTheme::ink(), 22, dpr));
    m_lead->setIconSize(QSize(22, 22));
    m_lead->setProperty("back", canBack);
    m_lead->setAccessibleName(canBack ? AppLanguage::translate(Tk::cancel) : QStringLiteral("menu"));
}

void CatalogView::showEvent(QShowEvent* e) {
    View::showEvent(e);
    updateLead();
    if (m_routes) return;
    if (Navigator* nav = Navigator::of(this))
        m_routes = connect(nav, &Navigator::routesChanged, this, [this] { updateLead(); });
}

void CatalogView::refresh() {
    const QString lockKey = QStringLiteral("svc_") + m_selectedCategory;
    const bool locked = ServicesConfig::isLocked(lockKey);
    m_banner->setVisible(locked);
    if (locked) {
        const QString note = ServicesConfig::note(lockKey);
        m_banner->setText(QStringLiteral("\u26A0 ") +
                          (note.isEmpty() ? AppLanguage::translate(Tk::svc_locked_banner) : note));
        m_banner->setStyleSheet(
            QStringLiteral("background:#FEF3C7;border:1px solid #F59E0B;"
                           "border-radius:12px;padding:10px;"));
    }
    updateLead();
    const QColor ink = ToviraTheme::ink();
    const qreal dpr = devicePixelRatioF();
    m_title->setText(title());
    m_history->setIcon(QIcon(glyphPixmap(Glyph::Schedule, ink, 22, dpr)));
    m_history->setIconSize(QSize(22, 22));
    m_history->setToolTip(AppLanguage::translate(Tk::purchase_history));
    const QString amount =
        m_home->balanceHidden() ? QStringLiteral("••••••") : CurrencyService::format(m_home->balance());
    m_balanceChip->setText(QStringLiteral("\u2066") + amount + QStringLiteral("\u2069"));
    m_balanceChip->setIcon(homeIcon(m_home->balanceHidden() ? HomeIcon::EyeOff : HomeIcon::Eye, ink, 18, dpr));
    m_balanceChip->setIconSize(QSize(18, 18));
    m_balanceChip->setProperty("hidden_balance", m_home->balanceHidden());
    m_bestChip->setText(AppLanguage::translate(Tk::best_sellers));
    m_searchField->setPlaceholderText(AppLanguage::translate(Tk::search_cards));
    m_clear->setIcon(QIcon(glyphPixmap(Glyph::Close, ToviraTheme::muted(), 16, dpr)));
    m_clear->setIconSize(QSize(16, 16));
    m_clear->setToolTip(AppLanguage::translate(Tk::cancel));
    m_clear->setVisible(!m_model->search().isEmpty());
    View::refresh();
}

void CatalogView::onSearchEdited(const QString& text) {
    m_model->setSearch(text);
    m_clear->setVisible(!m_model->search().isEmpty());
}

void CatalogView::setBestOnly(bool on) {
    if (!m_model->setBestOnly(on)) return;
    m_bestChip->setOn(on);
}

QString CatalogView::resolveImageUrl(const QString& url, const QString& category) const {
    return m_loads->pictureAddress(url, category);
}

void CatalogView::startLoad() { m_loads->load(); }

void CatalogView::onLoadsChanged() {
    const std::optional<CatalogAnswer>& answer = m_loads->answer();
    // Shown through the model's signal once the load has ended.
    if (!answer) showContent();
    else m_model->setProducts(answer->outcome == CatalogAnswer::Loaded ? answer->products : nullptr);
}

QList<ProductGroup> CatalogView::groups() const {
    const std::optional<CatalogAnswer>& answer = m_loads->answer();
    if (!answer || answer->outcome != CatalogAnswer::Loaded) return {};
    return m_model->groups();
}

QWidget* CatalogView::buildErrorState(const CatalogAnswer& failure) {
    const bool offline = failure.outcome == CatalogAnswer::Offline;
    auto* box = new QWidget;
    box->setObjectName(offline ? QStringLiteral("catalog_offline") : QStringLiteral("catalog_failed"));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(Theme::margins(Space::Section, Space::Vast));
    lay->setSpacing(Theme::space(Space::Row));
    auto* state =
        new EmptyState(offline ? Glyph::Wifi : Glyph::ErrorOutline,
                       AppLanguage::translate(offline ? Tk::no_internet_connection : Tk::could_not_load_products),
                       offline ? AppLanguage::translate(Tk::no_internet_connection_detail) : QString());
    lay->addWidget(state);
    auto* retry = new QPushButton(AppLanguage::translate(Tk::try_again));
    retry->setObjectName(QStringLiteral("catalog_retry"));
    retry->setMinimumHeight(44);
    connect(retry, &QPushButton::clicked, this, [this] { startLoad(); });
    lay->addWidget(retry, 0, Qt::AlignHCenter);
    lay->addStretch(1);
    return box;
}

void CatalogView::showContent() {
    const std::optional<CatalogAnswer>& answer = m_loads->answer();
    const bool loaded = answer && answer->outcome == CatalogAnswer::Loaded;
    m_shown = loaded ? groups() : QList<ProductGroup>{};
    const bool snow = NewYear::enabled().value();
    // A grid on screen stays: a filter or a new answer updates its cells.
    if (loaded && !m_shown.isEmpty() && m_grid) {
        m_grid->setGaps(snow ? 20 : 12, snow ? 24 : 16, 24);
        m_grid->reset(int(m_shown.size()));
        return;
    }
    if (m_content) {
        m_contentLay->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
        m_grid = nullptr;
    }
    if (!answer) {
        auto* wrap = new QWidget;
        wrap->setObjectName(QStringLiteral("catalog_loading"));
        auto* l = new QVBoxLayout(wrap);
        l->setContentsMargins(Theme::margins(Space::Large, Space::Large, Space::Large, Space::Section));
        l->addWidget(new ShimmerGrid);
        m_content = wrap;
    } else if (!loaded) {
        m_content = buildErrorState(*answer);
    } else if (m_shown.isEmpty()) {
        const TextKey key = !m_model->search().isEmpty() ? Tk::no_search_results
                            : m_model->bestOnly()        ? Tk::no_best_sellers
                                                         : Tk::no_products_available;
        auto* state = new EmptyState(Glyph::Inbox, AppLanguage::translate(key));
        state->setObjectName(QStringLiteral("catalog_empty"));
        m_content = state;
    } else {
        m_grid = new CatalogGrid(
            int(m_shown.size()), [this](int i) { return buildCell(i); },
            [this](QWidget* cell, int i) { updateCell(cell, i); }, kCellRatio, 0);
        m_grid->setGaps(snow ? 20 : 12, snow ? 24 : 16, 24);
        m_content = m_grid;
    }
    m_contentLay->addWidget(m_content);
    m_content->show();
}

// A cell is the card in its press wrapper under its snow cap, whose seed
// follows the cell's place in the grid.
QWidget* CatalogView::buildCell(int index) {
    const ProductGroup& g = m_shown[index];
    const CatalogProduct& rep = g.representative();
    auto* card = new CatalogCard(g, resolveImageUrl(rep.imageUrl, rep.category), m_model->bestOnly());
    QPointer<CatalogCard> tapped(card);
    auto* press = CatalogTap::wrap(
        card,
        [this, tapped] {
            if (tapped) showProductGroupDetails(tapped->group());
        },
        QStringLiteral("catalog_card_press"));
    return new SnowCap(press, 18, 14, index + 40, true);
}

void CatalogView::updateCell(QWidget* cell, int index) {
    auto* card = cell->findChild<CatalogCard*>();
    if (!card) return;
    const ProductGroup& g = m_shown[index];
    if (!card->group().sameAs(g) || card->bestOnly() != m_model->bestOnly()) {
        const CatalogProduct& rep = g.representative();
        card->setGroup(g, resolveImageUrl(rep.imageUrl, rep.category), m_model->bestOnly());
    }
    if (QWidget* press = card->parentWidget()) {
        press->setAccessibleName(card->accessibleName());
        press->setToolTip(card->toolTip());
    }
}

QCoro::Task<CatalogLoadModel::BrandVariants> CatalogView::reloadBrandVariants(QString title) {
    QPointer<CatalogView> self(this);
    QCoro::Task<CatalogLoadModel::BrandVariants> reload = m_loads->brandVariants(std::move(title));
    CatalogLoadModel::BrandVariants result = co_await std::move(reload);
    if (std::holds_alternative<CatalogAnswer>(result) || self) co_return result;
    co_return std::optional<QList<Json>>{};
}

QCoro::Task<> CatalogView::showProductDetails(Json product) {
    QPointer<CatalogView> self(this);
    return ::showProductDetails(m_home, std::move(product), [self] {
        if (self) self->startLoad();
    });
}

void CatalogView::showProductGroupDetails(const ProductGroup& group) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    const QString groupCategory = group.representative().category;
    QPointer<CatalogView> self(this);
    BrandPage::Callbacks cb;
    cb.logoFor = [self, groupCategory](const Json& v) {
        if (!self) return QString();
        return self->resolveImageUrl(JsonRead::textOr(v, "image_url"),
                                     JsonRead::textOr(v, "category", groupCategory));
    };
    cb.openDetails = [self](const Json& v) -> QCoro::Task<> {
        if (self) co_await self->showProductDetails(v);
    };
    const QString title = group.title;
    cb.reload = [self, title]() -> QCoro::Task<BrandPage::Reloaded> {
        if (!self) co_return BrandPage::Reloaded{};
        auto result = co_await self->reloadBrandVariants(title);
        if (auto* list = std::get_if<std::optional<QList<Json>>>(&result))
            co_return BrandPage::Reloaded{*list, true};
        co_return BrandPage::Reloaded{std::nullopt, false};
    };
    nav->push(new BrandPage(group.title, groupCategory, group.variantMaps(), std::move(cb)));
}
