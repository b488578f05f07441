#pragma once

#include <QList>

#include "account/info_page.h"

class IconTile;
class QLabel;

// How the user's money and cards are protected: the PIN state of the moment,
// the protection points and the safety tips of the user's language.
class SecurityScreen : public InfoPage {
    Q_OBJECT
public:
    explicit SecurityScreen(QWidget* parent = nullptr);

    // On only while a PIN is set and not turned off.
    static bool pinIsOn();
    // The header's bars, one per point.
    int barCount() const;

    void refresh() override;

private:
    void rebuildLists();

    InfoCard* m_hero;
    IconTile* m_heroIcon;
    QLabel* m_heroTitle;
    QLabel* m_heroSub;
    QWidget* m_bars;
    InfoCard* m_pinCard;
    IconTile* m_pinIcon;
    QLabel* m_pinText;
    QLabel* m_layers;
    QWidget* m_points;
    InfoCard* m_tips;
    QString m_lang;
};
