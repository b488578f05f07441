#include "account/terms_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "theme/decorations.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"

const std::array<TermsScreen::Section, 12>& TermsScreen::sections() {
    static const std::array<Section, 12> list{{
        {"welcome", PageIcon::Handshake},
        {"account", PageIcon::Person},
        {"balance", PageIcon::Wallet},
        {"deposit", PageIcon::MoneyIn},
        {"cards", PageIcon::CreditCard},
        {"bundles", PageIcon::Tag},
        {"transfers", PageIcon::SwapHoriz},
        {"refunds", PageIcon::Replay},
        {"security", PageIcon::Lock},
        {"conduct", PageIcon::Gavel},
        {"changes", PageIcon::Update},
        {"contact", PageIcon::SupportAgent},
    }};
    return list;
}

TermsScreen::TermsScreen(QWidget* parent) : InfoPage(QStringLiteral("terms_screen"), Tk::terms_title, parent) {
    m_header = new InfoCard(content(), 24);
    m_header->setObjectName(QStringLiteral("terms_header"));
    m_header->setBrand();
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(Theme::margins(Space::Roomy));
    headerRow->setSpacing(Theme::space(Space::Wide));
    auto* logoBox = new QWidget(m_header);
    auto* logoLayout = new QVBoxLayout(logoBox);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->addWidget(new ToviraLogo(52, logoBox));
    headerRow->addWidget(logoBox, 0, Qt::AlignVCenter);
    auto* headerText = new QVBoxLayout;
    headerText->setSpacing(Theme::space(Space::Tight));
    m_headerTitle = InfoText::label(QStringLiteral("terms_header_title"), m_header);
    m_updated = InfoText::label(QStringLiteral("terms_updated"), m_header);
    headerText->addWidget(m_headerTitle);
    headerText->addWidget(m_updated);
    headerRow->addLayout(headerText, 1);
    column()->addWidget(new FadeInUp(m_header, 0, content()));

    int index = 1;
    for (const Section& s : sections()) {
        const QString id = QString::fromLatin1(s.id);
        auto* card = new InfoCard(content(), 18);
        card->setObjectName(QStringLiteral("terms_section_") + id);
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(Theme::margins(Space::Large, Space::Wide, Space::Large, Space::Large));
        col->setSpacing(Theme::space(Space::Medium));
        auto* head = new QHBoxLayout;
        head->setSpacing(Theme::space(Space::Row));
        auto* tile = new IconTile(38, 12, card);
        tile->setIcon(s.icon);
        head->addWidget(tile, 0, Qt::AlignVCenter);
        QLabel* title = InfoText::label(QStringLiteral("section_title"), card);
        head->addWidget(title, 1);
        col->addLayout(head);
        QLabel* body = InfoText::label(QStringLiteral("section_body"), card);
        col->addWidget(body);
        m_sections.append({tile, title, body, id});
        m_cards.append(card);
        column()->addWidget(new FadeInUp(card, index++, content()));
    }

    m_footer = InfoText::label(QStringLiteral("terms_footer"), content());
    m_footer->setAlignment(Qt::AlignCenter);
    column()->addSpacing(Theme::space(Space::Tight));
    column()->addWidget(m_footer);
    column()->addStretch(1);
    refresh();
}

void TermsScreen::refresh() {
    InfoPage::refresh();
    InfoText::style(m_headerTitle, AppLanguage::translate(Tk::terms_title), TextRole::PageTitle,
                    ColorRole::OnBrand);
    InfoText::style(m_updated, AppLanguage::translate(Tk::terms_updated), TextRole::LabelSoft,
                    ColorRole::OnBrandDim);
    m_header->update();
    for (InfoCard* card : m_cards) card->setPlain(ToviraTheme::surface(), ToviraTheme::border());
    const QString prefix = QStringLiteral("terms_");
    for (const SectionView& s : m_sections) {
        s.tile->setColors(ToviraTheme::purpleDeep(), tintOf(ToviraTheme::purple(), 0.12));
        InfoText::style(s.title, AppLanguage::translate(prefix + s.id + QStringLiteral("_t")),
                        TextRole::ReceiptHeadline, ColorRole::Ink);
        InfoText::styleSpaced(s.body, AppLanguage::translate(prefix + s.id + QStringLiteral("_b")),
                              TextRole::Subtitle, ColorRole::Muted);
    }
    InfoText::style(m_footer, AppLanguage::translate(Tk::terms_footer), TextRole::Hint, ColorRole::Muted);
}
