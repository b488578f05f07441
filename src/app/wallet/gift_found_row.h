#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/text_keys.h"
#include "receipts/user_avatar.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/gift_looks.h"

namespace gift_detail {

// Whom the gift goes to, once found: the avatar, "Goes to", the name and the
// verified mark on a faint green panel.
class FoundRow : public QWidget {
public:
    explicit FoundRow(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("gift_found"));
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        m_row->setSpacing(Theme::space(Space::Row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Line));
        m_goesTo = label(QStringLiteral("gift_goes_to"), TextRole::Meta, ColorRole::Muted, this);
        m_name = label(QStringLiteral("gift_found_name"), TextRole::RowTitle, ColorRole::Ink, this);
        lines->addWidget(m_goesTo);
        lines->addWidget(m_name);
        m_row->addLayout(lines, 1);
        m_mark = new QLabel(this);
        m_mark->setObjectName(QStringLiteral("gift_found_verified"));
        m_mark->setFixedSize(22, 22);
        m_row->addWidget(m_mark);
    }
    void set(const QString& name, const QString& avatar) {
        if (!m_avatar || m_avatar->name() != name || m_avatar->avatarKey() != avatar) {
            delete m_avatar;
            m_avatar = new UserAvatar(name, avatar, 38, nullptr, false, this);
            m_avatar->setObjectName(QStringLiteral("gift_found_avatar"));
            m_row->insertWidget(0, m_avatar);
        }
        m_name->setText(name);
    }
    QString name() const { return m_name->text(); }
    void refresh() {
        m_goesTo->setText(translated(Tk::gift_goes_to));
        m_mark->setPixmap(glyphPixmap(Glyph::CheckCircle, kGreen, 22, devicePixelRatioF()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(kGreen, 0.08));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    }

private:
    QHBoxLayout* m_row;
    QPointer<UserAvatar> m_avatar;
    QLabel* m_goesTo;
    QLabel* m_name;
    QLabel* m_mark;
};

}  // namespace gift_detail
