#include "home/main_shell.h"

#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "account/kyc_status_model.h"
#include "core/app_update.h"
#include "core/connectivity_service.h"
#include "home/shell_tab_bar.h"
#include "home/zel_drawer.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "theme/snow_cap.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"

namespace {

QPointer<MainShell>& currentShell() {
    static QPointer<MainShell> shell;
    return shell;
}

// Never reset: the optional update is offered at most once per run, however
// often the shell is built again.
bool& updateOffered() {
    static bool offered = false;
    return offered;
}

MainShell::UpdateSheet& updateSheet() {
    static MainShell::UpdateSheet sheet;
    return sheet;
}

MainShell::TabPages& tabPages() {
    static MainShell::TabPages build;
    return build;
}

QWidget* buildTab(int index) { return tabPages() ? tabPages()(index) : new QWidget; }

}  // namespace

ScaffoldKey& MainShell::scaffoldKey() {
    static ScaffoldKey key;
    return key;
}

ValueNotifier<int>& MainShell::reload() {
    static auto* n = new ValueNotifier<int>(0);
    return *n;
}

MainShell* MainShell::current() { return currentShell(); }

void MainShell::setUpdateSheet(UpdateSheet sheet) { updateSheet() = std::move(sheet); }

void MainShell::setTabPages(TabPages build) { tabPages() = std::move(build); }

void MainShell::goHome(QWidget* context) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) nav = rootNavigatorKey().currentState();
    if (nav) nav->popUntilFirst();
    if (MainShell* shell = currentShell()) shell->showTab(0);
    reload().setValue(reload().value() + 1);
}

void MainShell::openDrawer() {
    if (ShellScaffold* frame = scaffoldKey().currentState()) frame->openDrawer();
}

bool MainShell::homeInFront() {
    if (MainShell* shell = currentShell(); shell && shell->m_tab != 0) return false;
    if (ShellScaffold* frame = scaffoldKey().currentState(); frame && frame->isDrawerOpen()) return false;
    return true;
}

MainShell::MainShell(QWidget* parent)
    : View(parent),
      m_resumed(AppLifecycle::state() == AppLifecycleState::Resumed),
      m_kyc(new KycStatusModel(KycSource::remote(), this)) {
    setObjectName(QStringLiteral("main_shell"));
    setAutoFillBackground(true);
    currentShell() = this;

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ShellScaffold(this);
    m_scaffold->setKey(&scaffoldKey());
    lay->addWidget(m_scaffold);

    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("shell_tabs"));
    for (int i = 0; i < kTabCount; ++i) m_stack->addWidget(new QWidget);
    m_scaffold->setBody(m_stack);
    m_bar = new ShellTabBar([this](int i) {
        Haptics::selectionClick();
        showTab(i);
    });
    auto* barCap = new SnowCap(m_bar, 26, 15, 9, true);
    m_scaffold->setBottomBar(barCap);
    NewYear::enabled().listen([barCap] { barCap->refresh(); }, barCap);
    m_drawer = new ZelDrawer;
    m_scaffold->setDrawer(m_drawer);
    // The menu key (or F10) opens the drawer as the headers' menu buttons do,
    // while the shell is the page in front.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            Navigator* nav = Navigator::of(this);
            if (nav && nav->isCurrent(this)) m_scaffold->openDrawer();
        });
    }
    showTab(0);

    m_kyc->check();
    AppUpdate::available().listen([this] { offerUpdate(); }, this);
    AppSound::startHourly();
    AppLifecycle::notifier().listen([this] { onLifecycle(); }, this);
    // An identity read that failed offline is tried again once the link is back.
    ConnectivityService::isOnline().listen(
        [this] {
            if (ConnectivityService::isOnline().value() && m_kyc->failed()) m_kyc->check();
        },
        this);
    refresh();
}

MainShell::~MainShell() {
    if (currentShell() == this) currentShell() = nullptr;
    AppSound::stopHourly();
}

void MainShell::showEvent(QShowEvent* e) {
    View::showEvent(e);
    if (m_offerQueued) return;
    m_offerQueued = true;
    QTimer::singleShot(0, this, [this] { offerUpdate(); });
}

void MainShell::selectTab(int index) { showTab(index); }

QWidget* MainShell::tabPage(int index) const {
    return index >= 0 && index < kTabCount ? m_pages[size_t(index)].data() : nullptr;
}

void MainShell::showTab(int index) {
    if (index < 0 || index >= kTabCount) return;
    m_tab = index;
    m_visited.insert(index);
    if (!m_pages[size_t(index)]) {
        QWidget* page = buildTab(index);
        QWidget* placeholder = m_stack->widget(index);
        m_stack->insertWidget(index, page);
        m_stack->removeWidget(placeholder);
        placeholder->deleteLater();
        m_pages[size_t(index)] = page;
    }
    m_stack->setCurrentIndex(index);
    m_bar->setSelected(index);
}

bool MainShell::willPop() {
    if (m_scaffold->isDrawerOpen()) {
        m_scaffold->closeDrawer();
        return false;
    }
    if (m_tab != 0) {
        showTab(0);
        return false;
    }
    return true;
}

void MainShell::offerUpdate() {
    const auto& info = AppUpdate::available().value();
    if (!info || updateOffered()) return;
    if (!updateSheet()) return;
    // Set before the sheet shows, so a second notice while it is open opens
    // no other.
    updateOffered() = true;
    updateSheet()(this, *info);
}

void MainShell::onLifecycle() {
    const bool resumed = AppLifecycle::notifier().value() == AppLifecycleState::Resumed;
    AppSound::setForeground(resumed);
    const bool returned = resumed && !m_resumed;
    m_resumed = resumed;
    if (returned) onResume();
}

QCoro::Task<> MainShell::onResume() {
    if (m_kyc->failed()) m_kyc->check();
    // Only app-wide state is touched after the wait.
    const bool changed = co_await AppModes::refresh();
    if (changed) ToviraTheme::refreshPalette();
}

void MainShell::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    View::refresh();
}
