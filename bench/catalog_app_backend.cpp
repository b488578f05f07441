// The backend of catalog_app.py: the demo backend on a port of this machine,
// its catalog replaced by `n` products (catalog_products.h), and the demo
// user signed in into the HOME folder it is given, as the app finds it there
// at its next start; the modes are off, so the window rests between keys.
// Prints "ready" once it serves. LOCALE (a language code) has the app start in
// that language.
//
//   catalog_app_backend --port N --products N
#include "app_backend.h"
#include "catalog_products.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
    quint16 port = 0;
    int products = 10000;
    if (!bench::readBackendArgs(app.arguments(), "catalog_app_backend", "products", port, products)) return 2;
    fake::FakeBackend server;
    bench::demoWithoutModes(server);
    server.on(QStringLiteral("list_shop_cards"),
              fake::Reply::raw(200, bench::catalogProducts(products), "application/json"));
    if (!bench::startSignedIn(server, port, "catalog_app_backend")) return 1;
    return bench::serve(app);
}
