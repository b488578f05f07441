#include "modes/views/game_overlays.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "art/art_canvas.h"
#include "core/app_language.h"
#include "core/coin_store.h"
#include "core/text_keys.h"
#include "modes/views/game_icons.h"
#include "modes/views/game_parts.h"
#include "modes/views/gaming_zone_model.h"
#include "modes/views/glow_text.h"
#include "theme/icon_grid.h"
#include "theme/mode_switch_rows.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/flow_layout.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"
#include "toolkit/network_images.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/progress_circle.h"
#include "toolkit/snack_bar.h"

namespace {

using Art::argb;
using Art::withAlpha;

double sigmaOf(double blur) { return blur * 0.57735 + 0.5; }

QString say(TextKey key) { return AppLanguage::translate(key); }

QPainterPath roundedBox(const QRectF& r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

QLabel* iconLabel(QWidget* parent, int px) {
    auto* l = new QLabel(parent);
    l->setFixedSize(px, px);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QPixmap iconPixmap(int px, qreal dpr, const std::function<void(QPainter&, const QRectF&)>& paint) {
    return icon_grid::pixmap(px, dpr, paint);
}

// The button that opened a game lies on the balance card, which the game
// replaces: the keyboard goes on in the game (else Qt hands it to the next
// control down the page when the card hides, scrolling the page there).
void takeFocusFromCard(QWidget* game, QWidget* target) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* place = game->parentWidget();
    if (focus && !(place && place->isAncestorOf(focus) && !game->isAncestorOf(focus))) return;
    target->setFocus(Qt::OtherFocusReason);
}

constexpr int kCoinSide = 148;
constexpr int kCoinPad = 48;
constexpr int kFieldHeight = 160;

}  // namespace

// The play area: takes the taps on the coin's square and the keyboard; the
// card paints the coin and the rising "+1"s, which reach above it.
class TapField : public QWidget {
public:
    TapField(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("tap_coin"));
        setFixedHeight(kFieldHeight);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QRectF coinBox() const {
        const QPointF c = QRectF(rect()).center();
        return {c - QPointF(kCoinSide / 2.0, kCoinSide / 2.0), QSizeF(kCoinSide, kCoinSide)};
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && coinBox().contains(e->position())) {
            setFocus(Qt::MouseFocusReason);
            m_onTap();
            e->accept();
            return;
        }
        QWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        setCursor(coinBox().contains(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QWidget::mouseMoveEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_onTap();
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(coinBox().adjusted(-5, -5, 5, 5));
    }
    void focusInEvent(QFocusEvent* e) override {
        update();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        update();
        QWidget::focusOutEvent(e);
    }

private:
    std::function<void()> m_onTap;
};

// ---- tap game

TapGameOverlay::TapGameOverlay(std::function<void()> onClose, QWidget* parent)
    : View(parent),
      m_onClose(std::move(onClose)),
      m_idle(new OneShotTimer(this)),
      m_pulse(new Animation(kPulseMs, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("game"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Large, Space::Page, Space::Roomy));
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* bolt = iconLabel(this, 20);
    bolt->setObjectName(QStringLiteral("tap_bolt"));
    header->addWidget(bolt, 0, Qt::AlignVCenter);
    header->addSpacing(Theme::space(Space::Small));
    m_title = new GlowText(TextRole::ItemName, Qt::white, this);
    m_title->setObjectName(QStringLiteral("tap_title"));
    m_title->setFit(GlowText::Fit::Elide, 2);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    m_close = new CloseCircle(34, 20, this);
    m_close->setObjectName(QStringLiteral("tap_close"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        m_idle->cancel();
        if (m_onClose) m_onClose();
    });
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    col->addLayout(header);
    col->addSpacing(Theme::space(Space::Tight));

    auto* counter = new QHBoxLayout;
    counter->setSpacing(Theme::space(Space::Gap));
    counter->addStretch(1);
    m_coinIcon = iconLabel(this, 26);
    counter->addWidget(m_coinIcon, 0, Qt::AlignVCenter);
    m_count = StartStyles::plainLabel(QStringLiteral("tap_count"), this);
    Theme::text(m_count, TextRole::Balance, ColorRole::OnBrand);
    counter->addWidget(m_count, 0, Qt::AlignVCenter);
    counter->addStretch(1);
    col->addLayout(counter);
    col->addSpacing(Theme::space(Space::Wide));

    m_field = new TapField([this] { tap(); }, this);
    col->addWidget(m_field);
    col->addSpacing(Theme::space(Space::Medium));

    m_hint = StartStyles::plainLabel(QStringLiteral("tap_hint"), this);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    Theme::text(m_hint, TextRole::GameHint, ColorRole::OnBrandDim);
    col->addWidget(m_hint);

    CoinStore::coins().listen([this] { m_count->setText(countText()); }, this);
    const auto repaintField = [this] { update(fieldBox().toAlignedRect()); };
    connect(m_pulse, &Animation::valueChanged, this, repaintField);
    connect(m_pulse, &Animation::finished, this, [this] {
        if (m_pulse->progress() >= 1.0) m_pulse->reverse();
    });
    restartIdle();
    refresh();
}

TapGameOverlay::~TapGameOverlay() = default;

void TapGameOverlay::showEvent(QShowEvent* e) {
    View::showEvent(e);
    takeFocusFromCard(this, m_field);
}

// Escape works the close button: the game is a card on the home page, which
// itself has nowhere to go back to.
void TapGameOverlay::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        m_close->click();
        return;
    }
    View::keyPressEvent(e);
}

void TapGameOverlay::tap() { onTap(); }

QCoro::Task<> TapGameOverlay::onTap() {
    Haptics::lightImpact();
    restartIdle();
    // A new tap grows the coin again from its rest.
    m_pulse->jumpTo(0);
    m_pulse->forward();
    QPointer<TapGameOverlay> self(this);
    co_await CoinStore::add();
    if (!self) co_return;
    const int id = m_nextId++;
    const double dx = (m_random.nextDouble() - 0.5) * 80;
    auto* rise = new Animation(kPlusMs, this, QEasingCurve(QEasingCurve::Linear));
    connect(rise, &Animation::valueChanged, this, [this] { update(fieldBox().toAlignedRect()); });
    m_floating.push_back({id, dx, rise});
    rise->forward();
    auto* removal = new OneShotTimer(this);
    removal->start(kPlusMs, [this, id, removal] {
        drop(id);
        removal->deleteLater();
    });
    update(fieldBox().toAlignedRect());
}

void TapGameOverlay::drop(int id) {
    for (auto it = m_floating.begin(); it != m_floating.end();) {
        if (it->id == id) {
            it->rise->deleteLater();
            it = m_floating.erase(it);
        } else {
            ++it;
        }
    }
    update(fieldBox().toAlignedRect());
}

void TapGameOverlay::restartIdle() {
    m_idle->start(kIdleMs, [this] {
        if (m_onClose) m_onClose();
    });
}

bool TapGameOverlay::idleArmed() const { return m_idle->isPending(); }
double TapGameOverlay::pulse() const { return 0.08 * m_pulse->value(); }
QString TapGameOverlay::countText() const { return QString::number(CoinStore::coins().value()); }

void TapGameOverlay::refresh() {
    m_title->setText(say(Tk::tap_game_title));
    m_hint->setText(say(Tk::tap_game_hint));
    m_count->setText(countText());
    m_close->setAccessibleName(say(Tk::ny_close));
    m_field->setAccessibleName(say(Tk::tap_game_title));
    const qreal dpr = devicePixelRatioF();
    qobject_cast<QLabel*>(findChild<QLabel*>(QStringLiteral("tap_bolt")))
        ->setPixmap(
            iconPixmap(20, dpr, [](QPainter& p, const QRectF& b) { paintGlyph(p, Glyph::Bolt, b, Qt::white); }));
    m_coinIcon->setPixmap(iconPixmap(
        26, dpr, [](QPainter& p, const QRectF& b) { paintGameIcon(p, GameIcon::Coin, b, argb(0xFFFFD54A)); }));
    View::refresh();
}

// The coin's box in the card, with room above for the rising "+1"s and
// around for the glow.
QRectF TapGameOverlay::fieldBox() const {
    const QRectF coin = m_field->coinBox().translated(m_field->pos());
    return coin.adjusted(-kCoinPad - 60, -kCoinPad - 130, kCoinPad + 60, kCoinPad);
}

void TapGameOverlay::renderCoin() {
    const qreal dpr = devicePixelRatioF();
    if (!m_coin.isNull() && m_coinDpr == dpr) return;
    m_coinDpr = dpr;
    const int side = kCoinSide + 2 * kCoinPad;
    m_coin = QImage(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    m_coin.fill(Qt::transparent);
    QImage glow = m_coin;
    glow.setDevicePixelRatio(dpr);
    const QPointF c(side / 2.0, side / 2.0);
    {
        QPainter g(&glow);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(withAlpha(argb(0xFFF5A623), 0.5));
        g.drawEllipse(c, kCoinSide / 2.0 + 2, kCoinSide / 2.0 + 2);
    }
    Art::blurImage(glow, sigmaOf(24) * dpr);
    glow.setDevicePixelRatio(1);
    QPainter(&m_coin).drawImage(0, 0, glow);
    m_coin.setDevicePixelRatio(dpr);
    QPainter p(&m_coin);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = kCoinSide / 2.0;
    QRadialGradient fill(c + QPointF(-0.3 * r, -0.3 * r), r);
    fill.setColorAt(0, argb(0xFFFFE27A));
    fill.setColorAt(1, argb(0xFFF5A623));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(withAlpha(Qt::white, 0.6), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 1.5, r - 1.5);
    paintGameIcon(p, GameIcon::TapHand, QRectF(c - QPointF(32, 32), QSizeF(64, 64)), argb(0xFF8A4B00));
}

void TapGameOverlay::renderPlus() {
    const qreal dpr = devicePixelRatioF();
    if (!m_plus.isNull() && m_plusDpr == dpr) return;
    m_plusDpr = dpr;
    const QFont font = Theme::font(TextRole::BrandName);
    const QFontMetricsF fm(font);
    const QString text = QStringLiteral("+1");
    const int pad = 8;
    const QSizeF box(fm.horizontalAdvance(text) + 2 * pad, fm.height() + 2 * pad);
    m_plus = QImage((box * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_plus.fill(Qt::transparent);
    QImage shade = m_plus;
    shade.setDevicePixelRatio(dpr);
    {
        QPainter s(&shade);
        s.setFont(font);
        s.setPen(argb(0x66000000));
        s.drawText(QRectF(QPointF(), box), Qt::AlignCenter, text);
    }
    Art::blurImage(shade, sigmaOf(4) * dpr);
    shade.setDevicePixelRatio(1);
    QPainter(&m_plus).drawImage(0, 0, shade);
    m_plus.setDevicePixelRatio(dpr);
    QPainter p(&m_plus);
    p.setFont(font);
    p.setPen(argb(0xFFFFE27A));
    p.drawText(QRectF(QPointF(), box), Qt::AlignCenter, text);
}

void TapGameOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(rect());
    p.fillPath(roundedBox(r, 26), ToviraTheme::brandGradient(r));

    renderCoin();
    const QPointF c = m_field->coinBox().translated(m_field->pos()).center();
    p.save();
    p.translate(c);
    const double s = 1 + pulse();
    p.scale(s, s);
    const QSizeF coin = QSizeF(m_coin.size()) / m_coinDpr;
    p.drawImage(QRectF(QPointF(-coin.width() / 2, -coin.height() / 2), coin), m_coin);
    p.restore();

    if (m_floating.empty()) return;
    renderPlus();
    const QSizeF plus = QSizeF(m_plus.size()) / m_plusDpr;
    for (const Plus& f : m_floating) {
        const double v = f.rise->value();
        p.setOpacity(std::clamp(1 - v, 0.0, 1.0));
        const QPointF at = c + QPointF(f.dx, -60 - 50 * v);
        p.drawImage(QRectF(at - QPointF(plus.width() / 2, plus.height() / 2), plus), m_plus);
    }
    p.setOpacity(1);
}

// ---- gaming zone

GamingZoneOverlay::GamingZoneOverlay(std::function<void()> onClose, std::function<void(double)> onBalance,
                                     GamingZoneModel* model, QWidget* parent)
    : View(parent),
      m_onClose(std::move(onClose)),
      m_onBalance(std::move(onBalance)),
      m_model(model ? model : new GamingZoneModel) {
    setObjectName(QStringLiteral("gift"));
    m_model->setParent(this);
    m_model->setSteps({[this](QString text) { return ask(std::move(text)); }});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Theme::margins(Space::Page, Space::Large, Space::Wide, Space::Roomy));
    outer->setSpacing(0);

    m_spinnerBox = new QWidget(this);
    m_spinnerBox->setObjectName(QStringLiteral("zone_loading"));
    m_spinnerBox->setFixedHeight(150);
    auto* spinLay = new QHBoxLayout(m_spinnerBox);
    spinLay->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressCircle(32, 3, m_spinnerBox);
    m_spinner->setColor(Qt::white);
    spinLay->addWidget(m_spinner, 0, Qt::AlignCenter);
    outer->addWidget(m_spinnerBox);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("zone_content"));
    outer->addWidget(m_content);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(Theme::space(Space::Gap));
    m_icon = iconLabel(m_content, 22);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_title = new GlowText(TextRole::GameTitle, Qt::white, m_content);
    m_title->setObjectName(QStringLiteral("zone_title"));
    m_title->setGlowHost(this);
    m_title->setShadows({{argb(0xFF39FF14), {}, 10}});
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    m_close = new CloseCircle(32, 19, m_content);
    m_close->setObjectName(QStringLiteral("zone_close"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    col->addLayout(header);
    col->addSpacing(Theme::space(Space::Medium));

    m_badge = new StatusBadge(m_content);
    m_badge->setObjectName(QStringLiteral("zone_badge"));
    col->addWidget(m_badge, 0, Qt::AlignLeading);
    col->addSpacing(Theme::space(Space::Row));

    m_poolBox = new QWidget(m_content);
    m_poolBox->setObjectName(QStringLiteral("zone_pool_box"));
    auto* pool = new QVBoxLayout(m_poolBox);
    pool->setContentsMargins(Theme::margins(Space::None, Space::None, Space::None, Space::Gap));
    pool->setSpacing(0);
    m_poolLabel = StartStyles::plainLabel(QStringLiteral("zone_pool_label"), m_poolBox);
    Theme::text(m_poolLabel, TextRole::ActionLabel, ColorRole::OnBrandDim);
    pool->addWidget(m_poolLabel);
    m_pool = new GlowText(TextRole::GamePrize, argb(0xFFFFD54A), m_poolBox);
    m_pool->setObjectName(QStringLiteral("zone_pool"));
    m_pool->setGlowHost(this);
    m_pool->setShadows({{argb(0x66000000), {}, 6}});
    pool->addWidget(m_pool);
    col->addWidget(m_poolBox);

    m_pitch = new GlowText(TextRole::GamePitch, withAlpha(Qt::white, 0.95), m_content);
    m_pitch->setObjectName(QStringLiteral("zone_pitch"));
    m_pitch->setFit(GlowText::Fit::Wrap, 0);
    col->addWidget(m_pitch);
    col->addSpacing(Theme::space(Space::Row));

    m_deadlineChip = new InfoChip(m_content);
    m_deadlineChip->setObjectName(QStringLiteral("zone_deadline_chip"));
    col->addWidget(m_deadlineChip, 0, Qt::AlignLeading);
    m_countdownBox = new QWidget(m_content);
    m_countdownBox->setObjectName(QStringLiteral("zone_countdown"));
    auto* count = new QVBoxLayout(m_countdownBox);
    count->setContentsMargins(0, 0, 0, 0);
    count->setSpacing(Theme::space(Space::Small));
    auto* drawRow = new QHBoxLayout;
    drawRow->setSpacing(Theme::space(Space::Snug));
    auto* timer = iconLabel(m_countdownBox, 15);
    timer->setObjectName(QStringLiteral("zone_timer_icon"));
    drawRow->addWidget(timer, 0, Qt::AlignVCenter);
    m_drawIn = StartStyles::plainLabel(QStringLiteral("zone_draw_in"), m_countdownBox);
    Theme::text(m_drawIn, TextRole::Chip, ColorRole::OnBrand);
    drawRow->addWidget(m_drawIn, 1, Qt::AlignVCenter);
    m_drawAt = StartStyles::plainLabel(QStringLiteral("zone_draw_at"), m_countdownBox);
    m_drawAt->setLayoutDirection(Qt::LeftToRight);
    Theme::text(m_drawAt, TextRole::Tab, ColorRole::OnBrandDim);
    drawRow->addWidget(m_drawAt, 0, Qt::AlignVCenter);
    count->addLayout(drawRow);
    m_boxes = new CountdownBoxes(m_countdownBox);
    m_boxes->setObjectName(QStringLiteral("zone_boxes"));
    count->addWidget(m_boxes);
    col->addWidget(m_countdownBox);
    col->addSpacing(Theme::space(Space::Medium));

    auto* chips = new FlowLayout(nullptr, 8, 6);
    m_winners = new InfoChip(m_content);
    m_winners->setObjectName(QStringLiteral("zone_winners"));
    m_fee = new InfoChip(m_content);
    m_fee->setObjectName(QStringLiteral("zone_fee"));
    chips->addWidget(m_winners);
    chips->addWidget(m_fee);
    col->addLayout(chips);
    col->addSpacing(Theme::space(Space::Wide));

    m_join = new JoinButton(m_content);
    m_join->setObjectName(QStringLiteral("zone_join"));
    connect(m_join, &QAbstractButton::clicked, m_model, &GamingZoneModel::press);
    col->addWidget(m_join);

    connect(m_model, &GamingZoneModel::changed, this, &GamingZoneOverlay::render);
    connect(m_model, &GamingZoneModel::ticked, this, &GamingZoneOverlay::tick);
    connect(m_model, &GamingZoneModel::notice, this, &GamingZoneOverlay::snack);
    connect(m_model, &GamingZoneModel::balance, this, [this](double usd) {
        if (m_onBalance) m_onBalance(usd);
    });
    refresh();
    m_model->start();
}

QCoro::Task<bool> GamingZoneOverlay::ask(QString text) {
    QPointer<QWidget> before = QApplication::focusWidget();
    const bool yes = co_await AlertDialog::confirm(Navigator::of(this), say(Tk::gaming_zone_join), text,
                                                   say(Tk::cancel), say(Tk::gaming_zone_join));
    if (before) before->setFocus();
    co_return yes;
}

void GamingZoneOverlay::snack(const QString& text) {
    SnackBarHost* host = SnackBarHost::of(this);
    if (!host) return;
    host->removeAll();
    SnackBarOptions options;
    options.text = text;
    host->show(std::move(options));
}

void GamingZoneOverlay::refresh() {
    const qreal dpr = devicePixelRatioF();
    m_icon->setPixmap(iconPixmap(22, dpr, [](QPainter& p, const QRectF& b) {
        paintThemeIcon(p, ThemeIcon::Gamepad, b, argb(0xFF39FF14));
    }));
    findChild<QLabel*>(QStringLiteral("zone_timer_icon"))
        ->setPixmap(iconPixmap(
            15, dpr, [](QPainter& p, const QRectF& b) { paintGameIcon(p, GameIcon::Timer, b, Qt::white); }));
    m_close->setAccessibleName(say(Tk::ny_close));
    m_poolLabel->setText(say(Tk::gaming_zone_pool_label));
    m_drawIn->setText(say(Tk::gaming_zone_draw_in));
    m_boxes->setLabels({say(Tk::gaming_zone_days), say(Tk::gaming_zone_hours), say(Tk::gaming_zone_mins),
                        say(Tk::gaming_zone_secs)});
    render();
    View::refresh();
}

void GamingZoneOverlay::render() {
    const GamingZoneModel& m = *m_model;
    m_spinnerBox->setVisible(m.loading());
    m_content->setVisible(!m.loading());
    m_title->setText(m.title());

    using Badge = GamingZoneModel::Badge;
    switch (m.badge()) {
    case Badge::Entered:
        m_badge->setLook({say(Tk::gaming_zone_entered_badge), argb(0xFF16A34A), argb(0xFF22C55E), true});
        break;
    case Badge::Live:
        m_badge->setLook({say(Tk::gaming_zone_live), argb(0xFF39FF14), argb(0xFF00D9A6), false, {}, true});
        break;
    case Badge::Ended:
        m_badge->setLook(
            {say(Tk::gaming_zone_ended), argb(0xFF6B7280), argb(0xFF9CA3AF), false, GameIcon::TimerOff});
        break;
    case Badge::Soon:
        m_badge->setLook({say(Tk::gaming_zone_soon), argb(0xFFFF2D95), argb(0xFFFF8A00), false, {}, true});
        break;
    }

    const GamingZoneAnswer& round = m.round();
    m_poolBox->setVisible(round.prizePoolIqd > 0);
    m_pool->setText(m.poolText());
    m_pitch->setText(m.pitch());

    using Deadline = GamingZoneModel::Deadline;
    const Deadline deadline = m.deadline();
    m_deadlineChip->setVisible(deadline != Deadline::Countdown);
    m_countdownBox->setVisible(deadline == Deadline::Countdown);
    if (deadline == Deadline::NoDeadline) m_deadlineChip->set(Glyph::Schedule, say(Tk::gaming_zone_no_deadline));
    else if (deadline == Deadline::RoundOver)
        m_deadlineChip->set(GameIcon::TimerOff, say(Tk::gaming_zone_round_over));
    m_drawAt->setText(m.drawMoment());
    tick();

    m_winners->setVisible(round.winnersCount > 0);
    m_winners->set(
        GameIcon::Trophy,
        say(Tk::gaming_zone_winners_n).replace(QStringLiteral("{n}"), QString::number(round.winnersCount)));
    m_fee->setVisible(round.entryFeeIqd > 0);
    m_fee->set(GameIcon::Ticket, say(Tk::gaming_zone_fee_label).replace(QStringLiteral("{amount}"), m.feeText()));

    using Button = GamingZoneModel::Button;
    switch (m.button()) {
    case Button::Join:
        m_join->setLook(JoinButton::Look::Join, m.buttonText());
        break;
    case Button::Sending:
        m_join->setLook(JoinButton::Look::Sending, m.buttonText());
        break;
    case Button::Entered:
        m_join->setLook(JoinButton::Look::Entered, say(Tk::gaming_zone_entered_badge));
        break;
    case Button::Other:
        m_join->setLook(JoinButton::Look::Other, m.buttonText());
        break;
    }
    loadBackground();
    update();
}

void GamingZoneOverlay::tick() {
    const std::optional<qint64> left = m_model->timeLeftMs();
    m_boxes->setValues(GamingZoneModel::figures(GamingZoneModel::split(left.value_or(0))));
}

void GamingZoneOverlay::loadBackground() {
    const QString url = m_model->backgroundUrl();
    if (url == m_bgUrl) return;
    m_bgUrl = url;
    m_bgImage = QImage();
    m_bgFailed = false;
    m_backdropKey.clear();
    if (url.isEmpty()) return;
    const int decodeWidth = int(std::ceil(std::max(width(), 440) * devicePixelRatioF()));
    NetworkImages::shared().load(url, decodeWidth, this, [this, url](const QImage& image) {
        if (url != m_bgUrl) return;
        m_bgImage = image;
        m_bgFailed = image.isNull();
        m_backdropKey.clear();
        update();
    });
}

bool GamingZoneOverlay::drawsCity() const { return m_bgUrl.isEmpty() || m_bgImage.isNull(); }

// The picture (or the city) and the shade over it, drawn once per size.
void GamingZoneOverlay::renderBackdrop() {
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2@%3|%4|%5")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(drawsCity() ? QString() : m_bgUrl)
                            .arg(m_bgImage.cacheKey());
    if (key == m_backdropKey) return;
    m_backdropKey = key;
    m_backdrop = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    m_backdrop.setDevicePixelRatio(dpr);
    m_backdrop.fill(Qt::transparent);
    QPainter p(&m_backdrop);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(rect());
    p.setClipPath(roundedBox(r, 26));
    if (drawsCity()) {
        NeonBackdropPainter().paint(p, r.size());
    } else {
        // Cover: the picture fills the card, cut to its shape.
        const QSizeF img = m_bgImage.size();
        const double scale = std::max(r.width() / img.width(), r.height() / img.height());
        const QSizeF shown = img * scale;
        p.drawImage(QRectF(QPointF((r.width() - shown.width()) / 2, (r.height() - shown.height()) / 2), shown),
                    m_bgImage);
    }
    QLinearGradient shade(r.topLeft(), r.bottomRight());
    shade.setColorAt(0, withAlpha(Qt::black, 0.32));
    shade.setColorAt(1, withAlpha(Qt::black, 0.64));
    p.fillRect(r, shade);
}

void GamingZoneOverlay::paintEvent(QPaintEvent*) {
    renderBackdrop();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPointF(), m_backdrop);
    if (m_content->isVisible()) {
        // The glows lie on the picture, under the pills and texts.
        m_badge->paintGlow(p, m_badge->mapTo(this, QPoint()));
        m_join->paintGlow(p, m_join->mapTo(this, QPoint()));
        GlowText::paintGlows(this, p);
    }
}

void GamingZoneOverlay::showEvent(QShowEvent* e) {
    View::showEvent(e);
    takeFocusFromCard(this, m_join);
}

void GamingZoneOverlay::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        if (m_onClose) m_onClose();
        return;
    }
    View::keyPressEvent(e);
}

void GamingZoneOverlay::resizeEvent(QResizeEvent* e) {
    m_backdropKey.clear();
    View::resizeEvent(e);
}
