#include "modes/views/game_overlays.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/one_shot_timer.h"

namespace {

void paintDarkCard(QWidget* w, QRgb from, QRgb to) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w->width(), w->height());
    g.setColorAt(0, QColor::fromRgba(from));
    g.setColorAt(1, QColor::fromRgba(to));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(w->rect()), 28, 28);
    p.fillPath(shape, g);
}

QPushButton* button(const QString& name, const QString& variant, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

TapGameOverlay::TapGameOverlay(std::function<void()> onClose, QWidget* parent)
    : View(parent), m_onClose(std::move(onClose)), m_idle(new OneShotTimer(this)) {
    setObjectName(QStringLiteral("tap_game"));
    setMinimumHeight(200);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 16, 16);
    auto* top = new QHBoxLayout;
    m_title = StartStyles::plainLabel(QStringLiteral("tap_title"), this);
    m_close = button(QStringLiteral("tap_close"), QStringLiteral("text"), this);
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::OnBrand);
    Theme::textColor(m_close, ColorRole::OnBrand);
    m_close->setText(QStringLiteral("✕"));
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    top->addWidget(m_title, 1);
    top->addWidget(m_close);
    col->addLayout(top);
    m_count = StartStyles::plainLabel(QStringLiteral("tap_count"), this);
    m_count->setAlignment(Qt::AlignCenter);
    Theme::text(m_count, TextRole::Countdown, ColorRole::OnBrand);
    col->addWidget(m_count);
    m_coin = button(QStringLiteral("tap_coin"), QStringLiteral("filled"), this);
    m_coin->setText(QStringLiteral("🪙"));
    m_coin->setMinimumSize(88, 56);
    connect(m_coin, &QPushButton::clicked, this, [this] { tap(); });
    col->addWidget(m_coin, 0, Qt::AlignHCenter);
    m_idle->start(kIdleMs, [this] { close(); });
    refresh();
}

void TapGameOverlay::tap() {
    ++m_taps;
    m_idle->start(kIdleMs, [this] { close(); });
    refresh();
}

void TapGameOverlay::close() {
    m_idle->cancel();
    if (m_onClose) m_onClose();
}

void TapGameOverlay::refresh() {
    m_title->setText(AppLanguage::translate(Tk::tap_game_title));
    m_count->setText(QString::number(m_taps));
    m_close->setAccessibleName(AppLanguage::translate(Tk::ny_close));
    View::refresh();
}

void TapGameOverlay::paintEvent(QPaintEvent*) { paintDarkCard(this, 0xFFD97706, 0xFF92400E); }

GamingZoneOverlay::GamingZoneOverlay(std::function<void()> onClose, std::function<void(double)> onBalance,
                                     QWidget* parent)
    : View(parent), m_onClose(std::move(onClose)), m_onBalance(std::move(onBalance)) {
    setObjectName(QStringLiteral("gaming_zone"));
    setMinimumHeight(200);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 16, 16);
    auto* top = new QHBoxLayout;
    m_title = StartStyles::plainLabel(QStringLiteral("zone_title"), this);
    m_close = button(QStringLiteral("zone_close"), QStringLiteral("text"), this);
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::OnBrand);
    Theme::textColor(m_close, ColorRole::OnBrand);
    m_close->setText(QStringLiteral("✕"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });
    top->addWidget(m_title, 1);
    top->addWidget(m_close);
    col->addLayout(top);
    m_message = StartStyles::plainLabel(QStringLiteral("zone_message"), this);
    m_message->setWordWrap(true);
    Theme::textColor(m_message, ColorRole::OnBrandSoft);
    col->addWidget(m_message, 1);
    m_join = button(QStringLiteral("zone_join"), QStringLiteral("filled"), this);
    connect(m_join, &QPushButton::clicked, this, [this] { join(); });
    col->addWidget(m_join);
    refresh();
    load();
}

QCoro::Task<> GamingZoneOverlay::load() {
    QPointer<GamingZoneOverlay> self(this);
    const ApiResult answer = co_await RemoteShopApi::gamingZone();
    if (!self) co_return;
    if (GamingZoneAnswer round = readGamingZone(answer); round.ok) m_round = std::move(round);
}

QCoro::Task<> GamingZoneOverlay::join() {
    if (m_busy) co_return;
    QPointer<GamingZoneOverlay> self(this);
    if (m_round.entered || m_round.status != QLatin1String("active")) {
        const TextKey why = m_round.entered                              ? Tk::gaming_zone_entered_msg
                            : m_round.status == QLatin1String("timeout") ? Tk::gaming_zone_over
                                                                         : Tk::gaming_zone_soon_toast;
        m_message->setText(AppLanguage::translate(why));
        co_return;
    }
    // The fee comes off the balance: nothing is sent until the user agreed to it.
    m_busy = true;
    const QString fee = CurrencyService::formatIqd(double(m_round.entryFeeIqd));
    const bool yes = co_await AlertDialog::confirm(
        Navigator::of(this), AppLanguage::translate(Tk::gaming_zone_join),
        AppLanguage::translate(Tk::gaming_zone_fee_confirm).replace(QStringLiteral("{amount}"), fee),
        AppLanguage::translate(Tk::cancel), AppLanguage::translate(Tk::gaming_zone_join));
    if (!self) co_return;
    if (!yes) {
        m_busy = false;
        co_return;
    }
    m_join->setEnabled(false);
    const ApiResult answer = co_await RemoteShopApi::enterGaming();
    if (!self) co_return;
    m_busy = false;
    m_join->setEnabled(true);
    if (JsonRead::isTrue(answer, "success")) {
        m_round.entered = true;
        m_message->setText(AppLanguage::translate(Tk::gaming_zone_joined));
        const Json& balance = JsonRead::at(answer, "balance");
        const double usd = JsonRead::number(balance);
        if (!balance.is_null() && std::isfinite(usd) && m_onBalance) m_onBalance(usd);
    } else {
        const QString message = JsonRead::textOr(answer, "message").trimmed();
        m_message->setText(message.isEmpty() ? AppLanguage::translate(Tk::try_again) : message);
    }
}

void GamingZoneOverlay::refresh() {
    m_title->setText(AppLanguage::translate(Tk::gaming_zone_title));
    if (m_message->text().isEmpty()) m_message->setText(AppLanguage::translate(Tk::gaming_zone_pitch));
    m_join->setText(AppLanguage::translate(Tk::gaming_zone_join));
    m_close->setAccessibleName(AppLanguage::translate(Tk::ny_close));
    View::refresh();
}

void GamingZoneOverlay::paintEvent(QPaintEvent*) { paintDarkCard(this, 0xFF140C34, 0xFF0A2440); }
