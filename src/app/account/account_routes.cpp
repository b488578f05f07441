#include "account/account_routes.h"

#include <QPointer>

#include "account/phone_required_screen.h"
#include "core/push_setup.h"
#include "theme/start_styles.h"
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

QCoro::Task<> AccountRoutes::enterAccount(QWidget* from) {
    QPointer<QWidget> self(from);
    registerDeviceTokenAfterLogin();
    co_await ensurePhoneOnAccount(from);
    if (!self || !StartStyles::onStack(from)) co_return;
    openShell(from);
}
