// The backend of catalog_app.py: the demo backend on a port of this machine,
// its catalog replaced by `n` products (catalog_products.h), and the demo
// user signed in into the HOME folder it is given, as the app finds it there
// at its next start; the modes are off, so the window rests between keys.
// Prints "ready" once it serves.
//
//   catalog_app_backend --port N --products N
#include <QApplication>
#include <cstdio>

#include "backend/fake_backend.h"
#include "catalog_products.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
    quint16 port = 0;
    int products = 10000;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--port")) port = quint16(args[i + 1].toUInt());
        else if (args[i] == QLatin1String("--products")) products = args[i + 1].toInt();
    }
    if (port == 0 || products < 0) {
        std::fprintf(stderr, "usage: catalog_app_backend --port N --products N\n");
        return 2;
    }
    fake::FakeBackend server;
    server.enableDemo();
    // No snow or mode art: their frames would never let the window rest.
    server.setDemoBlockedModes({"pharaoh", "zombie", "gaming", "newyear"});
    server.on(QStringLiteral("list_shop_cards"),
              fake::Reply::raw(200, bench::catalogProducts(products), "application/json"));
    if (!server.start(port)) {
        std::fprintf(stderr, "catalog_app_backend: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    RemoteShopApi::setBaseUrlForTesting(server.apiBase());
    if (!QCoro::waitFor(Session::init()).ok()) return 1;
    const auto failed = QCoro::waitFor(Session::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                                      QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
    if (failed || !Session::isLoggedIn()) {
        std::fprintf(stderr, "catalog_app_backend: the demo user could not sign in\n");
        return 1;
    }
    // The app keeps its box to itself.
    QCoro::waitFor(BoxStore::closeAllForTesting());
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
