// A signed-in user against the fake backend of this process and a
// phone-sized window holding the root navigator: the frame of the benches
// that time one screen of the app (catalog_bench, history_bench).
#pragma once

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "backend/fake_backend.h"
#include "core/box_store.h"
#include "core/connectivity_service.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "root/service_hooks.h"
#include "theme/text_roles.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"

namespace bench {

inline double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double statusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The demo runs on this machine alone: every link counts as up.
class LocalLink : public ConnectivityPlatform {
public:
    QStringList connectionKinds() override { return {QStringLiteral("ethernet")}; }
    void subscribe(std::function<void()>) override {}
    void lookup(const QString&, std::function<void(QStringList)> done) override {
        done({QStringLiteral("127.0.0.1")});
    }
};

// Runs posted work, deletions and the repaint of what changed included: what
// a user waits for after a key or an answer.
inline void drain(QWidget*) {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

template <class Done>
inline bool spin(QWidget* window, Done done, int ms = 20000) {
    const double until = wallMs() + ms;
    while (!done()) {
        if (wallMs() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    drain(window);
    return true;
}

class ScreenSession {
public:
    bool start() {
        QStandardPaths::setTestModeEnabled(true);
        connectServices();
        TextDirection::install();
        Theme::applyTheme();
        AnimationPreference::setDisabledForTesting(true);
        if (!m_home.isValid() || !backend.start()) return false;
        BoxStore::setFolder(m_home.path());
        RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
        ConnectivityService::setPlatformForTesting(std::make_shared<LocalLink>());
        if (!QCoro::waitFor(Session::init()).ok()) return false;
        const Json user = {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}};
        if (!QCoro::waitFor(Session::saveCurrentUser(user)).ok()) return false;
        if (!QCoro::waitFor(Session::saveAuthToken(QStringLiteral("tok-7"))).ok()) return false;
        backend.on(QStringLiteral("get_exchange_rate"),
                   fake::Reply::json({{"success", true}, {"usd_to_iqd", 1310}}));
        backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", "12.50"}}));
        nav = std::make_unique<Navigator>();
        nav->setKey(&rootNavigatorKey());
        nav->resize(440, 700);
        auto* base = new QWidget;
        base->setObjectName(QStringLiteral("bench_base"));
        nav->push(base);
        nav->show();
        drain(nav.get());
        return true;
    }

    fake::FakeBackend backend;
    std::unique_ptr<Navigator> nav;

private:
    QTemporaryDir m_home;
};

}  // namespace bench
