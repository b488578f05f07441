#include "account/help_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "core/app_language.h"
#include "core/help_content.h"
#include "theme/page_icons.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/link_opener.h"

namespace {

const QColor kWhatsApp(0xFF16A34A);

QPixmap iconPixmap(PageIcon icon, const QColor& color, int px, qreal dpr) {
    QPixmap pm(QSize(px, px) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintPageIcon(p, icon, QRectF(0, 0, px, px), color);
    return pm;
}

// The number of a topic's line in a small circle of the topic's colour.
class NumberDot : public QWidget {
public:
    NumberDot(int n, QWidget* parent) : QWidget(parent), m_n(n) { setFixedSize(22, 22); }
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect());
        p.setPen(Qt::white);
        p.setFont(Theme::font(TextRole::Micro));
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_n));
    }

private:
    int m_n;
};

// A button filled with a colour of its own (the chat button's green), with
// hover, pressed and focus drawn like the theme's filled buttons.
class ColorButton : public QPushButton {
public:
    ColorButton(QColor fill, QWidget* parent) : QPushButton(parent), m_fill(fill) { setAttribute(Qt::WA_Hover); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? m_fill.darker(125) : underMouse() ? m_fill.lighter(112) : m_fill);
        p.drawRoundedRect(shape, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2));
            p.drawRoundedRect(shape.adjusted(3, 3, -3, -3), Theme::radius(Radius::Edge),
                              Theme::radius(Radius::Edge));
        }
        const QFont f = Theme::font(TextRole::MainButton);
        const int tw = QFontMetrics(f).horizontalAdvance(text());
        const int total = iconSize().width() + 8 + tw;
        const int x0 = (width() - total) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect iconBox(rtl ? width() - x0 - iconSize().width() : x0, (height() - iconSize().height()) / 2,
                            iconSize().width(), iconSize().height());
        icon().paint(&p, iconBox);
        const QRect textBox(rtl ? x0 : x0 + iconSize().width() + 8, 0, tw + 2, height());
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text());
    }

private:
    QColor m_fill;
};

}  // namespace

namespace HelpParts {

// An expandable topic: a head with icon and title that opens and closes it,
// and the numbered lines under it.
class TopicCard : public InfoCard {
public:
    TopicCard(const HelpTopic& topic, QWidget* parent) : InfoCard(parent, 18), m_topic(topic) {
        setObjectName(QStringLiteral("help_topic"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(Theme::margins(Space::Small));
        col->setSpacing(0);
        m_head = new Head(this);
        m_head->setObjectName(QStringLiteral("help_topic_head"));
        auto* hr = new QHBoxLayout(m_head);
        hr->setContentsMargins(Theme::margins(Space::Medium));
        hr->setSpacing(Theme::space(Space::Row));
        m_tile = new IconTile(40, 12, m_head);
        m_tile->setIcon(pageIconNamed(topic.icon));
        hr->addWidget(m_tile);
        m_title = InfoText::label(QStringLiteral("help_topic_title"), m_head);
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        hr->addWidget(m_title, 1);
        m_chevron = new IconTile(18, 0, m_head);
        m_chevron->setIconScale(1.0);
        hr->addWidget(m_chevron);
        col->addWidget(m_head);
        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("help_topic_lines"));
        auto* bl = new QVBoxLayout(m_body);
        bl->setContentsMargins(Theme::margins(Space::Wide, Space::Hair, Space::Wide, Space::Row));
        bl->setSpacing(Theme::space(Space::Medium));
        int n = 1;
        for (const QString& line : topic.lines) {
            auto* row = new QHBoxLayout;
            row->setSpacing(Theme::space(Space::Medium));
            auto* dot = new NumberDot(n++, m_body);
            m_dots.append(dot);
            row->addWidget(dot, 0, Qt::AlignTop);
            QLabel* text = InfoText::label(QStringLiteral("help_line"), m_body);
            text->setProperty("raw", line);
            m_lines.append(text);
            row->addWidget(text, 1);
            bl->addLayout(row);
        }
        col->addWidget(m_body);
        m_body->hide();
    }
    const HelpTopic& topic() const { return m_topic; }
    QAbstractButton* head() const { return m_head; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open) {
        m_open = open;
        m_body->setVisible(open);
        m_chevron->setIcon(open ? PageIcon::ExpandLess : PageIcon::ExpandMore);
    }
    void restyle() {
        const QColor accent = QColor::fromRgba(m_topic.accent);
        setPlain(ToviraTheme::surface(), ToviraTheme::border());
        m_tile->setColors(accent, tintOf(accent, 0.12));
        m_chevron->setColors(ToviraTheme::muted(), Qt::transparent);
        InfoText::style(m_title, m_topic.title, TextRole::ListHeading, ColorRole::Ink);
        for (NumberDot* d : m_dots) {
            d->color = accent;
            d->update();
        }
        for (QLabel* l : m_lines)
            InfoText::style(l, l->property("raw").toString(), TextRole::Caption, ColorRole::Ink);
        m_head->update();
    }

private:
    class Head : public QAbstractButton {
    public:
        explicit Head(TopicCard* card) : QAbstractButton(card) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            setAttribute(Qt::WA_Hover);
        }
        QSize sizeHint() const override { return layout()->sizeHint(); }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
            if (isDown() || underMouse()) {
                p.setPen(Qt::NoPen);
                p.setBrush(isDown() ? tintOf(ToviraTheme::purple(), 0.12) : tintOf(ToviraTheme::purple(), 0.06));
                p.drawRoundedRect(shape, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
            }
            if (hasFocus()) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ToviraTheme::focusRing(), 2));
                p.drawRoundedRect(shape, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
            }
        }
    };

    HelpTopic m_topic;
    Head* m_head;
    IconTile* m_tile;
    QLabel* m_title;
    IconTile* m_chevron;
    QWidget* m_body;
    QList<NumberDot*> m_dots;
    QList<QLabel*> m_lines;
    bool m_open = false;
};

}  // namespace HelpParts

using HelpParts::TopicCard;

bool HelpScreen::matches(const QString& title, const QStringList& lines, const QString& query) {
    if (query.isEmpty() || title.toLower().contains(query)) return true;
    for (const QString& line : lines)
        if (line.toLower().contains(query)) return true;
    return false;
}

HelpScreen::HelpScreen(QWidget* parent) : InfoPage(QStringLiteral("help_screen"), Tk::help_title, parent) {
    m_hero = new InfoCard(content(), 24);
    m_hero->setObjectName(QStringLiteral("help_hero"));
    m_hero->setBrand();
    auto* hr = new QHBoxLayout(m_hero);
    hr->setContentsMargins(Theme::margins(Space::Roomy));
    hr->setSpacing(Theme::space(Space::Wide));
    m_heroIcon = new IconTile(52, 16, m_hero);
    m_heroIcon->setIcon(PageIcon::Book);
    m_heroIcon->setColors(Qt::white, QColor(255, 255, 255, 46));
    hr->addWidget(m_heroIcon, 0, Qt::AlignVCenter);
    auto* ht = new QVBoxLayout;
    ht->setSpacing(Theme::space(Space::Tight));
    m_heroTitle = InfoText::label(QStringLiteral("help_hero_title"), m_hero);
    m_heroSub = InfoText::label(QStringLiteral("help_hero_sub"), m_hero);
    ht->addWidget(m_heroTitle);
    ht->addWidget(m_heroSub);
    hr->addLayout(ht, 1);
    column()->addWidget(m_hero);

    m_search = new QLineEdit(content());
    m_search->setObjectName(QStringLiteral("help_search"));
    m_search->setMinimumHeight(48);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(new QAction(m_search), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    column()->addWidget(m_search);

    m_empty = InfoText::label(QStringLiteral("help_empty"), content());
    m_empty->setAlignment(Qt::AlignCenter);
    column()->addWidget(m_empty);
    m_topics = new QWidget(content());
    m_topics->setObjectName(QStringLiteral("help_topics"));
    auto* tl = new QVBoxLayout(m_topics);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(Theme::space(Space::Medium));
    column()->addWidget(m_topics);

    m_contact = new InfoCard(content(), 20);
    m_contact->setObjectName(QStringLiteral("help_contact"));
    auto* cc = new QVBoxLayout(m_contact);
    cc->setContentsMargins(Theme::margins(Space::Large));
    cc->setSpacing(Theme::space(Space::Row));
    m_contactTitle = InfoText::label(QStringLiteral("help_contact_title"), m_contact);
    cc->addWidget(m_contactTitle);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::space(Space::Medium));
    m_call = new QPushButton(m_contact);
    m_call->setObjectName(QStringLiteral("contact_call"));
    m_call->setProperty("variant", QStringLiteral("outlined"));
    m_chat = new ColorButton(kWhatsApp, m_contact);
    m_chat->setObjectName(QStringLiteral("contact_whatsapp"));
    for (QPushButton* b : {m_call, m_chat}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(46);
        b->setIconSize(QSize(18, 18));
        buttons->addWidget(b, 1);
    }
    connect(m_call, &QPushButton::clicked, this, [] { openLink(ApiConfig::supportCallLink()); });
    connect(m_chat, &QPushButton::clicked, this, [] { openLink(ApiConfig::supportChatLink()); });
    cc->addLayout(buttons);
    column()->addWidget(m_contact);
    column()->addStretch(1);
    refresh();
}

void HelpScreen::openLink(const QString& link) {
    // A link nothing can open leaves the page as it was.
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid()) LinkOpener::open(url);
}

void HelpScreen::rebuildTopics() {
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const HelpTopic& t : helpTopics(m_lang).mid(0, 12)) {
        auto* card = new TopicCard(t, m_topics);
        connect(card->head(), &QAbstractButton::clicked, this, [this, card] {
            card->setOpen(!card->isOpen());
            const bool searching = !m_search->text().trimmed().isEmpty();
            m_open.insert(card->topic().title + (searching ? QStringLiteral("|1") : QStringLiteral("|0")),
                          card->isOpen());
        });
        m_topics->layout()->addWidget(card);
        m_cards.append(card);
    }
}

void HelpScreen::applyFilter() {
    const QString query = m_search->text().trimmed().toLower();
    const bool searching = !query.isEmpty();
    int shown = 0;
    for (TopicCard* card : m_cards) {
        const bool show = matches(card->topic().title, card->topic().lines, query);
        card->setVisible(show);
        if (!show) continue;
        ++shown;
        const QString key = card->topic().title + (searching ? QStringLiteral("|1") : QStringLiteral("|0"));
        card->setOpen(m_open.value(key, searching));
    }
    m_empty->setVisible(shown == 0);
}

void HelpScreen::refresh() {
    InfoPage::refresh();
    const QString lang = AppLanguage::localeNotifier().value();
    if (lang != m_lang) {
        m_lang = lang;
        rebuildTopics();
    }
    const qreal dpr = devicePixelRatioF();
    InfoText::style(m_heroTitle, AppLanguage::translate(Tk::help_hero), TextRole::PageTitle, ColorRole::OnBrand);
    InfoText::style(m_heroSub, AppLanguage::translate(Tk::help_hero_sub), TextRole::Caption,
                    ColorRole::OnBrandSoft);
    m_search->setPlaceholderText(AppLanguage::translate(Tk::help_search));
    m_search->actions().first()->setIcon(iconPixmap(PageIcon::Search, ToviraTheme::muted(), 18, dpr));
    InfoText::style(m_empty, AppLanguage::translate(Tk::flow_nothing_yet), TextRole::Toggle, ColorRole::Muted);
    for (TopicCard* card : m_cards) card->restyle();
    m_contact->setPlain(ToviraTheme::surface(), ToviraTheme::border());
    InfoText::style(m_contactTitle, AppLanguage::translate(Tk::help_contact), TextRole::ItemName, ColorRole::Ink);
    m_call->setText(AppLanguage::translate(Tk::contact_call));
    m_call->setIcon(iconPixmap(PageIcon::Phone, ToviraTheme::purpleDeep(), 18, dpr));
    m_chat->setText(AppLanguage::translate(Tk::contact_whatsapp));
    m_chat->setIcon(iconPixmap(PageIcon::Chat, Qt::white, 18, dpr));
    applyFilter();
}
