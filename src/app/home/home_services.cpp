#include "home/home_services.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>
#include <optional>

#include "core/app_language.h"
#include "core/services_config.h"
#include "core/text_keys.h"
#include "home/home_icons.h"
#include "home/home_state.h"
#include "modes/app_modes.h"
#include "theme/decorations.h"
#include "theme/motion.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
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

constexpr QRgb kAccent = 0, kPrimary = 1, kAccent2 = 2;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kDot = 0xFFEF4444;

// The last-seen mark the screens compare their items with; nothing when the
// badges answer had none for `badgeKey`.
std::optional<QString> markOf(const HomeState& home, const char* badgeKey) {
    const QString key = QString::fromLatin1(badgeKey);
    if (!home.model()->seen().contains(key)) return std::nullopt;
    return home.model()->seen().value(key);
}

struct Tile {
    const char* key;
    HomeIcon icon;
    QRgb colour;  // kAccent, kPrimary, kAccent2: the palette's own
    QWidget* (*open)(const HomeState&);
};

const Tile kTiles[] = {
    {"svc_internet", HomeIcon::Wifi, kAccent,
     [](const HomeState& h) { return h.catalogScreen(QStringLiteral("internet")); }},
    {"svc_online", HomeIcon::Globe, kPrimary,
     [](const HomeState& h) { return h.catalogScreen(QStringLiteral("online")); }},
    {"svc_mobile", HomeIcon::Smartphone, kAccent2,
     [](const HomeState& h) { return h.catalogScreen(QStringLiteral("mobile")); }},
    {"svc_esim", HomeIcon::SimCard, 0xFF0891B2,
     [](const HomeState& h) { return h.catalogScreen(QStringLiteral("esim")); }},
    {"svc_send", HomeIcon::Send, 0xFFF97316, [](const HomeState&) -> QWidget* { return new SendMoneyScreen; }},
    {"svc_merchant", HomeIcon::Storefront, 0xFF0F766E,
     [](const HomeState&) -> QWidget* { return new MerchantFindScreen; }},
    {"svc_request", HomeIcon::ArrowDownLeft, 0xFF0EA5E9,
     [](const HomeState&) -> QWidget* { return new RequestMoneyScreen; }},
    {"svc_deposit", HomeIcon::Wallet, 0xFF059669, [](const HomeState&) -> QWidget* { return new DepositScreen; }},
    {"svc_saving", HomeIcon::Savings, 0xFFEC4899, [](const HomeState&) -> QWidget* { return new SavingsScreen; }},
    {"svc_redeem", HomeIcon::Redeem, kAmber, [](const HomeState&) -> QWidget* { return new VoucherScreen; }},
    {"svc_card_topup", HomeIcon::AddCard, 0xFF0D9488,
     [](const HomeState&) -> QWidget* { return new CardTopUpScreen; }},
    {"svc_withdraw", HomeIcon::Payments, 0xFF059669,
     [](const HomeState&) -> QWidget* { return new PayoutScreen(false); }},
    {"svc_to_bank", HomeIcon::Bank, 0xFF2563EB,
     [](const HomeState&) -> QWidget* { return new PayoutScreen(true); }},
    {"svc_invoices", HomeIcon::Receipt, 0xFF7C3AED,
     [](const HomeState& h) -> QWidget* { return new InvoicesScreen(markOf(h, "invoices")); }},
    {"svc_gift", HomeIcon::GiftCard, 0xFFDB2777,
     [](const HomeState& h) -> QWidget* { return new GiftScreen(markOf(h, "gift")); }},
};

const Tile* tileOf(const QString& key) {
    for (const Tile& t : kTiles)
        if (key == QLatin1String(t.key)) return &t;
    return nullptr;
}

QColor colourOf(const Tile& t) {
    if (t.colour == kAccent) return ToviraTheme::blue();
    if (t.colour == kPrimary) return ToviraTheme::purple();
    if (t.colour == kAccent2) return ToviraTheme::green();
    return QColor::fromRgba(t.colour);
}

// The tile's tinted square with its icon; the tile around it holds the
// hover, pressed and focus states.
class TileSquare : public QWidget {
public:
    TileSquare(const Tile& tile, QAbstractButton* owner) : QWidget(owner), m_tile(tile), m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool locked = ServicesConfig::isLocked(QString::fromLatin1(m_tile.key));
        const QColor c = locked ? ToviraTheme::muted() : colourOf(m_tile);
        const double side = std::min(width(), height());
        const double r = 18.0 * side / 54.0;
        const QRectF sq(0.5, 0.5, side - 1, side - 1);
        QPainterPath shape;
        shape.addRoundedRect(sq, r, r);
        QLinearGradient g(sq.topLeft(), sq.bottomRight());
        const bool dark = ToviraTheme::isDark();
        g.setColorAt(0, Motion::withOpacity(c, dark ? 0.30 : 0.20));
        g.setColorAt(1, Motion::withOpacity(c, dark ? 0.12 : 0.07));
        p.fillPath(shape, g);
        p.strokePath(shape, QPen(Motion::withOpacity(c, 0.18), 1));
        if (m_owner->isDown() || m_owner->underMouse())
            p.fillPath(shape, QColor(0, 0, 0, m_owner->isDown() ? 30 : 14));
        if (m_owner->hasFocus()) p.strokePath(shape, QPen(ToviraTheme::focusRing(), 2));
        const double icon = 26.0 * side / 54.0;
        // On its gradient's middle the icon stands out 3:1, the primary's
        // navy on the dark card too.
        const QColor ink =
            locked ? c : ToviraTheme::markOn(c, ToviraTheme::lerp(ToviraTheme::surface(), c, dark ? 0.21 : 0.135));
        paintHomeIcon(p, m_tile.icon, QRectF(sq.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), ink);
    }

private:
    const Tile& m_tile;
    QAbstractButton* m_owner;
};

// The amber lock on a locked tile's top end corner, ringed in the card's colour.
class LockMark : public QWidget {
public:
    explicit LockMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("service_lock"));
        setFixedSize(20, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath disc;
        disc.addEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        p.fillPath(disc, QColor::fromRgba(kAmber));
        p.strokePath(disc, QPen(ToviraTheme::surface(), 1.5));
        paintHomeIcon(p, HomeIcon::Lock, QRectF(rect()).adjusted(3, 2.5, -3, -3.5), Qt::white);
    }
};

// One service tile: the square (with its badge and, in the New Year, a small
// cap of snow) over a label of at most two lines. It shrinks while pressed.
class ServiceTile : public QAbstractButton {
public:
    static constexpr int kSide = 54;
    static constexpr int kTop = 10;  // room for the snow above the square
    static constexpr int kLabelGap = 7;

    ServiceTile(const Tile& tile, int position, QWidget* parent)
        : QAbstractButton(parent), m_tile(tile), m_press(new Animation(120, this)) {
        setObjectName(QString::fromLatin1(tile.key));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        Theme::text(this, TextRole::Tab, ColorRole::Ink);
        m_square = new TileSquare(tile, this);
        m_cap = new SnowCap(m_square, 18, 7, 30 + position, false, this);
        m_cap->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The bubble lies over the square's corner: a box of the square's
        // size above it carries the badge.
        auto* over = new QWidget;
        m_badge = new CountBadge(over, 0, false, this);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_lock = new LockMark(this);
        connect(m_press, &Animation::valueChanged, this, [this] { place(); });
        connect(this, &QAbstractButton::pressed, this, [this] { m_press->forward(); });
        connect(this, &QAbstractButton::released, this, [this] { m_press->reverse(); });
        refresh();
    }

    QString key() const { return QString::fromLatin1(m_tile.key); }
    SnowCap* cap() const { return m_cap; }
    void setBadge(int count) { m_badge->setCount(count); }
    int badge() const { return m_badge->count(); }

    void refresh() {
        setText(AppLanguage::translate(key()));
        setAccessibleName(text());
        m_lock->setVisible(ServicesConfig::isLocked(key()));
        m_square->update();
        update();
    }

    QSize sizeHint() const override {
        return {76, kTop + kSide + kLabelGap + 2 * QFontMetrics(font()).lineSpacing() + 4};
    }
    QSize minimumSizeHint() const override { return {kSide + 8, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::LayoutDirectionChange) place();
        QAbstractButton::changeEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void enterEvent(QEnterEvent* e) override {
        m_square->update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        m_square->update();
        QAbstractButton::leaveEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        m_square->update();
        QAbstractButton::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        m_square->update();
        QAbstractButton::focusOutEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setLayoutDirection(layoutDirection());
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        const qreal width = std::max(1, this->width() - 4);
        // At most two lines, the second cut short when the name is longer.
        QTextLayout layout(text(), font());
        QTextOption option(Qt::AlignHCenter);
        option.setTextDirection(layoutDirection());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QString> lines;
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            lines << text().mid(line.textStart(), line.textLength()).trimmed();
        }
        const bool more = layout.createLine().isValid();
        layout.endLayout();
        if (more && !lines.isEmpty())
            lines.back() = fm.elidedText(lines.back() + QStringLiteral("…"), Qt::ElideRight, int(width));
        qreal y = kTop + kSide + kLabelGap;
        for (const QString& line : lines) {
            p.drawText(QRectF(2, y, width, fm.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop, line);
            y += fm.lineSpacing();
        }
    }

private:
    void place() {
        const double scale = 1.0 - (1.0 - PressableScale::kPressedScale) * m_press->value();
        const int side = int(std::round(kSide * scale));
        const QRect sq((width() - side) / 2, kTop + (kSide - side) / 2, side, side);
        m_cap->setGeometry(sq);
        m_badge->setGeometry(sq);
        m_badge->raise();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_lock->move(rtl ? sq.left() - 6 : sq.right() - 13, sq.top() - 6);
        m_lock->raise();
    }

    const Tile& m_tile;
    TileSquare* m_square;
    SnowCap* m_cap;
    CountBadge* m_badge;
    LockMark* m_lock;
    Animation* m_press;
};

}  // namespace

namespace HomeServicesParts {

// Shows its child at the child's height, moving there over 350 ms when the
// number of rows changes; the child is anchored at the top and cut off below
// while the box is shorter.
class GridBox : public QWidget {
public:
    explicit GridBox(QWidget* child, QWidget* parent)
        : QWidget(parent),
          m_child(child),
          m_anim(new Animation(HomeServices::kGridMs, this, Motion::easeOutCubicCurve())) {
        child->setParent(this);
        m_anim->jumpTo(1);
        connect(m_anim, &Animation::valueChanged, this, [this] {
            updateGeometry();
            place();
        });
    }
    // Moves to the child's height of now; animated on a shown box.
    void retarget() {
        m_child->layout()->activate();
        const int to = m_child->sizeHint().height();
        if (to == m_to) return;
        m_from = shown();
        m_to = to;
        if (isVisible()) {
            m_anim->jumpTo(0);
            m_anim->forward();
        } else {
            m_anim->jumpTo(1);
        }
        updateGeometry();
        place();
    }
    int shown() const { return int(std::round(m_from + (m_to - m_from) * m_anim->value())); }
    QSize sizeHint() const override { return {m_child->sizeHint().width(), shown()}; }
    QSize minimumSizeHint() const override { return {m_child->minimumSizeHint().width(), shown()}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() { m_child->setGeometry(0, 0, width(), std::max(m_to, shown())); }

    QWidget* m_child;
    Animation* m_anim;
    int m_from = 0;
    int m_to = 0;
};

// The arrow of the toggle row: down while collapsed, turning half a turn
// over 300 ms when the card expands.
class TurnArrow : public QWidget {
public:
    explicit TurnArrow(QWidget* parent) : QWidget(parent), m_anim(new Animation(HomeServices::kArrowMs, this)) {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void turn(bool up) { m_anim->animateTo(up ? 1.0 : 0.0); }
    double turned() const { return m_anim->value(); }
    // The toggle sets it at each of its paints; an update then would ask for
    // the next paint, and the row would repaint at every frame.
    void setColor(const QColor& c) {
        if (c == m_color) return;
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(180.0 * m_anim->value());
        paintHomeIcon(p, HomeIcon::ExpandMore, QRectF(-width() / 2.0, -height() / 2.0, width(), height()),
                      m_color);
    }

private:
    Animation* m_anim;
    QColor m_color;
};

// The red dot that tells of a badge among the tiles not shown.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("services_more_dot"));
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kDot));
        p.drawEllipse(QRectF(rect()));
    }
};

// "See more" / "Show less" under the grid, with the dot before the label and
// the turning arrow after it.
class MoreToggle : public QAbstractButton {
public:
    explicit MoreToggle(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("services_more"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Gap));
        row->setSpacing(Theme::space(Space::Small));
        dot = new Dot(this);
        label = StartStyles::plainLabel(QStringLiteral("services_more_label"), this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        Theme::text(label, TextRole::Link, ColorRole::Deep);
        arrow = new TurnArrow(this);
        row->addStretch(1);
        row->addWidget(dot, 0, Qt::AlignVCenter);
        row->addWidget(label);
        row->addWidget(arrow, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

    Dot* dot;
    QLabel* label;
    TurnArrow* arrow;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        arrow->setColor(ToviraTheme::purpleDeep());
        if (!isDown() && !underMouse() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::radius(Radius::Field),
                             Theme::radius(Radius::Field));
        if (isDown() || underMouse())
            p.fillPath(shape, Motion::withOpacity(ToviraTheme::purple(), isDown() ? 0.12 : 0.06));
        if (hasFocus()) p.strokePath(shape, QPen(ToviraTheme::focusRing(), 2));
    }
};

}  // namespace HomeServicesParts

using namespace HomeServicesParts;

const QStringList& HomeServices::tileKeys() {
    static const QStringList keys = [] {
        QStringList out;
        for (const Tile& t : kTiles) out << QString::fromLatin1(t.key);
        return out;
    }();
    return keys;
}

QStringList HomeServices::arranged() {
    return ServicesConfig::arrange(tileKeys(), [](const QString& k) { return k; });
}

HomeServices::HomeServices(HomeState* home, QWidget* parent) : View(parent), m_home(home) {
    setObjectName(QStringLiteral("services_card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Wide, Space::Large, Space::Wide, Space::Gap));
    col->setSpacing(0);
    m_title = StartStyles::plainLabel(QStringLiteral("services_title"), this);
    Theme::text(m_title, TextRole::SectionTitle, ColorRole::Ink);
    col->addWidget(m_title);
    m_gridHost = new QWidget;
    m_gridHost->setObjectName(QStringLiteral("services_grid"));
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(Theme::margins(Space::None, Space::Tight));
    m_grid->setHorizontalSpacing(Theme::space(Space::Tight));
    m_grid->setVerticalSpacing(Theme::space(Space::Hair));
    for (int c = 0; c < kColumns; ++c) m_grid->setColumnStretch(c, 1);
    m_box = new GridBox(m_gridHost, this);
    col->addWidget(m_box);
    m_more = new MoreToggle(this);
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        Haptics::selectionClick();
        m_home->model()->setServicesExpanded(!m_home->model()->servicesExpanded());
    });
    col->addWidget(m_more, 0, Qt::AlignHCenter);
    refresh();
}

int HomeServices::gridHeight() const { return m_box->shown(); }

double HomeServices::arrowTurn() const { return m_more->arrow->turned(); }

void HomeServices::sync() {
    const QStringList all = arranged();
    const bool expanded = m_home->model()->servicesExpanded();
    const QStringList shown = expanded ? all : all.mid(0, kCollapsed);
    const bool snow = NewYear::enabled().value();
    // Locks and notes change with the configuration, the caps with the season.
    const QString signature = shown.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(int(snow));
    if (signature != m_signature) {
        m_signature = signature;
        m_shownKeys = shown;
        rebuild();
    }
    for (auto* tile : m_gridHost->findChildren<ServiceTile*>()) {
        tile->setBadge(m_home->badge(HomeState::badgeKeyOf(tile->key())));
        tile->refresh();
    }
    const bool more = all.size() > kCollapsed;
    m_more->setVisible(more);
    bool hiddenBadge = false;
    if (!expanded)
        for (qsizetype i = kCollapsed; i < all.size(); ++i)
            hiddenBadge |= m_home->badge(HomeState::badgeKeyOf(all[i])) > 0;
    m_more->dot->setVisible(more && hiddenBadge);
    m_more->label->setText(AppLanguage::translate(expanded ? Tk::services_less : Tk::services_more));
    m_more->setAccessibleName(m_more->label->text());
    m_more->arrow->turn(expanded);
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
        const Tile* def = tileOf(m_shownKeys[i]);
        if (!def) continue;
        auto* tile = new ServiceTile(*def, i, nullptr);
        const QString key = m_shownKeys[i];
        connect(tile, &QAbstractButton::clicked, this, [this, key] {
            Haptics::selectionClick();
            tapTile(key);
        });
        // The tiles that come with expanding start their stagger afresh.
        auto* entrance = new FadeInUp(tile, i < kCollapsed ? i : i - kCollapsed, m_gridHost);
        m_grid->addWidget(entrance, i / kColumns, i % kColumns);
        // Now, not on the next turn, so the grid's new height is known at once.
        entrance->show();
    }
    // The last row keeps its cells the width of a full row's.
    for (int i = int(m_shownKeys.size()); i % kColumns != 0; ++i) {
        auto* empty = new QWidget(m_gridHost);
        m_grid->addWidget(empty, i / kColumns, i % kColumns);
        empty->show();
    }
    // Keep Tab in reading order across the rebuilt tiles.
    QWidget* before = m_title;
    for (const QString& key : m_shownKeys)
        if (auto* tile = m_gridHost->findChild<ServiceTile*>(key)) {
            setTabOrder(before, tile);
            before = tile;
        }
    setTabOrder(before, m_more);
    m_box->retarget();
}

void HomeServices::tapTile(const QString& key) {
    if (ServicesConfig::isLocked(key)) {
        showLocked(key);
        return;
    }
    // The badge goes before the identity gate has its say.
    m_home->markSeen(key);
    openTile(key);
}

void HomeServices::openTile(const QString& key) {
    const Tile* def = tileOf(key);
    if (!def) return;
    m_home->openWallet(def->open(*m_home));
}

namespace {

// The sheet's card: the card colour with round top corners.
class LockedCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), Theme::radius(Radius::Dialog),
                            Theme::radius(Radius::Dialog));
        p.setClipRect(rect());
        p.fillPath(card, ToviraTheme::surface());
    }
};

// The amber circle with its road-works sign.
class LockedArt : public QWidget {
public:
    explicit LockedArt(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("svc_locked_art"));
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor amber = QColor::fromRgba(kAmber);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(amber, 0.14));
        p.drawEllipse(QRectF(rect()));
        paintHomeIcon(p, HomeIcon::Construction, QRectF(16, 16, 32, 32), amber);
    }
};

}  // namespace

void HomeServices::showLocked(const QString& key) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    const QString note = ServicesConfig::note(key).trimmed();
    auto* sheet = new LockedCard;
    sheet->setObjectName(QStringLiteral("service_locked_sheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Open, Space::Section, Space::Broad));
    col->setSpacing(Theme::space(Space::Medium));
    col->addWidget(new LockedArt(sheet), 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Tight));
    auto* title = StartStyles::plainLabel(QStringLiteral("svc_locked_title"), sheet);
    title->setText(AppLanguage::translate(key) + QStringLiteral(" · ") +
                   AppLanguage::translate(Tk::svc_locked_title));
    Theme::text(title, TextRole::StepTitle, ColorRole::Ink);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    auto* body = StartStyles::plainLabel(QStringLiteral("svc_locked_body"), sheet);
    body->setText(note.isEmpty() ? AppLanguage::translate(Tk::svc_locked_body) : note);
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    Theme::text(body, TextRole::Caption, ColorRole::Muted);
    auto* ok = new QPushButton(AppLanguage::translate(Tk::svc_locked_ok), sheet);
    ok->setObjectName(QStringLiteral("svc_locked_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setMinimumHeight(48);
    ok->setDefault(true);
    ok->setCursor(Qt::PointingHandCursor);
    Theme::text(ok, TextRole::MainButton);
    connect(ok, &QPushButton::clicked, sheet, [sheet] {
        if (Navigator* n = Navigator::of(sheet)) n->popIfCurrent(sheet);
    });
    col->addWidget(title);
    col->addWidget(body);
    col->addSpacing(Theme::space(Space::Gap));
    col->addWidget(ok);
    SheetOptions options;
    options.transparent = true;
    nav->showSheet(sheet, options);
    ok->setFocus(Qt::OtherFocusReason);
}

void HomeServices::refresh() {
    m_title->setText(AppLanguage::translate(Tk::services_title));
    sync();
    View::refresh();
}

void HomeServices::paintEvent(QPaintEvent*) { RoundCard::paint(this, 24); }
