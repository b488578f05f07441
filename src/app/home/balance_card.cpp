#include "home/balance_card.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "art/gaming_fx.h"
#include "core/app_language.h"
#include "core/phone_only.h"
#include "core/text_keys.h"
#include "home/card_decor_painter.h"
#include "home/home_state.h"
#include "modes/app_modes.h"
#include "theme/decorations.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/cross_fade.h"
#include "toolkit/navigator.h"
#include "wallet/bank_cards_screen.h"
#include "wallet/deposit_screen.h"
#include "wallet/request_money_screen.h"
#include "wallet/send_money_screen.h"

namespace {

constexpr double kCardRadius = 28;
const QString kBullets = QStringLiteral("••••••");

bool gaming() { return GamingMode::enabled().value(); }

QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// The normal card: the brand gradient with a shadow in the primary colour,
// the decoration painted behind the content.
class GradientFrame : public QWidget {
public:
    GradientFrame(QWidget* content, CardDecorView* decor) : m_content(content), m_decor(decor) {
        decor->setParent(this);
        content->setParent(this);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(GamingCardFx::kPadding.toMargins() +
                                QMargins(0, 0, Theme::space(Space::Small), 0));
        lay->addWidget(content);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_decor->setGeometry(rect());
        m_decor->lower();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 0, -2, -4);
        for (int i = 4; i >= 1; --i) {
            QPainterPath halo;
            halo.addRoundedRect(box.adjusted(-i / 2.0, i, i / 2.0, i), kCardRadius, kCardRadius);
            p.fillPath(halo, alpha(ToviraTheme::purple(), 0.05));
        }
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        p.fillPath(shape, ToviraTheme::brandGradient(QRectF(rect())));
    }

private:
    QWidget* m_content;
    CardDecorView* m_decor;
};

// A white text that reacts as a button: the card's label with its eye, and
// the amount.
class CardTextButton : public QAbstractButton {
public:
    CardTextButton(QWidget* parent, bool withEye) : QAbstractButton(parent), m_withEye(withEye) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
    }
    void setEyeOpen(bool open) {
        m_open = open;
        update();
    }
    void setGlow(bool on) {
        if (on == m_glow) return;
        m_glow = on;
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + (m_withEye ? 28 : 0) + 8, fm.height() + 6};
    }
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const QString key = QStringLiteral("%1%2%3%4%5%6 %7 %8")
                                .arg(int(isDown()))
                                .arg(int(underMouse()))
                                .arg(int(hasFocus()))
                                .arg(int(m_open))
                                .arg(int(m_glow))
                                .arg(int(layoutDirection()))
                                .arg(font().key(), text());
        QPainter p(this);
        m_face.draw(this, p, key, [this](QPainter& face) { paintFace(face); });
    }

private:
    void paintFace(QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, Theme::radius(Radius::Badge), Theme::radius(Radius::Badge));
        if (isDown() || underMouse()) p.fillPath(shape, QColor(255, 255, 255, isDown() ? 46 : 24));
        if (hasFocus()) p.strokePath(shape, QPen(Qt::white, 1.6));
        const QFontMetrics fm(font());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int eye = m_withEye ? 28 : 0;
        QFont f = font();
        // Fitted to the width: scaled down when too wide.
        const int room = width() - eye - 8;
        const int tw = fm.horizontalAdvance(text());
        if (tw > room && room > 0) f = Theme::scaled(f, double(room) / tw, 10);
        p.setFont(f);
        const QRectF textBox =
            rtl ? QRectF(eye + 4, 0, width() - eye - 8, height()) : QRectF(4, 0, width() - eye - 8, height());
        const Qt::Alignment align = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
        if (m_glow) {
            // Cyan toward the start, magenta toward the end, a soft cyan halo.
            const double s = rtl ? -1.4 : 1.4;
            p.setPen(QColor::fromRgba(0x8822D3EE));
            for (const QPointF d : {QPointF(-2, 0), QPointF(2, 0), QPointF(0, -2), QPointF(0, 2)})
                p.drawText(textBox.translated(d), align, text());
            p.setPen(QColor::fromRgba(0xCC22D3EE));
            p.drawText(textBox.translated(-s, 0), align, text());
            p.setPen(QColor::fromRgba(0xCCE879F9));
            p.drawText(textBox.translated(s, 0), align, text());
        }
        p.setPen(Qt::white);
        p.drawText(textBox, align, text());
        if (m_withEye) {
            const int tx = std::min(tw, int(textBox.width()));
            const double x = rtl ? textBox.right() - tx - 24 : textBox.left() + tx + 6;
            paintHomeIcon(p, m_open ? HomeIcon::Eye : HomeIcon::EyeOff, QRectF(x, (height() - 18) / 2.0, 18, 18),
                          StartStyles::white(0.9));
        }
    }

    bool m_withEye;
    bool m_open = false;
    bool m_glow = false;
    // The gaming card's backdrop moves beneath it every frame.
    FaceCache m_face;
};

}  // namespace

HomeSquareButton::HomeSquareButton(Look look, HomeIcon icon, int side, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_icon(icon), m_side(side) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void HomeSquareButton::setColor(const QColor& c) {
    m_color = c;
    update();
}

void HomeSquareButton::paintEvent(QPaintEvent*) {
    const auto rgba = [](const QColor& c) { return QString::number(c.rgba(), 16); };
    const QString key = QStringLiteral("%1 %2 %3 %4 %5%6%7%8%9 ")
                            .arg(int(m_look))
                            .arg(int(m_icon))
                            .arg(m_index)
                            .arg(rgba(m_color))
                            .arg(int(gaming()))
                            .arg(int(isDown()))
                            .arg(int(underMouse()))
                            .arg(int(hasFocus()))
                            .arg(int(layoutDirection())) +
                        rgba(ToviraTheme::surface()) + rgba(ToviraTheme::border()) + rgba(ToviraTheme::ink()) +
                        rgba(ToviraTheme::focusRing());
    QPainter p(this);
    m_face.draw(this, p, key, [this](QPainter& face) { paintFace(face); });
}

void HomeSquareButton::paintFace(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const bool neon = gaming();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = m_look == Look::Round ? 14 : m_look == Look::Game ? 13 : 17;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    QColor iconColor = m_color;
    double iconSize = 21;
    switch (m_look) {
    case Look::Round:
        p.fillPath(shape, ToviraTheme::surface());
        p.strokePath(shape, QPen(ToviraTheme::border(), 1));
        iconColor = ToviraTheme::ink();
        break;
    case Look::Game: {
        iconSize = 23;
        if (neon) {
            const QColor tint = ToviraTheme::lerp(m_color, Qt::white, 0.3);
            p.fillPath(shape, QColor(12, 8, 30, 225));
            p.strokePath(shape, QPen(alpha(tint, 0.8), 1.4));
            iconColor = tint;
        } else {
            p.fillPath(shape, Qt::white);
        }
        break;
    }
    case Look::Action: {
        iconSize = 22;
        if (neon) {
            const QColor n = BalanceCard::neon(m_index);
            p.fillPath(shape, QColor(10, 6, 26, 170));
            p.strokePath(shape, QPen(alpha(n, 0.9), 1.6));
            iconColor = n;
        } else {
            p.fillPath(shape, StartStyles::white(0.17));
            p.strokePath(shape, QPen(StartStyles::white(0.26), 1));
            iconColor = Qt::white;
        }
        break;
    }
    }
    if (isDown() || underMouse()) p.fillPath(shape, isDown() ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 40));
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2, radius - 2);
        const bool onLight = m_look == Look::Round || (m_look == Look::Game && !neon);
        p.strokePath(ring, QPen(onLight ? ToviraTheme::focusRing() : QColor(Qt::white), 2));
    }
    const QPointF c = box.center();
    paintHomeIcon(p, m_icon, QRectF(c.x() - iconSize / 2, c.y() - iconSize / 2, iconSize, iconSize), iconColor,
                  layoutDirection() == Qt::RightToLeft);
}

void HomeSquareButton::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void HomeSquareButton::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

QColor BalanceCard::neon(int index) {
    static const QRgb colours[] = {0xFF4ADE80, 0xFF22D3EE, 0xFFE879F9, 0xFFFACC15};
    return QColor::fromRgba(colours[((index % 4) + 4) % 4]);
}

BalanceCard::BalanceCard(HomeState* home, QWidget* parent) : View(parent), m_home(home) {
    setObjectName(QStringLiteral("balance_card"));
    m_lay = new QVBoxLayout(this);
    m_lay->setContentsMargins(0, 0, 0, 0);
    m_content = buildContent();
    applyMode();
    refresh();
}

QWidget* BalanceCard::buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("balance_content"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Gap));

    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::space(Space::Gap));
    auto* toggle = new CardTextButton(content, true);
    toggle->setObjectName(QStringLiteral("balance_toggle"));
    connect(toggle, &QAbstractButton::clicked, this, [this] { m_home->toggleBalance(); });
    m_toggle = toggle;
    Theme::text(m_toggle, TextRole::Toggle);
    top->addWidget(toggle, 1, Qt::AlignLeading | Qt::AlignVCenter);

    struct Circle {
        const char* name;
        HomeIcon icon;
        QRgb colour;  // 0: the palette's deep colour
        TextKey tip;
    };
    const Circle circles[] = {{"open_bank_cards", HomeIcon::CreditCard, 0, Tk::bcard_title},
                              {"open_gaming_zone", HomeIcon::Gamepad, 0xFF16A34A, Tk::gaming_zone_title},
                              {"open_tap_game", HomeIcon::Coin, 0xFFD97706, Tk::tap_game_title}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new HomeSquareButton(HomeSquareButton::Look::Game, circles[i].icon, 40);
        b->setObjectName(QString::fromLatin1(circles[i].name));
        b->setProperty("textKey", circles[i].tip.text());
        b->setProperty("colour", uint(circles[i].colour));
        m_circles.append(b);
        QWidget* placed = b;
        if (i == 0) placed = m_cardsBadge = new CountBadge(b, 0, true);
        else b->setParent(content);
        placed->setParent(content);
        top->addWidget(placed, 0, Qt::AlignVCenter);
    }
    connect(m_circles[0], &QAbstractButton::clicked, this, [this] {
        m_home->markSeen(QStringLiteral("cards"));
        QPointer<HomeState> home(m_home);
        Navigator* nav = Navigator::of(this);
        if (!nav) return;
        [](QPointer<HomeState> homeState, Navigator* navigator) -> QCoro::Task<> {
            co_await navigator->push(new BankCardsScreen);
            if (homeState) homeState->loadBadges();
        }(home, nav);
    });
    connect(m_circles[1], &QAbstractButton::clicked, this, [this] { m_home->model()->openGift(); });
    connect(m_circles[2], &QAbstractButton::clicked, this, [this] { m_home->model()->openGame(); });
    col->addLayout(top);

    auto* bullets = new CardTextButton(content, false);
    bullets->setObjectName(QStringLiteral("balance_bullets"));
    bullets->setText(kBullets);
    Theme::text(bullets, TextRole::BalanceMask);
    connect(bullets, &QAbstractButton::clicked, this, [this] { m_home->toggleBalance(); });
    m_count = new CountUp(m_home->balance());
    m_count->setObjectName(QStringLiteral("balance_count"));
    Theme::text(m_count, TextRole::Balance, ColorRole::OnBrand);
    auto* amount = new PressableScale(m_count, [this] { m_home->toggleBalance(); });
    amount->setObjectName(QStringLiteral("balance_value"));
    m_amount = new CrossFade(bullets, amount, content);
    m_amount->setObjectName(QStringLiteral("balance_amount"));
    m_amount->setDuration(Theme::duration(Duration::Standard));
    col->addWidget(m_amount);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::space(Space::Small));
    struct Action {
        HomeIcon icon;
        TextKey label;
    };
    const Action table[] = {{HomeIcon::Plus, Tk::quick_add},
                            {HomeIcon::ArrowUpRight, Tk::quick_send},
                            {HomeIcon::ArrowDownLeft, Tk::quick_request},
                            {HomeIcon::QrScan, Tk::quick_scan}};
    for (int i = 0; i < 4; ++i) {
        auto* cell = new QWidget(content);
        auto* cellCol = new QVBoxLayout(cell);
        cellCol->setContentsMargins(0, 0, 0, 0);
        cellCol->setSpacing(Theme::space(Space::Snug));
        auto* b = new HomeSquareButton(HomeSquareButton::Look::Action, table[i].icon, 50);
        b->setObjectName(QStringLiteral("quick_%1").arg(i));
        b->setIndex(i);
        b->setProperty("textKey", table[i].label.text());
        m_actions.append(b);
        auto* capped = new SnowCap(b, 17, 8, 20 + i, false, cell);
        cellCol->addWidget(capped, 0, Qt::AlignHCenter);
        auto* label = StartStyles::plainLabel(QStringLiteral("quick_label_%1").arg(i), cell);
        label->setAlignment(Qt::AlignHCenter);
        Theme::text(label, TextRole::ActionLabel, ColorRole::OnBrand);
        m_actionLabels.append(label);
        cellCol->addWidget(label);
        actions->addWidget(cell, 1);
    }
    connect(m_actions[0], &QAbstractButton::clicked, this, [this] { m_home->openWallet(new DepositScreen); });
    connect(m_actions[1], &QAbstractButton::clicked, this, [this] { m_home->openWallet(new SendMoneyScreen); });
    connect(m_actions[2], &QAbstractButton::clicked, this, [this] { m_home->openWallet(new RequestMoneyScreen); });
    connect(m_actions[3], &QAbstractButton::clicked, this, [this] { phoneOnly(this); });
    col->addSpacing(Theme::space(Space::Small));
    col->addLayout(actions);
    return content;
}

void BalanceCard::applyMode() {
    const int g = gaming() ? 1 : 0;
    if (g == m_gaming) return;
    m_gaming = g;
    // The new frame takes the content over before the old one goes.
    SnowCap* oldCap = m_cap;
    if (g) {
        m_decor = nullptr;
        m_frame = new GamingCardFx(m_content, 28);
    } else {
        m_decor = new CardDecorView(28);
        m_frame = new GradientFrame(m_content, m_decor);
    }
    m_frame->setObjectName(QStringLiteral("balance_frame"));
    m_cap = new SnowCap(m_frame, 28, 20, 1, true, this);
    if (oldCap) {
        m_lay->removeWidget(oldCap);
        oldCap->hide();
        oldCap->deleteLater();
    }
    if (g) {
        // The gaming frame places its child inside its padding but has no
        // size of its own.
        const QMarginsF pad = GamingCardFx::kPadding;
        m_cap->setMinimumHeight(m_content->sizeHint().height() + int(pad.top() + pad.bottom()));
    }
    m_lay->addWidget(m_cap);
    m_content->show();
    m_frame->show();
    m_cap->show();
}

void BalanceCard::sync() {
    applyMode();
    if (m_decor)
        m_decor->setPainter(CardDecorPainter(PharaohMode::enabled().value(), ZombieMode::enabled().value(),
                                             layoutDirection() == Qt::RightToLeft));
    const bool hidden = m_home->balanceHidden();
    static_cast<CardTextButton*>(m_toggle)->setEyeOpen(!hidden);
    // Counted from the old value only while shown; the first showing is at once.
    m_count->setValue(m_home->balance());
    m_count->reformat();
    static_cast<CardTextButton*>(m_amount->first())->setGlow(gaming());
    if (gaming() != (m_count->graphicsEffect() != nullptr)) {
        if (gaming()) {
            auto* glow = new QGraphicsDropShadowEffect(m_count);
            glow->setColor(QColor::fromRgba(0x8822D3EE));
            glow->setBlurRadius(16);
            glow->setOffset(0, 0);
            m_count->setGraphicsEffect(glow);
        } else {
            m_count->setGraphicsEffect(nullptr);
        }
    }
    m_amount->setShowSecond(!hidden);
    m_cardsBadge->setCount(m_home->badge(QStringLiteral("cards")));
    for (auto* b : m_circles) b->update();
    for (auto* b : m_actions) b->update();
}

void BalanceCard::refresh() {
    m_toggle->setText(AppLanguage::translate(Tk::your_balance));
    for (int i = 0; i < m_circles.size(); ++i) {
        auto* b = m_circles[i];
        const QRgb c = b->property("colour").toUInt();
        b->setColor(c ? QColor::fromRgba(c) : ToviraTheme::purpleDeep());
        b->setToolTip(AppLanguage::translate(b->property("textKey").toString()));
        b->setAccessibleName(b->toolTip());
    }
    for (int i = 0; i < m_actions.size(); ++i) {
        const QString text = AppLanguage::translate(m_actions[i]->property("textKey").toString());
        m_actions[i]->setAccessibleName(text);
        m_actionLabels[i]->setText(text);
    }
    sync();
    View::refresh();
}
