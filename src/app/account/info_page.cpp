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
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

InfoPage::InfoPage(const QString& objectName, TextKey title, QWidget* parent) : View(parent), m_titleKey(title) {
    setObjectName(objectName);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 20, 6);
    bar->setSpacing(6);
    m_back = StartStyles::pageBackButton(QStringLiteral("info_back"), this);
    bar->addWidget(m_back);
    m_title = StartStyles::plainLabel(QStringLiteral("info_title"), this);
    m_title->setWordWrap(true);
    bar->addWidget(m_title, 1);
    outer->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("info_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrows and page keys scroll the page once it has focus.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("info_content"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(16, 6, 16, 24);
    m_column->setSpacing(12);
    m_scroll->setWidget(m_content);
    outer->addWidget(m_scroll, 1);
}

void InfoPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_back->setIcon(
        glyphPixmap(Glyph::Back, ToviraTheme::ink(), 22, devicePixelRatioF(), QGuiApplication::isRightToLeft()));
    InfoText::style(m_title, AppLanguage::translate(m_titleKey), 20, 900, ToviraTheme::ink());
    View::refresh();
}

void InfoPage::showEvent(QShowEvent* e) {
    View::showEvent(e);
    Navigator* nav = Navigator::of(this);
    if (nav && !m_watchingRoutes) {
        m_watchingRoutes = true;
        connect(nav, &Navigator::routesChanged, this, [this, nav] { m_back->setVisible(nav->canPop()); });
    }
    m_back->setVisible(nav && nav->canPop());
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

void style(QLabel* label, const QString& text, double px, int weight, const QColor& color) {
    label->setText(text);
    label->setFont(StartStyles::font(px, weight));
    StartStyles::setTextColor(label, color);
}

void styleSpaced(QLabel* label, const QString& text, double px, int weight, const QColor& color) {
    label->setTextFormat(Qt::RichText);
    label->setProperty("plainText", text);
    style(label,
          QStringLiteral("<div style=\"line-height:150%\">") +
              text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</div>"),
          px, weight, color);
}

QString shownText(const QLabel* label) {
    const QVariant plain = label->property("plainText");
    return plain.isValid() ? plain.toString() : label->text();
}

}  // namespace InfoText
