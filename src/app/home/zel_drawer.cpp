#include "home/zel_drawer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "account/account_screen.h"
#include "account/help_screen.h"
#include "account/login_screen.h"
#include "account/security_screen.h"
#include "config/api_config.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/phone_only.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "home/peek_balance.h"
#include "home/shell_scaffold.h"
#include "home/zel_drawer_pickers.h"
#include "modes/app_sound.h"
#include "modes/views/sound_icons.h"
#include "modes/views/sound_screen.h"
#include "receipts/user_avatar.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/expand_box.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/link_opener.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"
#include "wallet/deposit_screen.h"
#include "wallet/my_qr_code_screen.h"
#include "wallet/request_money_screen.h"
#include "wallet/savings_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/transfer_history_screen.h"
#include "wallet/voucher_screen.h"

namespace {

constexpr QRgb kGreen = 0xFF059669;
constexpr QRgb kOrange = 0xFFF97316;
constexpr QRgb kSky = 0xFF0EA5E9;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kViolet = 0xFF7C3AED;
constexpr QRgb kPink = 0xFFEC4899;
constexpr QRgb kRed = 0xFFEF4444;
// Stands for the palette's primary, which changes with the palette.
constexpr QRgb kPrimary = 0;

QColor colourOf(QRgb c) { return c == kPrimary ? ToviraTheme::purple() : QColor::fromRgba(c); }

bool rtlOf(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

// A label of one line that cuts its text short at the end to fit.
class OneLine : public QLabel {
public:
    OneLine(const QString& name, QWidget* parent) : QLabel(parent) {
        setObjectName(name);
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFull(const QString& text) {
        m_full = text;
        setToolTip(text);
        fit();
    }
    const QString& full() const { return m_full; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        fit();
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::FontChange) fit();
    }

private:
    void fit() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
    QString m_full;
};

// A label that keeps all of its words: it wraps onto more lines where its
// line is too short (a Kurdish shortcut under its tile), never cuts.
class Wrapping : public QLabel {
public:
    Wrapping(const QString& name, QWidget* parent) : QLabel(parent) {
        setObjectName(name);
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setFull(const QString& text) {
        setText(text);
        setToolTip(text);
        holdLines();
    }
    QString full() const { return text(); }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        holdLines();
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::FontChange) holdLines();
    }

private:
    // The drawer's layouts ask a row's height once, not for each width: the
    // lines its width needs become its least height.
    void holdLines() {
        const int lines = width() > 0 ? heightForWidth(width()) : -1;
        if (lines > 0 && lines != minimumHeight()) setMinimumHeight(lines);
    }
};

}  // namespace

namespace DrawerParts {

// An icon on a rounded square: tinted with its colour, or filled with it and
// the icon white.
class TintSquare : public QWidget {
public:
    TintSquare(int side, double radius, HomeIcon icon, QRgb colour, bool solid, QWidget* parent)
        : QWidget(parent), m_radius(radius), m_icon(icon), m_colour(colour), m_solid(solid) {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setIcon(HomeIcon icon) {
        m_icon = icon;
        update();
    }
    // Draws the speaker of the sound card instead of a home icon.
    void setSpeaker(std::optional<bool> on) {
        m_speaker = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = colourOf(m_colour);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        const double tint = ToviraTheme::isDark() ? 0.22 : 0.13;
        p.fillPath(shape, m_solid ? c : Motion::withOpacity(c, tint));
        const double inset = width() * 0.25;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        // The primary's navy on its own dark tint was all but unseen.
        const QColor ink =
            m_solid ? QColor(Qt::white) : ToviraTheme::markOn(c, ToviraTheme::lerp(ToviraTheme::page(), c, tint));
        if (m_speaker) paintSoundIcon(p, *m_speaker ? SoundIcon::VolumeUp : SoundIcon::VolumeOff, box, ink);
        else paintHomeIcon(p, m_icon, box, ink, rtlOf(this));
    }

private:
    double m_radius;
    HomeIcon m_icon;
    QRgb m_colour;
    bool m_solid;
    std::optional<bool> m_speaker;
};

// The hover, pressed and focus marks every control of the drawer shares.
void paintStates(QAbstractButton* b, double radius, const QColor& tint) {
    if (!b->isDown() && !b->underMouse() && !b->hasFocus()) return;
    QPainter p(b);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(b->rect()).adjusted(1, 1, -1, -1);
    if (b->isDown() || b->underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(tint, b->isDown() ? 0.12 : 0.06));
        p.drawRoundedRect(box, radius, radius);
    }
    if (b->hasFocus()) {
        p.setPen(QPen(ToviraTheme::focusRing(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

// A button of the drawer that repaints its states and takes Enter too.
class Button : public QAbstractButton {
public:
    explicit Button(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override { paintStates(this, 12, ToviraTheme::purple()); }
};

// A small icon that mirrors with the reading direction where it points.
class IconMark : public QWidget {
public:
    IconMark(HomeIcon icon, int px, QWidget* parent) : QWidget(parent), m_icon(icon) {
        setFixedSize(px, px);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor& c) {
        m_color = c;
        update();
    }
    void setTurn(double turn) {
        m_turn = turn;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(180.0 * m_turn);
        paintHomeIcon(p, m_icon, QRectF(-width() / 2.0, -height() / 2.0, width(), height()),
                      m_color.isValid() ? m_color : ToviraTheme::muted(), rtlOf(this));
    }

private:
    HomeIcon m_icon;
    QColor m_color;
    double m_turn = 0;
};

// A row of a group, a group's heading or the logout entry: an icon, the
// title and, for the settings, the value in force at the end.
class Row : public Button {
public:
    Row(const QString& name, QWidget* lead, QWidget* parent) : Button(parent) {
        setObjectName(name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Gap));
        row->setSpacing(Theme::space(Space::Row));
        lead->setParent(this);
        row->addWidget(lead, 0, Qt::AlignVCenter);
        title = new Wrapping(name + QStringLiteral("_title"), this);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title, 1);
        trailing = StartStyles::plainLabel(name + QStringLiteral("_value"), this);
        trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
        Theme::text(trailing, TextRole::Meta, ColorRole::Muted);
        trailing->hide();
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    void setTitle(const QString& text) {
        title->setFull(text);
        setAccessibleName(text);
    }
    void setTrailing(const QString& text) {
        trailing->setText(text);
        trailing->setVisible(!text.isEmpty());
    }
    void addEnd(QWidget* w) { static_cast<QHBoxLayout*>(layout())->addWidget(w, 0, Qt::AlignVCenter); }

    Wrapping* title;
    QLabel* trailing;
};

// A group: its heading opens and closes the list of its items.
class Group : public QWidget {
public:
    Group(const char* titleKey, QRgb colour, HomeIcon icon, QWidget* parent)
        : QWidget(parent), key(QString::fromLatin1(titleKey)) {
        setObjectName(QStringLiteral("drawer_group_") + key);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        heading = new Row(objectName() + QStringLiteral("_head"),
                          new TintSquare(32, 10, icon, colour, false, nullptr), this);
        Theme::text(heading->title, TextRole::RowTitle, ColorRole::Ink);
        arrow = new IconMark(HomeIcon::ExpandMore, 18, heading);
        heading->addEnd(arrow);
        turn = new Animation(200, this);
        QObject::connect(turn, &Animation::valueChanged, arrow, [this](double v) { arrow->setTurn(v); });
        col->addWidget(heading);
        auto* list = new QWidget;
        items = new QVBoxLayout(list);
        items->setContentsMargins(Theme::margins(Space::Medium, Space::None, Space::None, Space::Tight));
        items->setSpacing(0);
        box = new ExpandBox(list, 220, Motion::easeOutCubicCurve(), this);
        col->addWidget(box);
    }
    void setOpen(bool open) {
        box->setExpanded(open);
        turn->animateTo(open ? 1.0 : 0.0);
        heading->setProperty("open", open);
    }
    bool isOpen() const { return box->isExpanded(); }

    QString key;
    Row* heading;
    IconMark* arrow;
    Animation* turn;
    QVBoxLayout* items;
    ExpandBox* box;
};

// A guide card: tinted with its accent, the icon on a square of it, the
// title and one line under it, and a chevron to the reading end.
class GuideTile : public Button {
public:
    GuideTile(const char* key, HomeIcon icon, QRgb accent, QWidget* parent) : Button(parent), m_accent(accent) {
        setObjectName(QString::fromLatin1(key));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium, Space::Medium, Space::Medium));
        row->setSpacing(Theme::space(Space::Row));
        square = new TintSquare(38, 12, icon, accent, true, this);
        row->addWidget(square, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Line));
        title = new Wrapping(objectName() + QStringLiteral("_title"), this);
        subtitle = new Wrapping(objectName() + QStringLiteral("_sub"), this);
        Theme::text(title, TextRole::RowTitle, ColorRole::Ink);
        Theme::text(subtitle, TextRole::Meta, ColorRole::Muted);
        for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(subtitle)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        chevron = new IconMark(HomeIcon::Forward, 16, this);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    void setTexts(const QString& t, const QString& sub) {
        title->setFull(t);
        subtitle->setFull(sub);
        setAccessibleName(t);
        setAccessibleDescription(sub);
    }

    TintSquare* square;
    Wrapping* title;
    Wrapping* subtitle;
    IconMark* chevron;

protected:
    void paintEvent(QPaintEvent*) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor c = colourOf(m_accent);
            QPainterPath card;
            card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Card),
                                Theme::radius(Radius::Card));
            p.fillPath(card, Motion::withOpacity(c, ToviraTheme::isDark() ? 0.14 : 0.07));
            p.strokePath(card, QPen(Motion::withOpacity(c, 0.22), 1));
        }
        paintStates(this, 16, colourOf(m_accent));
    }

private:
    QRgb m_accent;
};

// A shortcut: a tinted square over its label.
class Shortcut : public Button {
public:
    Shortcut(const char* key, HomeIcon icon, QRgb colour, QWidget* parent) : Button(parent), m_key(key) {
        setObjectName(QStringLiteral("drawer_tile_") + QLatin1String(key));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(Theme::margins(Space::Hair, Space::Small));
        col->setSpacing(Theme::space(Space::Small));
        col->addWidget(new TintSquare(44, 14, icon, colour, false, this), 0, Qt::AlignHCenter);
        label = new Wrapping(objectName() + QStringLiteral("_label"), this);
        label->setAlignment(Qt::AlignHCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        Theme::text(label, TextRole::ActionLabel, ColorRole::Ink);
        col->addWidget(label);
    }
    void refresh() {
        label->setFull(AppLanguage::translate(QString::fromLatin1(m_key)));
        setAccessibleName(label->full());
    }

    Wrapping* label;

private:
    const char* m_key;
};

// The header's avatar inside a thin translucent ring.
class AvatarRing : public QWidget {
public:
    explicit AvatarRing(QWidget* parent) : QWidget(parent) { setFixedSize(54, 54); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// The header card on the brand gradient.
class Header : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), Theme::radius(Radius::Frame), Theme::radius(Radius::Frame));
        p.fillPath(card, ToviraTheme::brandGradient(QRectF(rect())));
    }
};

}  // namespace DrawerParts

using namespace DrawerParts;

namespace {

ZelDrawer::CatalogPage& catalogPages() {
    static ZelDrawer::CatalogPage build;
    return build;
}

QWidget* catalogPage(const QString& category, bool best) {
    return catalogPages() ? catalogPages()(category, best) : nullptr;
}

}  // namespace

void ZelDrawer::setCatalogPages(CatalogPage build) { catalogPages() = std::move(build); }

QString ZelDrawer::storageKey(const QString& titleKey) {
    return QStringLiteral("drawer_") + AppLanguage::translate(titleKey);
}

QString ZelDrawer::soundLine() {
    if (!AppSound::on().value()) return AppLanguage::translate(Tk::sound_drawer_off);
    QString line = AppLanguage::translate(Tk::sound_drawer_on);
    return line.replace(QStringLiteral("{name}"),
                        AppLanguage::translate(QStringLiteral("sound_") + AppSound::current()));
}

void ZelDrawer::launch(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return;
    LinkOpener::open(url);
}

ZelDrawer::ZelDrawer(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("zel_drawer"));
    setAutoFillBackground(false);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());
    col->addWidget(buildShortcuts());
    auto* rule = new Divider(this);
    col->addWidget(rule);
    col->addWidget(buildList(), 1);
    m_footer = StartStyles::plainLabel(QStringLiteral("drawer_footer"), this);
    m_footer->setAlignment(Qt::AlignHCenter);
    m_footer->setContentsMargins(Theme::margins(Space::Row, Space::Gap, Space::Row, Space::Row));
    Theme::text(m_footer, TextRole::Meta, ColorRole::Muted);
    col->addWidget(m_footer);
    // The keys start on the first control, the balance's peek.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_peek);
    refresh();
}

QWidget* ZelDrawer::buildHeader() {
    auto* outer = new QWidget(this);
    auto* pad = new QVBoxLayout(outer);
    pad->setContentsMargins(Theme::margins(Space::Row, Space::Wide, Space::Row, Space::Medium));
    m_header = new Header(outer);
    m_header->setObjectName(QStringLiteral("drawer_header"));
    pad->addWidget(m_header);
    auto* col = new QVBoxLayout(m_header);
    col->setContentsMargins(Theme::margins(Space::Large, Space::Large, Space::Large, Space::Row));
    col->setSpacing(Theme::space(Space::Hair));
    m_avatarHost = new AvatarRing(m_header);
    auto* ring = new QVBoxLayout(m_avatarHost);
    ring->setContentsMargins(Theme::margins(Space::Tight));
    col->addWidget(m_avatarHost, 0, Qt::AlignLeading);
    col->addSpacing(Theme::space(Space::Gap));
    m_name = new OneLine(QStringLiteral("drawer_name"), m_header);
    Theme::text(m_name, TextRole::DrawerName, ColorRole::OnBrand);
    m_email = new OneLine(QStringLiteral("drawer_email"), m_header);
    // An address reads left to right in every language.
    m_email->setLayoutDirection(Qt::LeftToRight);
    Theme::text(m_email, TextRole::Body, ColorRole::OnBrandDim);
    col->addWidget(m_name);
    col->addWidget(m_email);
    col->addSpacing(Theme::space(Space::Gap));
    auto* balance = new QHBoxLayout;
    balance->setSpacing(Theme::space(Space::Small));
    auto* wallet = new IconMark(HomeIcon::Wallet, 18, m_header);
    wallet->setColor(Qt::white);
    balance->addWidget(wallet, 0, Qt::AlignVCenter);
    m_balanceLabel = StartStyles::plainLabel(QStringLiteral("drawer_balance_label"), m_header);
    Theme::text(m_balanceLabel, TextRole::Small, ColorRole::OnBrandSoft);
    balance->addWidget(m_balanceLabel, 0, Qt::AlignVCenter);
    balance->addStretch(1);
    m_peek = new PeekBalance(m_header);
    balance->addWidget(m_peek, 0, Qt::AlignVCenter);
    col->addLayout(balance);
    return outer;
}

QWidget* ZelDrawer::buildShortcuts() {
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("drawer_shortcuts"));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Theme::margins(Space::Medium, Space::None, Space::Medium, Space::Gap));
    row->setSpacing(Theme::space(Space::Tight));
    const auto add = [&](const char* key, HomeIcon icon, QRgb colour, std::function<QWidget*()> screen) {
        auto* s = new Shortcut(key, icon, colour, host);
        connect(s, &QAbstractButton::clicked, this, [this, screen] { go(screen()); });
        row->addWidget(s, 1);
        m_shortcuts << s;
    };
    add("all_cards", HomeIcon::Style, kPrimary, [] { return catalogPage(QStringLiteral("all"), false); });
    add("svc_deposit", HomeIcon::Wallet, kGreen, [] { return new DepositScreen; });
    add("quick_send", HomeIcon::Send, kOrange, [] { return new SendMoneyScreen; });
    add("tab_history", HomeIcon::History, kSky, [] { return new TransferHistoryScreen(true); });
    return host;
}

Group* ZelDrawer::group(const char* titleKey, QRgb colour, HomeIcon icon) {
    auto* g = new Group(titleKey, colour, icon, nullptr);
    connect(g->heading, &QAbstractButton::clicked, this, [this, g] {
        const bool open = !g->isOpen();
        g->setOpen(open);
        m_open.insert(storageKey(g->key), open);
    });
    m_groups << g;
    return g;
}

Row* ZelDrawer::item(Group* g, const char* key, HomeIcon icon, std::function<void()> action) {
    auto* lead = new IconMark(icon, 20, nullptr);
    auto* r = new Row(QStringLiteral("drawer_item_") + QLatin1String(key), lead, g);
    r->setProperty("textKey", QString::fromLatin1(key));
    Theme::text(r->title, TextRole::Body, ColorRole::Ink);
    r->setMinimumHeight(40);
    connect(r, &QAbstractButton::clicked, this, std::move(action));
    g->items->addWidget(r);
    return r;
}

QWidget* ZelDrawer::buildList() {
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("drawer_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("drawer_list"));
    list->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(Theme::margins(Space::Gap));
    col->setSpacing(Theme::space(Space::Hair));

    const auto catalog = [this](const char* category, bool best = false) {
        return [this, category, best] { go(catalogPage(QString::fromLatin1(category), best)); };
    };
    Group* shop = group("menu_shop", kPrimary, HomeIcon::Storefront);
    item(shop, "all_cards", HomeIcon::Style, catalog("all"));
    item(shop, "svc_internet", HomeIcon::Wifi, catalog("internet"));
    item(shop, "svc_online", HomeIcon::Globe, catalog("online"));
    item(shop, "svc_mobile", HomeIcon::Smartphone, catalog("mobile"));
    item(shop, "svc_esim", HomeIcon::SimCard, catalog("esim"));
    item(shop, "best_sellers", HomeIcon::Trophy, catalog("all", true));
    col->addWidget(shop);

    Group* wallet = group("menu_wallet", kGreen, HomeIcon::Wallet);
    item(wallet, "svc_send", HomeIcon::Send, [this] { go(new SendMoneyScreen); });
    item(wallet, "svc_request", HomeIcon::ArrowDownLeft, [this] { go(new RequestMoneyScreen); });
    item(wallet, "svc_saving", HomeIcon::Savings, [this] { go(new SavingsScreen); });
    item(wallet, "svc_redeem", HomeIcon::Redeem, [this] { go(new VoucherScreen); });
    item(wallet, "svc_deposit", HomeIcon::Wallet, [this] { go(new DepositScreen); });
    item(wallet, "money_history", HomeIcon::History, [this] { go(new TransferHistoryScreen(true)); });
    item(wallet, "my_qr_code", HomeIcon::QrCode, [this] { openMyQr(); });
    item(wallet, "scan_qr_code", HomeIcon::QrScan, [this] { phoneOnly(this); });
    col->addWidget(wallet);

    col->addSpacing(Theme::space(Space::Small));
    m_help = new GuideTile("drawer_help", HomeIcon::Book, kViolet, list);
    connect(m_help, &QAbstractButton::clicked, this, [this] { go(new HelpScreen); });
    m_security = new GuideTile("drawer_security", HomeIcon::Shield, kGreen, list);
    connect(m_security, &QAbstractButton::clicked, this, [this] { go(new SecurityScreen); });
    m_sound = new GuideTile("drawer_sound", HomeIcon::Book, kPink, list);
    connect(m_sound, &QAbstractButton::clicked, this, [this] { go(new SoundScreen); });
    for (GuideTile* t : {m_help, m_security, m_sound}) {
        col->addWidget(t);
        col->addSpacing(Theme::space(Space::Tight));
    }
    col->addSpacing(Theme::space(Space::Hair));

    Group* settings = group("menu_settings", kSky, HomeIcon::Settings);
    m_language = item(settings, "language", HomeIcon::Globe, [this] { DrawerPickers::pickLanguage(this); });
    m_currency = item(settings, "currency", HomeIcon::Coin, [this] { DrawerPickers::pickCurrency(this); });
    m_theme = item(settings, "theme_label", HomeIcon::Contrast, [this] { DrawerPickers::pickTheme(this); });
    item(settings, "my_account", HomeIcon::Person, [this] { go(new AccountScreen); });
    col->addWidget(settings);

    Group* help = group("menu_help", kAmber, HomeIcon::Help);
    item(help, "contact_call", HomeIcon::Call, [] { launch(ApiConfig::supportCallLink()); });
    item(help, "contact_whatsapp", HomeIcon::Chat, [] { launch(ApiConfig::supportChatLink()); });
    item(help, "contact_email", HomeIcon::Mail,
         [] { launch(QStringLiteral("mailto:") + ApiConfig::supportMail()); });
    item(help, "copy_shop_link", HomeIcon::Link, [this] { copyShopLink(); });
    col->addWidget(help);

    col->addSpacing(Theme::space(Space::Medium));
    col->addWidget(new Divider(list));
    auto* logoutIcon = new IconMark(HomeIcon::Logout, 20, nullptr);
    logoutIcon->setColor(QColor::fromRgba(kRed));
    m_logout = new Row(QStringLiteral("drawer_logout"), logoutIcon, list);
    Theme::text(m_logout->title, TextRole::RowLabel, ColorRole::Error);
    connect(m_logout, &QAbstractButton::clicked, this, [this] { logout(); });
    col->addWidget(m_logout);
    col->addStretch(1);
    m_scroll->setWidget(list);
    return m_scroll;
}

bool ZelDrawer::isGroupOpen(const QString& titleKey) const {
    for (const Group* g : m_groups)
        if (g->key == titleKey) return g->isOpen();
    return false;
}

void ZelDrawer::close() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<ShellScaffold*>(w)) {
            frame->closeDrawer();
            return;
        }
}

void ZelDrawer::go(QWidget* screen) {
    Navigator* nav = Navigator::of(this);
    if (!screen) return;
    if (!nav) {
        delete screen;
        return;
    }
    close();
    nav->push(screen);
}

void ZelDrawer::openMyQr() {
    const auto id = Session::getCurrentUserId();
    if (!id) return;
    go(new MyQrCodeScreen(*id, Session::getCurrentUserName(), Session::getCurrentUserEmail()));
}

void ZelDrawer::copyShopLink() {
    Clipboard::setText(ApiConfig::shopPage());
    SnackBarHost* bars = SnackBarHost::of(this);
    close();
    if (!bars) return;
    bars->removeAll();
    SnackBarOptions options;
    options.text = AppLanguage::translate(Tk::link_copied);
    bars->show(std::move(options));
}

QCoro::Task<> ZelDrawer::logout() {
    if (m_loggingOut) co_return;
    m_loggingOut = true;
    QPointer<ZelDrawer> self(this);
    auto out = Session::logout();
    co_await std::move(out);
    if (!self) co_return;
    m_loggingOut = false;
    // The sign-in page alone: back cannot reach the shell again.
    if (Navigator* nav = Navigator::of(this))
        nav->pushAndRemoveAll(new LoginScreen(false), RouteOptions{QStringLiteral("login"), {}});
}

void ZelDrawer::showEvent(QShowEvent* e) {
    View::showEvent(e);
    // Opened afresh: the balance hidden again, the values as they are now.
    m_peek->hideNow();
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
}

bool ZelDrawer::focusNextPrevChild(bool next) {
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from)) return View::focusNextPrevChild(next);
    for (QWidget* w = from;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return false;
        if (w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            if (m_scroll->widget()->isAncestorOf(w)) m_scroll->ensureWidgetVisible(w, 8, 24);
            return true;
        }
    }
}

void ZelDrawer::refresh() {
    const auto user = Session::getCurrentUser();
    const QString name = user ? JsonRead::textOr(*user, "name") : QString();
    const QString email = user ? JsonRead::textOr(*user, "email") : QString();
    const QString avatar = user ? JsonRead::textOr(*user, "avatar") : QString();
    static_cast<OneLine*>(m_name)->setFull(name);
    static_cast<OneLine*>(m_email)->setFull(email);
    const bool rtl = AppLanguage::isRtl();
    m_email->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    if (!m_avatar || m_avatar->name() != name || m_avatar->avatarKey() != avatar) {
        delete m_avatar;
        m_avatar = new UserAvatar(name, avatar, 46, nullptr, true, m_avatarHost);
        m_avatar->setObjectName(QStringLiteral("drawer_avatar"));
        m_avatarHost->layout()->addWidget(m_avatar);
    }
    m_balanceLabel->setText(AppLanguage::translate(Tk::your_balance));
    m_peek->updateGeometry();
    for (QWidget* s : std::as_const(m_shortcuts)) static_cast<Shortcut*>(s)->refresh();

    for (Group* g : std::as_const(m_groups)) {
        g->heading->setTitle(AppLanguage::translate(g->key));
        // The key holds the title of the language now in force.
        const bool open = m_open.value(storageKey(g->key), false);
        if (open != g->isOpen()) g->setOpen(open);
        for (int i = 0; i < g->items->count(); ++i)
            if (auto* r = dynamic_cast<Row*>(g->items->itemAt(i)->widget()))
                r->setTitle(AppLanguage::translate(r->property("textKey").toString()));
    }
    m_language->setTrailing(DrawerPickers::languageName(AppLanguage::currentLocale()));
    m_currency->setTrailing(CurrencyService::selectedCurrency());
    m_theme->setTrailing(AppLanguage::translate(QStringLiteral("theme_") + ToviraTheme::themeMode().value()));

    m_help->setTexts(AppLanguage::translate(Tk::help_title), AppLanguage::translate(Tk::help_drawer_sub));
    m_security->setTexts(AppLanguage::translate(Tk::sec_title), AppLanguage::translate(Tk::sec_drawer_sub));
    m_sound->setTexts(AppLanguage::translate(Tk::sound_title), soundLine());
    m_sound->square->setSpeaker(AppSound::on().value());
    m_logout->setTitle(AppLanguage::translate(Tk::logout));
    m_footer->setText(QStringLiteral("Tovira · ") + AppLanguage::translate(Tk::app_version) + QLatin1Char(' ') +
                      QLatin1String(ApiConfig::versionText));
    View::refresh();
}

void ZelDrawer::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ToviraTheme::page()); }
