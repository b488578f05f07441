#pragma once

#include <QList>

#include "toolkit/view.h"

class HomeState;
class QGridLayout;
class QLabel;
class QPushButton;

// The dashboard's services card: the tiles the services configuration keeps,
// in its order, the first eight until expanded, each with its badge, locked
// tiles explaining themselves instead of opening.
class HomeServices : public View {
    Q_OBJECT
public:
    // The tile keys in their built-in order.
    static const QStringList& tileKeys();

    explicit HomeServices(HomeState* home, QWidget* parent = nullptr);
    void sync();
    void refresh() override;
    // The arranged tile keys, and those shown now.
    QStringList arranged() const;
    QStringList shown() const { return m_shownKeys; }
    void tapTile(const QString& key);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    void openTile(const QString& key);
    void showLocked(const QString& key);

    HomeState* m_home;
    QLabel* m_title;
    QWidget* m_gridHost;
    QGridLayout* m_grid;
    QPushButton* m_more;
    QWidget* m_dot;
    QStringList m_shownKeys;
    QString m_signature;
};
