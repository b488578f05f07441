#include "home/home_services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/services_config.h"
#include "core/text_keys.h"
#include "home/home_icons.h"
#include "home/home_state.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"
#include "wallet/card_top_up_screen.h"
#include "wallet/deposit_screen.h"
#include "wallet/gift_screen.h"
#include "wallet/invoices_screen.h"
#include "wallet/merchant_find_screen.h"
#include "wallet/payout_screen.h"
#include "wallet/request_money_screen.h"
#include "wallet/savings_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/voucher_screen.h"

namespace {

struct Tile {
    const char* key;
    Glyph icon;
    QRgb colour;  // 0, 1, 2: the palette's accent, primary, second accent
};

const Tile kTiles[] = {
    {"svc_internet", Glyph::Wifi, 0},
    {"svc_online", Glyph::Inbox, 1},
    {"svc_mobile", Glyph::SimCard, 2},
    {"svc_esim", Glyph::SimCard, 0xFF0891B2},
    {"svc_send", Glyph::Send, 0xFFF97316},
    {"svc_merchant", Glyph::Wallet, 0xFF0F766E},
    {"svc_request", Glyph::SwapVert, 0xFF0EA5E9},
    {"svc_deposit", Glyph::Wallet, 0xFF059669},
    {"svc_saving", Glyph::Savings, 0xFFEC4899},
    {"svc_redeem", Glyph::Percent, 0xFFF59E0B},
    {"svc_card_topup", Glyph::AddCard, 0xFF0D9488},
    {"svc_withdraw", Glyph::Payments, 0xFF059669},
    {"svc_to_bank", Glyph::Bank, 0xFF2563EB},
    {"svc_invoices", Glyph::Receipt, 0xFF7C3AED},
    {"svc_gift", Glyph::Gift, 0xFFDB2777},
};

const Tile& tileOf(const QString& key) {
    for (const Tile& t : kTiles)
        if (key == QLatin1String(t.key)) return t;
    return kTiles[0];
}

QColor colourOf(const Tile& t) {
    if (t.colour == 0) return ToviraTheme::blue();
    if (t.colour == 1) return ToviraTheme::purple();
    if (t.colour == 2) return ToviraTheme::green();
    return QColor::fromRgba(t.colour);
}

// One tile: the tinted square with its icon over the label.
class TileButton : public QAbstractButton {
public:
    TileButton(const QString& key, QWidget* parent) : QAbstractButton(parent), m_key(key) {
        setObjectName(key);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setText(AppLanguage::translate(key));
        setAccessibleName(text());
        Theme::text(this, TextRole::Tab);
        setMinimumHeight(96);
    }
    QSize sizeHint() const override { return {76, 96}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool locked = ServicesConfig::isLocked(m_key);
        const QColor c = locked ? ToviraTheme::muted() : colourOf(tileOf(m_key));
        const QRectF sq(width() / 2.0 - 27, 4, 54, 54);
        QPainterPath shape;
        shape.addRoundedRect(sq, 18, 18);
        QLinearGradient g(sq.topLeft(), sq.bottomRight());
        QColor a = c, b = c;
        a.setAlphaF(ToviraTheme::isDark() ? 0.30f : 0.20f);
        b.setAlphaF(ToviraTheme::isDark() ? 0.12f : 0.07f);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillPath(shape, g);
        QColor edge = c;
        edge.setAlphaF(0.18f);
        p.strokePath(shape, QPen(edge, 1));
        if (isDown() || underMouse()) p.fillPath(shape, QColor(0, 0, 0, isDown() ? 30 : 14));
        if (hasFocus()) p.strokePath(shape, QPen(ToviraTheme::focusRing(), 2));
        paintGlyph(p, tileOf(m_key).icon, QRectF(sq.center() - QPointF(13, 13), QSizeF(26, 26)), c,
                   layoutDirection() == Qt::RightToLeft);
        if (locked) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const QRectF lock(rtl ? sq.left() - 6 : sq.right() - 14, sq.top() - 6, 20, 20);
            QPainterPath disc;
            disc.addEllipse(lock);
            p.fillPath(disc, QColor::fromRgba(0xFFF59E0B));
            p.strokePath(disc, QPen(ToviraTheme::surface(), 1.5));
            paintHomeIcon(p, HomeIcon::Lock, lock.adjusted(4, 4, -4, -4), Qt::white);
        }
        p.setPen(ToviraTheme::ink());
        p.setFont(font());
        p.drawText(QRectF(0, 62, width(), height() - 62), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   text());
    }
    void enterEvent(QEnterEvent* e) override {
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    QString m_key;
};

}  // namespace

const QStringList& HomeServices::tileKeys() {
    static const QStringList keys = [] {
        QStringList out;
        for (const Tile& t : kTiles) out << QString::fromLatin1(t.key);
        return out;
    }();
    return keys;
}

HomeServices::HomeServices(HomeState* home, QWidget* parent) : View(parent), m_home(home) {
    setObjectName(QStringLiteral("services_card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 16, 14, 10);
    m_title = StartStyles::plainLabel(QStringLiteral("services_title"), this);
    Theme::text(m_title, TextRole::SectionTitle, ColorRole::Ink);
    col->addWidget(m_title);
    m_gridHost = new QWidget(this);
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(0, 6, 0, 0);
    m_grid->setSpacing(4);
    for (int c = 0; c < 4; ++c) m_grid->setColumnStretch(c, 1);
    col->addWidget(m_gridHost);
    auto* moreRow = new QHBoxLayout;
    m_dot = new QWidget(this);
    m_dot->setObjectName(QStringLiteral("services_more_dot"));
    m_dot->setFixedSize(8, 8);
    m_dot->setAutoFillBackground(true);
    QPalette dp = m_dot->palette();
    dp.setColor(QPalette::Window, QColor::fromRgba(0xFFEF4444));
    m_dot->setPalette(dp);
    m_more = new QPushButton(this);
    m_more->setObjectName(QStringLiteral("services_more"));
    m_more->setProperty("variant", QStringLiteral("text"));
    m_more->setCursor(Qt::PointingHandCursor);
    connect(m_more, &QPushButton::clicked, this, [this] {
        Haptics::selectionClick();
        m_home->setServicesExpanded(!m_home->servicesExpanded());
    });
    moreRow->addStretch(1);
    moreRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    moreRow->addWidget(m_more);
    moreRow->addStretch(1);
    col->addLayout(moreRow);
    refresh();
}

QStringList HomeServices::arranged() const {
    return ServicesConfig::arrange(tileKeys(), [](const QString& k) { return k; });
}

void HomeServices::sync() {
    const QStringList all = arranged();
    const bool expanded = m_home->servicesExpanded();
    QStringList shown = expanded ? all : all.mid(0, 8);
    QString signature = shown.join(QLatin1Char(',')) + QString::number(int(expanded));
    if (signature != m_signature) {
        m_signature = signature;
        m_shownKeys = shown;
        rebuild();
    }
    // Badges and the dot follow every sync.
    for (auto* badge : m_gridHost->findChildren<CountBadge*>()) {
        const QString key = badge->child() ? badge->child()->objectName() : QString();
        badge->setCount(m_home->badge(HomeState::badgeKeyOf(key)));
    }
    const bool more = all.size() > 8;
    m_more->setVisible(more);
    bool hiddenBadge = false;
    if (!expanded)
        for (int i = 8; i < all.size(); ++i) hiddenBadge |= m_home->badge(HomeState::badgeKeyOf(all[i])) > 0;
    m_dot->setVisible(more && hiddenBadge);
    m_more->setText(AppLanguage::translate(expanded ? Tk::services_less : Tk::services_more));
}

void HomeServices::rebuild() {
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < m_shownKeys.size(); ++i) {
        const QString key = m_shownKeys[i];
        auto* tile = new TileButton(key, nullptr);
        connect(tile, &QAbstractButton::clicked, this, [this, key] { tapTile(key); });
        auto* badge = new CountBadge(tile, 0, false, m_gridHost);
        m_grid->addWidget(new FadeInUp(badge, i < 8 ? i : i - 8, m_gridHost), i / 4, i % 4);
    }
}

void HomeServices::tapTile(const QString& key) {
    if (ServicesConfig::isLocked(key)) {
        showLocked(key);
        return;
    }
    m_home->markSeen(key);
    openTile(key);
}

void HomeServices::openTile(const QString& key) {
    const auto mark = [this](const char* k) -> std::optional<QString> {
        const QString badge = QString::fromLatin1(k);
        if (!m_home->seen().contains(badge)) return std::nullopt;
        return m_home->seen().value(badge);
    };
    QWidget* screen = nullptr;
    if (key == QLatin1String("svc_internet")) screen = m_home->catalogScreen(QStringLiteral("internet"));
    else if (key == QLatin1String("svc_online")) screen = m_home->catalogScreen(QStringLiteral("online"));
    else if (key == QLatin1String("svc_mobile")) screen = m_home->catalogScreen(QStringLiteral("mobile"));
    else if (key == QLatin1String("svc_esim")) screen = m_home->catalogScreen(QStringLiteral("esim"));
    else if (key == QLatin1String("svc_send")) screen = new SendMoneyScreen;
    else if (key == QLatin1String("svc_merchant")) screen = new MerchantFindScreen;
    else if (key == QLatin1String("svc_request")) screen = new RequestMoneyScreen;
    else if (key == QLatin1String("svc_deposit")) screen = new DepositScreen;
    else if (key == QLatin1String("svc_saving")) screen = new SavingsScreen;
    else if (key == QLatin1String("svc_redeem")) screen = new VoucherScreen;
    else if (key == QLatin1String("svc_card_topup")) screen = new CardTopUpScreen;
    else if (key == QLatin1String("svc_withdraw")) screen = new PayoutScreen(false);
    else if (key == QLatin1String("svc_to_bank")) screen = new PayoutScreen(true);
    else if (key == QLatin1String("svc_invoices")) screen = new InvoicesScreen(mark("invoices"));
    else if (key == QLatin1String("svc_gift")) screen = new GiftScreen(mark("gift"));
    if (screen) m_home->openWallet(screen);
}

void HomeServices::showLocked(const QString& key) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    const QString note = ServicesConfig::note(key).trimmed();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("service_locked_sheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(24, 20, 24, 20);
    auto* title = StartStyles::plainLabel(QStringLiteral("svc_locked_title"), sheet);
    title->setText(AppLanguage::translate(key) + QStringLiteral(" · ") +
                   AppLanguage::translate(Tk::svc_locked_title));
    Theme::text(title, TextRole::StepTitle);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    auto* body = StartStyles::plainLabel(QStringLiteral("svc_locked_body"), sheet);
    body->setText(note.isEmpty() ? AppLanguage::translate(Tk::svc_locked_body) : note);
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    Theme::textColor(body, ColorRole::Muted);
    auto* ok = new QPushButton(AppLanguage::translate(Tk::svc_locked_ok), sheet);
    ok->setObjectName(QStringLiteral("svc_locked_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    connect(ok, &QPushButton::clicked, sheet, [sheet] {
        if (Navigator* n = Navigator::of(sheet)) n->popIfCurrent(sheet);
    });
    col->addWidget(title);
    col->addWidget(body);
    col->addSpacing(12);
    col->addWidget(ok);
    nav->showSheet(sheet);
}

void HomeServices::refresh() {
    m_title->setText(AppLanguage::translate(Tk::services_title));
    for (auto* tile : m_gridHost->findChildren<QAbstractButton*>()) {
        tile->setText(AppLanguage::translate(tile->objectName()));
        tile->setAccessibleName(tile->text());
    }
    sync();
    View::refresh();
}

void HomeServices::paintEvent(QPaintEvent*) { RoundCard::paint(this, 24); }
