#pragma once

#include <QList>
#include <QPointer>

#include "toolkit/view.h"

class HomeState;
class QGridLayout;
class QLabel;
class QWidget;

namespace HomeServicesParts {
class GridBox;
class MoreToggle;
}  // namespace HomeServicesParts

// The dashboard's services card: the fifteen tiles that the services
// configuration keeps, in its order, in rows of four; the first eight until
// the toggle shows the rest. Each tile wears its badge; a locked one explains
// itself in a sheet instead of opening.
class HomeServices : public View {
    Q_OBJECT
public:
    static constexpr int kCollapsed = 8;
    static constexpr int kColumns = 4;
    static constexpr int kGridMs = 350;
    static constexpr int kArrowMs = 300;

    // The tile keys in their built-in order.
    static const QStringList& tileKeys();
    // The tiles the configuration keeps, in its order.
    static QStringList arranged();

    explicit HomeServices(HomeState* home, QWidget* parent = nullptr);
    void sync();
    void refresh() override;
    QStringList shown() const { return m_shownKeys; }
    // A tap on the tile of `key`, as a click or a key press gives it.
    void tapTile(const QString& key);

    // What the animations stand at: the grid's height and the toggle
    // arrow's turn (0 down, 1 half a turn).
    int gridHeight() const;
    double arrowTurn() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    void openTile(const QString& key);
    void showLocked(const QString& key);

    HomeState* m_home;
    QLabel* m_title;
    HomeServicesParts::GridBox* m_box;
    QWidget* m_gridHost;
    QGridLayout* m_grid;
    HomeServicesParts::MoreToggle* m_more;
    QStringList m_shownKeys;
    QString m_signature;
};
