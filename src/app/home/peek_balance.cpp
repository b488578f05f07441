#include "home/peek_balance.h"

#include <QPainter>
#include <QPainterPath>

#include "core/currency_service.h"
#include "core/session.h"
#include "core/wallet_model.h"
#include "home/home_icons.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/one_shot_timer.h"

namespace {
const QString kBullets = QStringLiteral("••••••");
}

PeekBalance::PeekBalance(QWidget* parent) : QAbstractButton(parent), m_hideTimer(new OneShotTimer(this)) {
    setObjectName(QStringLiteral("peek_balance"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    Theme::text(this, TextRole::AmountSuffix);
    connect(this, &QAbstractButton::clicked, this, &PeekBalance::toggle);
    connect(&WalletModel::shared(), &WalletModel::balanceChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString PeekBalance::shownText() const {
    // The balance stored at sign-in until the app has read a newer one.
    const double usd = WalletModel::shared().balance().value_or(Session::getCurrentUserBalance());
    return m_shown ? CurrencyService::format(usd) : kBullets;
}

QSize PeekBalance::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(shownText()) + 8 + 20 + 12, std::max(fm.height(), 20) + 8};
}

void PeekBalance::hideNow() {
    m_hideTimer->cancel();
    if (!m_shown) return;
    m_shown = false;
    updateGeometry();
    update();
}

void PeekBalance::toggle() {
    m_hideTimer->cancel();
    m_shown = !m_shown;
    if (m_shown) {
        m_hideTimer->start(kShowMs, [this] {
            m_shown = false;
            updateGeometry();
            update();
        });
    }
    updateGeometry();
    update();
}

void PeekBalance::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() || underMouse() || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(box, Theme::radius(Radius::Badge), Theme::radius(Radius::Badge));
        p.fillPath(shape, QColor(255, 255, 255, isDown() ? 60 : 32));
        if (hasFocus()) p.strokePath(shape, QPen(Qt::white, 1.6));
    }
    // Always left to right: an amount reads the same in every language.
    const QFontMetrics fm(font());
    const QString text = shownText();
    const int tw = fm.horizontalAdvance(text);
    p.setFont(font());
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 0, tw + 2, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
    paintHomeIcon(p, m_shown ? HomeIcon::Eye : HomeIcon::EyeOff, QRectF(6 + tw + 8, (height() - 18) / 2.0, 18, 18),
                  Qt::white);
}

void PeekBalance::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void PeekBalance::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}
