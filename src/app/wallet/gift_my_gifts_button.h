#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/text_keys.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/gift_looks.h"

namespace gift_detail {

// The full-width button to the gift history: the gift tile with the count of
// new gifts at its corner, the title over "Received · Sent", a chevron.
class MyGiftsButton : public QAbstractButton {
public:
    explicit MyGiftsButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("my_gifts"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        row->setSpacing(Theme::space(Space::Row));
        auto* tile = new IconTile(42, 12);
        tile->setIcon(PageIcon::Gift);
        tile->setColors(Qt::white, kPink);
        m_badge = new CountBadge(tile, 0, true, this);
        m_badge->setObjectName(QStringLiteral("my_gifts_badge"));
        m_badge->setFixedSize(tile->size());
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_badge);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Hair));
        m_title = label(QStringLiteral("my_gifts_title"), TextRole::ListHeading, ColorRole::Ink, this);
        m_subtitle = label(QStringLiteral("my_gifts_subtitle"), TextRole::Detail, ColorRole::Muted, this);
        lines->addWidget(m_title);
        lines->addWidget(m_subtitle);
        row->addLayout(lines, 1);
        m_chevron = new QLabel(this);
        m_chevron->setFixedSize(20, 20);
        row->addWidget(m_chevron);
        for (QWidget* w :
             {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle), static_cast<QWidget*>(m_chevron)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setCount(int count) { m_badge->setCount(count); }
    int count() const { return m_badge->count(); }
    void refresh() {
        m_title->setText(translated(Tk::gift_history));
        m_subtitle->setText(translated(Tk::gift_tab_received) + QStringLiteral(" · ") +
                            translated(Tk::gift_tab_sent));
        setAccessibleName(m_title->text());
        m_chevron->setPixmap(
            glyphPixmap(Glyph::Forward, ToviraTheme::muted(), 20, devicePixelRatioF(), rtl(this)));
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double a = isDown() ? 0.16 : underMouse() ? 0.12 : 0.08;
        p.setPen(hasFocus() ? QPen(ToviraTheme::focusRing(), 2) : QPen(Qt::NoPen));
        p.setBrush(Motion::withOpacity(kPink, a));
        p.drawRoundedRect(r, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
    }
    void changeEvent(QEvent* e) override {
        QAbstractButton::changeEvent(e);
        if (e->type() == QEvent::LayoutDirectionChange) refresh();
    }

private:
    CountBadge* m_badge;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_chevron;
};

}  // namespace gift_detail
