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

TitledPage::TitledPage(TextKey title, QWidget* parent) : View(parent), m_titleKey(title.text()) {
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 20, 8);
    m_back = StartStyles::pageBackButton(QStringLiteral("page_back"), this);
    header->addWidget(m_back);
    m_title = StartStyles::plainLabel(QStringLiteral("page_title"), this);
    m_title->setWordWrap(true);
    header->addWidget(m_title, 1);
    outer->addLayout(header);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("page_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(20, 8, 20, 24);
    m_body->setSpacing(12);
    m_body->addStretch(1);
    m_scroll->setWidget(inner);
    m_scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);
    refresh();
}

void TitledPage::addBody(QWidget* w) { m_body->insertWidget(m_body->count() - 1, w); }

void TitledPage::showEvent(QShowEvent* e) {
    View::showEvent(e);
    Navigator* nav = Navigator::of(this);
    m_back->setVisible(nav && nav->canPop() && nav->routes().front().widget != this);
}

void TitledPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(m_titleKey));
    m_title->setFont(StartStyles::font(26, 900));
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    const bool rtl = AppLanguage::isRtl();
    m_back->setIcon(QIcon(glyphPixmap(Glyph::Back, ToviraTheme::ink(), 22, devicePixelRatioF(), rtl)));
    m_back->setAccessibleName(QStringLiteral("back"));
    View::refresh();
}
