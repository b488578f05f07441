#include "theme/titled_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

TitledPage::TitledPage(TextKey title, QWidget* parent) : TitledPage(title, Look{}, parent) {}

TitledPage::TitledPage(TextKey title, const Look& look, QWidget* parent)
    : View(parent), m_titleKey(title.text()), m_look(look) {
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(look.bar);
    if (look.barSpacing >= 0) header->setSpacing(look.barSpacing);
    m_back = StartStyles::pageBackButton(look.prefix + QStringLiteral("_back"), this);
    header->addWidget(m_back);
    m_title = StartStyles::plainLabel(look.prefix + QStringLiteral("_title"), this);
    m_title->setWordWrap(true);
    header->addWidget(m_title, 1);
    outer->addLayout(header);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(look.prefix + QStringLiteral("_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (look.scrollTakesFocus) m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_content = new QWidget;
    m_content->setObjectName(look.prefix + QStringLiteral("_content"));
    m_body = new QVBoxLayout(m_content);
    m_body->setContentsMargins(look.body);
    m_body->setSpacing(12);
    if (look.stretchBelow) m_body->addStretch(1);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);
    refresh();
}

void TitledPage::addBody(QWidget* w) {
    if (m_look.stretchBelow) m_body->insertWidget(m_body->count() - 1, w);
    else m_body->addWidget(w);
}

void TitledPage::showEvent(QShowEvent* e) {
    View::showEvent(e);
    Navigator* nav = Navigator::of(this);
    if (nav && !m_watchingRoutes) {
        m_watchingRoutes = true;
        connect(nav, &Navigator::routesChanged, this, [this] { updateBack(); });
    }
    updateBack();
}

void TitledPage::updateBack() {
    Navigator* nav = Navigator::of(this);
    m_back->setVisible(nav && nav->canPop() && nav->routes().front().widget != this);
}

void TitledPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(m_titleKey));
    m_title->setFont(StartStyles::font(m_look.titlePx, 900));
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    const bool rtl = AppLanguage::isRtl();
    m_back->setIcon(QIcon(glyphPixmap(Glyph::Back, ToviraTheme::ink(), 22, devicePixelRatioF(), rtl)));
    m_back->setAccessibleName(QStringLiteral("back"));
    View::refresh();
}
