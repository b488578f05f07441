// Signs a user in for startup_bench: run with HOME pointing at a fresh
// folder (and no credential store), it leaves the session box there as a
// signed-in user's first start finds it.
#include <QApplication>
#include <cstdio>

#include "core/json.h"
#include "core/session.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
    if (!QCoro::waitFor(Session::init()).ok()) return 1;
    const Json user = {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}};
    if (!QCoro::waitFor(Session::saveCurrentUser(user)).ok()) return 1;
    if (!QCoro::waitFor(Session::saveAuthToken(QStringLiteral("tok-7"))).ok()) return 1;
    if (!Session::isLoggedIn()) {
        std::fprintf(stderr, "startup_session: not signed in\n");
        return 1;
    }
    return 0;
}
