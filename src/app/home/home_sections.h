#pragma once

#include <QPointer>
#include <functional>

#include "toolkit/view.h"

class EmptyState;
class HomeIconView;
class HomeState;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ShimmerRows;

// The identity banner: follows the check's status by itself; hidden while
// approved or not yet known. A tap opens the wizard, also while pending.
class KycBanner : public View {
    Q_OBJECT
public:
    explicit KycBanner(std::function<void()> onTap, QWidget* parent = nullptr);
    void refresh() override;
    // "rejected", "pending", "verify", or "" while hidden.
    QString look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    std::function<void()> m_onTap;
    HomeIconView* m_icon;
    QLabel* m_title;
    QLabel* m_body;
    HomeIconView* m_arrow;
    QString m_look;
};

// The recent activity: a heading with "see all", the five newest entries of
// the last load, or shimmering rows while it runs, or the empty view, or the
// failure of a load that failed.
class ActivityCard : public View {
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    explicit ActivityCard(HomeState* home, QWidget* parent = nullptr);
    void sync();
    void refresh() override;
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    HomeState* m_home;
    QLabel* m_title;
    QPushButton* m_seeAll;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLay;
    int m_shownRun = -1;
    bool m_shownLoaded = false;
};
