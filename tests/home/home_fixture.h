#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app_fixture.h"
#include "core/kyc_state.h"
#include "home/balance_card.h"
#include "home/catalog_view.h"
#include "home/home_dashboard.h"
#include "home/home_screen.h"
#include "home/home_sections.h"
#include "home/main_shell.h"
#include "toolkit/one_shot_timer.h"

// A signed-in user landing in the shell against a backend with a balance of
// "12.50", seven activity items and an approved identity check.
class HomeTest : public AppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AppTest::SetUp());
        Json items = Json::array();
        for (int i = 0; i < 7; ++i)
            items.push_back({{"id", i + 1},
                             {"kind", "received"},
                             {"amount", 1.5 + i},
                             {"label", "Move " + std::to_string(i)}});
        backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", "12.50"}}));
        backend.on(QStringLiteral("wallet_activity"), fake::Reply::json({{"success", true}, {"items", items}}));
        backend.on(QStringLiteral("kyc_status"), fake::Reply::json({{"success", true}, {"status", "approved"}}));
        backend.on(QStringLiteral("service_badges"),
                   fake::Reply::json({{"success", true}, {"badges", {{"cards", 12}}}, {"seen", Json::object()}}));
    }
    void TearDown() override { AppTest::TearDown(); }

    MainShell* startShell() {
        signIn();
        start();
        auto* shell = waitForTop<MainShell>();
        if (!shell) return nullptr;
        spinUntil([] { return KycState::status().value() != QLatin1String("unknown"); });
        spinUntil([this] { return backend.count(QStringLiteral("wallet_activity")) > 0; });
        settle();
        return shell;
    }
    // The shell's catalog tab once its first load has ended.
    CatalogView* openCatalogTab() {
        MainShell* shell = startShell();
        if (!shell) return nullptr;
        shell->selectTab(1);
        settle();
        auto* home = qobject_cast<HomeScreen*>(shell->tabPage(1));
        auto* view = home ? home->findChild<CatalogView*>() : nullptr;
        if (!view || !spinUntil([&] { return !view->loading(); })) return nullptr;
        settle();
        return view;
    }
    static HomeScreen* dashboardOf(MainShell* shell) { return qobject_cast<HomeScreen*>(shell->tabPage(0)); }
};
