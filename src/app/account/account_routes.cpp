#include "account/account_routes.h"

#include "toolkit/navigator.h"

namespace {
std::function<QWidget*()>& shellFactory() {
    static std::function<QWidget*()> f;
    return f;
}
}  // namespace

void AccountRoutes::setShellFactory(std::function<QWidget*()> factory) { shellFactory() = std::move(factory); }

QWidget* AccountRoutes::makeShell() { return shellFactory() ? shellFactory()() : nullptr; }

void AccountRoutes::openShell(QWidget* from) {
    Navigator* nav = Navigator::of(from);
    QWidget* shell = makeShell();
    if (!nav || !shell) {
        delete shell;
        return;
    }
    nav->pushAndRemoveAll(shell, RouteOptions{QStringLiteral("shell"), {}});
}
