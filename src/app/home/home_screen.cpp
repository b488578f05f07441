#include "home/home_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/services_config.h"
#include "home/catalog_view.h"
#include "home/home_dashboard.h"
#include "home/main_shell.h"
#include "modes/new_year_event.h"

HomeScreen::HomeScreen(std::optional<QString> category, bool bestOnly, QWidget* parent)
    : HomeState(std::move(category), bestOnly, parent) {
    setObjectName(isDashboard() ? QStringLiteral("home_dashboard_screen") : QStringLiteral("home_catalog_screen"));
    m_searchController = new QLineEdit(this);
    m_searchController->hide();
    m_numberController = new QLineEdit(this);
    m_numberController->hide();

    ServicesConfig::loadCached();
    DashboardModel* m = model();
    m->loadServices();
    m->loadRate();
    if (isDashboard()) {
        m->loadGift();
        m->loadActivity();
    }
    m->loadBalance();
    MainShell::reload().listen([this] { onShellReload(); }, this);
    NewYearEvent::changes().listen([this] { onNewYear(); }, this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (isDashboard()) {
        m_dashboard = new HomeDashboard(this);
        lay->addWidget(m_dashboard);
        m->loadBadges();
        m->startBadgePolling();
    } else {
        m_catalog = buildCatalog();
        lay->addWidget(m_catalog);
        reloadCatalog();
    }
}

HomeScreen::~HomeScreen() = default;

QWidget* HomeScreen::catalogScreen(const QString& category) const { return new HomeScreen(category); }

void HomeScreen::stateChanged() {
    if (m_dashboard) m_dashboard->sync();
    if (auto* v = qobject_cast<View*>(m_catalog)) v->refresh();
}

void HomeScreen::refresh() { FlowFrame::refresh(); }

QWidget* HomeScreen::buildCatalog() { return new CatalogView(this); }

QCoro::Task<> HomeScreen::reloadCatalog() {
    if (auto* view = qobject_cast<CatalogView*>(m_catalog)) view->startLoad();
    co_return;
}

void HomeScreen::onShellReload() {
    if (isDashboard()) {
        model()->refresh();
        model()->loadBadges();
    } else {
        reloadCatalog();
        model()->loadBalance();
    }
}
