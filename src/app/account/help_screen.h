#pragma once

#include <QHash>
#include <QList>

#include "account/info_page.h"

class IconTile;
class QLabel;
class QLineEdit;
class QPushButton;

namespace HelpParts {
class TopicCard;
}

// Short numbered how-to topics in the user's language with a filter, and a
// contact card that is always shown. No requests.
class HelpScreen : public InfoPage {
    Q_OBJECT
public:
    explicit HelpScreen(QWidget* parent = nullptr);

    // Whether a topic shows for `query` (already trimmed and lower case).
    static bool matches(const QString& title, const QStringList& lines, const QString& query);

    void refresh() override;

private:
    void rebuildTopics();
    void applyFilter();
    static void openLink(const QString& link);

    InfoCard* m_hero;
    IconTile* m_heroIcon;
    QLabel* m_heroTitle;
    QLabel* m_heroSub;
    QLineEdit* m_search;
    QLabel* m_empty;
    QWidget* m_topics;
    QList<HelpParts::TopicCard*> m_cards;
    // Open or closed per title and search state.
    QHash<QString, bool> m_open;
    InfoCard* m_contact;
    QLabel* m_contactTitle;
    QPushButton* m_call;
    QPushButton* m_chat;
    QString m_lang;
};
