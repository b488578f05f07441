#include "account/info_page.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

InfoPage::InfoPage(const QString& objectName, TextKey title, QWidget* parent)
    : TitledPage(title, Look{QStringLiteral("info"), 20, {12, 10, 20, 6}, {16, 6, 16, 24}, false, 6, true},
                 parent) {
    setObjectName(objectName);
}

InfoCard::InfoCard(QWidget* parent, double radius) : QWidget(parent), m_radius(radius) {}

void InfoCard::setPlain(const QColor& fill, const QColor& border) {
    m_kind = Fill::Plain;
    m_fill = fill;
    m_border = border;
    update();
}

void InfoCard::setBrand() {
    m_kind = Fill::Brand;
    update();
}

void InfoCard::setStops(const QList<QColor>& stops) {
    m_kind = Fill::Stops;
    m_stops = stops;
    update();
}

void InfoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_kind == Fill::Plain && m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    if (m_kind == Fill::Brand) {
        p.setBrush(ToviraTheme::brandGradient(shape));
    } else if (m_kind == Fill::Stops && !m_stops.isEmpty()) {
        QLinearGradient g(shape.topLeft(), shape.bottomRight());
        for (int i = 0; i < m_stops.size(); ++i)
            g.setColorAt(m_stops.size() == 1 ? 0 : double(i) / (m_stops.size() - 1), m_stops[i]);
        p.setBrush(g);
    } else {
        p.setBrush(m_fill);
    }
    p.drawRoundedRect(shape, m_radius, m_radius);
}

namespace InfoText {

QLabel* label(const QString& objectName, QWidget* parent) {
    QLabel* l = StartStyles::plainLabel(objectName, parent);
    l->setWordWrap(true);
    return l;
}

void style(QLabel* label, const QString& text, TextRole role, ColorRole color) {
    label->setText(text);
    Theme::text(label, role, color);
}

void style(QLabel* label, const QString& text, TextRole role, const QColor& color) {
    label->setText(text);
    Theme::text(label, role, color);
}

void styleSpaced(QLabel* label, const QString& text, TextRole role, ColorRole color) {
    label->setTextFormat(Qt::RichText);
    label->setProperty("plainText", text);
    style(label,
          QStringLiteral("<div style=\"line-height:150%\">") +
              text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</div>"),
          role, color);
}

QString shownText(const QLabel* label) {
    const QVariant plain = label->property("plainText");
    return plain.isValid() ? plain.toString() : label->text();
}

}  // namespace InfoText
