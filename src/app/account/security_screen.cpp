#include "account/security_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/help_content.h"
#include "core/pin_store.h"
#include "theme/decorations.h"
#include "theme/page_icons.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace {

const QColor kGreen(0xFF059669);
const QColor kCheck(0xFF16A34A);
const QColor kAmber(0xFFD97706);

// One white bar per point, of equal width with 4-pixel gaps.
class Bars : public QWidget {
public:
    explicit Bars(QWidget* parent) : QWidget(parent) { setFixedHeight(6); }
    void setCount(int n) {
        m_count = n;
        update();
    }
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_count <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        const double w = (width() - 4.0 * (m_count - 1)) / m_count;
        for (int i = 0; i < m_count; ++i)
            p.drawRoundedRect(QRectF(i * (w + 4), 0, w, height()), Theme::radius(Radius::Nudge),
                              Theme::radius(Radius::Nudge));
    }

private:
    int m_count = 0;
};

}  // namespace

int SecurityScreen::barCount() const { return static_cast<Bars*>(m_bars)->count(); }

bool SecurityScreen::pinIsOn() { return PinStore::hasPinSet() && !PinStore::isPinOff(); }

SecurityScreen::SecurityScreen(QWidget* parent)
    : InfoPage(QStringLiteral("security_screen"), Tk::sec_title, parent) {
    m_hero = new InfoCard(content(), 24);
    m_hero->setObjectName(QStringLiteral("sec_hero"));
    m_hero->setStops({QColor(0xFF064E3B), QColor(0xFF059669), QColor(0xFF10B981)});
    auto* hc = new QVBoxLayout(m_hero);
    hc->setContentsMargins(Theme::margins(Space::Roomy));
    hc->setSpacing(Theme::space(Space::Gap));
    m_heroIcon = new IconTile(52, 26, m_hero);
    m_heroIcon->setIcon(PageIcon::Shield);
    m_heroIcon->setColors(Qt::white, QColor(255, 255, 255, 46));
    hc->addWidget(m_heroIcon);
    m_heroTitle = InfoText::label(QStringLiteral("sec_hero_title"), m_hero);
    m_heroSub = InfoText::label(QStringLiteral("sec_hero_sub"), m_hero);
    hc->addWidget(m_heroTitle);
    hc->addWidget(m_heroSub);
    hc->addSpacing(Theme::space(Space::Tight));
    m_bars = new Bars(m_hero);
    m_bars->setObjectName(QStringLiteral("sec_bars"));
    hc->addWidget(m_bars);
    column()->addWidget(new FadeInUp(m_hero, 0, content()));

    m_pinCard = new InfoCard(content(), 18);
    m_pinCard->setObjectName(QStringLiteral("sec_pin"));
    auto* pr = new QHBoxLayout(m_pinCard);
    pr->setContentsMargins(Theme::margins(Space::Large, Space::Wide));
    pr->setSpacing(Theme::space(Space::Row));
    m_pinIcon = new IconTile(24, 0, m_pinCard);
    m_pinIcon->setIconScale(1.0);
    pr->addWidget(m_pinIcon, 0, Qt::AlignTop);
    m_pinText = InfoText::label(QStringLiteral("sec_pin_text"), m_pinCard);
    pr->addWidget(m_pinText, 1);
    column()->addWidget(new FadeInUp(m_pinCard, 1, content()));

    m_layers = InfoText::label(QStringLiteral("sec_layers"), content());
    column()->addSpacing(Theme::space(Space::Tight));
    column()->addWidget(m_layers);
    m_points = new QWidget(content());
    m_points->setObjectName(QStringLiteral("sec_points"));
    auto* pl = new QVBoxLayout(m_points);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(Theme::space(Space::Medium));
    column()->addWidget(m_points);
    m_tips = new InfoCard(content(), 18);
    m_tips->setObjectName(QStringLiteral("sec_tips"));
    new QVBoxLayout(m_tips);
    column()->addWidget(m_tips);
    column()->addStretch(1);
    refresh();
}

void SecurityScreen::rebuildLists() {
    const auto [points, tips] = securityPoints(m_lang);
    // The language's lists are laid out afresh; everything else is kept.
    for (QWidget* w : m_points->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
    for (QWidget* w : m_tips->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
    QLayoutItem* item;
    while ((item = m_tips->layout()->takeAt(0))) delete item;

    int index = 2;
    for (const SecurityPoint& pt : points) {
        auto* card = new InfoCard(m_points, 18);
        card->setObjectName(QStringLiteral("sec_point"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(Theme::margins(Space::Wide));
        row->setSpacing(Theme::space(Space::Row));
        auto* tile = new IconTile(42, 13, card);
        tile->setIcon(pageIconNamed(pt.icon));
        row->addWidget(tile, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(Theme::space(Space::Tight));
        auto* head = new QHBoxLayout;
        head->setSpacing(Theme::space(Space::Small));
        QLabel* title = InfoText::label(QStringLiteral("sec_point_title"), card);
        title->setProperty("raw", pt.title);
        head->addWidget(title, 1);
        auto* check = new IconTile(18, 0, card);
        check->setObjectName(QStringLiteral("sec_point_check"));
        check->setIcon(PageIcon::CheckCircle);
        check->setIconScale(1.0);
        head->addWidget(check, 0, Qt::AlignTop);
        col->addLayout(head);
        QLabel* body = InfoText::label(QStringLiteral("sec_point_body"), card);
        body->setProperty("raw", pt.body);
        col->addWidget(body);
        row->addLayout(col, 1);
        m_points->layout()->addWidget(new FadeInUp(card, index++, m_points));
    }
    static_cast<Bars*>(m_bars)->setCount(int(points.size()));
    m_heroSub->setProperty("points", int(points.size()));

    auto* tl = static_cast<QVBoxLayout*>(m_tips->layout());
    tl->setContentsMargins(Theme::margins(Space::Large, Space::Wide));
    tl->setSpacing(Theme::space(Space::Gap));
    auto* head = new QHBoxLayout;
    head->setSpacing(Theme::space(Space::Medium));
    auto* icon = new IconTile(22, 0, m_tips);
    icon->setObjectName(QStringLiteral("sec_tips_icon"));
    icon->setIcon(PageIcon::Lightbulb);
    icon->setIconScale(1.0);
    head->addWidget(icon);
    QLabel* heading = InfoText::label(QStringLiteral("sec_tips_title"), m_tips);
    head->addWidget(heading, 1);
    tl->addLayout(head);
    for (const QString& tip : tips) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Theme::space(Space::Medium));
        auto* dot = new IconTile(8, 4, m_tips);
        dot->setObjectName(QStringLiteral("sec_tip_dot"));
        dot->setIcon(PageIcon::Dot);
        dot->setIconScale(0);
        row->addWidget(dot, 0, Qt::AlignTop);
        QLabel* text = InfoText::label(QStringLiteral("sec_tip"), m_tips);
        text->setProperty("raw", tip);
        row->addWidget(text, 1);
        tl->addLayout(row);
    }
}

void SecurityScreen::refresh() {
    InfoPage::refresh();
    const QString lang = AppLanguage::localeNotifier().value();
    if (lang != m_lang) {
        m_lang = lang;
        rebuildLists();
    }
    InfoText::style(m_heroTitle, AppLanguage::translate(Tk::sec_hero), TextRole::PageTitle, ColorRole::OnBrand);
    InfoText::style(m_heroSub,
                    AppLanguage::translate(Tk::sec_hero_sub)
                        .replace(QStringLiteral("{n}"), QString::number(m_heroSub->property("points").toInt())),
                    TextRole::Caption, ColorRole::OnBrandSoft);

    const bool on = pinIsOn();
    const QColor pinColor = on ? QColor(0xFF16A34A) : kAmber;
    m_pinCard->setPlain(tintOf(pinColor, 0.10));
    m_pinIcon->setIcon(on ? PageIcon::Lock : PageIcon::LockOpen);
    m_pinIcon->setColors(pinColor, Qt::transparent);
    m_pinText->setProperty("on", on);
    InfoText::style(m_pinText, AppLanguage::translate(on ? Tk::sec_pin_on : Tk::sec_pin_off), TextRole::Link,
                    ToviraTheme::isDark() ? pinColor.lighter(140) : pinColor.darker(115));

    InfoText::style(m_layers, AppLanguage::translate(Tk::sec_layers), TextRole::SectionTitle, ColorRole::Ink);
    for (InfoCard* card : m_points->findChildren<InfoCard*>())
        card->setPlain(ToviraTheme::surface(), ToviraTheme::border());
    for (IconTile* t : m_points->findChildren<IconTile*>()) {
        if (t->objectName() == QLatin1String("sec_point_check")) t->setColors(kCheck, Qt::transparent);
        else t->setColors(kGreen, tintOf(kGreen, 0.12));
    }
    for (QLabel* l : m_points->findChildren<QLabel*>()) {
        const bool title = l->objectName() == QLatin1String("sec_point_title");
        InfoText::style(l, l->property("raw").toString(), title ? TextRole::ListHeading : TextRole::Caption,
                        title ? ColorRole::Ink : ColorRole::Muted);
    }
    m_tips->setPlain(tintOf(kAmber, 0.08), tintOf(kAmber, 0.30));
    for (IconTile* t : m_tips->findChildren<IconTile*>())
        t->setColors(kAmber, t->objectName() == QLatin1String("sec_tip_dot") ? kAmber : QColor(Qt::transparent));
    for (QLabel* l : m_tips->findChildren<QLabel*>()) {
        if (l->objectName() == QLatin1String("sec_tips_title"))
            InfoText::style(l, AppLanguage::translate(Tk::sec_tips), TextRole::ItemName, ColorRole::Ink);
        else InfoText::style(l, l->property("raw").toString(), TextRole::Caption, ColorRole::Ink);
    }
}
