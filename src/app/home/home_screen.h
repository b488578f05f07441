#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "home/home_state.h"

class HomeDashboard;
class QLineEdit;

// One view, two modes. Without a category it is the dashboard: header and
// balance card, mode banners, service tiles and recent activity. With one it
// is the catalog of that category. Both share the state of HomeState.
class HomeScreen : public HomeState {
    Q_OBJECT
public:
    explicit HomeScreen(std::optional<QString> category, bool bestOnly = false, QWidget* parent = nullptr);
    ~HomeScreen() override;

    HomeDashboard* dashboard() const { return m_dashboard; }
    QWidget* catalogScreen(const QString& category) const override;
    void refresh() override;

protected:
    void stateChanged() override;

private:
    QWidget* buildCatalog();
    QCoro::Task<> reloadCatalog();
    void onShellReload();

    HomeDashboard* m_dashboard = nullptr;
    QWidget* m_catalog = nullptr;
    QLineEdit* m_searchController = nullptr;
    QLineEdit* m_numberController = nullptr;
};
