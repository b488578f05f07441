#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <array>
#include <functional>
#include <set>

#include "core/update_info.h"
#include "home/shell_scaffold.h"
#include "toolkit/value_notifier.h"
#include "toolkit/view.h"

class KycStatusModel;
class QStackedWidget;
class ShellTabBar;
class ZelDrawer;

// The frame of the signed-in app: four tabs in a floating bottom bar (home,
// cards, history, account), each built on its first selection and kept,
// and the side drawer. While it lives it reads the identity-check status,
// offers an optional update once per run, runs the hourly tune and follows
// the app's returns to the foreground.
class MainShell : public View {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;

    explicit MainShell(QWidget* parent = nullptr);
    ~MainShell() override;

    // The shell's page frame (drawer, body, bar).
    static ScaffoldKey& scaffoldKey();
    // Bumped by goHome(); every home screen reloads on it.
    static ValueNotifier<int>& reload();
    // Pops to the first route, selects the dashboard tab and bumps reload().
    static void goHome(QWidget* context);
    static void openDrawer();
    // False while another tab than the dashboard or the drawer is shown.
    static bool homeInFront();
    // The shell alive now, or null.
    static MainShell* current();

    // Shows the optional-update sheet; handed over at start-up by the root.
    using UpdateSheet = std::function<QCoro::Task<>(QWidget* context, UpdateInfo info)>;
    static void setUpdateSheet(UpdateSheet sheet);
    // Builds the page of a tab (home, cards, history, account); handed over at
    // start-up by the root, since the pages read the shell's statics.
    using TabPages = std::function<QWidget*(int index)>;
    static void setTabPages(TabPages build);

    int tab() const { return m_tab; }
    void selectTab(int index);
    // The tab's page once built, else null.
    QWidget* tabPage(int index) const;
    ShellScaffold* scaffold() const { return m_scaffold; }
    ZelDrawer* drawer() const { return m_drawer; }

    bool willPop() override;
    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void showTab(int index);
    void offerUpdate();
    QCoro::Task<> onResume();
    void onLifecycle();

    ShellScaffold* m_scaffold;
    QStackedWidget* m_stack;
    ShellTabBar* m_bar;
    ZelDrawer* m_drawer;
    std::array<QPointer<QWidget>, kTabCount> m_pages{};
    int m_tab = 0;
    std::set<int> m_visited{0};
    bool m_resumed;
    KycStatusModel* m_kyc;
    bool m_offerQueued = false;
};
