#include "home/shell_tab_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace {
constexpr double kBarRadius = 26;
constexpr int kShadowPad = 0;
}  // namespace

ShellTabButton::ShellTabButton(HomeIcon icon, HomeIcon selectedIcon, TextKey label, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_selectedIcon(selectedIcon), m_label(label) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::text(this, TextRole::Tab);
    retranslate();
}

void ShellTabButton::setSelected(bool on) {
    if (on == m_selected) return;
    m_selected = on;
    setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    update();
}

void ShellTabButton::retranslate() {
    setText(AppLanguage::translate(m_label));
    setAccessibleName(text());
    update();
}

QSize ShellTabButton::sizeHint() const { return {72, 64}; }

void ShellTabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ToviraTheme::purple();
    const QColor iconColor = m_selected ? primary : ToviraTheme::muted();
    const QRectF pill(width() / 2.0 - 28, 6, 56, 30);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, Theme::radius(Radius::Soft), Theme::radius(Radius::Soft));
    if (m_selected) {
        QColor tint = primary;
        tint.setAlphaF(0.14f);
        p.fillPath(pillPath, tint);
    }
    if (isDown() || underMouse()) {
        QColor over = ToviraTheme::ink();
        over.setAlphaF(isDown() ? 0.12f : 0.06f);
        p.fillPath(pillPath, over);
    }
    if (hasFocus()) p.strokePath(pillPath, QPen(ToviraTheme::focusRing(), 2));
    paintHomeIcon(p, m_selected ? m_selectedIcon : m_icon,
                  QRectF(pill.center().x() - 12, pill.center().y() - 12, 24, 24), iconColor);
    p.setFont(font());
    p.setPen(m_selected ? ToviraTheme::ink() : ToviraTheme::muted());
    p.setLayoutDirection(layoutDirection());
    p.drawText(QRectF(0, 38, width(), 22), Qt::AlignHCenter | Qt::AlignTop,
               fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
}

void ShellTabButton::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void ShellTabButton::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

ShellTabBar::ShellTabBar(std::function<void(int)> onSelect, QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("shell_tab_bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::space(Space::Gap) + kShadowPad, Theme::space(Space::Hair),
                            Theme::space(Space::Gap) + kShadowPad, Theme::space(Space::Tight));
    row->setSpacing(0);
    struct Tab {
        HomeIcon icon, selected;
        TextKey label;
    };
    const Tab tabs[] = {{HomeIcon::Home, HomeIcon::HomeFilled, Tk::tab_home},
                        {HomeIcon::Style, HomeIcon::StyleFilled, Tk::tab_cards},
                        {HomeIcon::Receipt, HomeIcon::ReceiptFilled, Tk::tab_history},
                        {HomeIcon::Person, HomeIcon::PersonFilled, Tk::tab_account}};
    for (int i = 0; i < 4; ++i) {
        auto* b = new ShellTabButton(tabs[i].icon, tabs[i].selected, tabs[i].label, this);
        b->setObjectName(QStringLiteral("tab_%1").arg(i));
        connect(b, &QAbstractButton::clicked, this, [onSelect, i] { onSelect(i); });
        row->addWidget(b);
        m_buttons.append(b);
    }
    setSelected(0);
}

void ShellTabBar::setSelected(int index) {
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setSelected(i == index);
}

void ShellTabBar::refresh() {
    for (auto* b : m_buttons) b->retranslate();
    View::refresh();
}

void ShellTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A soft shadow: a few widening translucent outlines under the card.
    for (int i = 3; i >= 1; --i) {
        QPainterPath halo;
        halo.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kBarRadius + i, kBarRadius + i);
        p.fillPath(halo, QColor(0, 0, 0, 6));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, kBarRadius, kBarRadius);
    p.fillPath(shape, ToviraTheme::surface());
    p.strokePath(shape, QPen(ToviraTheme::border(), 1));
}
