#pragma once

// What the backends of the real-app benches share: the demo backend on a
// port of this machine with the modes off (their frames would never let the
// window rest), its user signed in into the HOME folder it is given, as the
// app finds it there at its next start, and "ready" printed once it serves.
#include <QApplication>
#include <cstdio>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"

namespace bench {

// `--port N --<count> N`; false, with the usage on stderr, when the port is
// missing or the count below zero.
inline bool readBackendArgs(const QStringList& args, const char* tool, const char* countName, quint16& port,
                            int& count) {
    const QString countFlag = QStringLiteral("--") + QLatin1String(countName);
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--port")) port = quint16(args[i + 1].toUInt());
        else if (args[i] == countFlag) count = args[i + 1].toInt();
    }
    if (port != 0 && count >= 0) return true;
    std::fprintf(stderr, "usage: %s --port N --%s N\n", tool, countName);
    return false;
}

// The demo, modes off; the tool adds its answers, then starts it.
inline void demoWithoutModes(fake::FakeBackend& server) {
    server.enableDemo();
    server.setDemoBlockedModes({"pharaoh", "zombie", "gaming", "newyear"});
}

// Serves on `port` and signs the demo user in, and with LOCALE (a language
// code) set has the app start in that language; false, with why on stderr.
inline bool startSignedIn(fake::FakeBackend& server, quint16 port, const char* tool) {
    if (!server.start(port)) {
        std::fprintf(stderr, "%s: cannot listen on port %u\n", tool, unsigned(port));
        return false;
    }
    RemoteShopApi::setBaseUrlForTesting(server.apiBase());
    if (!QCoro::waitFor(Session::init()).ok()) return false;
    const auto failed = QCoro::waitFor(Session::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                                      QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
    if (failed || !Session::isLoggedIn()) {
        std::fprintf(stderr, "%s: the demo user could not sign in\n", tool);
        return false;
    }
    if (qEnvironmentVariableIsSet("LOCALE") &&
        !QCoro::waitFor(AppLanguage::setLocale(qEnvironmentVariable("LOCALE"))).ok()) {
        std::fprintf(stderr, "%s: the language could not be set\n", tool);
        return false;
    }
    return true;
}

// The app keeps its box to itself; then "ready", and serve.
inline int serve(QApplication& app) {
    QCoro::waitFor(BoxStore::closeAllForTesting());
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

}  // namespace bench
