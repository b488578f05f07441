#include "theme/purchase_sheet_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

PurchaseSheetError::PurchaseSheetError(QString text, QWidget* parent) : View(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("purchase_sheet_error"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::Row));
    row->setSpacing(Theme::space(Space::Gap));
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_label = StartStyles::plainLabel(QStringLiteral("purchase_sheet_error_text"), this);
    Theme::text(m_label, TextRole::Label, ColorRole::Ink);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1, Qt::AlignTop);
    refresh();
}

void PurchaseSheetError::setText(QString text) {
    m_text = std::move(text);
    refresh();
}

void PurchaseSheetError::refresh() {
    m_icon->setPixmap(glyphPixmap(Glyph::ErrorOutline, red(), 20, devicePixelRatioF()));
    m_label->setText(m_text);
    update();
}

void PurchaseSheetError::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = red();
    fill.setAlphaF(ToviraTheme::isDark() ? 0.16 : 0.08);
    QColor edge = red();
    edge.setAlphaF(0.35);
    p.setBrush(fill);
    p.setPen(QPen(edge, 1.0));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Tile),
                      Theme::radius(Radius::Tile));
}
