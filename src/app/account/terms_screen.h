#pragma once

#include <QList>
#include <QString>
#include <array>

#include "account/info_page.h"
#include "theme/page_icons.h"

class QLabel;

// The terms of use: a header on the brand gradient, twelve fixed sections
// and a closing line. No state, no requests.
class TermsScreen : public InfoPage {
    Q_OBJECT
public:
    struct Section {
        const char* id;
        PageIcon icon;
    };
    static const std::array<Section, 12>& sections();

    explicit TermsScreen(QWidget* parent = nullptr);

    void refresh() override;

private:
    struct SectionView {
        IconTile* tile;
        QLabel* title;
        QLabel* body;
        QString id;
    };

    InfoCard* m_header;
    QLabel* m_headerTitle;
    QLabel* m_updated;
    QList<SectionView> m_sections;
    QList<InfoCard*> m_cards;
    QLabel* m_footer;
};
